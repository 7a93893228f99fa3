// Filter expressions: the language, its messages, the view they give, and
// FindFirst/FindNext over a Filter text.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"

using namespace store;
using namespace testing_support;

namespace {

struct Filtering : PeopleTableTest {
    void SetUp() override {
        PeopleTableTest::SetUp();
        const struct {
            const char* name;
            const char* ort;
            int zahl;
        } rows[] = {{"Meier", "Bonn", 1},  {"Meier", "Wien", 2}, {"Mr", "Graz", 3},     {"M r", "Linz", 4},
                    {"Ma*", "Bonn", 5},    {"Mann", "Wien", 6},  {"", "O'Neill", 7},   {"meier", "Bonn", 8},
                    {"M", "Köln", 9},      {"Schulz", "", 10}};
        for (const auto& r : rows) AddPerson(*table, r.name, r.ort, r.zahl);
    }
    // The Zahl values of the records in the view, sorted.
    std::vector<int> View(const std::string& filter, TFilterOptions options) {
        table->SetFilter(filter);
        table->SetFilterOptions(options);
        table->SetFiltered(true);
        return Shown();
    }
    // The Zahl values of the records in the view as it stands, sorted.
    std::vector<int> Shown() {
        std::vector<int> out;
        for (table->First(); !table->Eof(); table->Next())
            out.push_back(static_cast<int>(table->FieldByName("Zahl").AsInteger()));
        std::sort(out.begin(), out.end());
        EXPECT_EQ(table->RecordCount(), static_cast<int>(out.size())) << table->Filter();
        return out;
    }
};

}  // namespace

