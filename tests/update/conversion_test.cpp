// The conversion without the window: which files are taken as tables, what
// a converted table holds (the 3.0 fields with their types and sizes, in the
// field list and in the data file's headers, every record's values, the new
// fields empty) and that the address book works with it, and the runs that
// stop: a table converted before, a table that cannot be written. A table
// that stops the run is left with its data under its own name. The layouts
// expected are the literal ones of Table26.h.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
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

// The text fields of a converted table in their order: its 2.6 fields,
// then the ones 3.0 added.
std::vector<TextField> ConvertedLayout() {
    std::vector<TextField> fields = Layout26();
    fields.insert(fields.end(), Added30().begin(), Added30().end());
    return fields;
}

int32_t Int32At(const std::string& bytes, size_t at) {
    int32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// A group's data file as the format lays it out: the key "id", a field
// header per text field (the name, type 1 for ftString, a slot of size + 1
// bytes, not required), records of `recordLength` bytes from `dataOffset`,
// each with its ID (1, 2, ...) after the `idOffset` bytes of slots.
void ExpectLayoutOnDisk(const std::string& name, const std::vector<TextField>& fields, int records, size_t dataOffset,
                        size_t idOffset, size_t recordLength) {
    SCOPED_TRACE(name + ".dat");
    const std::string dat = FileBytes(name + ".dat");
    ASSERT_EQ(56 + 32 * fields.size(), dataOffset);
    ASSERT_EQ(dat.size(), dataOffset + recordLength * static_cast<size_t>(records));
    EXPECT_EQ(Int32At(dat, 0x1C), static_cast<int32_t>(fields.size()));
    EXPECT_EQ(Int32At(dat, 0x20), records);
    EXPECT_EQ(dat.substr(0x04, 3), std::string("\x02id", 3));
    for (size_t i = 0; i < fields.size(); ++i) {
        const size_t at = 56 + 32 * i;
        const std::string& expected = fields[i].name;
        EXPECT_EQ(dat.substr(at, 1 + expected.size()), static_cast<char>(expected.size()) + expected) << "field " << i;
        EXPECT_EQ(dat[at + 0x15], 1) << expected;
        EXPECT_EQ(Int32At(dat, at + 0x18), fields[i].size + 1) << expected;
        EXPECT_EQ(dat[at + 0x1C], 0) << expected;
    }
    for (int n = 0; n < records; ++n)
        EXPECT_EQ(Int32At(dat, dataOffset + recordLength * static_cast<size_t>(n) + idOffset), n + 1) << "record " << n;
}

// A converted group has the record layout of a 3.0 group: 66 slots adding
// up to 4436 bytes, 9 bytes of null flags, 4468 bytes a record.
void ExpectConvertedOnDisk(const std::string& name, int records) {
    ASSERT_EQ(ConvertedLayout().size(), 66u);
    ExpectLayoutOnDisk(name, ConvertedLayout(), records, 2168, 4436, 4468);
}

// Opens `name` and checks fields (names, types, sizes), records and values.
void ExpectConverted(const std::string& name, int records) {
    store::TStoreTable table;
    table.SetTableName(name);
    table.OpenTable();
    table.Open();
    const std::vector<TextField> expected = ConvertedLayout();
    const auto names = FieldNames(table);
    ASSERT_EQ(names.size(), expected.size() + 1) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        const store::TFieldDef& def = table.FieldDefs[static_cast<int>(i)];
        EXPECT_EQ(def.Name, expected[i].name) << name << " field " << i;
        EXPECT_EQ(def.DataType, store::TFieldType::ftString) << name << " " << def.Name;
        EXPECT_EQ(def.Size, expected[i].size) << name << " " << def.Name;
        EXPECT_FALSE(def.Required) << name << " " << def.Name;
    }
    // The key, which the engine calls "id" in every table made without a
    // primary index, the address book's included.
    EXPECT_EQ(names.back(), "id") << name;
    ASSERT_EQ(table.RecordCount(), records) << name;
    for (int number = 0; number < records; ++number, table.Next()) {
        for (const std::string& field : Fields26())
            ASSERT_EQ(table.FieldByName(field).AsString(), Value26(field, number)) << name << " " << field;
        for (const TextField& field : Added30())
            ASSERT_TRUE(table.FieldByName(field.name).IsNull()) << name << " " << field.name;
    }
    table.Close();
    table.CloseTable();
    ExpectConvertedOnDisk(name, records);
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
    for (const char* name : {"Default", "a.b", "Unins000", "unins009", "UNINS001", "Alt_backup"}) CreateGroup26(name, 1);
    for (const char* name : {".versteckt.dat", "unins000.dat", "unins004.dat", "unins008.dat", "Notiz.txt"})
        std::ofstream(name) << "x";
    const auto found = update::GroupTablesToConvert();
    std::set<std::string> tables;
    for (const auto& f : found) {
        EXPECT_EQ(f.skipped, "") << f.fileName;
        tables.insert(f.table);
    }
    EXPECT_EQ(tables, (std::set<std::string>{"Default", "a.b", "Unins000", "unins009", "UNINS001", "Alt_backup"}));
    EXPECT_EQ(found.size(), 6u);
}

