// Creating, opening, renaming and deleting tables, and what happens to bad
// definitions and damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"

using namespace store;
using namespace testing_support;

namespace {

bool Exists(const TempDir& dir, const std::string& file) { return std::filesystem::exists(dir.Path() / file); }

}  // namespace

TEST(Lifecycle, StemFollowsDatabaseName) {
    TStoreTable table;
    table.SetTableName("Default");
    EXPECT_EQ(table.Stem(), "Default");
    table.SetDatabaseName("/data");
    EXPECT_EQ(table.Stem(), "/data/Default");
    EXPECT_EQ(table.CurrentVersion(), "2.00 ");
}

TEST(Lifecycle, PrimaryIndexDefinitionNamesTheKey) {
    TempDir dir;
    auto table = MakeTable(dir, "k");
    table->FieldDefs.Add("Nr", TFieldType::ftAutoInc);
    table->FieldDefs.Add("id", TFieldType::ftString, 10);
    table->IndexDefs.Add("Primary", "Nr", ixPrimary);
    table->IndexDefs.Add("ById", "id", 0);
    table->CreateTable();
    table->Open();
    EXPECT_EQ(table->KeyFieldName(), "Nr");
    ASSERT_EQ(table->FieldCount(), 2);
    EXPECT_EQ(table->Fields(0).FieldName(), "id");
    EXPECT_EQ(table->Fields(0).DataType(), TFieldType::ftString);
    EXPECT_EQ(table->Fields(1).FieldName(), "Nr");
    EXPECT_EQ(table->Fields(1).DataType(), TFieldType::ftAutoInc);
    EXPECT_TRUE(table->Fields(1).Required());
    // Both definitions became indexes beside the automatic ones.
    EXPECT_NO_THROW(table->InternalGetIndexNo("Primary"));
    EXPECT_NO_THROW(table->InternalGetIndexNo("ById"));
    EXPECT_EQ(table->RestructureIndexDefs.Count(), 2);
    EXPECT_EQ(table->IndexDefs.Count(), 0);  // StoreDefs is off
}

TEST(Lifecycle, CreateReplacesAnExistingTable) {
    TempDir dir;
    auto table = MakeTable(dir, "t");
    table->FieldDefs.Add("A", TFieldType::ftString, 5);
    table->FieldDefs.Add("M", TFieldType::ftBlob);
    table->CreateTable();
    table->Open();
    table->Insert();
    table->FieldByName("A").SetAsString("x");
    table->Post();
    table->FieldDefs.Clear();
    table->FieldDefs.Add("B", TFieldType::ftInteger);
    table->CreateTable();  // closes the open table itself
    EXPECT_FALSE(Exists(dir, "t.bif"));
    EXPECT_FALSE(Exists(dir, "t.bdf"));
    table->Open();
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_EQ(table->FieldCount(), 2);
}

TEST(Lifecycle, RefusedDefinitionsLeaveTheOldTable) {
    TempDir dir;
    auto table = MakeTable(dir, "t");
    CreatePeopleTable(*table);
    table->Open();
    AddPerson(*table, "keep", "me");
    table->Close();
    const auto before = ReadFile(dir.Stem("t") + ".dat");

    auto headers = [](TFieldType type, int size, const std::string& name = "F") {
        return std::vector<FieldHeaderType>{{name, type, size, false}};
    };
    const struct {
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[&] { auto h = headers(TFieldType::ftBytes, 0); table->CreateTable(h, "id"); },
         "Error in TStoreTable.CreateTable - illegal ftBytes size !"},
        {[&] { auto h = headers(TFieldType::ftString, -5); table->CreateTable(h, "id"); },
         "Error in TStoreTable.CreateTable - illegal string size !"},
        {[&] { auto h = headers(TFieldType::ftWideString, -5); table->CreateTable(h, "id"); },
         "Error in TStoreTable.CreateTable - illegal wide string size !"},
        {[&] { auto h = headers(TFieldType::ftAutoInc, 0); table->CreateTable(h, "id"); },
         "Error in TStoreTable.CreateTable - Unsupported DB type!"},
        {[&] { auto h = headers(TFieldType::ftString, 70000); table->CreateTable(h, "id"); },
         "Error in TStoreTable.CreateTable - the field widths add up to 70001 bytes; a record holds at most 65535."},
        {[&] { auto h = headers(TFieldType::ftString, 5, "ABCDEFGHIJKLMNOPQRST"); table->CreateTable(h, "id"); },
         "Error in TStoreTable.CreateIndex - name length > .20"},
        {[&] {
             table->SetBLOBBlockSize(50);
             auto h = headers(TFieldType::ftMemo, 0);
             table->CreateTable(h, "id");
         },
         "Error in TStoreTable.CreateTable - too small blobBlockSize = 50"},
        {[&] { std::vector<FieldHeaderType> h; table->CreateTable(h, "id"); },
         "Error in TStoreTable.CreateTable - empty field header list"},
        {[&] { table->FieldDefs.Clear(); table->CreateTable(); },
         "Error in TStoreTable.CreateTable without params - fields list is empty."},
        {[&] {
             table->FieldDefs.Clear();
             table->FieldDefs.Add("A", TFieldType::ftString, 5);
             table->IndexDefs.Add("bad", " ; ", 0);
             table->CreateTable();
         },
         "Error in TStoreTable.CreateTable without params - invalid index definition, #0."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Message(c.call), c.message);
        EXPECT_EQ(ReadFile(dir.Stem("t") + ".dat"), before) << c.message;
    }
    table->SetBLOBBlockSize(512);
    table->IndexDefs.Clear();
    table->SetTableName("");
    EXPECT_EQ(Message([&] { table->OpenTable(); }), "Error in TStoreTable.OpenTable - name is empty.");
    EXPECT_EQ(Message([&] { auto h = headers(TFieldType::ftInteger, 0); table->CreateTable(h, "id"); }),
              "Error in TStoreTable.CreateTable - name is empty.");
}