TEST_F(Filtering, TextsSelectTheirRecords) {
    const TFilterOptions exact = foNoPartialCompare;
    const struct {
        const char* filter;
        TFilterOptions options;
        std::vector<int> expected;
    } cases[] = {
        {"Name = 'M'", 0, {1, 2, 3, 4, 5, 6, 9}},
        {"Name = 'M'", exact, {9}},
        {"Name = 'Ma*'", 0, {5, 6}},
        {"Name = 'Ma*'", exact, {5}},
        {"[Name] like 'M%r'", 0, {1, 2, 3}},
        {"Name like 'm%'", foCaseInsensitive, {1, 2, 3, 4, 5, 6, 8, 9}},  // a final "%" takes the rest
        {"Name like 'M_'", 0, {3}},
        {"Name not like 'M%'", 0, {7, 8, 10}},  // a NULL name matches no pattern
        {"not (Ort = 'Bonn') and Name = 'Meier'", exact, {2}},
        {"(Ort = 'Bonn' or Ort = 'Wien') and Name = 'Meier'", exact, {1, 2}},
        {"Ort = 'O''Neill'", 0, {7}},
        {"Ort = \"O'Neill\"", 0, {7}},
        {"Name is null", 0, {7}},
        {"Name IS  NOT NULL and Ort isnull", 0, {10}},
        {"Name = 'meier'", foCaseInsensitive | exact, {1, 2, 8}},
        {"Zahl >= 3 and Zahl < 6", 0, {3, 4, 5}},
        {"Zahl <> 1 and Zahl <= 2", 0, {2}},
        {"ID > 8", 0, {9, 10}},
        {"Zahl = 4 or Zahl = 5 and Ort = 'Wien'", 0, {4}},
        {"(Zahl = 4 or Zahl = 5) and Ort = 'Bonn'", 0, {5}},
        {"not not Zahl = 1", 0, {1}},
        {"Name = ''", 0, {1, 2, 3, 4, 5, 6, 8, 9, 10}},
        {"Name = ''", exact, {}},
        {"", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"Name = 'x' ", 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(View(c.filter, c.options), c.expected) << c.filter;
}

TEST_F(Filtering, ParseErrorsKeepFilteredOn) {
    const struct {
        const char* filter;
        const char* message;
    } cases[] = {
        {"Name = 'x'  ", "End of line expected, but \"  \" found"},
        {"(Name = 'x'", "Closing bracket \")\" expected, but \"\" found"},
        {"[Name = 'x'", "Closing square bracket \"]\" expected, but not found in \"[Name = 'x'\""},
        {"[ ] = 'x'", "Invalid field name \"[ ]\""},
        {"Name ~ 'x'", "Operator expected, but \" ~ 'x'\"  found"},
        {"Zahl = ", "Number expected, but \"\"  found"},
        {"Name = 'abc", "Unterminated string abc'abc"},
        {"Name = tru", "Unexpected meet of \"tru\"  found"},
        {"Name = truex", "Unexpected meet of \"truex\"  found"},  // TRUE is a keyword only as a word
        {"Nix = 1", "Error in TStoreTable.InternalGetFieldNo - field \"Nix\" not found!"},
        {"Zahl like '1%'",
         "Error in TStoreTable.PrepareValueBuffer - 'like / not like' operation call with not string field!"},
    };
    for (const auto& c : cases) {
        table->SetFiltered(false);
        table->SetFilter(c.filter);
        EXPECT_EQ(Message([&] { table->SetFiltered(true); }), c.message) << c.filter;
        EXPECT_TRUE(table->Filtered());
    }
}

// A text that fails to parse is refused while the filter is in force: the
// previous filter stays, and so do the view and the check of posted records.
TEST_F(Filtering, FailedFilterTextLeavesThePreviousFilterInForce) {
    const char* bad = "Name = 'a' and";
    const char* message = "Error in TStoreTable.InternalGetFieldNo - field \"\" not found!";
    const struct {
        const char* previous;
        std::vector<int> view;
        bool wienJoins;  // whether a posted record from Wien enters the view
    } cases[] = {
        {"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true},
        {"Ort = 'Bonn'", {1, 5, 8}, false},
    };
    int zahl = 100;
    for (const auto& c : cases) {
        ASSERT_EQ(View(c.previous, foNoPartialCompare), c.view) << c.previous;
        EXPECT_EQ(Message([&] { table->SetFilter(bad); }), message) << c.previous;
        EXPECT_EQ(table->Filter(), c.previous);
        EXPECT_TRUE(table->Filtered());
        EXPECT_EQ(Shown(), c.view) << c.previous;
        const int count = table->RecordCount();
        AddPerson(*table, "Neu", "Wien", ++zahl);
        EXPECT_EQ(table->RecordCount(), count + (c.wienJoins ? 1 : 0)) << c.previous;
        table->SetFiltered(true);  // the view built again from the text in force
        EXPECT_EQ(table->RecordCount(), count + (c.wienJoins ? 1 : 0)) << c.previous;
    }
    table->SetFiltered(false);
    // Turned on with a text that fails, the filter keeps what was in force
    // before: nothing, so the view stays whole and posted records join it.
    table->SetFilter(bad);
    EXPECT_EQ(Message([&] { table->SetFiltered(true); }), message);
    const int count = table->RecordCount();
    AddPerson(*table, "Neu", "Wien", ++zahl);
    EXPECT_EQ(table->RecordCount(), count + 1);
}

TEST_F(Filtering, PostedRecordsFollowTheFilter) {
    View("Ort = 'Bonn'", foNoPartialCompare);
    EXPECT_EQ(table->RecordCount(), 3);
    AddPerson(*table, "Neu", "Wien", 11);  // does not pass: not in the view
    EXPECT_EQ(table->RecordCount(), 3);
    AddPerson(*table, "Neu", "Bonn", 12);
    EXPECT_EQ(table->RecordCount(), 4);
    EXPECT_EQ(table->FieldByName("Zahl").AsInteger(), 12);
    table->Edit();
    table->FieldByName("Ort").SetAsString("Graz");
    table->Post();  // leaves the view
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_FALSE(table->Locate("Zahl", TVariant::String("12"), 0));  // hidden records are not found
    table->SetFiltered(false);
    EXPECT_EQ(table->RecordCount(), 12);
    EXPECT_TRUE(table->Locate("Zahl", TVariant::String("12"), 0));
}

TEST_F(Filtering, RecNoFollowsTheView) {
    table->SetRecNo(3);
    EXPECT_EQ(table->FieldByName("Zahl").AsInteger(), 3);
    View("Zahl > 1", 0);
    ASSERT_TRUE(table->Locate("Zahl", TVariant::Integer(3), 0));
    EXPECT_EQ(table->RecNo(), 2);
}

TEST_F(Filtering, FindWalksTheHitsOfTheFilterText) {
    table->SetFilter("Name = 'M*'");
    table->SetFilterOptions(0);
    ASSERT_TRUE(table->FindFirst());
    EXPECT_EQ(table->FieldByName("Zahl").AsInteger(), 1);
    std::vector<int64_t> hits{1};
    while (table->FindNext()) hits.push_back(table->FieldByName("Zahl").AsInteger());
    EXPECT_EQ(hits, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 9}));
    EXPECT_FALSE(table->Found());
    EXPECT_EQ(table->FieldByName("Zahl").AsInteger(), 9);  // the end: nothing moves
    EXPECT_TRUE(table->FindLast());
    EXPECT_EQ(table->FieldByName("Zahl").AsInteger(), 9);
    table->First();  // moving the cursor does not move the find position
    EXPECT_TRUE(table->FindPrior());
    EXPECT_EQ(table->FieldByName("Zahl").AsInteger(), 6);

    table->SetFilter("Name = 'Ma*'");
    table->SetFilterOptions(foNoPartialCompare);  // the name "Ma*" itself
    ASSERT_TRUE(table->FindFirst());
    EXPECT_EQ(table->FieldByName("Zahl").AsInteger(), 5);
    EXPECT_FALSE(table->FindNext());

    table->SetFilter("Name = 'M'");  // no "*": whole values only
    table->SetFilterOptions(0);
    ASSERT_TRUE(table->FindFirst());
    EXPECT_EQ(table->FieldByName("Zahl").AsInteger(), 9);
    EXPECT_FALSE(table->FindNext());
}

TEST(FindRecord, NothingBeforeTheFirstRestart) {
    TempDir dir;
    auto table = MakeTable(dir, "p");
    CreatePeopleTable(*table);
    table->Open();
    AddPerson(*table, "a", "b");
    table->SetFilter("Name = 'a'");
    EXPECT_FALSE(table->FindNext());
    EXPECT_FALSE(table->FindPrior());
}

// Field names that begin with a keyword of the filter language are names:
// a keyword counts only where no letter, digit or "_" follows it.
TEST(FilterKeywords, NamesBeginningWithAKeywordNeedNoBrackets) {
    TempDir dir;
    auto table = MakeTable(dir, "k");
    for (const char* name : {"Name", "notiz", "order", "isbn", "nullwert", "andere", "likes"})
        table->FieldDefs.Add(name, TFieldType::ftString, 10);
    table->CreateTable();
    table->Open();
    const std::vector<std::vector<std::string>> rows = {
        {"a", "n1", "o1", "i1", "w1", "e1", "l1"},
        {"b", "n2", "o2", "", "w2", "e2", "l2"},
        {"c", "", "o1", "i3", "", "e1", ""},
    };
    for (const auto& row : rows) {
        table->Insert();
        for (size_t i = 0; i < row.size(); ++i) table->Fields(static_cast<int>(i)).SetAsString(row[i]);
        table->Post();
    }
    const struct {
        const char* filter;
        std::vector<std::string> names;
    } cases[] = {
        {"notiz = 'n1'", {"a"}},
        {"not notiz = 'n1'", {"b", "c"}},
        {"not(notiz = 'n1')", {"b", "c"}},
        {"Name = 'b' or notiz = 'n1'", {"a", "b"}},
        {"order = 'o1'", {"a", "c"}},
        {"Name = 'a' or order = 'o2'", {"a", "b"}},
        {"isbn is null", {"b"}},
        {"nullwert isnull", {"c"}},
        {"nullwert is not null and likes like 'l%'", {"a", "b"}},
        {"Name = 'c' and andere = 'e1'", {"c"}},
        {"andere = 'e2' or likes is null", {"b", "c"}},
        {"not notiz is null and not nullwert = 'w2'", {"a"}},
        {"[notiz] = 'n2'", {"b"}},
    };
    table->SetFilterOptions(foNoPartialCompare);
    table->SetFiltered(true);
    for (const auto& c : cases) {
        std::string error = "(no exception)";
        std::vector<std::string> names;
        try {
            table->SetFilter(c.filter);
            table->SetFiltered(true);
            names = Column(*table, "Name");
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "(no exception)") << c.filter;
        EXPECT_EQ(names, c.names) << c.filter;
    }
}
