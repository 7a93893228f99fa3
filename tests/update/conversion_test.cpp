// The conversion without the window: which files are taken as tables, what
// a converted table holds (the 3.0 fields, every record's values, the new
// fields empty) and that the address book works with it, and the runs that
// stop: a table converted before, a table that cannot be written. A table
// that stops the run is left with its data under its own name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include "AddressSchema.h"
#include "ForwardingFileSystem.h"
#include "Table26.h"
#include "UpdateFolder.h"
#include "AddressBook.h"
#include "core/GroupConversion.h"
#include "core/GroupScan.h"
#include "core/NewFields.h"
#include "store/FileSystem.h"

namespace fs = std::filesystem;
using namespace update_test;

namespace {

// The field order of a converted table: its 2.6 fields, the new ones, the
// key, which the engine calls "id" in every table made without a primary
// index, the address book's included.
std::vector<std::string> ConvertedOrder() {
    std::vector<std::string> names = Fields26();
    for (const address::AddressField& field : update::NewFields()) names.push_back(field.name);
    names.push_back("id");
    return names;
}

// Opens `name` and checks fields, records and values.
void ExpectConverted(const std::string& name, int records) {
    store::TStoreTable table;
    table.SetTableName(name);
    table.OpenTable();
    table.Open();
    const auto names = FieldNames(table), expected = ConvertedOrder();
    ASSERT_EQ(names.size(), expected.size()) << name;
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], expected[i]) << name << " field " << i;
    ASSERT_EQ(table.RecordCount(), records) << name;
    for (int number = 0; number < records; ++number, table.Next()) {
        for (const std::string& field : Fields26())
            ASSERT_EQ(table.FieldByName(field).AsString(), Value26(field, number)) << name << " " << field;
        for (const address::AddressField& field : update::NewFields())
            ASSERT_TRUE(table.FieldByName(field.name).IsNull()) << name << " " << field.name;
    }
    table.Close();
    table.CloseTable();
}

std::vector<std::string> FilesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file layer on which one file cannot be opened for writing, as a
// read-only file is for anyone but root (the test may run as root).
class ReadOnlyFile : public testing_support::ForwardingFileSystem {
public:
    explicit ReadOnlyFile(std::string name) : name_(std::move(name)) {}
    int Open(const std::string& path, int flags, mode_t mode) override {
        if ((flags & (O_WRONLY | O_RDWR)) && fs::path(path).filename() == name_) {
            errno = EACCES;
            return -1;
        }
        return system_->Open(path, flags, mode);
    }

private:
    std::string name_;
};

std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(GroupScan, TakesEveryDataFileButHiddenAndUninstallerNames) {
    WorkingFolder folder;
    for (const char* name : {"Default.dat", "Kunden.DAT", "a.b.dat", ".versteckt.dat", "unins000.dat", "unins004.dat",
                             "unins008.dat", "Unins000.dat", "unins009.dat", "UNINS001.dat", "Notiz.txt", "Alt_backup.dat"})
        std::ofstream(name) << "x";
    const auto found = update::GroupTablesToConvert();
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()),
              (std::set<std::string>{"Default", "Kunden", "a.b", "Unins000", "unins009", "UNINS001", "Alt_backup"}));
    EXPECT_EQ(found.size(), 7u);
}

