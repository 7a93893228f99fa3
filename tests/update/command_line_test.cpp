// Ketrin's command line: --help and --dry-run answer on standard output, work
// without a display and change nothing; other options are refused; no
// arguments run the window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Table26.h"
#include "UpdateFolder.h"
#include "AddressBook.h"
#include "core/CommandLine.h"
#include "store/StoreTable.h"

namespace fs = std::filesystem;
using namespace update_test;

namespace {

struct Answer {
    int status;
    std::string out, err;
};

Answer Ask(std::vector<const char*> args) {
    args.insert(args.begin(), "Ketrin");
    std::ostringstream out, err;
    const int status = update::RunCommandLine(static_cast<int>(args.size()), args.data(), out, err);
    return {status, out.str(), err.str()};
}

// Every file below the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path().string()] = entry.is_regular_file() ? FileBytes(entry.path().string()) : "(folder)";
    return files;
}

// The built program's standard output, run without a display.
std::string RunProgram(const std::string& arguments, int& status, const std::string& environment = "") {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + environment + " " KETRIN_PROGRAM " " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    status = ::pclose(pipe);
    return output;
}

}  // namespace

TEST(CommandLine, HelpAndUnknownOptionsAndTheWindow) {
    const Answer help = Ask({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: Ketrin [--dry-run] [FOLDER | --address-book]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("DB_BackUp_Tesmar_v2.6"), std::string::npos);
    const Answer unknown = Ask({"--fast"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err.rfind("Ketrin: unknown option --fast\n", 0), 0u) << unknown.err;
    EXPECT_EQ(Ask({}).status, -1);
    const Answer two = Ask({"eins", "zwei"});
    EXPECT_EQ(two.status, 2);
    EXPECT_EQ(two.err.rfind("Ketrin: one folder only: zwei\n", 0), 0u) << two.err;
}

// A folder on the command line is the one converted; a dry run there
// describes it, and a folder that is not there is refused.
TEST(CommandLine, AFolderNamedIsTheOneWorkedIn) {
    WorkingFolder folder;
    fs::create_directory("alt");
    fs::current_path("alt");
    CreateGroup26("Kunden", 1);
    fs::current_path("..");
    const fs::path here = fs::current_path();
    const Answer plan = Ask({"--dry-run", "alt"});
    EXPECT_EQ(plan.status, 0);
    EXPECT_EQ(plan.out, "convert Kunden (its 2.6 files kept in DB_BackUp_Tesmar_v2.6/)\n");
    EXPECT_EQ(fs::current_path(), here / "alt");
    fs::current_path(here);
    EXPECT_EQ(Ask({"alt"}).status, -1);  // the window runs there
    EXPECT_EQ(fs::current_path(), here / "alt");
    fs::current_path(here);
    const Answer missing = Ask({"fehlt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("Ketrin: fehlt: No such file or directory"), std::string::npos) << missing.err;
    EXPECT_EQ(fs::current_path(), here);
}

// The menu's action: the address book's data folder, which an installed
// copy keeps under $XDG_DATA_HOME; made when it is not there yet.
TEST(CommandLine, TheAddressBooksFolderForTheMenu) {
    WorkingFolder folder;
    const fs::path here = fs::current_path();
    std::ofstream("notes.txt") << "x";
    int status = -1;
    const std::string out = RunProgram("--dry-run --address-book", status,
                                       "HOME=" + here.string() + " XDG_DATA_HOME=" + (here / "daten").string() +
                                           " XDG_CONFIG_HOME=" + (here / "cfg").string());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "nothing to convert or move\n");
    EXPECT_TRUE(fs::is_directory(here / "daten/pellar"));
}

TEST(CommandLine, DryRunListsTheWorkAndChangesNothing) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 2);
    CreateGroup26("Alt_backup", 1);
    {
        address::AddressBook book;  // a group of 3.0, "Default"
        book.OpenStartGroup();
    }
    std::ofstream("unins000.dat") << "x";
    const auto before = Snapshot(folder.Path());
    const Answer plan = Ask({"--dry-run"});
    EXPECT_EQ(plan.status, 0);
    std::istringstream lines(plan.out);
    std::set<std::string> got;
    for (std::string line; std::getline(lines, line);) got.insert(line);
    EXPECT_EQ(got, (std::set<std::string>{"convert Kunden (its 2.6 files kept in DB_BackUp_Tesmar_v2.6/)",
                                          "skip Default: has the fields of 3.0 already",
                                          "move Alt_backup.dat into DB_BackUp_Tesmar_v2.6/",
                                          "move Alt_backup.idx into DB_BackUp_Tesmar_v2.6/"}));
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

TEST(CommandLine, DryRunNamesTheTableARunWouldStopAt) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 1);
    store::TStoreTable table;
    table.SetTableName("Kunden");
    table.OpenTable();
    table.Open();
    table.RestructureFieldDefs.Add("pnachname", store::TFieldType::ftString, 40);
    table.RestructureTable();
    table.Close();
    table.CloseTable();
    EXPECT_EQ(Ask({"--dry-run"}).out, "stop at Kunden: Eine Komponente mit der Bezeichnung pnachname existiert bereits\n");
    fs::remove("Kunden.dat");
    EXPECT_EQ(Ask({"--dry-run"}).out, "nothing to convert or move\n");
}

