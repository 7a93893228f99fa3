// Locate and Lookup: conditions, partial and case-insensitive keys, several
// fields, the view, and the search values' types.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"

using namespace store;
using namespace testing_support;

namespace {

// Five people, one of them with an empty name; the cursor starts on the first record as added.
struct Searchable : PeopleTableTest {
    void SetUp() override {
        PeopleTableTest::SetUp();
        AddPerson(*table, "Schmidt", "Berlin", 1);
        AddPerson(*table, "M\xFCller", "Wien", 2);  // Müller in Windows-1252
        AddPerson(*table, "Meier", "Wien", 3);
        AddPerson(*table, "Meier", "Bonn", 4);
        AddPerson(*table, "", "Graz", 5);
        table->First();
    }
    std::string Name() { return table->FieldByName("Name").AsString(); }
    int Zahl() { return static_cast<int>(table->FieldByName("Zahl").AsInteger()); }
};

}  // namespace

TEST_F(Searchable, CaseInsensitivePrefixFindsUpperCaseInitials) {
    // Case-insensitive and partial together: "mü" matches the start of "Müller" in spite of the
    // capital M.
    EXPECT_TRUE(table->Locate("Name", TVariant::String("m\xFC"), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(Name(), "M\xFCller");
    // Without loPartialKey the key must be the whole value, so the prefix alone fails.
    EXPECT_FALSE(table->Locate("Name", TVariant::String("m\xFC"), loCaseInsensitive));
    EXPECT_TRUE(table->Locate("Name", TVariant::String("m\xFCller"), loCaseInsensitive));
    EXPECT_EQ(Zahl(), 2);
    // Every match is found although the order is case-sensitive: "sch"
    // would be missed by the halving search alone.
    EXPECT_TRUE(table->Locate("Name", TVariant::String("sch"), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(Name(), "Schmidt");
}

TEST_F(Searchable, EmptyTextMatchesAnyValueOnlyWithPartialKey) {
    table->Last();
    // With loPartialKey an empty key lands on a record that has a name; the last record, whose
    // name was added empty, is not the match.
    EXPECT_TRUE(table->Locate("Name", TVariant::String(""), loPartialKey));
    EXPECT_FALSE(Name().empty());
    table->Last();
    // Without loPartialKey an empty key matches nothing, not even the record whose name was added
    // empty.
    EXPECT_FALSE(table->Locate("Name", TVariant::String(""), 0));
    EXPECT_EQ(Zahl(), 5);  // a failed Locate leaves the cursor
    EXPECT_EQ(table->RecNo(), 5);
}

TEST_F(Searchable, SeveralFieldsMustAllMatchCaseSensitively) {
    // The values come as an array in the order of the field list, and every field must match.
    EXPECT_TRUE(table->Locate("Name;Ort", TVariant::Array({TVariant::String("Meier"), TVariant::String("Bonn")}), 0));
    EXPECT_EQ(Zahl(), 4);
    // Without loCaseInsensitive case matters, so "meier" does not match "Meier".
    EXPECT_FALSE(table->Locate("Name,Ort", TVariant::Array({TVariant::String("meier"), TVariant::String("Bonn")}), 0));
    // One field list may mix types: a string for Ort and an integer for Zahl.
    EXPECT_TRUE(table->Locate("Ort;Zahl", TVariant::Array({TVariant::String("Wien"), TVariant::Integer(3)}), 0));
    EXPECT_EQ(Name(), "Meier");
}

TEST_F(Searchable, KeyFieldAndNumbers) {
    // "ID" finds the field that other tests read as "id", so field names are matched without
    // regard to case.
    EXPECT_TRUE(table->Locate("ID", TVariant::Integer(3), 0));
    EXPECT_EQ(Zahl(), 3);
    // A string key is converted to the integer field's type, so "4" finds Zahl 4.
    EXPECT_TRUE(table->Locate("Zahl", TVariant::String("4"), 0));
    EXPECT_EQ(Name(), "Meier");
}

TEST_F(Searchable, KeyLongerThanTheFieldMatchesNothing) {
    // A key longer than the Name field can hold never matches, with or without loPartialKey.
    EXPECT_FALSE(table->Locate("Name", TVariant::String("Schmidt-Rottluff-Heckel-Pechstein"), loPartialKey));
    EXPECT_FALSE(table->Locate("Name", TVariant::String("Schmidtxxxxxxxxxxxxxxxx"), 0));
}

TEST_F(Searchable, LookupAnswersValuesAndLeavesTheCursor) {
    table->SetRecNo(2);
    // Lookup gives back the value and puts the cursor back on record 2.
    EXPECT_EQ(table->Lookup("Name", TVariant::String("Schmidt"), "Ort"), TVariant::String("Berlin"));
    EXPECT_EQ(table->RecNo(), 2);
    // Several result fields come back as an array, in the order they are listed.
    const TVariant both = table->Lookup("Zahl", TVariant::String("3"), "Name;Ort");
    ASSERT_TRUE(both.IsArray());
    EXPECT_EQ(both.Items(), (std::vector<TVariant>{TVariant::String("Meier"), TVariant::String("Wien")}));
    // When no record matches, Lookup answers Boolean(false).
    EXPECT_EQ(table->Lookup("Name", TVariant::String("Nobody"), "Ort"), TVariant::Boolean(false));
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(Name(), "M\xFCller");
}

TEST_F(Searchable, LookupOfAnUnknownResultFieldLeavesTheCursor) {
    for (const char* resultFields : {"Nix", "Ort;Nix"}) {
        table->SetRecNo(2);
        // The unknown field is reported even when it follows the known Ort, and the cursor stays
        // on record 2.
        EXPECT_EQ(Message([&] { table->Lookup("Name", TVariant::String("Schmidt"), resultFields); }),
                  "Feld 'Nix' nicht gefunden")
            << resultFields;
        EXPECT_EQ(table->RecNo(), 2) << resultFields;
        EXPECT_EQ(Name(), "M\xFCller") << resultFields;
    }
}

TEST_F(Searchable, RecordsOutsideTheViewAreNotFound) {
    // "@Ort" orders the records by Ort: Berlin, Bonn, Graz, Wien, Wien, so Graz is record 3.
    table->SetIndexName("@Ort");
    ASSERT_TRUE(table->Locate("Ort", TVariant::String("Graz"), 0));
    EXPECT_EQ(table->RecNo(), 3);  // Berlin, Bonn, Graz, Wien, Wien
    // The filter hides Graz: the record is still in the table and in the
    // index, but a search must not land on it.
    table->SetFilter("Zahl <> 5");
    table->SetFiltered(true);
    table->SetRecNo(2);
    ASSERT_EQ(Zahl(), 4);  // Bonn
    // Each kind of search (exact, case-insensitive prefix, several fields) passes over the hidden
    // record.
    EXPECT_FALSE(table->Locate("Ort", TVariant::String("Graz"), 0));
    EXPECT_FALSE(table->Locate("Ort", TVariant::String("gr"), loCaseInsensitive | loPartialKey));
    EXPECT_FALSE(table->Locate("Ort;Zahl", TVariant::Array({TVariant::String("Graz"), TVariant::Integer(5)}), 0));
    EXPECT_EQ(table->RecNo(), 2);  // a failed Locate leaves the cursor
    EXPECT_EQ(Zahl(), 4);
    // Records of the view are still found.
    EXPECT_TRUE(table->Locate("Ort", TVariant::String("Wien"), 0));
    // Lookup keeps to the filter as well.
    EXPECT_EQ(table->Lookup("Ort", TVariant::String("Graz"), "Zahl"), TVariant::Boolean(false));
}

TEST_F(Searchable, RefusedSearches) {
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { table->Locate("Name", TVariant::Null(), 0); }, "Locate: Unsupported variant type 1"},
        {[&] { table->Locate("Name", TVariant(), 0); }, "Locate: Unsupported variant type 0"},
        {[&] { table->Locate("Name", TVariant::Boolean(true), 0); }, "Locate: Unsupported variant type 11"},
        {[&] { table->Lookup("Name", TVariant::Currency(1), "Ort"); }, "Unsupported variant type 6"},
        {[&] { table->Locate("Nope", TVariant::String("x"), 0); },
         "Error in TStoreTable.InternalGetFieldNo - field \"Nope\" not found!"},
    };
    // Null, an empty variant and Boolean are refused by Locate; Lookup's message for Currency
    // lacks the "Locate:" prefix; an unknown field is reported by its name.
    for (const auto& c : cases) EXPECT_EQ(Message(c.call), c.message);
    // A text that is no number throws EConvertError rather than just matching nothing.
    EXPECT_THROW(table->Locate("Zahl", TVariant::String("zwei"), 0), EConvertError);
}

// The names are NULL, Meier, Meier, Müller and Schmidt. NULL counts as less than any text and as
// not equal, so soNotEqual gives 3 (Müller, Schmidt, NULL), soLess "Meier" gives 1 and soLess "N"
// gives 4.
TEST_F(Searchable, MatchedRecordsByOperator) {
    const struct {
        uint8_t op;
        const char* text;
        int count;
    } cases[] = {
        {soEqual, "Meier", 2},     {soNotEqual, "Meier", 3}, {soLessEqual, "Meier", 3}, {soGreaterEqual, "Meier", 4},
        {soLess, "Meier", 1},      {soGreater, "Meier", 2},  {soLess, "N", 4},          {soIsNull, "", 1},
        {soIsNotNull, "", 4},
    };
    for (const auto& c : cases) {
        // The third argument asks for a partial key; every case here compares whole values.
        const TSearchOperation cond = table->MakeCondition("Name", c.op, false, c.text);
        int count = 0;
        aInteger hits;
        table->GetMatchedRecordsArray(cond, 0, count, hits, TMatchScope::AllMatches);
        EXPECT_EQ(count, c.count) << int(c.op) << " " << c.text;
        EXPECT_EQ(hits.size(), static_cast<size_t>(c.count));
        int counted = -1;
        aInteger none;
        // CountOnly sets the count and leaves the array empty.
        table->GetMatchedRecordsArray(cond, 0, counted, none, TMatchScope::CountOnly);
        EXPECT_EQ(counted, c.count);
        EXPECT_TRUE(none.empty());
        aInteger first;
        // FirstMatch gives one record when any record matches, and none otherwise.
        table->GetMatchedRecordsArray(cond, 0, counted, first, TMatchScope::FirstMatch);
        ASSERT_EQ(first.size(), c.count > 0 ? 1u : 0u);
        // "=" answers the equal record the halving search reaches; the
        // others the first selected one in index order.
        if (c.count > 0 && cond.op == soEqual) {
            EXPECT_NE(std::find(hits.begin(), hits.end(), first[0]), hits.end());
        } else if (c.count > 0) {
            EXPECT_EQ(first[0], hits[0]);
        }
    }
}

TEST(CaseInsensitiveSearch, FindsEverySpellingInIndexOrder) {
    TempDir dir;
    auto table = MakeTable(dir, "c");
    CreatePeopleTable(*table);
    table->Open();
    // Nine spellings; the records are numbered from 0 in this order.
    const char* names[] = {"meier", "Mayer", "MEIER", "Meiers", "Meier", "mEIer", "m\xE4ier", "M\xC4IER", "zeta"};
    for (const char* n : names) AddPerson(*table, n, "x");
    const struct {
        const char* text;
        bool partial;
        int count;
        std::vector<std::string> expected;
    } cases[] = {
        {"meier", false, 4, {"MEIER", "Meier", "mEIer", "meier"}},
        {"mei", true, 5, {"MEIER", "Meier", "Meiers", "mEIer", "meier"}},
        {"M\xE4I", true, 2, {"M\xC4IER", "m\xE4ier"}},
        {"mayer", false, 1, {"Mayer"}},
        {"nix", true, 0, {}},
    };
    // A whole "meier" matches the four plain spellings but not Meiers or the umlaut ones; the
    // prefix "mei" adds Meiers; "MäI" finds both umlaut spellings, so ä and Ä match each other.
    for (const auto& c : cases) {
        const TSearchOperation cond = table->MakeCondition("Name", soEqual, c.partial, c.text);
        int count = 0;
        aInteger hits;
        table->GetMatchedRecordsArray(cond, sfCaseInsensitive, count, hits, TMatchScope::AllMatches);
        EXPECT_EQ(count, c.count) << c.text;
        // Listed in the order of "@Name", which compares the bytes as they
        // are: upper-case letters before lower-case ones, umlauts after both.
        std::vector<std::string> found;
        for (int32_t p : hits) found.push_back(names[p]);  // records are numbered as added
        EXPECT_EQ(found, c.expected) << c.text;
    }
}

// Most fields of an address are empty in every record; a case-insensitive
// search there finds nothing, while asking for NULL still finds them all.
TEST(CaseInsensitiveSearch, FieldEmptyInEveryRecord) {
    TempDir dir;
    auto table = MakeTable(dir, "e");
    CreatePeopleTable(*table);
    table->Open();
    for (const char* n : {"Anna", "Bert", "Carl"}) AddPerson(*table, n, "");
    // Every Ort is empty, so no prefix matches, not even the empty one that matched names in the
    // case-sensitive partial search.
    EXPECT_FALSE(table->Locate("Ort", TVariant::String("b"), loCaseInsensitive | loPartialKey));
    EXPECT_FALSE(table->Locate("Ort", TVariant::String(""), loCaseInsensitive | loPartialKey));
    EXPECT_FALSE(table->Locate("Ort", TVariant::String(""), loCaseInsensitive));
    const struct {
        uint8_t op;
        int count;
    } cases[] = {{soIsNull, 3}, {soIsNotNull, 0}, {soEqual, 0}};
    // The empty values count as NULL: all three are NULL, none is not NULL, and none equals "x".
    for (const auto& c : cases) {
        const TSearchOperation cond = table->MakeCondition("Ort", c.op, false, "x");
        int count = -1;
        aInteger hits;
        table->GetMatchedRecordsArray(cond, sfCaseInsensitive, count, hits, TMatchScope::AllMatches);
        EXPECT_EQ(count, c.count) << int(c.op);
    }
}
