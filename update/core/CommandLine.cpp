// --help and --dry-run of Ketrin.
#include "CommandLine.h"

#include <ostream>
#include <string>

#include "BackupTables.h"
#include "UpdatePlan.h"

namespace update {
namespace {

void PrintUsage(std::ostream& out) {
    out << "Usage: Ketrin [--dry-run | --help]\n"
           "\n"
           "Converts the group tables of Pellar Professional 2.6 in the current folder to the\n"
           "layout of 3.0: every table gets the 36 fields 3.0 added, all records kept. Start it\n"
           "in the folder that holds the tables (the address book's working folder), with the\n"
           "address book closed. Each table's 2.6 files are copied first into the folder\n"
        << kBackupFolder
        << "; tables that have the fields of 3.0 are left as they are. Closing its\n"
           "window moves the backup tables (\"*_backup\"), which are not converted, there.\n"
           "\n"
           "  --dry-run  list the tables it would convert and the files it would move; change nothing\n"
           "  --help     show this text\n";
}

}  // namespace

int RunCommandLine(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    if (argc < 2) return -1;
    const std::string option = argv[1];
    if (argc == 2 && (option == "--help" || option == "-h")) {
        PrintUsage(out);
        return 0;
    }
    if (argc == 2 && option == "--dry-run") {
        out << DescribeUpdatePlan();
        return 0;
    }
    if (option.rfind("-", 0) != 0) return -1;
    err << "Ketrin: unknown option " << option << "\n";
    PrintUsage(err);
    return 2;
}

}  // namespace update