// The dry run names what the run skips, renames and stops at as the run
// would: a text file and a folder named ".dat" are skipped, a table with
// upper-case extensions is renamed first (and checked as it would be), a
// table another program holds for writing is in use, a backup table is not
// converted, and a backup folder name that is taken by a file is said
// before any move.
TEST(CommandLine, DryRunSkipsWhatIsNoTableAndSaysWhatStandsInTheWay) {
    WorkingFolder folder;
    std::ofstream("Notizen.dat") << "keine Tabelle";
    fs::create_directory("Ordner.dat");
    CreateGroup26("Default", 1);
    fs::rename("Default.dat", "Default.DAT");
    CreateGroup26("Alt_backup", 1);
    std::ofstream("DB_BackUp_Tesmar_v2.6") << "a file in the way";
    const auto before = Snapshot(folder.Path());
    std::istringstream lines(Ask({"--dry-run"}).out);
    std::set<std::string> got;
    for (std::string line; std::getline(lines, line);) got.insert(line);
    EXPECT_EQ(got, (std::set<std::string>{"skip Notizen.dat: not a table", "skip Ordner.dat: not a table",
                                          "rename Default.DAT to Default.dat",
                                          "convert Default (its 2.6 files kept in DB_BackUp_Tesmar_v2.6/)",
                                          "cannot move into DB_BackUp_Tesmar_v2.6/: Not a directory"}));
    EXPECT_EQ(Snapshot(folder.Path()), before);

    fs::remove_all("Notizen.dat");
    fs::remove_all("Ordner.dat");
    fs::remove_all("Alt_backup.dat");
    fs::remove_all("Alt_backup.idx");
    fs::remove("DB_BackUp_Tesmar_v2.6");
    fs::rename("Default.DAT", "Default.dat");
    store::TStoreTable writer;
    writer.SetTableName("Default");
    writer.OpenTable();
    EXPECT_EQ(Ask({"--dry-run"}).out, "stop at Default: in use by another program\n");
    writer.CloseTable();
    EXPECT_EQ(Ask({"--dry-run"}).out, "convert Default (its 2.6 files kept in DB_BackUp_Tesmar_v2.6/)\n");
}

TEST(CommandLine, TheProgramAnswersWithoutADisplay) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 1);
    int status = -1;
    EXPECT_EQ(RunProgram("--dry-run", status), "convert Kunden (its 2.6 files kept in DB_BackUp_Tesmar_v2.6/)\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(RunProgram("--help", status).rfind("Usage: Ketrin", 0), 0u);
    EXPECT_EQ(status, 0);
}

// Measured: a FIFO named x.dat hung the dry run (the open of the table waited
// for a writer). It is named, and the run ends; the FIFO stays.
TEST(CommandLine, DryRunDoesNotWaitOnAFifo) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 1);
    ASSERT_EQ(::mkfifo("x.dat", 0644), 0);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        ::alarm(20);
        const Answer plan = Ask({"--dry-run"});
        const std::string text = std::to_string(plan.status) + "\n" + plan.out;
        ::_exit(::write(out[1], text.data(), text.size()) < 0 ? 2 : 0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the dry run hung";
    EXPECT_EQ(text.rfind("0\n", 0), 0u) << text;
    EXPECT_NE(text.find(" x"), std::string::npos) << text;
    EXPECT_TRUE(fs::is_fifo("x.dat"));
}
