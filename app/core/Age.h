#pragma once
// The age of a contact from the birth date text: the date conversion after
// the user's short date format and the age text in whole years and months.
#include <stdexcept>
#include <string>

namespace address {

struct Date {
    int year = 0, month = 0, day = 0;
    bool operator==(const Date&) const = default;
    auto operator<=>(const Date&) const = default;
};

// Order of day, month and year in the user's short date format, and its
// separator.
struct DateFormat {
    enum Order { DMY, MDY, YMD } order = DMY;
    char separator = '.';
};

class EDateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Three numbers in the format's order with its separator (blanks around the
// text are ignored). A year has four digits or two; a two-digit year gives
// the latest date with those digits that is not after `today`, since a birth
// date lies in the past. Anything else, and a day the month lacks,
// raises "'text' ist kein gültiges Datum".
Date ParseDate(const std::string& text, const DateFormat& format, const Date& today);

// The language texts of the age message (Windows-1252).
struct AgeWords {
    std::string alter, jahre, und, monat, einig;
    // Our own text for a birth date after today.
    std::string zukunft;
};

struct Age {
    int years = 0, months = 0;
};

// Years and months between the birth date and today; a month counts only
// when its day is reached (month lengths play no part).
Age AgeBetween(const Date& birth, const Date& today);

// "‹alter› : Y ‹jahre› ‹und› M ‹monat›" and its shorter forms; for a birth
// date after today "‹alter› : ‹zukunft›", since no age can be given.
std::string AgeText(const Date& birth, const Date& today, const AgeWords& words);

}  // namespace address
