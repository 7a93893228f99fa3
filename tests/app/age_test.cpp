// The age of a contact as text, and the date conversion after the short date
// format of the user.
#include <gtest/gtest.h>

#include <string>

#include "Age.h"

// A month counts only once today's day of month reaches the birth day. Zero years or zero months
// drop their part, both zero give the under-a-month text, and a birth after today gives the future
// text.
TEST(Age, YearsAndMonthsAfterTheRules) {
    const address::AgeWords words{"Alter", "Jahre", "und", "Monate", "unter einem Monat", "in der Zukunft"};
    // In the leap-day case, 26 years would end on the 29th, but the 28th comes first, so the
    // result is one year less and 11 months.
    const struct {
        address::Date birth, today;
        std::string text;
    } cases[] = {
        {{1980, 3, 15}, {2026, 12, 9}, "Alter : 46 Jahre und 8 Monate"},
        {{2025, 12, 9}, {2026, 12, 9}, "Alter : 1 Jahre"},
        {{2026, 11, 20}, {2026, 12, 9}, "Alter : unter einem Monat"},
        {{2026, 1, 31}, {2026, 2, 28}, "Alter : unter einem Monat"},  // 28th before 31st: M = 0
        {{2000, 2, 29}, {2026, 2, 28}, "Alter : 25 Jahre und 11 Monate"},
        {{1990, 12, 9}, {2026, 12, 9}, "Alter : 36 Jahre"},
        {{2026, 3, 9}, {2026, 12, 9}, "Alter : 9 Monate"},
        {{2026, 3, 10}, {2026, 12, 9}, "Alter : 8 Monate"},
        {{2026, 12, 9}, {2026, 12, 9}, "Alter : unter einem Monat"},
        {{2026, 12, 10}, {2026, 12, 9}, "Alter : in der Zukunft"},
        {{2030, 1, 1}, {2026, 12, 9}, "Alter : in der Zukunft"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(address::AgeText(c.birth, c.today, words), c.text)
            << c.birth.day << "." << c.birth.month << "." << c.birth.year;
    // AgeBetween gives the bare numbers that AgeText formats: 46 from 2026 − 1980, and 8 from 12 −
    // 3, less one because day 9 comes before day 15.
    const address::Age a = address::AgeBetween({1980, 3, 15}, {2026, 12, 9});
    EXPECT_EQ(a.years, 46);
    EXPECT_EQ(a.months, 8);
}

TEST(Age, MissingLanguageTextsReadZero) {
    // Words that read 0 show the layout of the text: label, colon, years, years word, joining
    // word, months, months word.
    const address::AgeWords zero{"0", "0", "0", "0", "0", "0"};
    EXPECT_EQ(address::AgeText({1980, 3, 15}, {2026, 12, 9}, zero), "0 : 46 0 0 8 0");
    // Eight days is under a month, so only the label and the under-a-month word remain.
    EXPECT_EQ(address::AgeText({2026, 12, 1}, {2026, 12, 9}, zero), "0 : 0");
}

// A two-digit year goes to the century that keeps the date on or before today: 26 becomes 2026 up
// to the ninth of December and 1926 after it, and 80 becomes 1980. Spaces around the text are
// trimmed, and day or month may have one digit.
TEST(Age, DatesFollowTheShortDateFormat) {
    const address::Date today{2026, 12, 9};
    const address::DateFormat german{address::DateFormat::DMY, '.'};
    const address::DateFormat us{address::DateFormat::MDY, '/'};
    const address::DateFormat iso{address::DateFormat::YMD, '-'};
    const struct {
        std::string text;
        address::DateFormat format;
        address::Date date;
    } good[] = {
        {"15.03.1980", german, {1980, 3, 15}}, {"5.3.1980", german, {1980, 3, 5}},
        {" 15.03.1980 ", german, {1980, 3, 15}}, {"15.03.80", german, {1980, 3, 15}},
        {"01.01.26", german, {2026, 1, 1}},     {"31.12.26", german, {1926, 12, 31}},  // not after today
        {"09.12.26", german, {2026, 12, 9}},   {"10.12.26", german, {1926, 12, 10}},
        {"29.02.2000", german, {2000, 2, 29}},  {"3/15/1980", us, {1980, 3, 15}},
        {"1980-03-15", iso, {1980, 3, 15}},
    };
    for (const auto& g : good) EXPECT_EQ(address::ParseDate(g.text, g.format, today), g.date) << g.text;
    // These are refused: a wrong separator, too few or too many fields, impossible or zero days
    // and months, a leap day in 1900, years of three or five digits, non-digits, an empty field
    // and a three-digit day. Each error message quotes the input.
    for (const char* bad : {"", "15.03", "15.03.1980.1", "15/03/1980", "31.02.1980", "29.02.1900", "00.01.1980",
                            "15.13.1980", "15.03.198", "15.03.19800", "x5.03.1980", "15..1980", "150.3.1980"}) {
        try {
            address::ParseDate(bad, german, today);
            ADD_FAILURE() << bad;
        } catch (const address::EDateError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' ist kein gültiges Datum");
        }
    }
    // Read month first, 15 is no month, so the same text fails under the US format.
    EXPECT_THROW(address::ParseDate("15.03.1980", us, today), address::EDateError);
}