// Whatever is named "*.dat" without being a table's data file is skipped,
// never a reason to stop: a text file, a folder, a link (to a table, too:
// converting would put a table in its place), a FIFO, a file shorter than a
// header. The extension is matched without regard to case, and a table
// copied from Windows with upper-case extensions gets the engine's names.
TEST(GroupScan, SkipsWhatIsNoTableAndFindsTablesWithUpperCaseExtensions) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 1);
    CreateGroup26("Default", 2);
    fs::rename("Default.dat", "Default.DAT");
    fs::rename("Default.idx", "Default.Idx");
    CreateGroup26("Zwei", 1);
    fs::copy_file("Zwei.dat", "Zwei.DAT");
    std::ofstream("Text.dat") << "this is no table, only a text that happens to be named so";
    std::ofstream("Kurz.dat") << "x";
    fs::create_directory("Ordner.dat");
    fs::create_symlink("Kunden.dat", "Link.dat");
    fs::create_symlink("nirgends.dat", "Weg.dat");
    ASSERT_EQ(::mkfifo("Rohr.dat", 0644), 0);
    std::map<std::string, update::FoundTable> byFile;
    for (const auto& f : update::GroupTablesToConvert()) byFile[f.fileName] = f;
    for (const char* name : {"Text.dat", "Kurz.dat", "Ordner.dat", "Link.dat", "Weg.dat", "Rohr.dat"})
        EXPECT_EQ(byFile[name].skipped, update::kNotATable) << name;
    EXPECT_EQ(byFile["Zwei.DAT"].skipped, update::kSecondDataFile);
    EXPECT_EQ(byFile["Kunden.dat"].skipped, "");
    EXPECT_TRUE(byFile["Kunden.dat"].renames.empty());
    EXPECT_EQ(byFile["Default.DAT"].skipped, "");
    EXPECT_EQ(byFile["Default.DAT"].table, "Default");
    using Renames = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(byFile["Default.DAT"].renames, (Renames{{"Default.DAT", "Default.dat"}, {"Default.Idx", "Default.idx"}}));
    EXPECT_EQ(byFile.size(), 10u);
}

TEST(NewFields, AreThe36FieldsOf30InTheirOrderAndSizes) {
    ASSERT_EQ(update::NewFields().size(), Added30().size());
    for (size_t i = 0; i < Added30().size(); ++i) {
        EXPECT_EQ(update::NewFields()[i].name, Added30()[i].name) << i;
        EXPECT_EQ(update::NewFields()[i].size, Added30()[i].size) << Added30()[i].name;
    }
    // What they are appended to a table's definitions as.
    store::TFieldDefs defs;
    update::AppendNewFields(defs);
    ASSERT_EQ(defs.Count(), 36);
    for (int i = 0; i < defs.Count(); ++i) {
        EXPECT_EQ(defs[i].Name, Added30()[static_cast<size_t>(i)].name);
        EXPECT_EQ(defs[i].DataType, store::TFieldType::ftString) << defs[i].Name;
        EXPECT_EQ(defs[i].Size, Added30()[static_cast<size_t>(i)].size) << defs[i].Name;
        EXPECT_FALSE(defs[i].Required) << defs[i].Name;
    }
    // The 2.6 fields and the added ones are the address schema of 3.0, each
    // of the same size, with the key besides.
    std::map<std::string, int> schema, known;
    for (const address::AddressField& field : address::AddressFields()) schema[field.name] = field.size;
    for (const TextField& field : ConvertedLayout()) known[field.name] = field.size;
    known["ID"] = 0;
    EXPECT_EQ(schema, known);
    EXPECT_EQ(address::AddressFields().size(), 67u);
}

// The tables the tests start from: 30 slots adding up to 2260 bytes, 4 bytes
// of null flags, 2292 bytes a record.
TEST(Group26, IsWrittenInTheLayoutOf26) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 3);
    ASSERT_EQ(Layout26().size(), 30u);
    ExpectLayoutOnDisk("Kunden", Layout26(), 3, 1016, 2260, 2292);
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
    // No temporary table is left behind; the 2.6 files are in the backup
    // folder.
    EXPECT_EQ(FilesOf(folder.Path()),
              (std::vector<std::string>{"DB_BackUp_Tesmar_v2.6", "Default.dat", "Default.idx", "Leer.dat", "Leer.idx",
                                        "Unins000.dat", "Unins000.idx", "unins000.dat", "unins000.idx"}));
    EXPECT_EQ(FilesOf(folder.Path() / "DB_BackUp_Tesmar_v2.6"),
              (std::vector<std::string>{"Default.dat", "Default.idx", "Leer.dat", "Leer.idx", "Unins000.dat",
                                        "Unins000.idx"}));
}

