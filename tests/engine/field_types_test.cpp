// Every storable field type: written through the field objects, stored,
// read back after reopening, and ordered by its automatic index.
#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace store;
using namespace testing_support;

namespace {

struct TypeCase {
    TFieldType type;
    int size;
    std::vector<std::string> values;  // as text, in ascending order
};

class FieldTypes : public ::testing::TestWithParam<TypeCase> {};

}  // namespace

TEST_P(FieldTypes, RoundTripAndOrder) {
    const TypeCase c = GetParam();
    TempDir dir;
    auto table = MakeTable(dir, "t");
    table->FieldDefs.Add("V", c.type, c.size);
    table->CreateTable();
    table->Open();
    // Insert in reverse so the index has something to sort.
    for (auto it = c.values.rbegin(); it != c.values.rend(); ++it) {
        table->Insert();
        table->FieldByName("V").SetAsString(*it);
        table->Post();
    }
    table->Close();
    table->Open();
    table->SetIndexName("@V");
    EXPECT_EQ(Column(*table, "V"), c.values);
    table->First();
    if (c.type == TFieldType::ftBCD) {
        // BCD values cannot be search keys.
        EXPECT_THROW(table->Locate("V", TVariant::String(c.values.back()), 0), Exception);
        return;
    }
    EXPECT_TRUE(table->Locate("V", TVariant::String(c.values.back()), 0)) << c.values.back();
    EXPECT_EQ(table->FieldByName("V").AsString(), c.values.back());
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, FieldTypes,
    ::testing::Values(TypeCase{TFieldType::ftString, 10, {"Abc", "Zeta", "abc"}},
                      TypeCase{TFieldType::ftSmallint, 0, {"-300", "0", "32000"}},
                      TypeCase{TFieldType::ftInteger, 0, {"-2000000000", "5", "2000000000"}},
                      TypeCase{TFieldType::ftWord, 0, {"1", "40000", "65535"}},
                      TypeCase{TFieldType::ftBoolean, 0, {"False", "True"}},
                      TypeCase{TFieldType::ftFloat, 0, {"-1.5", "0.25", "1e+20"}},
                      TypeCase{TFieldType::ftCurrency, 0, {"-10.75", "3.5"}},
                      TypeCase{TFieldType::ftBCD, 0, {"-12.5", "7", "123.25"}},
                      TypeCase{TFieldType::ftDate, 0, {"01.01.0001", "15.06.0050", "31.12.1899", "01.01.2000", "29.02.2024"}},
                      TypeCase{TFieldType::ftTime, 0, {"01:02:03", "23:59:59"}},
                      TypeCase{TFieldType::ftDateTime, 0, {"01.01.1990 08:00:00", "24.12.2026 18:30:00"}},
                      TypeCase{TFieldType::ftLargeint, 0, {"-9000000000000", "9000000000000"}},
                      TypeCase{TFieldType::ftWideString, 10, {"apfel", "Birne", "zitrone"}}));

TEST(FieldValues, BytesFieldsHoldRawBytesAndHaveNoIndex) {
    TempDir dir;
    auto table = MakeTable(dir, "b");
    table->FieldDefs.Add("Raw", TFieldType::ftBytes, 4);
    table->CreateTable();
    table->Open();
    EXPECT_EQ(table->IndexCount(), 1);
    table->Insert();
    table->FieldByName("Raw").SetAsBytes({0, 1, 0xFE, 0xFF});
    table->Post();
    table->Close();
    table->Open();
    EXPECT_EQ(table->FieldByName("Raw").AsBytes(), (std::vector<uint8_t>{0, 1, 0xFE, 0xFF}));
    EXPECT_EQ(table->FieldByName("Raw").AsString(), "0001feff");
    try {
        table->Locate("Raw", TVariant::String("00"), 0);
        FAIL();
    } catch (const Exception& e) {
        // The search value is refused before the missing index is looked for.
        EXPECT_STREQ(e.what(), "Error in TStoreTable.PrepareValueBuffer - unsupported field type!");
    }
}

TEST(FieldValues, TextLongerThanTheFieldIsCutAndBadNumbersAreConversionErrors) {
    TempDir dir;
    auto table = MakeTable(dir, "c");
    CreatePeopleTable(*table);
    table->Open();
    table->Insert();
    table->FieldByName("Name").SetAsString(std::string(30, 'x'));
    EXPECT_EQ(table->FieldByName("Name").AsString(), std::string(20, 'x'));
    EXPECT_THROW(table->FieldByName("Zahl").SetAsString("zwölf"), EConvertError);
    table->FieldByName("Zahl").SetAsString("12");
    EXPECT_EQ(table->FieldByName("Zahl").AsFloat(), 12.0);
    table->Post();
    EXPECT_THROW(table->FieldByName("Name").SetAsString("outside edit"), EDatabaseError);
}
