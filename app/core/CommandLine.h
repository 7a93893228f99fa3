#pragma once
// The address book's command line, read before anything needs a display:
//   marbelt [--data DIR]                          the address book
//   marbelt --print-pdf FILE [--group NAME] [--data DIR]
//   marbelt --help | --version
// Qt's own options (-platform, -style, -display, ...) are left to Qt.
#include <optional>
#include <stdexcept>
#include <string>

namespace address {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    enum class Action { Window, Help, Version, PrintPdf };
    Action action = Action::Window;
    // `--data DIR`: the folder of the groups, the log and the password file.
    std::optional<std::string> dataFolder;
    // `--print-pdf FILE` and `--group NAME`.
    std::string pdfFile;
    std::optional<std::string> group;
};

// Raises UsageError for an unknown option, a missing value, or --group
// without --print-pdf.
CommandLine ParseCommandLine(int argc, const char* const argv[]);

// What --help prints; what --version prints ("marbelt (Pellar Professional)
// 3.0.0.198").
std::string UsageText();
std::string VersionLine();

}  // namespace address