// Files that are no tables are skipped and reported, wherever the folder
// lists them; the tables around them are converted, one with upper-case
// extensions under the engine's names.
TEST(GroupConversion, SkipsWhatIsNoTableAndConvertsTheTablesAroundIt) {
    WorkingFolder folder;
    std::ofstream("Aaa.dat") << "Notizen, keine Tabelle";
    fs::create_directory("Ordner.dat");
    CreateGroup26("Kunden", 3);
    CreateGroup26("Default", 2);
    fs::rename("Default.dat", "Default.DAT");
    fs::rename("Default.idx", "Default.IDX");
    fs::create_symlink("Kunden.dat", "Zeiger.dat");
    std::set<std::string> skipped, closed;
    update::ConversionSteps observe;
    observe.fileSkipped = [&](const std::string& file, const std::string& reason) { skipped.insert(file + ": " + reason); };
    observe.tableClosed = [&](const std::string& name) { closed.insert(name); };
    store::TStoreTable table;
    update::ConvertGroupTables(table, observe);
    EXPECT_EQ(skipped, (std::set<std::string>{"Aaa.dat: not a table", "Ordner.dat: not a table", "Zeiger.dat: not a table"}));
    EXPECT_EQ(closed, (std::set<std::string>{"Kunden", "Default"}));
    ExpectConverted("Kunden", 3);
    ExpectConverted("Default", 2);
    EXPECT_FALSE(fs::exists("Default.DAT"));
    EXPECT_FALSE(fs::exists("Default.IDX"));
    EXPECT_EQ(FileBytes("Aaa.dat"), "Notizen, keine Tabelle");
    EXPECT_TRUE(fs::is_symlink("Zeiger.dat"));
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

// A table that has the fields of 3.0 is converted already: a second run
// leaves it, and says so in its report, not with the field list's error.
TEST(GroupConversion, ASecondRunLeavesTheConvertedTablesAndSaysSo) {
    WorkingFolder folder;
    CreateGroup26("Kunden", 4);
    store::TStoreTable first;
    update::ConvertGroupTables(first, {});
    const std::string data = FileBytes("Kunden.dat"), index = FileBytes("Kunden.idx");
    const std::string kept = FileBytes("DB_BackUp_Tesmar_v2.6/Kunden.dat");

    store::TStoreTable second;
    update::ConversionSteps observe;
    observe.tableStarted = [&](const std::string& name) { ADD_FAILURE() << name << " started again"; };
    update::ConversionReport report;
    EXPECT_EQ(ErrorOf([&] { update::ConvertGroupTables(second, observe, &report); }), "(no error)");
    EXPECT_EQ(report.alreadyConverted, std::vector<std::string>{"Kunden"});
    EXPECT_TRUE(report.converted.empty());
    EXPECT_EQ(FileBytes("Kunden.dat"), data);
    EXPECT_EQ(FileBytes("Kunden.idx"), index);
    EXPECT_EQ(FileBytes("DB_BackUp_Tesmar_v2.6/Kunden.dat"), kept);
    ExpectConverted("Kunden", 4);
}

// A group the address book 3.0 made beside the 2.6 ones is left as it is;
// the 2.6 groups are converted all the same. A table with only some of the
// fields of 3.0 is no table either release made: the run stops there with
// the field list's error, before anything is changed.
TEST(GroupConversion, GroupsOf30AreLeftAndPartlyConvertedTablesStopTheRun) {
    WorkingFolder folder;
    {
        address::AddressBook book;
        book.OpenStartGroup();
    }
    CreateGroup26("Kunden", 2);
    const std::string data = FileBytes("Default.dat");
    store::TStoreTable table;
    update::ConversionReport report;
    update::ConvertGroupTables(table, {}, &report);
    EXPECT_EQ(report.alreadyConverted, std::vector<std::string>{"Default"});
    EXPECT_EQ(report.converted, std::vector<std::string>{"Kunden"});
    EXPECT_EQ(FileBytes("Default.dat"), data);
    EXPECT_FALSE(fs::exists("DB_BackUp_Tesmar_v2.6/Default.dat"));
    ExpectConverted("Kunden", 2);

    CreateGroup26("Halb", 1);
    {
        store::TStoreTable half;
        half.SetTableName("Halb");
        half.OpenTable();
        half.Open();
        half.RestructureFieldDefs.Add("pnachname", store::TFieldType::ftString, 40);
        half.RestructureTable();
    }
    const std::string halfData = FileBytes("Halb.dat");
    store::TStoreTable again;
    EXPECT_EQ(ErrorOf([&] { update::ConvertGroupTables(again, {}, &report); }),
              "Eine Komponente mit der Bezeichnung pnachname existiert bereits");
    EXPECT_EQ(report.failedTable, "Halb");
    again.Close();
    again.CloseTable();
    EXPECT_EQ(FileBytes("Halb.dat"), halfData);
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
    EXPECT_EQ(FilesOf(folder.Path()), (std::vector<std::string>{"DB_BackUp_Tesmar_v2.6", "Kunden.dat", "Kunden.idx"}));
    EXPECT_EQ(FileBytes("DB_BackUp_Tesmar_v2.6/Kunden.dat"), data);
    store::TStoreTable reread;
    reread.SetTableName("Kunden");
    reread.SetReadOnly(true);
    reread.OpenTable();
    reread.Open();
    EXPECT_EQ(FieldNames(reread).size(), Fields26().size() + 1);
    EXPECT_EQ(reread.RecordCount(), 3);
}
