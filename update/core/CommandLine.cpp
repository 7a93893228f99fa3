// --help, --dry-run and the folder of Ketrin.
#include "CommandLine.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "BackupTables.h"
#include "UpdatePlan.h"
#include "AppPaths.h"

namespace update {
namespace {

void PrintUsage(std::ostream& out) {
    out << "Usage: Ketrin [--dry-run] [FOLDER | --address-book]\n"
           "       Ketrin --help\n"
           "\n"
           "Converts the group tables of Pellar Professional 2.6 in FOLDER (the current folder\n"
           "without one) to the layout of 3.0: every table gets the 36 fields 3.0 added, all\n"
           "records kept. Start it in the folder that holds the tables (the address book's\n"
           "data folder), with the address book closed. Closing its window moves leftover\n"
           "backup tables (\"*_backup\") into the folder "
        << kBackupFolder
        << ".\n"
           "\n"
           "  --address-book  work in the address book's data folder (~/.local/share/pellar/ for\n"
           "                  an installed copy, or the folder its setting \"Datenordner\" names)\n"
           "  --dry-run       list the tables it would convert and the files it would move;\n"
           "                  change nothing\n"
           "  --help          show this text\n";
}

// The address book's data folder, as the address book itself settles it
// for a copy beside this program, made when missing.
std::string AddressBookFolder() {
    std::error_code ec;
    const address::AppPaths paths = address::ResolveAppPaths(
        address::RunningProgramFolder(), std::filesystem::current_path(ec).string(), std::nullopt,
        address::ProcessEnvironment());
    address::MakeFolders(paths.dataFolder);
    return paths.dataFolder;
}

}  // namespace

int RunCommandLine(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    bool dryRun = false;
    std::optional<std::string> folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(out);
            return 0;
        }
        if (arg == "--dry-run") {
            dryRun = true;
            continue;
        }
        if (arg.rfind("-", 0) == 0 && arg != "--address-book") {
            err << "Ketrin: unknown option " << arg << "\n";
            PrintUsage(err);
            return 2;
        }
        if (folder) {
            err << "Ketrin: one folder only: " << arg << "\n";
            PrintUsage(err);
            return 2;
        }
        try {
            folder = arg == "--address-book" ? AddressBookFolder() : arg;
        } catch (const std::exception& e) {
            err << "Ketrin: " << e.what() << "\n";
            return 2;
        }
    }
    if (folder && ::chdir(folder->c_str()) != 0) {
        err << "Ketrin: " << *folder << ": " << std::strerror(errno) << "\n";
        return 2;
    }
    if (dryRun) {
        out << DescribeUpdatePlan();
        return 0;
    }
    return -1;
}

}  // namespace update
