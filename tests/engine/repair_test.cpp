// RepairTable on tables the open refuses: the files are read without the
// open's refusals, every record image that can be a record is kept (the
// first of each ID), the indexes are made anew, a value that cannot be read
// leaves its field NULL, the log says what was kept and dropped, and the
// damaged files are kept byte for byte under the backup name. Field headers
// that are not sound stop the repair before it changes anything.
#include <filesystem>
#include <map>

#include "TestSupport.h"

namespace {

using namespace testing_support;
using store::TFieldType;
namespace fs = std::filesystem;

using Files = std::map<std::string, std::vector<uint8_t>>;

// Six people with IDs 1 to 6; the odd ones have a memo.
struct DamagedCopies : ::testing::Test {
    // SetUp fills these from the table that made the files, so the damage below can aim at a slot
    // and at the ID inside it.
    TempDir dir;
    std::string stem = dir.Stem("t");
    int64_t dataOffset = 0;
    int recordLength = 0, idOffset = 0;

    static std::string Name(int id) { return "Person" + std::to_string(id); }
    // The memo has 700 plus 100 times the ID characters, one letter per ID: Memo(3) is 1000 'd's,
    // so the memos differ in length as well as in content.
    static std::string Memo(int id) { return std::string(700 + 100 * static_cast<size_t>(id), static_cast<char>('a' + id)); }

