// The sex and the dates as every program and window reads them: the words
// other programs, people and older records use for a sex, and the date
// forms of other programs turned into the address book's, with the check
// the add/edit window gives its date fields.
#include <gtest/gtest.h>

#include "FieldValues.h"

namespace {

TEST(Gender, EveryWordForASexIsStoredAsTheGermanOne) {
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {
        {"Männlich", "Männlich"}, {"männlich", "Männlich"}, {"MÄNNLICH", "Männlich"}, {"Male", "Männlich"},
        {"male", "Männlich"},     {"M", "Männlich"},        {" m ", "Männlich"},     {"Mann", "Männlich"},
        {"Herr", "Männlich"},     {"Weiblich", "Weiblich"}, {"weiblich", "Weiblich"}, {"Female", "Weiblich"},
        {"F", "Weiblich"},        {"W", "Weiblich"},        {"Frau", "Weiblich"},    {"woman", "Weiblich"},
        {"Unspecified", ""},      {"Nicht angegeben", ""},  {"U", ""},               {"N", ""},
        {"", ""},                 {"Divers", "Divers"},     {"nonbinary", "nonbinary"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(address::StoredGender(c.given), c.stored) << c.given;
        EXPECT_EQ(address::IsMale(c.given), std::string(c.stored) == "Männlich") << c.given;
        EXPECT_EQ(address::IsFemale(c.given), std::string(c.stored) == "Weiblich") << c.given;
    }
}

TEST(Dates, TheWindowsCheckIsADayOfTheCalendar) {
    for (const char* valid : {"15.03.1970", "29.02.2000", "29.02.", "31.12.", "01.01.0001", "31.01.2024"})
        EXPECT_TRUE(address::IsValidDate(valid)) << valid;
    for (const char* invalid : {"31.02.1985", "29.02.1900", "29.02.2023", "gestern", "2000", "1.6.2001", "15.3.1970",
                                "00.01.2000", "01.13.2000", "32.01.", "15.03.70", "15.03.0000", "15-03-1970",
                                " 15.03.1970", "15.03.1970 ", ""})
        EXPECT_FALSE(address::IsValidDate(invalid)) << invalid;
}

TEST(Dates, OtherProgramsFormsBecomeTheAddressBooks) {
    const struct {
        const char* given;
        const char* date;  // nullptr: no date, kept as it is
    } cases[] = {
        {"1979-11-05", "05.11.1979"},
        {"19791105", "05.11.1979"},
        {"1979-11-05T10:30:00Z", "05.11.1979"},
        {"1979-11-05 00:00:00", "05.11.1979"},
        {"--06-24", "24.06."},
        {"--0624", "24.06."},
        {"1.6.2001", "01.06.2001"},
        {"01.06.2001", "01.06.2001"},
        {" 1.6.2001 ", "01.06.2001"},
        {"1.6.", "01.06."},
        {"11/5/1979", "05.11.1979"},   // month first
        {"25/12/1979", "25.12.1979"},  // a first number above 12 is the day
        {"0/0/00", ""},
        {"0.0.00", ""},
        {"2000-02-29", "29.02.2000"},
        {"31.02.1985", nullptr},
        {"1985-02-31", nullptr},
        {"gestern", nullptr},
        {"2000", nullptr},
        {"1.6.01", nullptr},  // a two-digit year names no century
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto date = address::NormalizedDate(c.given);
        if (!c.date) {
            EXPECT_FALSE(date.has_value()) << c.given << " -> " << *date;
            continue;
        }
        ASSERT_TRUE(date.has_value()) << c.given;
        EXPECT_EQ(*date, c.date) << c.given;
    }
}

}  // namespace
