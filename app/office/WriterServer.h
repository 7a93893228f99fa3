#pragma once
// The word processor behind "Word.Application" on this platform: LibreOffice
// Writer, found on the PATH as `soffice` or `lowriter`. The conversation is
// held with a document in memory (TextDocument); when the program lets go of
// the server, the document is written (flat OpenDocument text) into a private
// temporary folder and Writer is started detached with `-n`, which takes the
// file as a template: a new, untitled document (saving asks for a name). The address book never
// waits for Writer.
#include <QString>
#include <memory>
#include <optional>

#include "Automation.h"
#include "TextDocument.h"

namespace office {

// The name of the word processor, for the message when it cannot be started.
inline constexpr const char* kWriterProduct = "LibreOffice Writer";

class WriterServer : public AutomationServer {
public:
    // `program` is the Writer program to start.
    explicit WriterServer(QString program) : program_(std::move(program)) {}

    Value Get(const std::string& path) override;
    void Put(const std::string& path, const Value& value) override;
    void Call(const std::string& path, const std::vector<NamedArg>& args) override;
    void Release() override;

    // The document typed so far (none before Documents.Add).
    const TextDocument* Document() const { return document_ ? &*document_ : nullptr; }
    // The template written by Release.
    const QString& TemplatePath() const { return templatePath_; }

private:
    TextDocument& Doc();

    QString program_;
    std::optional<TextDocument> document_;
    int viewType_ = 3;  // Writer shows the print layout
    QString templatePath_;
};

// Starts the server for `progId` ("Word.Application"): finds Writer on the
// PATH and makes sure it runs (`--version`); raises ServerUnavailable when it
// is missing or ends at once with an error.
std::unique_ptr<AutomationServer> StartWriterServer(const std::string& progId);

}  // namespace office
