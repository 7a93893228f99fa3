// Index creation and selection, the index comparison, the upkeep rules and
// the index file's change stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "HalvingSearch.h"
#include "TestSupport.h"

using namespace store;
using namespace testing_support;

namespace {

// Each Add moves the fake clock 2000 ahead before posting, so no change falls into a burst and
// every index stays sorted after it; the burst test below steps by 5 instead.
struct Indexed : PeopleTableTest {
    void Add(const std::string& name, const std::string& ort, int zahl = 0) {
        clock->now += 2000;  // slow changes: every index is kept
        AddPerson(*table, name, ort, zahl);
    }
};

}  // namespace

TEST_F(Indexed, CreateIndexRefusals) {
    // The first name has 21 letters, one over the limit of 20, and "@name" meets the automatic
    // index "@Name" because index names compare without regard to case.
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { table->AddIndex("ABCDEFGHIJKLMNOPQRSTU", "Name", "", "", 0); },
         "Error in TStoreTable.CreateIndex - name length > .20"},
        {[&] { table->AddIndex("@name", "Name", "", "", 0); },
         "Error in TStoreTable.CreateIndex - index \"@name\" already exists!"},
        {[&] { table->AddIndex("", "Name", "", "", 0); }, "Error in TStoreTable.CreateIndex - name is empty."},
        {[&] { table->AddIndex("x", "", "", "", 0); }, "Error in TStoreTable.CreateIndex - empty field name list"},
        {[&] { table->OpenIndex("nope"); }, "Error in TStoreTable.OpenIndex - index \"nope\" not found!"},
        {[&] { table->OpenIndex(99); }, "Error in TStoreTable.OpenIndex - index number \"99\" not found!"},
        {[&] { table->InternalGetIndexNo("nope"); },
         "Error in TStoreTable.InternalGetIndexNo - Index \"nope\" not found!"},
        {[&] { table->GetIndexField(5); }, "Error in TStoreTable.GetIndexField - invalid index, index = 5."},
    };
    const int before = table->IndexCount();
    for (const auto& c : cases) EXPECT_EQ(Message(c.call), c.message);
    // A refused call must not leave a half-made index behind.
    EXPECT_EQ(table->IndexCount(), before);
    table->Close();
    // The closed-table check is made after all other refusals, since AddIndex on a closed table
    // must fail before looking at name or fields.
    EXPECT_EQ(Message([&] { table->AddIndex("x", "Name", "", "", 0); }),
              "Error in TStoreTable.AddIndex - table is not opened.");
}

TEST_F(Indexed, MixedDirectionsAndNullPlacement) {
    Add("Meier", "Bonn");
    Add("Meier", "Wien");
    Add("", "Graz");
    Add("Adam", "Linz");
    table->AddIndex("NameOrt", "Name;Ort", "", "Ort", 0);
    table->SetIndexName("NameOrt");
    // Name ascends with the NULL name first (Graz), then Adam (Linz); the two Meier records tie on
    // Name and fall to Ort, which descends, giving Wien before Bonn.
    EXPECT_EQ(Column(*table, "Ort"), (std::vector<std::string>{"Graz", "Linz", "Wien", "Bonn"}));
    table->AddIndex("NameDown", "Name", "", "", ixDescending);
    table->SetIndexName("namedown");  // names ignore case
    // In a descending field the NULL name moves to the end.
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"Meier", "Meier", "Adam", ""}));
    table->SetIndexName("");
    // With no index name the order is the id order, index 0, whose field is id.
    EXPECT_EQ(Column(*table, "id"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(table->GetIndexField(0).FieldName(), "id");
}

TEST_F(Indexed, CaseInsensitiveIndexUsesTheUpperCaseTable) {
    Add("b", "x");
    Add("A", "x");
    Add("\xE4rger", "x");  // ä sorts as Ä (0xC4), after the ASCII letters
    Add("C", "x");
    table->AddIndex("ci", "Name", "Name", "", 0);
    table->SetIndexName("ci");
    // Compared through upper case, b sorts as B between A and C; the automatic index compares raw
    // bytes, so lowercase b (0x62) follows C (0x43) and ä (0xE4) comes last.
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"A", "b", "C", "\xE4rger"}));
    table->SetIndexName("@Name");
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"A", "C", "b", "\xE4rger"}));
}

