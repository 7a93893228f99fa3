// What opening a table checks of its files: a data file whose header does
// not fit its length or whose records' IDs do not fit the layout is refused
// and left as it was, the tail a crashed flush left beyond the record count
// is cut by a writable open, a low lastAutoInc is raised, and an index file
// that does not match the table is rebuilt with a note.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "OpenChecks.h"
#include "TestSupport.h"

using namespace store;
using namespace testing_support;

namespace {

// Five people, IDs 1 to 5, an order of their own in every index, and one
// user-defined index beside the automatic ones; two more for a table that
// grew past them.
struct Person {
    const char* name;
    const char* ort;
    int zahl;
};
constexpr Person kPeople[] = {
    {"Emil", "Wien", 30}, {"Anna", "Linz", 10}, {"Dora", "Graz", 50}, {"Berta", "Zell", 20}, {"Carl", "Bregenz", 40},
    {"Fritz", "Ulm", 60},  {"Gerda", "Hall", 70}};

// The people table's layout: Name string(20), Ort string(20), Zahl integer.
constexpr size_t kDataOffset = 56 + 3 * 32;
constexpr size_t kRecordLength = 21 + 21 + 4 + 32;
constexpr size_t kIdOffset = 21 + 21 + 4;

size_t RecordAt(int physRecNo) { return kDataOffset + static_cast<size_t>(physRecNo) * kRecordLength; }

void PutI32(std::vector<uint8_t>& bytes, size_t at, int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

struct OpenChecksTest : ::testing::Test {
    TempDir dir;
    std::string dat = dir.Stem("p") + ".dat";
    std::string idx = dir.Stem("p") + ".idx";

    // The table with the first `count` people.
    void Make(int count = 5, const std::string& name = "p") {
        auto table = MakeTable(dir, name);
        CreatePeopleTable(*table);
        table->Open();
        table->AddIndex("ByZahlDesc", "Zahl", "", "Zahl", 0);
        for (int i = 0; i < count; ++i) AddPerson(*table, kPeople[i].name, kPeople[i].ort, kPeople[i].zahl);
        table->Close();
    }
    std::unique_ptr<TStoreTable> Open(bool readOnly) {
        auto table = MakeTable(dir, "p");
        table->SetReadOnly(readOnly);
        table->Open();
        return table;
    }
    std::string Refusal(bool readOnly) {
        return Message([&] { Open(readOnly); });
    }
};

// Each case damages the data file of the five people; a refused one must
// leave both files as they were, whether opened read-only or writable; a
// repaired one shows the records it must and a writable close leaves a file
// that is exactly its records long.
TEST_F(OpenChecksTest, DamagedHeadersAreRefusedOrRepaired) {
    Make(7);
    const auto seven = ReadFile(dat);
    Make(5);
    const auto good = ReadFile(dat);
    const auto goodIdx = ReadFile(idx);
    const std::string header = "Error in TStoreTable.OpenTable - damaged table header in file " + dat + ".";
    const std::string fields = "Error in TStoreTable.OpenTable - damaged field headers in file " + dat + ".";
    const std::vector<std::string> all = {"Emil", "Anna", "Dora", "Berta", "Carl"};
    const struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> damage;
        std::string refusal;                // empty: opens
        std::vector<std::string> names;     // in ID order, when it opens
        int32_t lastAutoInc;                // after the open
        bool noted;                         // a note tells of a cut tail
    } cases[] = {
        // As a delete of the last record leaves it when it stops between its
        // header and its cut: the record beyond the count is kept.
        {"record count one low", [&] { auto d = good; PutI32(d, 0x20, 4); return d; }, "", all, 5, true},
        {"record count one high", [&] { auto d = good; PutI32(d, 0x20, 6); return d; }, header, {}, 0, false},
        // Ort is field 1; its stored width is 21.
        {"string width one short", [&] { auto d = good; PutI32(d, 56 + 32 + 0x18, 20); return d; }, fields, {}, 0,
         false},
        {"string width one long", [&] { auto d = good; PutI32(d, 56 + 32 + 0x18, 22); return d; }, header, {}, 0,
         false},
        // A few bad IDs among sound ones are those records' damage, named.
        {"an ID of zero", [&] { auto d = good; PutI32(d, RecordAt(2) + kIdOffset, 0); return d; },
         "Error in TStoreTable.OpenTable - damaged record 3 in file " + dat + ": its ID is 0.", {}, 0, false},
        {"an ID repeated before the last record",
         [&] { auto d = good; PutI32(d, RecordAt(1) + kIdOffset, 3); return d; },
         "Error in TStoreTable.OpenTable - damaged records 2 and 3 in file " + dat + ": both have the ID 3.", {}, 0,
         false},
        {"an ID far above lastAutoInc", [&] { auto d = good; PutI32(d, RecordAt(4) + kIdOffset, 900000); return d; },
         "Error in TStoreTable.OpenTable - damaged record 5 in file " + dat +
             ": its ID 900000 lies far above the last ID handed out (5).",
         {}, 0, false},
        // Most IDs bad: the layout the field headers give does not fit.
        {"most IDs zero", [&] {
             auto d = good;
             for (int r : {0, 1, 3}) PutI32(d, RecordAt(r) + kIdOffset, 0);
             return d;
         }, fields, {}, 0, false},
        {"bytes beyond the count that are no record",
         [&] { auto d = good; d.resize(d.size() + 100, 0xAB); return d; }, header, {}, 0, false},
        {"lastAutoInc 0", [&] { auto d = good; PutI32(d, 0x00, 0); return d; }, "", all, 5, false},
        {"lastAutoInc below the highest ID", [&] { auto d = good; PutI32(d, 0x00, 3); return d; }, "", all, 5, false},
        // A flush that appended the sixth and seventh person and crashed
        // before the header.
        {"a crashed batch's tail of whole records", [&] {
             auto d = seven;
             PutI32(d, 0x20, 5);
             PutI32(d, 0x00, 5);
             return d;
         }, "", all, 7, true},
        {"a crashed batch's tail ending in part of a record", [&] {
             auto d = seven;
             PutI32(d, 0x20, 5);
             PutI32(d, 0x00, 5);
             d.resize(RecordAt(6) + 30);
             return d;
         }, "", all, 6, true},
        {"part of a record alone", [&] { auto d = seven; PutI32(d, 0x20, 5); PutI32(d, 0x00, 5);
             d.resize(RecordAt(5) + 20); return d; }, "", all, 5, true},
        // Deleting the second person moved the fifth into its slot; the
        // header reached the file, the cut did not.
        {"a delete's moved record left beyond the count", [&] {
             auto d = good;
             std::memcpy(d.data() + RecordAt(1), good.data() + RecordAt(4), kRecordLength);
             PutI32(d, 0x20, 4);
             return d;
         }, "", {"Emil", "Dora", "Berta", "Carl"}, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto damaged = c.damage();
        WriteFile(dat, damaged);
        WriteFile(idx, goodIdx);
        if (!c.refusal.empty()) {
            EXPECT_EQ(Refusal(true), c.refusal);
            EXPECT_EQ(Refusal(false), c.refusal);
            EXPECT_EQ(ReadFile(dat), damaged);
            EXPECT_EQ(ReadFile(idx), goodIdx);
            continue;
        }
        {
            auto table = Open(true);
            EXPECT_EQ(Column(*table, "Name"), c.names);
            EXPECT_EQ(table->LastAutoInc(), c.lastAutoInc);
            EXPECT_EQ(table->OpenNotes().size(), c.noted ? 1u : 0u);
        }
        EXPECT_EQ(ReadFile(dat), damaged);
        auto table = Open(false);
        EXPECT_EQ(Column(*table, "Name"), c.names);
        EXPECT_EQ(table->LastAutoInc(), c.lastAutoInc);
        ASSERT_EQ(table->OpenNotes().size(), c.noted ? 1u : 0u);
        if (c.noted) {
            EXPECT_NE(table->OpenNotes()[0].find("beyond its record count"), std::string::npos)
                << table->OpenNotes()[0];
        }
        // The next insert takes a new ID, never one a record holds or held.
        AddPerson(*table, "Neu", "Ort", 1);
        EXPECT_EQ(table->LastAutoInc(), c.lastAutoInc + 1);
        table->Close();
        const auto after = ReadFile(dat);
        EXPECT_EQ(after.size(), RecordAt(static_cast<int>(c.names.size()) + 1));
        EXPECT_EQ(I32(after, 0x00), c.lastAutoInc + 1);
        // Every record of the damaged file that the table showed is still
        // there, byte for byte.
        for (size_t p = 0; p < c.names.size(); ++p)
            EXPECT_TRUE(std::equal(damaged.begin() + static_cast<long>(RecordAt(static_cast<int>(p))),
                                   damaged.begin() + static_cast<long>(RecordAt(static_cast<int>(p) + 1)),
                                   after.begin() + static_cast<long>(RecordAt(static_cast<int>(p)))))
                << "record " << p;
    }
}

// The records' IDs in physRecNo order and what the check finds: the last
// record repeating an earlier ID is reported, not counted as a repeat.
TEST(RecordIdCheck, FindsBadRepeatedAndTrailingDuplicateIds) {
    const struct {
        std::vector<int32_t> ids;
        int32_t highest, badAt, repeatedAt, trailingDuplicateOf;
    } cases[] = {
        {{}, 0, -1, -1, -1},
        {{3, 1, 2}, 3, -1, -1, -1},
        {{3, 0, 2}, 3, 1, -1, -1},
        {{3, -4, 2}, 3, 1, -1, -1},
        {{3, 1, 3, 2}, 3, -1, 2, -1},
        {{3, 1, 2, 1}, 3, -1, -1, 1},
        {{5, 5}, 5, -1, -1, 0},
        {{3, 3, 2, 3}, 3, -1, 1, -1},
    };
    for (const auto& c : cases) {
        const RecordIdReport r = CheckRecordIds(c.ids);
        EXPECT_EQ(r.highestId, c.highest);
        EXPECT_EQ(r.badIdAt, c.badAt);
        EXPECT_EQ(r.repeatedAt, c.repeatedAt);
        EXPECT_EQ(r.trailingDuplicateOf, c.trailingDuplicateOf);
        EXPECT_EQ(r.Trusted(), c.badAt < 0 && c.repeatedAt < 0);
    }
}

// A crashed delete can leave the last record as a copy of an earlier one:
// the open does not refuse it (what to do with it is left to the crash
// recovery).
// A delete moves the last record into the hole, then writes the smaller
// count: stopped in between, the last record's ID is in two slots. The open
// is not refused; the recovery keeps the lower slot and drops the copy.
TEST_F(OpenChecksTest, TheMovedCopyOfACrashedDeleteIsDroppedNotRefused) {
    Make(5);
    auto d = ReadFile(dat);
    std::memcpy(d.data() + RecordAt(1), d.data() + RecordAt(4), kRecordLength);
    WriteFile(dat, d);
    auto table = Open(true);
    EXPECT_EQ(table->TableRecordCount(), 4);
    EXPECT_EQ(Column(*table, "id"), (std::vector<std::string>{"1", "3", "4", "5"}));
    EXPECT_TRUE(table->OpenNotes().empty());
}

// When the moved record was changed in the same batch, the hole holds the
// newer state and the end the older one: the newer is kept, and the open
// says so rather than dropping a version silently.
TEST_F(OpenChecksTest, AMovedCopyWithOtherContentsIsNamedInTheNotes) {
    Make(5);
    auto d = ReadFile(dat);
    std::memcpy(d.data() + RecordAt(1), d.data() + RecordAt(4), kRecordLength);
    d[RecordAt(1)] = 'Z';  // the first letter of the moved record's name, changed
    WriteFile(dat, d);
    auto table = Open(true);
    EXPECT_EQ(table->TableRecordCount(), 4);
    ASSERT_TRUE(table->Locate("id", TVariant::Integer(5), 0));
    EXPECT_EQ(table->FieldByName("Name").AsString()[0], 'Z');
    EXPECT_EQ(table->OpenNotes(),
              (std::vector<std::string>{"data file " + dat +
                                        " held the record with ID 5 twice with different contents, left by a delete "
                                        "that did not finish; the copy in slot 1 was kept"}));
}

// Each case gives the five people an index file that does not belong to
// them; the table opens with every index ordering the records as its
// fields say, notes that the index file was rebuilt, and a writable close
// writes an index file that opens without a note.
TEST_F(OpenChecksTest, IndexFilesThatDoNotMatchAreRebuilt) {
    // Another table with the same field numbers and other names.
    {
        auto other = MakeTable(dir, "q");
        other->FieldDefs.Add("Vorname", TFieldType::ftString, 20);
        other->FieldDefs.Add("Stadt", TFieldType::ftString, 20);
        other->FieldDefs.Add("Nummer", TFieldType::ftInteger);
        other->CreateTable();
        other->Open();
        for (int i = 0; i < 5; ++i) {
            other->Insert();
            other->FieldByName("Vorname").SetAsString(kPeople[4 - i].ort);
            other->Post();
        }
        other->Close();
    }
    const auto otherIdx = ReadFile(dir.Stem("q") + ".idx");
    Make(5);
    const auto good = ReadFile(dat);
    const auto goodIdx = ReadFile(idx);
    // The index headers: 16 bytes of head, then 33 bytes for each one-field
    // header: @id, @Name, @Ort, @Zahl, ByZahlDesc.
    auto headerAt = [](int i) { return size_t{16} + 33 * static_cast<size_t>(i); };
    const std::vector<std::string> automatic = {"@id", "@Name", "@Ort", "@Zahl"};
    std::vector<std::string> withUser = automatic;
    withUser.push_back("ByZahlDesc");
    const struct Case {
        const char* what;
        std::vector<uint8_t> idx;
        std::vector<std::string> indexes;  // after the open
    } cases[] = {
        {"no index headers", [&] { auto i = goodIdx; PutI32(i, 4, 0); i.resize(16); return i; }(), automatic},
        {"an index count of 0", [&] { auto i = goodIdx; PutI32(i, 4, 0); return i; }(), automatic},
        {"another table's index file", otherIdx, automatic},
        {"an automatic index on another field", [&] { auto i = goodIdx; PutI32(i, headerAt(2) + 25, 2); return i; }(),
         withUser},
        {"an automatic index missing", [&] { auto i = goodIdx; i[headerAt(2) + 3] = 'x'; return i; }(), withUser},
        {"a field number out of range", [&] { auto i = goodIdx; PutI32(i, headerAt(1) + 25, 77); return i; }(),
         withUser},
    };
    const std::map<std::string, std::vector<std::string>> expected = {
        {"@id", {"Emil", "Anna", "Dora", "Berta", "Carl"}},
        {"@Name", {"Anna", "Berta", "Carl", "Dora", "Emil"}},
        {"@Ort", {"Carl", "Dora", "Anna", "Emil", "Berta"}},
        {"@Zahl", {"Anna", "Berta", "Emil", "Carl", "Dora"}},
        {"ByZahlDesc", {"Dora", "Carl", "Emil", "Berta", "Anna"}},
    };
    const std::string note = "index file " + idx + " did not match the table; it was rebuilt";
    auto check = [&](TStoreTable& table, const std::vector<std::string>& indexes) {
        ASSERT_EQ(table.IndexCount(), static_cast<int>(indexes.size()));
        for (int i = 0; i < table.IndexCount(); ++i) {
            const std::string name = table.GetIndexInfo(i).name;
            EXPECT_EQ(name, indexes[static_cast<size_t>(i)]);
            table.OpenIndex(i);
            EXPECT_EQ(Column(table, "Name"), expected.at(name)) << name;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dat, good);
        WriteFile(idx, c.idx);
        {
            auto table = Open(true);
            EXPECT_EQ(table->OpenNotes(), std::vector<std::string>{note});
            check(*table, c.indexes);
        }
        EXPECT_EQ(ReadFile(idx), c.idx);  // a read-only open writes nothing
        Open(false)->Close();
        auto table = Open(true);
        EXPECT_TRUE(table->OpenNotes().empty());
        check(*table, c.indexes);
        if (c.indexes == withUser) {
            EXPECT_EQ(ReadFile(idx), goodIdx);
        }
    }
}

}  // namespace
