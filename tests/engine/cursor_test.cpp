// The dataset cursor: moving, record numbers, field values, post, cancel,
// delete and the framework's order of calls.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "store/DataSource.h"

using namespace store;
using namespace testing_support;

namespace {

struct People : PeopleTableTest {
    void Fill(std::initializer_list<const char*> names) {
        for (const char* n : names) AddPerson(*table, n, "x");
    }
    std::string Name() { return table->FieldByName("Name").AsString(); }
};

}  // namespace

TEST_F(People, EmptyTable) {
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_EQ(table->RecNo(), 0);
    EXPECT_TRUE(table->Bof());
    EXPECT_TRUE(table->Eof());
    EXPECT_TRUE(table->IsEmpty());
    table->SetRecNo(1);  // nothing happens
    table->Next();
    table->Prior();
    EXPECT_TRUE(table->Eof());
    try {
        table->Delete();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Operation bei leerer Datenmenge nicht ausführbar");
    }
}

TEST_F(People, MovesThroughTheRecordsInIdOrder) {
    Fill({"c", "a", "b"});
    table->First();
    EXPECT_TRUE(table->Bof());
    EXPECT_EQ(Name(), "c");
    table->Next();
    EXPECT_EQ(Name(), "a");
    EXPECT_EQ(table->RecNo(), 2);
    table->Last();
    EXPECT_EQ(Name(), "b");
    EXPECT_EQ(table->RecNo(), 3);
    table->Next();  // past the last: EOF, still on the last record
    EXPECT_TRUE(table->Eof());
    EXPECT_EQ(Name(), "b");
    table->First();
    table->Prior();  // before the first: BOF, still on the first record
    EXPECT_TRUE(table->Bof());
    EXPECT_EQ(Name(), "c");
    table->Next();
    EXPECT_EQ(Name(), "a");
    EXPECT_EQ(table->MoveBy(5), 1);
    EXPECT_EQ(table->MoveBy(-2), -2);
    EXPECT_EQ(Name(), "c");
}

TEST_F(People, RecNoSetRecNoAndTheirErrors) {
    Fill({"a", "b", "c"});
    table->SetRecNo(table->RecordCount());
    EXPECT_EQ(Name(), "c");
    for (int bad : {0, 4}) {
        try {
            table->SetRecNo(bad);
            FAIL() << bad;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Error in TStoreTable.SetRecNo - invalid value.");
        }
    }
    table->Insert();
    EXPECT_EQ(table->RecNo(), 4);  // the table's record count + 1
    table->Cancel();
    EXPECT_EQ(Name(), "c");  // back on the record shown before the insert
    EXPECT_EQ(table->RecordCount(), 3);
}

TEST_F(People, EmptyTextIsStoredAsNullAndRequiredFieldsRefuseIt) {
    table->Close();
    table->FieldDefs.Clear();
    table->FieldDefs.Add("Name", TFieldType::ftString, 5, true);
    table->FieldDefs.Add("Opt", TFieldType::ftString, 5);
    table->CreateTable();
    table->Open();
    table->Insert();
    table->FieldByName("Name").SetAsString("abcde");  // exactly Size characters
    table->FieldByName("Opt").SetAsString("x");
    table->FieldByName("Opt").SetAsString("");
    EXPECT_TRUE(table->FieldByName("Opt").IsNull());
    EXPECT_EQ(table->FieldByName("Opt").AsString(), "");
    try {
        table->FieldByName("Name").SetAsString("");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Error in TStoreTable.SetFieldData - null value not allowed, FieldNo = .1");
    }
    try {
        table->FieldByName("Name").Clear();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Error in TStoreTable.SetFieldData - null value not allowed, FieldNo = 1");
    }
    table->FieldByName("id").SetAsInteger(99);  // the ID cannot be written
    table->Post();
    EXPECT_EQ(table->FieldByName("Name").AsString(), "abcde");
    EXPECT_EQ(table->FieldByName("id").AsInteger(), 1);
}