TEST_F(Indexed, DateTimeValuesLessThanASecondApartAreEqual) {
    table->Close();
    table->FieldDefs.Clear();
    table->FieldDefs.Add("When", TFieldType::ftDateTime);
    table->FieldDefs.Add("Tag", TFieldType::ftString, 5);
    table->CreateTable();
    table->Open();
    const double base = 45000.5;
    table->SetIndexName("@When");
    // The offsets are seconds, turned into fractions of a day, all under one second apart. The
    // first post goes at 0 into the empty order. The next finds mid equal at the middle probe 0
    // and goes before it. The last probes position 1 of two (mid) and lands there, giving late,
    // early, mid.
    for (auto [offset, tag] : {std::pair{0.1, "mid"}, std::pair{0.6, "late"}, std::pair{0.0, "early"}}) {
        table->Insert();
        table->FieldByName("When").SetAsDateTime(base + offset / 86400.0);
        table->FieldByName("Tag").SetAsString(tag);
        table->Post();
    }
    // Equal index values: each new record goes before the equal one the
    // halving search reaches, not into time order (early, mid, late).
    EXPECT_EQ(Column(*table, "Tag"), (std::vector<std::string>{"late", "early", "mid"}));
}

TEST_F(Indexed, IndexFieldNamesNeedsStoreDefs) {
    Add("b", "y");
    Add("a", "z");
    table->AddIndex("NameOrt", "Name;Ort", "", "", 0);
    table->SetIndexFieldNames("Name");
    // The assertion below stays on index 0 because the request found no definition.
    EXPECT_EQ(table->IndexFieldNames(), "");  // IndexDefs is empty without StoreDefs
    EXPECT_EQ(table->CurrentIndexNo(), 0);
    table->Close();
    table->StoreDefs = true;
    table->Open();
    table->SetIndexFieldNames("Name");
    // The first definition whose leading fields are Name: the automatic one.
    EXPECT_EQ(table->GetIndexInfo(table->CurrentIndexNo()).name, "@Name");
    // Field names in the list match without regard to case.
    table->SetIndexFieldNames("name;ort");
    EXPECT_EQ(table->GetIndexInfo(table->CurrentIndexNo()).name, "NameOrt");
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"a", "b"}));
    // The selection is remembered across close and open.
    table->Close();
    table->Open();
    EXPECT_EQ(table->GetIndexInfo(table->CurrentIndexNo()).name, "NameOrt");
}

TEST_F(Indexed, UnchangedTableTakesItsOrdersFromTheIndexFile) {
    for (const char* n : {"d", "b", "c", "a"}) Add(n, "x");
    table->Close();
    // A stale order in the file with a matching stamp is believed: the file
    // is the source of the orders of an unchanged table.
    auto idx = ReadFile(dir.Stem("p") + ".idx");
    // The orders end the file, one 4-byte entry per record. Four indexes of four records take 64
    // bytes. Index 1 starts 16 bytes into them.
    const size_t orders = idx.size() - 4 * 4 * 4;  // four indexes of four records
    const size_t nameOrder = orders + 4 * 4;       // index 1 is "@Name"
    std::vector<uint8_t> swapped = idx;
    // The true @Name order of d, b, c, a by physical number is {3, 1, 2, 0}. Swapping its first
    // two entries stores {1, 3, 2, 0}.
    std::copy(idx.begin() + nameOrder, idx.begin() + nameOrder + 4, swapped.begin() + nameOrder + 4);
    std::copy(idx.begin() + nameOrder + 4, idx.begin() + nameOrder + 8, swapped.begin() + nameOrder);
    WriteFile(dir.Stem("p") + ".idx", swapped);
    table->Open();
    EXPECT_EQ(table->GetIndexOrder(1), (std::vector<int32_t>{1, 3, 2, 0}));
    table->Close();
    // Another stamp (a change by another program) sorts every index anew.
    swapped[0] = 99;
    WriteFile(dir.Stem("p") + ".idx", swapped);
    table->Open();
    // The changed stamp makes the stored order be ignored, and sorting again restores {3, 1, 2,
    // 0}.
    EXPECT_EQ(table->GetIndexOrder(1), (std::vector<int32_t>{3, 1, 2, 0}));
}

