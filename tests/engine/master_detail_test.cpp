// Master/detail links: the detail follows the master's current record.
#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace store;
using namespace testing_support;

namespace {

struct Linked : ::testing::Test {
    TempDir dir;
    std::unique_ptr<TStoreTable> master, detail;
    TDataSource masterSource, detailSource;

    void SetUp() override {
        master = MakeTable(dir, "m");
        CreatePeopleTable(*master);  // Name, Ort, Zahl
        master->Open();
        AddPerson(*master, "Anna", "Köln", 1);
        AddPerson(*master, "Bert", "O'Neill", 2);
        AddPerson(*master, "Cora", "", 3);

        detail = MakeTable(dir, "d");
        detail->FieldDefs.Add("Ort", TFieldType::ftString, 20);
        detail->FieldDefs.Add("Nr", TFieldType::ftInteger);
        detail->FieldDefs.Add("Item", TFieldType::ftString, 20);
        detail->CreateTable();
        detail->Open();
        const struct {
            const char* ort;
            int nr;
            const char* item;
        } rows[] = {{"Köln", 1, "k1"}, {"O'Neill", 2, "o1"}, {"Köln", 1, "k2"}, {"", 3, "n1"}, {"Kölnisch", 9, "k3"},
                    {"Köln", 7, "k4"}};
        for (const auto& r : rows) {
            detail->Insert();
            detail->FieldByName("Ort").SetAsString(r.ort);
            detail->FieldByName("Nr").SetAsInteger(r.nr);
            detail->FieldByName("Item").SetAsString(r.item);
            detail->Post();
        }
        detail->AddIndex("OrtNr", "Ort;Nr", "", "", 0);
        detail->SetIndexName("OrtNr");
        masterSource.SetDataSet(master.get());
        detailSource.SetDataSet(detail.get());
    }
    std::vector<std::string> Items() { return Column(*detail, "Item"); }
};

}  // namespace

TEST_F(Linked, DetailFollowsTheMastersCurrentRecord) {
    detail->SetMasterFields("Ort");
    detail->SetMasterSource(&masterSource);
    master->First();
    EXPECT_EQ(detail->MasterCondition(), "(Ort = 'Köln')");
    // Text conditions compare as prefixes: Kölnisch belongs too.
    EXPECT_EQ(Items(), (std::vector<std::string>{"k1", "k2", "k4", "k3"}));
    master->Next();  // O'Neill: the quote is doubled in the condition
    EXPECT_EQ(Items(), (std::vector<std::string>{"o1"}));
    master->Next();  // an empty master value selects NULL index values
    EXPECT_EQ(detail->MasterCondition(), "(Ort IS NULL )");
    EXPECT_EQ(Items(), (std::vector<std::string>{"n1"}));
    master->Close();
    EXPECT_EQ(detail->RecordCount(), 6);
}

TEST_F(Linked, TwoFieldsPairWithTheIndexFields) {
    detail->SetMasterFields("Ort;Zahl");
    detail->SetMasterSource(&masterSource);
    master->First();
    EXPECT_EQ(detail->MasterCondition(), "(Ort = 'Köln') and (Nr = 1)");
    EXPECT_EQ(Items(), (std::vector<std::string>{"k1", "k2"}));
    // A posted detail record that does not belong leaves the view.
    detail->First();
    detail->Edit();
    detail->FieldByName("Nr").SetAsInteger(5);
    detail->Post();
    EXPECT_EQ(Items(), (std::vector<std::string>{"k2"}));
}

TEST_F(Linked, MoreMasterFieldsThanIndexFieldsFail) {
    detail->SetIndexName("@Ort");
    detail->SetMasterFields("Ort;Zahl");
    try {
        detail->SetMasterSource(&masterSource);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Error in TStoreTable.GetIndexField - invalid index, index = 1.");
    }
}

TEST_F(Linked, CircularLinksAreRefused) {
    detail->SetMasterFields("Ort");
    detail->SetMasterSource(&masterSource);
    master->SetMasterFields("Ort");
    try {
        master->SetMasterSource(&detailSource);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "TStoreTable.SetDataSource - Invalid DataSource");
    }
    EXPECT_EQ(master->MasterSource(), nullptr);
    EXPECT_THROW(master->SetMasterSource(&masterSource), Exception);
}