TEST(Lifecycle, CreateTableLeavesItsFieldListAlone) {
    TempDir dir;
    auto table = MakeTable(dir, "c");
    std::vector<FieldHeaderType> headers = {{"Name", TFieldType::ftString, 5, false},
                                            {"W", TFieldType::ftWideString, 3, false},
                                            {"ABCDEFGHIJKLMNOPQRSTUVWXY", TFieldType::ftBytes, 3, false}};
    for (int call = 1; call <= 2; ++call) {  // the same list makes the same table every time
        table->CreateTable(headers, "id");
        EXPECT_EQ(headers[0].size, 5) << call;
        EXPECT_EQ(headers[1].size, 3) << call;
        EXPECT_EQ(headers[2].name, "ABCDEFGHIJKLMNOPQRSTUVWXY") << call;
        table->OpenTable();
        EXPECT_EQ(table->FieldHeaders()[0].size, 6) << call;  // stored widths
        EXPECT_EQ(table->FieldHeaders()[1].size, 8) << call;
        EXPECT_EQ(table->FieldHeaders()[2].name, "ABCDEFGHIJKLMNOPQRST") << call;
        table->CloseTable();
    }
}

TEST(Lifecycle, RenameReplacesTheTargetAndDeleteSkipsMissingFiles) {
    TempDir dir;
    auto a = MakeTable(dir, "a");
    CreatePeopleTable(*a);
    auto b = MakeTable(dir, "b");
    CreatePeopleTable(*b);
    b->Open();
    AddPerson(*b, "from b", "x");
    b->RenameTable("a");  // reopens under the new name
    EXPECT_TRUE(b->Active());
    EXPECT_EQ(b->TableName(), "a");
    EXPECT_EQ(b->RecordCount(), 1);
    EXPECT_FALSE(Exists(dir, "b.dat"));
    EXPECT_FALSE(Exists(dir, "b.idx"));
    EXPECT_EQ(Message([&] { b->OpenTable(); b->DeleteTable(); }), "Error in TStoreTable.DeleteTable - table is opened.");
    b->Close();
    b->DeleteTable();
    EXPECT_FALSE(Exists(dir, "a.dat"));
    EXPECT_FALSE(Exists(dir, "a.idx"));
}

TEST(Lifecycle, OpenRefusesNewerVersionsAndMissingFiles) {
    TempDir dir;
    auto table = MakeTable(dir, "v");
    CreatePeopleTable(*table);
    auto dat = ReadFile(dir.Stem("v") + ".dat");
    const double version = 2.5;
    std::memcpy(dat.data() + 0x28, &version, 8);
    WriteFile(dir.Stem("v") + ".dat", dat);
    EXPECT_EQ(Message([&] { table->Open(); }),
              "Error in TStoreTable.OpenTable - Invalid db engine version in file " + dir.Path().string() +
                  "/v (version = 2.50, internalCurrentVersion = 2.00) !");
    EXPECT_FALSE(table->Active());
    auto missing = MakeTable(dir, "none");
    EXPECT_FALSE(missing->Exists());
    try {
        missing->Open();
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Datei " + dir.Stem("none") + ".dat kann nicht geöffnet werden: No such file or directory");
    }
}

TEST(Lifecycle, ExclusiveOpenKeepsOthersOut) {
    TempDir dir;
    auto first = MakeTable(dir, "x");
    CreatePeopleTable(*first);
    first->SetExclusive(true);
    first->Open();
    auto second = MakeTable(dir, "x");
    EXPECT_THROW(second->Open(), EFOpenError);
    first->Close();
    EXPECT_NO_THROW(second->Open());
}

