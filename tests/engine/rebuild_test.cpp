// RepairTable and RestructureTable: IDs kept or renumbered, values (BLOB
// values byte for byte) and indexes carried over, new fields NULL, the
// progress reported, the backup name, damaged values logged with the old
// table kept as a backup, and failures that leave the old table in place.
#include <filesystem>
#include <map>

#include "ForwardingFileSystem.h"
#include "TestSupport.h"
#include "store/FileSystem.h"

namespace {

using namespace testing_support;
using store::TCompressionLevel;
using store::TFieldType;
namespace fs = std::filesystem;

// The IDs and a column in ascending ID order.
std::vector<int> Ids(store::TStoreTable& t) {
    std::vector<int> ids;
    for (t.First(); !t.Eof(); t.Next()) ids.push_back(static_cast<int>(t.FieldByName(t.KeyFieldName()).AsInteger()));
    return ids;
}

// People with IDs 1, 3, 7 (the others deleted) and a memo each.
struct GappedTable : ::testing::Test {
    TempDir dir;
    std::unique_ptr<store::TStoreTable> table;
    const std::vector<std::string> notes = {std::string(3000, 'a'), "kurz", std::string(1500, '\x01')};
    void SetUp() override {
        table = MakeTable(dir, "Default");
        table->FieldDefs.Add("Name", TFieldType::ftString, 20);
        table->FieldDefs.Add("Zahl", TFieldType::ftInteger);
        table->FieldDefs.Add("Notiz", TFieldType::ftMemo);
        table->IndexDefs.Add("ByName", "Name", store::ixCaseInsensitive);
        table->CreateTable();
        table->Open();
        for (int i = 1; i <= 7; ++i) {
            table->Insert();
            table->FieldByName("Name").SetAsString("N" + std::to_string(8 - i));
            table->FieldByName("Zahl").SetAsInteger(i * 10);
            if (i == 1 || i == 3 || i == 7) table->FieldByName("Notiz").SetAsString(notes[static_cast<size_t>(i / 3)]);
            table->Post();
        }
        for (int id : {2, 4, 5, 6}) {
            ASSERT_TRUE(table->Locate("id", store::TVariant::Integer(id), 0));
            table->Delete();
        }
    }
    std::vector<std::string> Notes() {
        std::vector<std::string> out;
        for (table->First(); !table->Eof(); table->Next()) out.push_back(table->FieldByName("Notiz").AsString());
        return out;
    }
    // The bytes of the value of record 3 ("kurz") no longer match its CRC text.
    void DamageTheValueOfRecord3() {
        table->Close();
        auto bdf = ReadFile(dir.Stem("Default") + ".bdf");
        const std::string text(bdf.begin(), bdf.end());
        const size_t at = text.find("kurz");
        ASSERT_NE(at, std::string::npos);
        bdf[at] ^= 0xFF;
        WriteFile(dir.Stem("Default") + ".bdf", bdf);
        table->Open();
    }
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(GappedTable, RepairKeepsIdsValuesAndIndexesAndLeavesNoBackup) {
    std::string log = "old";
    std::vector<double> progress;
    table->OnProgress = [&](store::TStoreTable&, double p, store::TstProgressProcess k) {
        EXPECT_EQ(k, store::TstProgressProcess::ppRepair);
        progress.push_back(p);
    };
    EXPECT_TRUE(table->RepairTable(log));
    EXPECT_EQ(log, "");
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(Ids(*table), (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(table->LastAutoInc(), 7);
    EXPECT_EQ(Column(*table, "Zahl"), (std::vector<std::string>{"10", "30", "70"}));
    EXPECT_EQ(Notes(), (std::vector<std::string>{notes[0], notes[1], notes[2]}));
    EXPECT_EQ(progress, (std::vector<double>{0, 100.0 / 3, 200.0 / 3}));
    EXPECT_NO_THROW(table->InternalGetIndexNo("ByName"));
    table->SetIndexName("ByName");
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"N1", "N5", "N7"}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Default.bdf", "Default.bif", "Default.dat", "Default.idx"}));
}

TEST_F(GappedTable, RestructureNumbersTheRecordsAnewAndAddsANullField) {
    table->Close();
    table->OpenTable();  // the lists are filled by the table's open already
    ASSERT_EQ(table->RestructureFieldDefs.Count(), 4);
    EXPECT_EQ(table->RestructureFieldDefs[0].Size, 20);
    table->CloseTable();
    table->Open();
    ASSERT_EQ(table->RestructureFieldDefs.Count(), 4);
    EXPECT_EQ(table->RestructureFieldDefs[3].DataType, TFieldType::ftInteger);
    table->RestructureFieldDefs.Add("Email", TFieldType::ftString, 40);
    std::vector<double> progress;
    table->OnProgress = [&](store::TStoreTable&, double p, store::TstProgressProcess k) {
        EXPECT_EQ(k, store::TstProgressProcess::ppRestructure);
        progress.push_back(p);
    };
    table->RestructureTable();
    EXPECT_EQ(Ids(*table), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(table->LastAutoInc(), 3);
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"N7", "N5", "N1"}));
    EXPECT_EQ(Notes(), (std::vector<std::string>{notes[0], notes[1], notes[2]}));
    for (table->First(); !table->Eof(); table->Next()) EXPECT_TRUE(table->FieldByName("Email").IsNull());
    EXPECT_EQ(progress.size(), 3u);
    EXPECT_NO_THROW(table->InternalGetIndexNo("ByName"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Default.bdf", "Default.bif", "Default.dat", "Default.idx"}));
}

TEST_F(GappedTable, RestructureDropsAFieldAndConvertsAnother) {
    table->Close();
    table->Open();
    auto& defs = table->RestructureFieldDefs;
    defs.Delete(defs.IndexOf("Notiz"));
    defs[defs.IndexOf("Zahl")].DataType = TFieldType::ftString;
    defs[defs.IndexOf("Zahl")].Size = 8;
    table->RestructureTable();
    EXPECT_EQ(table->FieldHeaders().size(), 2u);
    EXPECT_EQ(Column(*table, "Zahl"), (std::vector<std::string>{"10", "30", "70"}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Default.dat", "Default.idx"}));
}

// A value that cannot be read costs the record nothing but that value: the
// record is kept with the field NULL, the log names both, and the old table
// is kept under the first free backup name.
TEST_F(GappedTable, ADamagedValueIsLoggedAndTheOldTableKeptUnderTheFirstFreeBackupName) {
    auto other = MakeTable(dir, "Default_backup");
    CreatePeopleTable(*other);
    DamageTheValueOfRecord3();
    std::string log;
    EXPECT_FALSE(table->RepairTable(log));
    EXPECT_EQ(log,
              "Error in TStoreTable.RepairTable - the value of field Notiz of record #2 (ID 3) cannot be read (Error in "
              "TStoreTable.stReadBLOBValue - crc error); the record is kept with the field NULL\r\n"
              "Errors occured while repairing table. Original table is copied as \"Default_backup0\"");
    EXPECT_EQ(Ids(*table), (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(Column(*table, "Zahl"), (std::vector<std::string>{"10", "30", "70"}));
    ASSERT_TRUE(table->Locate("id", store::TVariant::Integer(3), 0));
    EXPECT_TRUE(table->FieldByName("Notiz").IsNull());
    ASSERT_TRUE(table->Locate("id", store::TVariant::Integer(7), 0));
    EXPECT_EQ(table->FieldByName("Notiz").AsString(), notes[2]);
    EXPECT_EQ(table->LastAutoInc(), 7);
    auto backup = MakeTable(dir, "Default_backup0");
    backup->Open();
    EXPECT_EQ(Ids(*backup), (std::vector<int>{1, 3, 7}));
}

// A value that cannot be read stops the compression change before anything
// changed: every other value still reads in the old mode, and nothing is
// left in a mode the header does not give.
TEST_F(GappedTable, ACompressionChangeStoppedByADamagedValueChangesNothing) {
    DamageTheValueOfRecord3();
    EXPECT_EQ(Message([&] { table->SetBLOBCompression(TCompressionLevel::clFastest); }),
              "Error in TStoreTable.ChangeBLOBCompression - the compression is unchanged: the value of record #2 "
              "cannot be read (Error in TStoreTable.stReadBLOBValue - crc error)");
    table->Close();
    table->Open();
    EXPECT_EQ(table->BLOBCompression(), TCompressionLevel::clNone);
    ASSERT_TRUE(table->Locate("id", store::TVariant::Integer(1), 0));
    EXPECT_EQ(table->FieldByName("Notiz").AsString(), notes[0]);
    ASSERT_TRUE(table->Locate("id", store::TVariant::Integer(7), 0));
    EXPECT_EQ(table->FieldByName("Notiz").AsString(), notes[2]);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Default.bdf", "Default.bif", "Default.dat", "Default.idx"}));
}

TEST_F(GappedTable, AnInvalidStructureLeavesTheOldTable) {
    table->RestructureFieldDefs.Add("Bad", TFieldType::ftBytes, 0);
    EXPECT_EQ(Message([&] { table->RestructureTable(); }),
              "Error in TStoreTable.RestructureTable - invalid table structure. Check RestructureFieldDefs and "
              "RestructureIndexDefs");
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(Ids(*table), (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Default.bdf", "Default.bif", "Default.dat", "Default.idx"}));
}

// Every write of the new table fails from the first one on: the file's
// error is raised and the old table stays whole under its name.
class FailingWrites : public testing_support::ForwardingFileSystem {
public:
    std::string failOn;
    ssize_t PWrite(int fd, const void* b, size_t n, int64_t at) override {
        char path[64];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t len = readlink(link.c_str(), path, sizeof path - 1);
        if (len > 0 && std::string(path, static_cast<size_t>(len)).find(failOn) != std::string::npos) {
            errno = ENOSPC;
            return -1;
        }
        return system_->PWrite(fd, b, n, at);
    }
};

TEST_F(GappedTable, AWriteFailureWhileSavingTheDataLeavesTheOldTable) {
    table->RestructureFieldDefs.Add("Email", TFieldType::ftString, 40);
    auto failing = std::make_shared<FailingWrites>();
    failing->failOn = ".Default.rebuild.bdf";
    store::SetFileSystem(failing);
    const std::string error = Message([&] { table->RestructureTable(); });
    store::SetFileSystem(nullptr);
    EXPECT_EQ(error.rfind("Stream-Write-Fehler: ", 0), 0u) << error;
    EXPECT_NE(error.find(".Default.rebuild.bdf: No space left on device"), std::string::npos) << error;
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(table->FieldHeaders().size(), 3u);
    EXPECT_EQ(Ids(*table), (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(Notes(), (std::vector<std::string>{notes[0], notes[1], notes[2]}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Default.bdf", "Default.bif", "Default.dat", "Default.idx"}));
}

// A table deleted, or created anew, under a name where a stopped rebuild
// waits to be moved in (and where an encryption change left its copies)
// takes those files with it: the next open must find the new table, not
// the old one's rebuild moved over it.
TEST_F(GappedTable, ATableMadeAnewUnderTheNameLosesWhatAStoppedChangeLeft) {
    table->Close();
    table->CloseTable();
    const std::string stem = dir.Stem("Default");
    const std::string committed = dir.Stem(".Default.rebuilt");
    std::map<std::string, std::vector<uint8_t>> old;
    for (const char* ext : {".dat", ".idx", ".bif", ".bdf"}) old[ext] = ReadFile(stem + ext);
    auto leaveAStoppedChange = [&] {
        for (const auto& [ext, bytes] : old) WriteFile(committed + ext, bytes);
        WriteFile(stem + ".bdf.tmp", old[".bdf"]);
    };
    for (const bool viaDelete : {true, false}) {
        SCOPED_TRACE(viaDelete ? "deleted, then created" : "created over it");
        leaveAStoppedChange();
        if (viaDelete) {
            table->DeleteTable();
            EXPECT_TRUE(Files().empty());
        }
        auto fresh = MakeTable(dir, "Default");
        fresh->FieldDefs.Add("Ort", TFieldType::ftString, 30);
        fresh->FieldDefs.Add("Bild", TFieldType::ftBlob);
        fresh->CreateTable();
        fresh->Open();
        EXPECT_EQ(fresh->RecordCount(), 0);
        EXPECT_NE(fresh->FindField("Ort"), nullptr);
        fresh.reset();
        EXPECT_EQ(Files(), (std::vector<std::string>{"Default.bdf", "Default.bif", "Default.dat", "Default.idx"}));
    }
}

TEST(Rebuild, ProgressOfFourRecords) {
    TempDir dir;
    auto t = MakeTable(dir, "p");
    CreatePeopleTable(*t);
    t->Open();
    for (int i = 0; i < 4; ++i) AddPerson(*t, "P" + std::to_string(i), "", i);
    std::vector<double> progress;
    t->OnProgress = [&](store::TStoreTable&, double p, store::TstProgressProcess) { progress.push_back(p); };
    std::string log;
    ASSERT_TRUE(t->RepairTable(log));
    EXPECT_EQ(progress, (std::vector<double>{0, 25, 50, 75}));
}

// A key field named by the table's header alone (not "id", no index of its
// own naming it) stays the key, with its name and every ID, through a
// repair and a compression change.
TEST(Rebuild, AKeyFieldNotNamedIdKeepsItsName) {
    TempDir dir;
    auto t = MakeTable(dir, "k");
    t->CreateTable({{"Name", TFieldType::ftString, 10, false}, {"Notiz", TFieldType::ftMemo, 0, false}}, "Nr");
    t->Open();
    for (const char* name : {"a", "b", "c"}) {
        t->Insert();
        t->FieldByName("Name").SetAsString(name);
        t->Post();
    }
    ASSERT_TRUE(t->Locate("Nr", store::TVariant::Integer(2), 0));
    t->Delete();
    std::string log;
    ASSERT_TRUE(t->RepairTable(log));
    t->SetBLOBCompression(TCompressionLevel::clFastest);
    t->Close();
    t->Open();
    EXPECT_EQ(t->KeyFieldName(), "Nr");
    EXPECT_EQ(t->FindField("id"), nullptr);
    EXPECT_EQ(Ids(*t), (std::vector<int>{1, 3}));
    ASSERT_TRUE(t->Locate("Nr", store::TVariant::Integer(3), 0));
    EXPECT_EQ(t->FieldByName("Name").AsString(), "c");
}

// The compression change ends with a repair, which leaves the BLOB data
// file compact.
TEST(Rebuild, TheCompressionChangeCompactsTheBlobDataFile) {
    TempDir dir;
    auto t = MakeTable(dir, "c");
    t->FieldDefs.Add("Notiz", TFieldType::ftMemo);
    t->CreateTable();
    t->Open();
    for (int i = 0; i < 20; ++i) {
        t->Insert();
        t->FieldByName("Notiz").SetAsString(std::string(4000, static_cast<char>('a' + i)));
        t->Post();
    }
    t->FlushTable();
    const auto before = fs::file_size(dir.Stem("c") + ".bdf");
    std::vector<store::TstProgressProcess> kinds;
    t->OnProgress = [&](store::TStoreTable&, double, store::TstProgressProcess k) { kinds.push_back(k); };
    t->SetBLOBCompression(TCompressionLevel::clFastest);
    t->FlushTable();
    EXPECT_LT(fs::file_size(dir.Stem("c") + ".bdf"), before / 4);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), store::TstProgressProcess::ppBLOBCompression), 20);
    int i = 0;
    for (t->First(); !t->Eof(); t->Next(), ++i)
        EXPECT_EQ(t->FieldByName("Notiz").AsString(), std::string(4000, static_cast<char>('a' + i)));
    t->Close();
    t->Open();
    EXPECT_EQ(t->BLOBCompression(), TCompressionLevel::clFastest);
}

}  // namespace

