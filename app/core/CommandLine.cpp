/*
 * Reads the command line before any display exists. Each argument is taken in one pass: `--help`
 * and `--version` end the pass, the address book's options take a value after "=" or from the next
 * argument, and Qt's options are stepped over with their values so that QApplication can read
 * them. Whether the options fit together is checked only after the pass, so their order does not
 * matter.
 */
#include "CommandLine.h"

#include <array>
#include <string_view>

#include "Version.h"

namespace address {

namespace {

// Qt's options that take a value, and those that do not; QApplication reads
// them itself. Either spelling, "-style" or "--style", reaches it.
constexpr std::array<std::string_view, 15> kQtValueOptions = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle", "qwindowicon",
    "session", "style", "stylesheet", "display", "geometry", "name", "title", "visual"};
// The option names here and in kQtValueOptions have no dashes; ParseCommandLine strips "-" or "--"
// before it looks them up.
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "widgetcount", "sync", "nograb", "dograb"};

template <size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
    // A linear search, enough for a handful of names.
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
    CommandLine line;
    bool print = false;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        // Splits only arguments that look like options, at the first "=": "--group=a=b" gives the
        // name "--group" and the value "a=b". A lone "-" stays an argument.
        if (arg.size() > 1 && arg[0] == '-') {
            if (const size_t eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg.erase(eq);
            }
        }
        // The option's value: after "=" or the next argument.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= argc) throw UsageError("option " + arg + " needs a value");
            // Advances `i` so the value is not read again as an option; "--data --group" therefore
            // takes "--group" as the folder.
            return argv[++i];
        };
        // Returns at once, so later arguments are not checked; an error in an earlier one has
        // already been raised.
        if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (arg == "--version" || arg == "-v") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (arg == "--data") {
            line.dataFolder = value();
            // "--data=" gives an empty value, which is refused here; an empty group name is let
            // through.
            if (line.dataFolder->empty()) throw UsageError("option --data needs a folder");
        } else if (arg == "--print-pdf") {
            print = true;
            line.pdfFile = value();
            if (line.pdfFile.empty()) throw UsageError("option --print-pdf needs a file name");
        } else if (arg == "--group") {
            line.group = value();
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Example: "-style x" gives the name "style" and skips "x", while "--style=x" carries
            // its value and skips nothing.
            const std::string_view name = std::string_view(arg).substr(arg.rfind("--", 0) == 0 ? 2 : 1);
            if (Among(kQtValueOptions, name)) {
                if (!inlineValue && i + 1 >= argc) throw UsageError("option " + arg + " needs a value");
                if (!inlineValue) ++i;
            } else if (!Among(kQtFlags, name)) {
                // Names argv[i] as typed, "=value" included, since `arg` has lost it.
                throw UsageError("unknown option " + std::string(argv[i]));
            }
        } else {
            throw UsageError("unexpected argument " + arg);
        }
    }
    // Checked after the pass, so --group may come before --print-pdf.
    if (line.group && !print) throw UsageError("--group names the group to print; it needs --print-pdf");
    // A repeated --print-pdf keeps the last file named.
    if (print) line.action = CommandLine::Action::PrintPdf;
    return line;
}

std::string UsageText() {
    return "Usage: marbelt [--data DIR]\n"
           "       marbelt --print-pdf FILE [--group NAME] [--data DIR]\n"
           "       marbelt --help | --version\n"
           "\n"
           "Pellar Professional, the address book: contacts in named groups.\n"
           "\n"
           "  --data DIR        keep the groups, the log and the start password in DIR (made when\n"
           "                    missing) instead of the usual data folder\n"
           "  --print-pdf FILE  write the printed pages of a group to FILE as PDF and end; needs\n"
           "                    no display, and works while the address book has the group open\n"
           "  --group NAME      with --print-pdf: the group to print (else the group the address\n"
           "                    book opens at start, \"Default\")\n"
           "  --help            show this text\n"
           "  --version         show the version\n"
           "\n"
           "Where the files are: a copy with Dovrin.ini or its language files beside the program\n"
           "(a portable folder, scripts/run.sh) keeps its settings there and its groups in the\n"
           "folder it is started from. An installed copy keeps its settings in\n"
           "$XDG_CONFIG_HOME/pellar/Dovrin.ini (~/.config/pellar/) and its groups, log and start\n"
           "password in $XDG_DATA_HOME/pellar/ (~/.local/share/pellar/), unless --data or the\n"
           "setting \"Datenordner\" names another folder. It runs once per data folder.\n"
           "\n"
           "Exit status: 0 on success, 2 for a wrong command line or a failed --print-pdf.\n";
}

std::string VersionLine() {
    // Without a version, the line is only the program's name.
    const std::optional<FileVersion> v = ProgramFileVersion();
    std::string line = "marbelt (Pellar Professional)";
    if (v)
        line += " " + std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->release) +
                "." + std::to_string(v->build);
    return line + "\n";
}

}  // namespace address