// Records beyond the header's count that a flush wrote before it crashed
// (new IDs, the header not yet written) are left out by a read-only open and
// cut off by a writable one; bytes beyond the count that are no such tail are
// refused (OpenChecksTest has the cases).
TEST(Lifecycle, SurplusBytesAreCutOffByAWritableOpen) {
    TempDir dir;
    auto table = MakeTable(dir, "s");
    CreatePeopleTable(*table);
    const size_t exact = ReadFile(dir.Stem("s") + ".dat").size();
    table->Open();
    AddPerson(*table, "crashed", "batch");
    table->Close();
    auto dat = ReadFile(dir.Stem("s") + ".dat");
    std::memset(dat.data(), 0, 4);      // lastAutoInc 0
    std::memset(dat.data() + 0x20, 0, 4);  // no records
    dat.resize(dat.size() + 10, 0);     // and the start of another image
    WriteFile(dir.Stem("s") + ".dat", dat);
    table->SetReadOnly(true);
    table->Open();
    EXPECT_EQ(table->RecordCount(), 0);
    table->Close();
    EXPECT_EQ(ReadFile(dir.Stem("s") + ".dat"), dat);
    table->SetReadOnly(false);
    table->Open();
    EXPECT_EQ(ReadFile(dir.Stem("s") + ".dat").size(), exact);
    EXPECT_EQ(table->LastAutoInc(), 1);  // the cut record's ID is not handed out again
    table->Close();
    dat.resize(exact);
    dat.resize(exact + 100, 0xAB);
    WriteFile(dir.Stem("s") + ".dat", dat);
    EXPECT_EQ(Message([&] { table->Open(); }),
              "Error in TStoreTable.OpenTable - damaged table header in file " + dir.Stem("s") + ".dat.");
    EXPECT_EQ(ReadFile(dir.Stem("s") + ".dat"), dat);
}

// Damaged files raise a clear exception and leave the files as they were.
TEST(Lifecycle, DamagedFilesRaiseAndAreNotChanged) {
    TempDir dir;
    auto make = [&] {
        auto table = MakeTable(dir, "d");
        CreatePeopleTable(*table);
        table->Open();
        AddPerson(*table, "a", "b");
        AddPerson(*table, "c", "d");
        table->Close();
    };
    auto patchI32 = [](std::vector<uint8_t> bytes, size_t at, int32_t v) {
        std::memcpy(bytes.data() + at, &v, 4);
        return bytes;
    };
    make();
    const auto dat = ReadFile(dir.Stem("d") + ".dat");
    const auto idx = ReadFile(dir.Stem("d") + ".idx");
    const struct {
        const char* what;
        std::vector<uint8_t> dat;
        std::vector<uint8_t> idx;
    } cases[] = {
        {"short header", std::vector<uint8_t>(dat.begin(), dat.begin() + 30), idx},
        {"truncated records", std::vector<uint8_t>(dat.begin(), dat.end() - 10), idx},
        {"two billion fields", patchI32(dat, 0x1C, 2000000000), idx},
        {"negative field count", patchI32(dat, 0x1C, -1), idx},
        {"record count beyond the file", patchI32(dat, 0x20, 1000000), idx},
        {"negative record count", patchI32(dat, 0x20, -7), idx},
        {"field width beyond the type", patchI32(dat, 56 + 2 * 32 + 0x18, 400), idx},
        {"unknown field type", [&] { auto d = dat; d[56 + 0x15] = 99; return d; }(), idx},
        {"index count beyond the file", dat, patchI32(idx, 4, 100000)},
        {"index file cut short", dat, std::vector<uint8_t>(idx.begin(), idx.begin() + 40)},
    };
    for (const auto& c : cases) {
        WriteFile(dir.Stem("d") + ".dat", c.dat);
        WriteFile(dir.Stem("d") + ".idx", c.idx);
        auto table = MakeTable(dir, "d");
        EXPECT_THROW(table->Open(), Exception) << c.what;
        EXPECT_FALSE(table->Active()) << c.what;
        EXPECT_EQ(ReadFile(dir.Stem("d") + ".dat"), c.dat) << c.what;
        EXPECT_EQ(ReadFile(dir.Stem("d") + ".idx"), c.idx) << c.what;
    }
    // A damaged order with a matching stamp is sorted anew instead.
    WriteFile(dir.Stem("d") + ".dat", dat);
    WriteFile(dir.Stem("d") + ".idx", patchI32(idx, idx.size() - 4, 55));
    auto table = MakeTable(dir, "d");
    table->Open();
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"a", "c"}));
}