TEST(NewFields, AreThe36FieldsOf30InTheirOrderAndSizes) {
    std::vector<std::string> expected = {"pnachname"};
    for (const char* prefix : {"pleer_", "gleer_"})
        for (int i = 1; i <= 10; ++i) expected.push_back(prefix + std::string(i < 10 ? "0" : "") + std::to_string(i));
    for (int i = 1; i <= 15; ++i) expected.push_back("leer_" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    std::vector<std::string> names;
    for (const auto& field : update::NewFields()) {
        names.push_back(field.name);
        EXPECT_EQ(field.size, names.size() == 1 ? 40 : 60) << field.name;
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Fields26().size() + update::NewFields().size() + 1, address::AddressFields().size());
}

TEST(GroupConversion, GivesEveryTableThe30FieldsAndKeepsEveryRecord) {
    WorkingFolder folder;
    CreateGroup26("Default", 7);
    CreateGroup26("Leer", 0);
    CreateGroup26("Unins000", 3);  // a table: only the lower-case names are the uninstaller's
    CreateGroup26("unins000", 2);
    const std::string uninstaller = FileBytes("unins000.dat");
    std::vector<std::string> steps;
    update::ConversionSteps observe;
    observe.tableStarted = [&](const std::string& name) { steps.push_back("start " + name); };
    observe.tableConverted = [&](const std::string& name) { steps.push_back("converted " + name); };
    observe.tableClosed = [&](const std::string& name) { steps.push_back("closed " + name); };
    store::TStoreTable table;
    update::ConvertGroupTables(table, observe);

    ExpectConverted("Default", 7);
    ExpectConverted("Leer", 0);
    ExpectConverted("Unins000", 3);
    EXPECT_EQ(FileBytes("unins000.dat"), uninstaller);
    ASSERT_EQ(steps.size(), 9u);
    for (size_t i = 0; i < steps.size(); i += 3) {
        const std::string name = steps[i].substr(6);
        EXPECT_EQ(steps[i + 1], "converted " + name);
        EXPECT_EQ(steps[i + 2], "closed " + name);
    }
    // No temporary table is left behind.
    EXPECT_EQ(FilesOf(folder.Path()), (std::vector<std::string>{"Default.dat", "Default.idx", "Leer.dat", "Leer.idx",
                                                                "Unins000.dat", "Unins000.idx", "unins000.dat",
                                                                "unins000.idx"}));
}

TEST(GroupConversion, TheAddressBookOpensSearchesAndChangesAConvertedGroup) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 5);
    store::TStoreTable table;
    update::ConvertGroupTables(table, {});

    address::AddressBook book;
    book.OpenGroup("Kunden");
    EXPECT_EQ(book.RecordCount(), 5);
    // The search window's search: any searched field beginning with the text.
    ASSERT_TRUE(book.Find("3.gemail"));
    EXPECT_EQ(book.CurrentText("pvornachname"), Value26("pvornachname", 3));
    address::Contact contact = book.CurrentContact();
    contact["pnachname"] = "Nachname";
    book.ChangeContact(contact);
    book.Close();
    address::AddressBook again;
    again.OpenGroup("Kunden");
    ASSERT_TRUE(again.Find("Nachname"));
    EXPECT_EQ(again.CurrentText("gemail"), Value26("gemail", 3));
}

TEST(GroupConversion, ASecondRunStopsAtTheFirstTableWithTheDuplicateFieldAndChangesNothing) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 4);
    store::TStoreTable first;
    update::ConvertGroupTables(first, {});
    const std::string data = FileBytes("Kunden.dat"), index = FileBytes("Kunden.idx");

    store::TStoreTable second;
    std::vector<std::string> started;
    update::ConversionSteps observe;
    observe.tableStarted = [&](const std::string& name) { started.push_back(name); };
    observe.tableConverted = [&](const std::string& name) { ADD_FAILURE() << name << " converted again"; };
    EXPECT_EQ(ErrorOf([&] { update::ConvertGroupTables(second, observe); }),
              "Eine Komponente mit der Bezeichnung pnachname existiert bereits");
    EXPECT_EQ(started, std::vector<std::string>{"Kunden"});
    second.Close();
    second.CloseTable();
    EXPECT_EQ(FileBytes("Kunden.dat"), data);
    EXPECT_EQ(FileBytes("Kunden.idx"), index);
    ExpectConverted("Kunden", 4);
}

TEST(GroupConversion, AGroupOfTheAddressBook30StopsTheRunUntouched) {
    WorkingFolder folder;
    {
        address::AddressBook book;
        book.OpenStartGroup();
    }
    const std::string data = FileBytes("Default.dat");
    store::TStoreTable table;
    EXPECT_EQ(ErrorOf([&] { update::ConvertGroupTables(table, {}); }),
              "Eine Komponente mit der Bezeichnung pnachname existiert bereits");
    table.Close();
    table.CloseTable();
    EXPECT_EQ(FileBytes("Default.dat"), data);
}

TEST(GroupConversion, ATableThatCannotBeWrittenIsReportedByNameAndKeepsItsData) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 3);
    ::chmod("Kunden.dat", 0444);
    const std::string data = FileBytes("Kunden.dat");
    store::SetFileSystem(std::make_shared<ReadOnlyFile>("Kunden.dat"));
    store::TStoreTable table;
    const std::string error = ErrorOf([&] { update::ConvertGroupTables(table, {}); });
    table.Close();
    table.CloseTable();
    store::SetFileSystem(nullptr);
    EXPECT_NE(error.find("Kunden.dat"), std::string::npos) << error;
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(FileBytes("Kunden.dat"), data);
    EXPECT_EQ(FilesOf(folder.Path()), (std::vector<std::string>{"Kunden.dat", "Kunden.idx"}));
    store::TStoreTable reread;
    reread.SetTableName("Kunden");
    reread.SetReadOnly(true);
    reread.OpenTable();
    reread.Open();
    EXPECT_EQ(FieldNames(reread).size(), Fields26().size() + 1);
    EXPECT_EQ(reread.RecordCount(), 3);
}