TEST_F(People, EditOnAnEmptyDatasetInserts) {
    table->Edit();
    EXPECT_EQ(table->State(), TDataSetState::dsInsert);
    table->FieldByName("Name").SetAsString("new");
    table->Post();
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(Name(), "new");
}

TEST_F(People, DeletingShowsTheFollowingOrTheNewLastRecord) {
    Fill({"a", "b", "c"});
    table->SetRecNo(2);
    table->Delete();
    EXPECT_EQ(Name(), "c");
    table->Delete();  // the last record of the view
    EXPECT_EQ(Name(), "a");
    table->Delete();  // the only record
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_EQ(table->ViewPos(), -1);
    EXPECT_TRUE(table->IsEmpty());
}

TEST_F(People, PostingAnEditOfTheIndexFieldMovesTheRecordAndTheCursorFollows) {
    Fill({"b", "d", "f"});
    table->SetIndexName("@Name");
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"b", "d", "f"}));
    table->First();
    table->Edit();
    table->FieldByName("Name").SetAsString("z");
    table->Post();
    EXPECT_EQ(Name(), "z");
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"d", "f", "z"}));
    table->Insert();
    table->FieldByName("Name").SetAsString("e");
    table->Post();
    EXPECT_EQ(table->RecNo(), 2);
}

TEST_F(People, FilterHandlerSkipsRecordsWithoutChangingRecordCount) {
    Fill({"a", "b", "c"});
    table->OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
    table->SetFiltered(true);
    table->First();
    EXPECT_TRUE(table->IsEmpty());
    EXPECT_EQ(table->RecordCount(), 3);
    table->OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("Name").AsString() != "b"; };
    table->First();
    table->Next();
    EXPECT_EQ(Name(), "c");
}

TEST_F(People, BookmarksReturnToTheirRecord) {
    Fill({"a", "b", "c"});
    table->SetRecNo(2);
    const TBookmark mark = table->GetBookmark();
    table->Last();
    table->GotoBookmark(mark);
    EXPECT_EQ(Name(), "b");
}

TEST_F(People, EventsAndDataLinksSeeTheChanges) {
    std::vector<std::string> calls;
    table->BeforePost = [&](TDataSet&) { calls.push_back("BeforePost"); };
    table->AfterPost = [&](TDataSet&) { calls.push_back("AfterPost"); };
    table->BeforeInsert = [&](TDataSet&) { calls.push_back("BeforeInsert"); };
    table->AfterDelete = [&](TDataSet&) { calls.push_back("AfterDelete"); };
    TDataSource source;
    source.SetDataSet(table.get());
    TFieldDataLink link;
    link.FieldName = "Name";
    int changes = 0, editing = 0, updates = 0;
    link.OnDataChange = [&] { ++changes; };
    link.OnEditingChange = [&] { ++editing; };
    link.OnUpdateData = [&] { ++updates; link.Field()->SetAsString("from the control"); };
    link.SetDataSource(&source);
    // Attaching to the open table: the link turns active and shows the record.
    EXPECT_EQ(changes, 1);
    AddPerson(*table, "a", "x");
    EXPECT_EQ(Name(), "from the control");  // the control wrote its text on post
    // Four more: the new empty record, "a" written to Name, the control's own
    // text written on post, and the posted record shown. Ort and Zahl are
    // other fields and do not reach a link on Name.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(editing, 2);  // into insert and back
    EXPECT_EQ(updates, 1);
    table->Delete();
    EXPECT_EQ(calls, (std::vector<std::string>{"BeforeInsert", "BeforePost", "AfterPost", "AfterDelete"}));
}

TEST_F(People, ExclusiveCannotChangeWhileOpen) {
    try {
        table->SetExclusive(true);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Operation bei geöffneter Datenmenge nicht ausführbar");
    }
    EXPECT_FALSE(table->Exclusive());
}

