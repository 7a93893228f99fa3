/*
 * Plays the word processor for the letters. Put and Call turn the automation paths the letters use
 * into edits of an in-memory TextDocument, and Get answers the read-backs from that state. Release
 * writes the document to a temporary template and starts Writer on it. Documents.Add must come
 * first, since every document step goes through Doc(), which refuses to work without a document.
 */
#include "WriterServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace office {

namespace {

int IntOf(const Value& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    // As in Dispatch::AsInt, true reads as -1 and false as 0, so both numbers and truth values are
    // accepted.
    if (const bool* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
    throw AutomationError("Type mismatch");
}

std::string TextOf(const Value& v) {
    if (const std::string* s = std::get_if<std::string>(&v)) return *s;
    throw AutomationError("Type mismatch");
}

// How long Writer may take to answer `--version` before it counts as running.
constexpr int kProbeMilliseconds = 10000;

}  // namespace

TextDocument& WriterServer::Doc() {
    if (!document_) throw AutomationError("No document is open");
    return *document_;
}

Value WriterServer::Get(const std::string& path) {
    if (path == "ActiveWindow.View.SplitSpecial") return 0;  // Writer has no split panes
    if (path == "ActiveWindow.ActivePane.View.Type") return viewType_;
    // True only while the insertion point is in the header story.
    if (path == "Selection.HeaderFooter.IsHeader") return Doc().Current() == Story::Header;
    throw AutomationError("Unknown name: " + path);
}

void WriterServer::Put(const std::string& path, const Value& value) {
    if (path == "Visible") return;  // Writer shows itself when it opens the document
    if (path == "ActiveWindow.ActivePane.View.Type") {
        viewType_ = IntOf(value);
    } else if (path == "ActiveWindow.ActivePane.View.SeekView") {
        const int seek = IntOf(value);
        // 9 seeks the header, 10 the footer, and any other value the body.
        Doc().Seek(seek == 9 ? Story::Header : seek == 10 ? Story::Footer : Story::Body);
    } else if (path == "Selection.Font.Name") {
        Doc().SetFontName(TextOf(value));
    } else if (path == "Selection.Font.Size") {
        // The size arrives as a whole number of points.
        Doc().SetFontSize(IntOf(value));
    } else if (path == "Selection.Font.Bold") {
        Doc().SetBold(IntOf(value) != 0);
    } else if (path == "Selection.ParagraphFormat.Alignment") {
        Doc().SetAlignment(IntOf(value) == 1 ? Alignment::Center : Alignment::Left);
    } else {
        throw AutomationError("Unknown name: " + path);
    }
}

void WriterServer::Call(const std::string& path, const std::vector<NamedArg>& args) {
    if (path == "Documents.Add") {
        // A second Documents.Add replaces the document typed so far with an empty one.
        document_.emplace();
    } else if (path == "ActiveWindow.Panes(2).Close") {
        return;
    } else if (path == "Selection.TypeText") {
        // TypeText takes exactly one argument, named Text, holding a string.
        if (args.size() != 1 || args[0].name != "Text") throw AutomationError("Wrong arguments: " + path);
        Doc().TypeText(TextOf(args[0].value));
    } else if (path == "Selection.TypeParagraph") {
        Doc().TypeParagraph();
    } else {
        throw AutomationError("Unknown name: " + path);
    }
}

void WriterServer::Release() {
    // Without Documents.Add there is nothing to show, and Writer is not started.
    if (!document_) return;
    // Only this user can read the letter's folder; Writer reads the template
    // when it starts, so the folder outlives the program.
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/pellar-brief-XXXXXX"));
    if (!folder.isValid()) throw AutomationError("Cannot create a temporary folder");
    const QString path = folder.filePath(QStringLiteral("Brief.fodt"));
    QFile file(path);
    const std::string xml = document_->FlatOdt();
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.data(), qint64(xml.size())) != qint64(xml.size()) ||
        !file.flush())
        throw AutomationError("Cannot write " + path.toStdString());
    file.close();
    if (!QProcess::startDetached(program_, {QStringLiteral("-n"), path}, QDir::homePath()))
        throw ServerUnavailable(kWriterProduct);
    // Only a successful start keeps the folder; when writing or starting fails, the exception
    // leaves QTemporaryDir to delete it.
    folder.setAutoRemove(false);
    templatePath_ = path;
}

std::unique_ptr<AutomationServer> StartWriterServer(const std::string& progId) {
    // Any other identifier is refused, with its own name as the product.
    if (progId != "Word.Application") throw ServerUnavailable(progId);
    QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty()) program = QStandardPaths::findExecutable(QStringLiteral("lowriter"));
    if (program.isEmpty()) throw ServerUnavailable(kWriterProduct);
    // A Writer that cannot run says so at once; one that takes its time is
    // taken to be starting.
    QProcess probe;
    probe.start(program, {QStringLiteral("--version")});
    if (!probe.waitForStarted()) throw ServerUnavailable(kWriterProduct);
    // A probe still running after kProbeMilliseconds makes waitForFinished return false and counts
    // as running; only a finished probe with a crash or a non-zero exit code rejects Writer.
    if (probe.waitForFinished(kProbeMilliseconds) &&
        (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0))
        throw ServerUnavailable(kWriterProduct);
    return std::make_unique<WriterServer>(program);
}

}  // namespace office
