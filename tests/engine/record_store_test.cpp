// The record store: IDs, dense deletion, the write-behind log and its flush
// rules, the change stamp.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "TestSupport.h"

using namespace store;
using namespace testing_support;

namespace {

// Each test gets its own temporary directory and a fake clock shared with the table, so a test
// moves time by writing clock->now and the table sees it; the table is created and already open
// when the constructor returns.
struct OpenPeople {
    TempDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<TStoreTable> table;
    OpenPeople() {
        table = MakeTable(dir, "p", clock);
        CreatePeopleTable(*table);
        table->Open();
    }
    // Reads the data file anew on each call, so it shows only what has reached the disk, not what
    // still waits in the write-behind log.
    std::vector<uint8_t> Dat() { return ReadFile(dir.Stem("p") + ".dat"); }
    int64_t DataOffset() { return table->DataOffset(); }
    int RecordLength() { return table->RecordLength(); }
    int32_t IdInFile(int physRecNo) {
        // Byte position of a slot's ID: data offset plus slot times record length plus the ID's
        // offset in the record; slots count from 0, so IdInFile(1) reads the second slot.
        return I32(Dat(), static_cast<size_t>(DataOffset() + physRecNo * RecordLength() + table->IdOffset()));
    }
};

}  // namespace

TEST(RecordStore, IdsAreNeverReused) {
    OpenPeople t;
    AddPerson(*t.table, "A", "x");
    AddPerson(*t.table, "B", "x");
    AddPerson(*t.table, "C", "x");
    EXPECT_EQ(Column(*t.table, "id"), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_TRUE(t.table->Locate("id", TVariant::Integer(2), 0));
    t.table->Delete();
    AddPerson(*t.table, "D", "x");
    // Deleting ID 2 does not free it: the next insert takes 4, one past the highest ID ever
    // issued.
    EXPECT_EQ(Column(*t.table, "id"), (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_EQ(t.table->LastAutoInc(), 4);
}

TEST(RecordStore, DeletingTheFirstRecordMovesTheLastIntoItsSlot) {
    OpenPeople t;
    AddPerson(*t.table, "A", "x");
    AddPerson(*t.table, "B", "x");
    AddPerson(*t.table, "C", "x");
    t.table->First();
    t.table->Delete();  // physRecNo 0, ID 1
    // The cursor shows the record that followed the deleted one.
    EXPECT_EQ(t.table->FieldByName("Name").AsString(), "B");
    // Closing writes out the queued log, so the file read next holds the state after the delete.
    t.table->Close();
    const auto dat = t.Dat();
    // Data offset and record length are computed by hand, so the test also pins the layout the
    // table reports.
    const int64_t off = 56 + 32 * 3;
    const int len = 4 * 0 + 21 + 21 + 4 + 32;
    // Three records minus the deleted one leave exactly two slots: the file shrinks rather than
    // keeping a hole.
    ASSERT_EQ(dat.size(), static_cast<size_t>(off + 2 * len));
    // At the same offset in each record, slot 0 now reads 3 and slot 1 reads 2, so the last record
    // was moved into the first slot.
    EXPECT_EQ(I32(dat, static_cast<size_t>(off + 46)), 3);
    EXPECT_EQ(I32(dat, static_cast<size_t>(off + len + 46)), 2);
    // The record count at 0x20 follows the two remaining slots.
    EXPECT_EQ(I32(dat, 0x20), 2);
}

TEST(RecordStore, WriteBehindLogFlushesWhenItsOldestEntryIsOlderThanASecond) {
    OpenPeople t;
    // A freshly created table holds its header and no records.
    const size_t empty = t.Dat().size();
    AddPerson(*t.table, "A", "x");
    EXPECT_EQ(t.Dat().size(), empty);  // queued, not written
    EXPECT_EQ(t.table->PendingLogEntries(), 1);
    t.clock->now += 2000;  // a wait of two seconds writes nothing by itself
    EXPECT_EQ(t.Dat().size(), empty);
    AddPerson(*t.table, "B", "x");  // the second post finds the log due
    EXPECT_EQ(t.table->PendingLogEntries(), 0);
    const auto dat = t.Dat();
    // Both records reach the file in one flush: the one queued two seconds earlier and the one
    // whose post found the log due.
    ASSERT_EQ(dat.size(), empty + 2 * static_cast<size_t>(t.RecordLength()));
    EXPECT_EQ(I32(dat, 0x20), 2);  // the header matches what was flushed
    EXPECT_EQ(I32(dat, 0x34), 2);
    EXPECT_EQ(t.IdInFile(1), 2);
}

TEST(RecordStore, TenThousandQuickPostsFlushAtTheTenThousandth) {
    OpenPeople t;
    const size_t empty = t.Dat().size();
    // The clock never moves here, so the age rule cannot fire; only the count of queued entries
    // can.
    for (int i = 0; i < 9999; ++i) AddPerson(*t.table, "N" + std::to_string(i), "x");
    EXPECT_EQ(t.Dat().size(), empty);
    EXPECT_EQ(t.table->PendingLogEntries(), 9999);
    AddPerson(*t.table, "last", "x");
    // The 10,000th entry reaches the limit, and the whole log is written at once.
    EXPECT_EQ(t.table->PendingLogEntries(), 0);
    EXPECT_EQ(t.Dat().size(), empty + 10000 * static_cast<size_t>(t.RecordLength()));
}

TEST(RecordStore, ByteLimitIsATenthOfTheMemoryFreeAtOpen) {
    TempDir dir;
    auto clock = std::make_shared<FakeClock>();
    auto memory = std::make_shared<FakeMemory>();
    memory->bytes = 10 * 1024;  // a limit of 1 KiB: the first record array step passes it
    auto table = MakeTable(dir, "p", clock);
    table->SetFreeMemory(memory);
    CreatePeopleTable(*table);
    table->Open();
    AddPerson(*table, "A", "x");
    // With a limit of 1024 bytes the very first post flushes: the log is empty with one entry
    // posted and the clock unmoved.
    EXPECT_EQ(table->PendingLogEntries(), 0);
}

TEST(RecordStore, ChangeStampRisesOncePerChangeAndTheFileKeepsTheLastFlush) {
    OpenPeople t;
    AddPerson(*t.table, "A", "x");
    AddPerson(*t.table, "B", "x");
    t.table->First();
    t.table->Edit();
    t.table->FieldByName("Ort").SetAsString("y");
    t.table->Post();
    t.table->Delete();
    // Two inserts, one edit and one delete make four changes, so the stamp has risen four times.
    EXPECT_EQ(t.table->ChangeStamp(), 4);
    // Nothing was due: the file still holds the state of creation, as after a
    // crash between two posts.
    const auto dat = t.Dat();
    EXPECT_EQ(I32(dat, 0x20), 0);
    EXPECT_EQ(I32(dat, 0x34), 0);
    EXPECT_EQ(dat.size(), static_cast<size_t>(t.DataOffset()));
    t.table->Close();
    const auto closed = t.Dat();
    EXPECT_EQ(I32(closed, 0x34), 4);
    // On close the file gets the last state: stamp 4 at 0x34 and one record counted at 0x20.
    EXPECT_EQ(I32(closed, 0x20), 1);
}

TEST(RecordStore, DeletingTheLastRecordQueuesNothingAndTheFlushCutsTheFile) {
    OpenPeople t;
    AddPerson(*t.table, "A", "x");
    AddPerson(*t.table, "B", "x");
    // Five seconds make the two queued inserts older than a second, so the next change finds the
    // log due.
    t.clock->now += 5000;
    t.table->Last();
    t.table->Delete();  // the last physRecNo: nothing to move
    // The delete adds no entry of its own, and the log that was due has been written.
    EXPECT_EQ(t.table->PendingLogEntries(), 0);
    t.table->Close();
    // The header plus one record length of 78 bytes (21+21+4+32, as above): the file is cut down
    // to the remaining record.
    EXPECT_EQ(t.Dat().size(), static_cast<size_t>(56 + 3 * 32 + 78));
}

// IDs are int32: past the largest there is none left, and the insert is
// refused before anything changes.
TEST(RecordStore, InsertPastTheLastIdIsRefusedAndStoresNothing) {
    OpenPeople t;
    AddPerson(*t.table, "A", "x");
    t.table->Close();
    const std::string stem = t.dir.Stem("p");
    auto dat = t.Dat();
    // Writing the largest int32 as lastAutoInc into the closed file leaves no next ID for the
    // insert below.
    const int32_t lastId = std::numeric_limits<int32_t>::max();
    std::memcpy(dat.data() + 0x00, &lastId, 4);  // lastAutoInc
    WriteFile(stem + ".dat", dat);
    t.table->Open();
    // Snapshots are taken after the open, so the comparisons at the end catch any byte the refused
    // post wrote.
    const auto datOpen = t.Dat(), idxOpen = ReadFile(stem + ".idx");
    t.table->Insert();
    t.table->FieldByName("Name").SetAsString("B");
    EXPECT_EQ(Message([&] { t.table->Post(); }), "Error in TStoreTable.stAddRecord - no more IDs");
    // The refused post leaves the dataset in insert state; Cancel is what returns it to browsing.
    EXPECT_EQ(t.table->State(), TDataSetState::dsInsert);
    t.table->Cancel();
    EXPECT_EQ(t.table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(t.table->RecordCount(), 1);
    EXPECT_EQ(t.table->TableRecordCount(), 1);
    EXPECT_EQ(t.table->LastAutoInc(), lastId);
    EXPECT_EQ(t.table->PendingLogEntries(), 0);
    EXPECT_EQ(Column(*t.table, "Name"), (std::vector<std::string>{"A"}));
    t.table->Close();
    // Both files match the snapshots byte for byte even after Close wrote whatever was pending.
    EXPECT_EQ(t.Dat(), datOpen);
    EXPECT_EQ(ReadFile(stem + ".idx"), idxOpen);
}

TEST(RecordStore, ReopenedTableShowsEveryRecordAndValue) {
    OpenPeople t;
    AddPerson(*t.table, "Müller", "Wien", 7);
    // The empty name is expected to read back as NULL after the reopen, not as an empty string.
    AddPerson(*t.table, "", "Bonn", -3);
    t.table->Close();
    t.table->Open();
    EXPECT_EQ(t.table->RecordCount(), 2);
    t.table->First();
    EXPECT_EQ(t.table->FieldByName("Name").AsString(), "Müller");
    EXPECT_EQ(t.table->FieldByName("Zahl").AsInteger(), 7);
    t.table->Next();
    EXPECT_TRUE(t.table->FieldByName("Name").IsNull());
    EXPECT_EQ(t.table->FieldByName("Zahl").AsInteger(), -3);
}