TEST_F(People, ReadOnlyTableRefusesChangesAndWritesNothing) {
    Fill({"a"});
    table->Close();
    const auto dat = ReadFile(dir.Stem("p") + ".dat");
    const auto idx = ReadFile(dir.Stem("p") + ".idx");
    table->SetReadOnly(true);
    table->Open();
    const struct {
        const char* what;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"Insert", [&] { table->Insert(); }, "Für eine schreibgeschützte Datenmenge nicht möglich"},
        {"Append", [&] { table->Append(); }, "Für eine schreibgeschützte Datenmenge nicht möglich"},
        {"Edit", [&] { table->Edit(); }, "Für eine schreibgeschützte Datenmenge nicht möglich"},
        // Edit was refused, so there is nothing to post or to write into.
        {"Post", [&] { table->Post(); }, "Datenmenge befindet sich nicht im Edit- oder Insert-Modus"},
        {"field", [&] { table->FieldByName("Name").SetAsString("b"); },
         "Datenmenge befindet sich nicht im Edit- oder Insert-Modus"},
        {"Delete", [&] { table->Delete(); }, "Error in TStoreTable.InternalDelete - table is read only."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Message(c.call), c.message) << c.what;
        EXPECT_EQ(table->State(), TDataSetState::dsBrowse) << c.what;
    }
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"a"}));
    table->Close();
    EXPECT_EQ(ReadFile(dir.Stem("p") + ".dat"), dat);
    EXPECT_EQ(ReadFile(dir.Stem("p") + ".idx"), idx);
}

// Calls the dataset refuses in the state it is in. None of them may change
// the table.
TEST(Cursor, RefusedChangesNameTheirReason) {
    TempDir dir;
    auto table = MakeTable(dir, "r");
    table->FieldDefs.Add("Name", TFieldType::ftString, 10, true);
    table->FieldDefs.Add("Ort", TFieldType::ftString, 10);
    table->CreateTable();
    table->Open();
    table->Insert();
    table->FieldByName("Name").SetAsString("keep");
    table->Post();
    const struct {
        const char* what;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"Insert on a closed table", [&] { table->Close(); table->Insert(); },
         "Operation bei geschlossener Datenmenge nicht ausführbar"},
        {"Append on a closed table", [&] { table->Close(); table->Append(); },
         "Operation bei geschlossener Datenmenge nicht ausführbar"},
        {"Edit on a closed table", [&] { table->Close(); table->Edit(); },
         "Operation bei geschlossener Datenmenge nicht ausführbar"},
        {"Post on a closed table", [&] { table->Close(); table->Post(); },
         "Datenmenge befindet sich nicht im Edit- oder Insert-Modus"},
        {"Post while browsing", [&] { table->Post(); },
         "Datenmenge befindet sich nicht im Edit- oder Insert-Modus"},
        {"a field written while browsing", [&] { table->FieldByName("Name").SetAsString("x"); },
         "Datenmenge befindet sich nicht im Edit- oder Insert-Modus"},
        {"Post of an insert without the required field",
         [&] {
             table->Insert();
             table->FieldByName("Ort").SetAsString("Graz");
             table->Post();
         },
         "Feld 'Name' muss einen Wert haben"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Message(c.call), c.message) << c.what;
        if (!table->Active()) table->Open();
        table->Cancel();  // a refused post leaves its insert open to be completed
        EXPECT_EQ(table->RecordCount(), 1) << c.what;
        table->First();
        EXPECT_EQ(table->FieldByName("Name").AsString(), "keep") << c.what;
    }
}

TEST_F(People, EditThenCancelRestoresTheOldValues) {
    Fill({"a", "b", "c"});
    table->SetIndexName("@Name");
    table->SetRecNo(2);
    table->Edit();
    table->FieldByName("Name").SetAsString("z");
    table->FieldByName("Ort").Clear();
    table->FieldByName("Zahl").SetAsInteger(99);
    EXPECT_EQ(Name(), "z");
    table->Cancel();
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Name(), "b");
    EXPECT_EQ(table->FieldByName("Ort").AsString(), "x");
    EXPECT_EQ(table->FieldByName("Zahl").AsInteger(), 0);
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"a", "b", "c"}));
    // Nothing of the edit reached the file either.
    table->Close();
    table->Open();
    table->SetIndexName("@Name");
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Column(*table, "Ort"), (std::vector<std::string>{"x", "x", "x"}));
}