TEST_F(Indexed, MissingIndexFileRecreatesTheAutomaticIndexes) {
    Add("b", "x");
    Add("a", "x");
    table->Close();
    std::filesystem::remove(dir.Stem("p") + ".idx");
    table->Open();
    // Each of the four fields has its own automatic index, and all four come back sorted from the
    // records.
    EXPECT_EQ(table->IndexCount(), 4);
    table->SetIndexName("@Name");
    EXPECT_EQ(Column(*table, "Name"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Indexed, BurstsOnSmallTablesSkipTheOtherIndexesUntilNeeded) {
    for (int i = 0; i < 10; ++i) Add("n" + std::to_string(i), "x");
    table->SetIndexName("@Name");
    const int ortIndex = table->InternalGetIndexNo("@Ort");
    for (int i = 0; i < 150; ++i) {
        clock->now += 5;  // 150 changes within a second
        AddPerson(*table, "m" + std::to_string(1000 - i), "o" + std::to_string(i));
        const auto names = Column(*table, "Name");
        ASSERT_TRUE(std::is_sorted(names.begin(), names.end())) << i;
        // The index in use stays sorted through the whole burst. @Ort is kept for the first 100
        // quick changes and left unsorted from the 101st on.
        EXPECT_EQ(table->GetIndexInfo(ortIndex).sorted, i < 100) << i;
    }
    // Sorted again when next used.
    const auto order = table->GetIndexOrder(ortIndex);
    table->SetIndexName("@Ort");
    const auto orte = Column(*table, "Ort");
    EXPECT_TRUE(std::is_sorted(orte.begin(), orte.end()));
    // The unsorted order still held every record: 10 slow adds plus 150 quick ones make 160.
    EXPECT_EQ(order.size(), 160u);
}

TEST(HalvingSearch, FindsAnEqualKeyOrTheInsertionPoint) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const int n = static_cast<int>(rng() % 40);
        std::vector<int> v(static_cast<size_t>(n));
        // Values are even numbers 0 to 38, so the odd keys never match, and keys -1 and 41 lie
        // outside every vector.
        for (int& x : v) x = static_cast<int>(rng() % 20) * 2;
        std::sort(v.begin(), v.end());
        for (int key = -1; key <= 41; ++key) {
            // The comparison is key minus the probed value: positive means the key belongs after
            // that position.
            const int32_t p = HalvingSearch(n, [&](int32_t pos) { return key - v[static_cast<size_t>(pos)]; });
            if (n == 0) {
                EXPECT_EQ(p, -1);
            } else if (std::binary_search(v.begin(), v.end(), key)) {
                ASSERT_LT(p, n);
                EXPECT_EQ(v[static_cast<size_t>(p)], key);
            } else {
                // A missing key's position is the first element greater than it, where it would be
                // inserted.
                EXPECT_EQ(p, std::upper_bound(v.begin(), v.end(), key) - v.begin()) << "n=" << n << " key=" << key;
            }
        }
    }
}

TEST(HalvingSearch, PlacesAmongEqualKeysAsTheStepsDecide) {
    // Ten equal keys: the first probe (the middle) is equal.
    std::vector<int> same(10, 5);
    // The middle probe, 10 / 2 = 5, is returned as it stands, not the first equal key, which would
    // be 0.
    EXPECT_EQ(HalvingSearch(10, [&](int32_t pos) { return 5 - same[static_cast<size_t>(pos)]; }), 5);
    // Walking [1 2 3 4 5 6 7] for 4: middle 3 holds it.
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(HalvingSearch(7, [&](int32_t pos) { return 4 - v[static_cast<size_t>(pos)]; }), 3);
}