    void SetUp() override {
        auto t = MakeTable(dir, "t");
        t->FieldDefs.Add("Name", TFieldType::ftString, 20);
        t->FieldDefs.Add("Zahl", TFieldType::ftInteger);
        t->FieldDefs.Add("Notiz", TFieldType::ftMemo);
        t->IndexDefs.Add("ByName", "Name", store::ixCaseInsensitive);
        t->SetBLOBCompression(store::TCompressionLevel::clFastest);
        t->CreateTable();
        t->Open();
        for (int id = 1; id <= 6; ++id) {
            t->Insert();
            t->FieldByName("Name").SetAsString(Name(id));
            t->FieldByName("Zahl").SetAsInteger(10 * id);
            if (id % 2) t->FieldByName("Notiz").SetAsString(Memo(id));
            t->Post();
        }
        dataOffset = t->DataOffset();
        recordLength = t->RecordLength();
        idOffset = t->IdOffset();
    }
    // Slots count from 0 here, while the repair log counts images from 1: RecordAt(4) is the fifth
    // image and is reported as "record image 5".
    size_t RecordAt(int slot) const { return static_cast<size_t>(dataOffset) + static_cast<size_t>(slot) * static_cast<size_t>(recordLength); }
    // Only files that exist get a key, so a table that has no backup reads as an empty map.
    Files Read(const std::string& name) const {
        Files files;
        for (const char* ext : {".dat", ".idx", ".bif", ".bdf"})
            if (fs::exists(dir.Stem(name) + ext)) files[ext] = ReadFile(dir.Stem(name) + ext);
        return files;
    }
    // Gives the message that a fresh open throws on the current files, or "(no exception)" when
    // the table opens.
    std::string Refusal() {
        auto t = MakeTable(dir, "t");
        return Message([&] { t->Open(); });
    }
    // ID -> "name zahl memo" of the table as it opens now.
    std::map<int, std::string> Records() {
        std::map<int, std::string> out;
        auto t = MakeTable(dir, "t");
        t->Open();
        for (t->First(); !t->Eof(); t->Next()) {
            const auto& memo = t->FieldByName("Notiz");
            out[t->FieldByName("id").AsInteger()] = t->FieldByName("Name").AsString() + " " +
                                                     t->FieldByName("Zahl").AsString() + " " +
                                                     (memo.IsNull() ? "NULL" : memo.AsString());
        }
        return out;
    }
    // Memos are expected only for odd IDs, and only when memos is true; otherwise "NULL".
    // Expected({1, 2}) gives "Person1 10 " followed by 800 'b's, and "Person2 20 NULL".
    static std::map<int, std::string> Expected(const std::vector<int>& ids, bool memos = true) {
        std::map<int, std::string> out;
        for (int id : ids) out[id] = Name(id) + " " + std::to_string(10 * id) + " " + (memos && id % 2 ? Memo(id) : "NULL");
        return out;
    }
};

// Writes value little-endian, lowest byte first; at through at+3 must lie inside bytes, because
// the indexing is not checked.
void PutI32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Each copy is damaged so that the open refuses it; the repair gives back
// every record whose image is whole, names what it left out, and keeps the
// damaged files as the backup.
TEST_F(DamagedCopies, EachIsRepairedWithTheRecordsThatWereIntact) {
    const Files good = Read("t");
    const std::string dat = stem + ".dat";
    struct Case {
        const char* what;
        std::function<void(Files&)> damage;
        std::vector<int> ids;                // the records the repair keeps
        bool memos;                           // their memos readable
        std::vector<std::string> logLines;   // lines the log must hold, after the first
        bool userIndex;                       // the table's own index is kept
    };
    const std::string prefix = "Error in TStoreTable.RepairTable - ";
    const std::vector<Case> cases = {
        {"only the index file damaged", [](Files& f) { PutI32(f[".idx"], 4, 0x7FFFFFF0); }, {1, 2, 3, 4, 5, 6}, true,
         {prefix + "6 records of " + dat + " were kept, 0 record images dropped"}, false},
        {"a record count one too high", [](Files& f) { PutI32(f[".dat"], 0x20, 7); }, {1, 2, 3, 4, 5, 6}, true,
         {prefix + "the header of " + dat + " counts 7 records; the file holds 6 whole record images"}, true},
        {"junk longer than three records after the last",
         [&](Files& f) {
             // Appending four record lengths of bytes gives 6 + 4 = 10 whole images against the
             // header's 6, and the repair drops the 4 that are not records.
             auto& d = f[".dat"];
             for (size_t i = 0; i < 4 * static_cast<size_t>(recordLength); ++i) d.push_back(static_cast<uint8_t>(i * 131 + 7));
         },
         {1, 2, 3, 4, 5, 6}, true,
         {prefix + "the header of " + dat + " counts 6 records; the file holds 10 whole record images",
          prefix + "6 records of " + dat + " were kept, 4 record images dropped"},
         true},
        {"a duplicate ID", [&](Files& f) { PutI32(f[".dat"], RecordAt(4) + static_cast<size_t>(idOffset), 2); },
         {1, 2, 3, 4, 6}, true,
         {prefix + "the record image 5 of " + dat + " was dropped: its ID 2 is the ID of image 2"}, true},
        {"a zero ID", [&](Files& f) { PutI32(f[".dat"], RecordAt(2) + static_cast<size_t>(idOffset), 0); },
         {1, 2, 4, 5, 6}, true, {prefix + "the record image 3 of " + dat + " was dropped: its ID is 0"}, true},
        {"one zeroed record",
         [&](Files& f) { std::fill_n(f[".dat"].begin() + static_cast<long>(RecordAt(3)), recordLength, 0); },
         {1, 2, 3, 5, 6}, true, {prefix + "the record image 4 of " + dat + " was dropped: its ID is 0"}, true},
        {"a file cut inside a record", [&](Files& f) { f[".dat"].resize(RecordAt(4) + 10); }, {1, 2, 3, 4}, true,
         {prefix + "the last 10 bytes of " + dat + " are no whole record image; they were dropped"}, true},
        {"a damaged BLOB index",
         [](Files& f) {
             auto& b = f[".bif"];
             // Every byte after the first four of the BLOB index is inverted, so no memo can be
             // read and every record is expected with Notiz NULL.
             for (size_t i = 4; i < b.size(); ++i) b[i] = static_cast<uint8_t>(0xFF - b[i]);
         },
         {1, 2, 3, 4, 5, 6}, false,
         {prefix + "the value of field Notiz of record #1 (ID 1) cannot be read (Error in "
                   "TStoreTable.stReadBLOBValue - damaged BLOB index file " + stem + ".bif.); the record is kept "
                   "with the field NULL",
          prefix + "the value of field Notiz of record #5 (ID 5) cannot be read (Error in "
                   "TStoreTable.stReadBLOBValue - damaged BLOB index file " + stem + ".bif.); the record is kept "
                   "with the field NULL"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the table and any backup left by the previous case, so each case starts from the
        // good files alone.
        for (const char* name : {"t", "t_backup"})
            for (const char* ext : {".dat", ".idx", ".bif", ".bdf"}) fs::remove(dir.Stem(name) + ext);
        Files damaged = good;
        c.damage(damaged);
        for (const auto& [ext, bytes] : damaged) WriteFile(stem + ext, bytes);
        const std::string refusal = Refusal();
        // Each damage must make the open refuse; otherwise the case would not reach the repair
        // path at all.
        ASSERT_NE(refusal, "(no exception)");
        auto t = MakeTable(dir, "t");
        std::string log;
        // RepairTable answers false when it logged errors, even though the table comes out
        // repaired.
        EXPECT_FALSE(t->RepairTable(log));
        // An rfind at position 0 matches only at the start, so the log must begin with the open's
        // refusal.
        EXPECT_EQ(log.rfind(prefix + "the table did not open (" + refusal + "); it was repaired from its files\r\n", 0), 0u)
            << log;
        for (const std::string& line : c.logLines) EXPECT_NE(log.find(line + "\r\n"), std::string::npos) << line << "\n" << log;
        const std::string last = "Errors occured while repairing table. Original table is copied as \"t_backup\"";
        // std::min keeps substr from starting before the log when the log is shorter than the
        // expected last line.
        EXPECT_EQ(log.substr(log.size() - std::min(log.size(), last.size())), last);
        // The table is destroyed before the files are read, so it no longer holds any of them.
        t.reset();
        EXPECT_EQ(Read("t_backup"), damaged) << "the damaged files are kept whole";
        EXPECT_EQ(Records(), Expected(c.ids, c.memos));
        auto repaired = MakeTable(dir, "t");
        repaired->Open();
        EXPECT_TRUE(repaired->OpenNotes().empty());
        // The last ID stays 6 in every case, even where ID 5 or 6 was dropped, so the next insert
        // takes 7.
        EXPECT_EQ(repaired->LastAutoInc(), 6);
        // Only the case with the damaged index file loses ByName; in every other case the lookup
        // throws nothing.
        EXPECT_EQ(Message([&] { repaired->InternalGetIndexNo("ByName"); }) == "(no exception)", c.userIndex);
    }
}

// Field headers that are not sound, or that no record image fits, leave
// nothing to recover: the repair says so and changes nothing.
TEST_F(DamagedCopies, UnsoundFieldHeadersStopTheRepairBeforeAnythingChanges) {
    const Files good = Read("t");
    const std::string dat = stem + ".dat";
    const std::vector<std::pair<std::function<void(Files&)>, std::string>> cases = {
        {[](Files& f) { f[".dat"][56 + 32 + 0x15] = 99; },
         "Error in TStoreTable.RepairTable - damaged field header #1 in file " + dat +
             "; nothing can be recovered, and nothing was changed."},
        {[](Files& f) { PutI32(f[".dat"], 56 + 0x18, 22); },
         "Error in TStoreTable.RepairTable - no record image fits the field headers (they are damaged) in file " + dat +
             "; nothing can be recovered, and nothing was changed."},
    };
    // The first case overwrites a byte in the field-header area and the second writes 22 into the
    // header; each must stop the repair before any file is touched.
    for (const auto& [damage, message] : cases) {
        SCOPED_TRACE(message);
        Files damaged = good;
        damage(damaged);
        for (const auto& [ext, bytes] : damaged) WriteFile(stem + ext, bytes);
        auto t = MakeTable(dir, "t");
        std::string log;
        EXPECT_EQ(Message([&] { t->RepairTable(log); }), message);
        t.reset();
        // The table files stay exactly as damaged, and no backup files appear.
        EXPECT_EQ(Read("t"), damaged);
        EXPECT_TRUE(Read("t_backup").empty());
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
        // Only the four table files remain in the directory, so the repair left nothing beside
        // them.
        EXPECT_EQ(names.size(), 4u) << "something was left beside the table";
    }
}

// The wrong password finds no record that deciphers: nothing is changed.
TEST(RepairOfAnEncryptedTable, KeepsTheRecordsThatDecipherAndRefusesAWrongPassword) {
    TempDir dir;
    auto t = MakeTable(dir, "g");
    CreatePeopleTable(*t);
    t->SetPassword("Geheim");
    t->Open();
    for (int i = 0; i < 3; ++i) AddPerson(*t, "P" + std::to_string(i), "Ort", i);
    // Turning encryption on after three records enciphers the records already stored.
    t->SetEncrypted(true);
    // The second record's slot starts one record length after the data offset.
    const int64_t at = t->DataOffset() + t->RecordLength();
    t.reset();
    auto dat = ReadFile(dir.Stem("g") + ".dat");
    // One byte of that record is flipped so that it no longer deciphers, while its neighbours
    // still do.
    dat[static_cast<size_t>(at) + 2] ^= 0x55;  // the second record's field data
    WriteFile(dir.Stem("g") + ".dat", dat);

    auto wrong = MakeTable(dir, "g");
    wrong->SetPassword("falsch");
    std::string log;
    // A wrong password is refused before any file changes, as the byte comparison below checks.
    EXPECT_EQ(Message([&] { wrong->RepairTable(log); }), "Invalid password!");
    wrong.reset();
    EXPECT_EQ(ReadFile(dir.Stem("g") + ".dat"), dat);

    auto right = MakeTable(dir, "g");
    right->SetPassword("Geheim");
    // With the right password the repair keeps P0 and P2 and drops the second image, so it logs
    // errors and returns false.
    EXPECT_FALSE(right->RepairTable(log));
    EXPECT_NE(log.find("the record image 2 of " + dir.Stem("g") + ".dat was dropped: it does not decipher to its CRC text"),
              std::string::npos)
        << log;
    right->Open();
    EXPECT_EQ(Column(*right, "Name"), (std::vector<std::string>{"P0", "P2"}));
    // The repaired table is written encrypted again.
    EXPECT_TRUE(right->Encrypted());
}

}  // namespace