// The bookmark names a record by its ID, which is gone: there is no record
// to return to, so the cursor shows the first record of the view (the one a
// fresh read from before the start reaches), and the deleted record does not
// come back.
TEST_F(People, GotoBookmarkOfADeletedRecordShowsTheFirstRecord) {
    Fill({"a", "b", "c"});
    table->SetRecNo(2);
    const TBookmark mark = table->GetBookmark();
    table->Delete();
    table->Last();
    ASSERT_EQ(Name(), "c");
    EXPECT_EQ(Message([&] { table->GotoBookmark(mark); }), "(no exception)");
    EXPECT_EQ(Name(), "a");
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_FALSE(table->Eof());
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"a", "c"}));
}

TEST_F(People, CalculatedFieldsAreComputedForEveryRecord) {
    table->Close();
    table->AddCalculatedField("Twice", TFieldType::ftInteger);
    table->OnCalcFields = [](TDataSet& ds) {
        ds.FieldByName("Twice").SetAsInteger(2 * ds.FieldByName("Zahl").AsInteger());
    };
    table->Open();
    AddPerson(*table, "a", "x", 21);
    EXPECT_EQ(table->FieldByName("Twice").AsInteger(), 42);
}

// Every move that reloads the current record posts a pending edit or insert
// first, as Next does; before, the reload overwrote the pending values and
// the post wrote the old record back.
TEST_F(People, MovesPostThePendingChangeFirst) {
    Fill({"a", "b", "c"});
    table->Close();
    table->StoreDefs = true;  // IndexFieldNames picks among IndexDefs
    table->Open();
    auto master = MakeTable(dir, "m", clock);
    CreatePeopleTable(*master);
    master->Open();
    AddPerson(*master, "m1", "x", 0);
    AddPerson(*master, "m2", "x", 2);
    TDataSource masterSource;
    masterSource.SetDataSet(master.get());
    const std::function<void()> none = [] {};
    const struct {
        const char* move;
        std::function<void()> prepare, doMove, undo;
    } cases[] = {
        {"SetRecNo", none, [&] { table->SetRecNo(3); }, none},
        {"SetFiltered", [&] { table->SetFilter("Zahl >= 0"); }, [&] { table->SetFiltered(true); },
         [&] { table->SetFiltered(false); }},
        {"SetIndexName", none, [&] { table->SetIndexName("@Name"); }, [&] { table->SetIndexName(""); }},
        {"SetIndexFieldNames", none, [&] { table->SetIndexFieldNames("Ort"); }, [&] { table->SetIndexName(""); }},
        {"OpenIndex", none, [&] { table->OpenIndex("@Ort"); }, [&] { table->SetIndexName(""); }},
        {"MasterScroll",
         [&] {
             table->SetIndexName("@Zahl");
             table->SetMasterFields("Zahl");
             table->SetMasterSource(&masterSource);
             master->First();
         },
         [&] { master->Next(); },
         [&] {
             table->SetMasterSource(nullptr);
             table->SetIndexName("");
         }},
    };
    for (const auto& c : cases)
        for (const bool inserting : {false, true}) {
            const std::string ort = std::string(c.move).substr(0, 18) + (inserting ? "+i" : "+e");
            const int before = table->TableRecordCount();
            c.prepare();
            table->First();
            inserting ? table->Insert() : table->Edit();
            table->FieldByName("Ort").SetAsString(ort);
            c.doMove();
            EXPECT_EQ(table->State(), TDataSetState::dsBrowse) << ort;
            c.undo();
            EXPECT_EQ(table->TableRecordCount(), before + (inserting ? 1 : 0)) << ort;
            EXPECT_TRUE(table->Locate("Ort", TVariant::String(ort), 0)) << ort;
        }
}
