/*
 * Turns a birth date typed in the user's short date format into a Date, counts the whole years and
 * months up to a `today` the caller passes, and builds the age message from the language words.
 * The same `today` settles the century of a two-digit year and the age.
 */
#include "Age.h"

#include <vector>

namespace address {
namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month m must be 1 to 12, which ParseDate checks first; February has 29 days in a leap year.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

std::string Trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

}  // namespace

Date ParseDate(const std::string& text, const DateFormat& format, const Date& today) {
    const EDateError invalid("'" + text + "' ist kein gültiges Datum");
    const std::string t = Trimmed(text);
    // Starts with one empty part, so "1..2" or a trailing separator leaves an empty part that the
    // length checks reject.
    std::vector<std::string> parts(1);
    for (const char c : t) {
        if (c == format.separator)
            parts.emplace_back();
        else if (c >= '0' && c <= '9')
            parts.back() += c;
        else
            throw invalid;
    }
    if (parts.size() != 3) throw invalid;
    int di = 0, mi = 1, yi = 2;
    if (format.order == DateFormat::MDY) mi = 0, di = 1, yi = 2;
    if (format.order == DateFormat::YMD) yi = 0, mi = 1, di = 2;
    const std::string &ds = parts[di], &ms = parts[mi], &ys = parts[yi];
    if (ds.empty() || ds.size() > 2 || ms.empty() || ms.size() > 2) throw invalid;
    if (ys.size() != 2 && ys.size() != 4) throw invalid;
    Date d;
    d.day = std::stoi(ds);
    d.month = std::stoi(ms);
    d.year = std::stoi(ys);
    if (ys.size() == 2) {
        // Puts the two digits in today's century and takes 100 off when that lands after today.
        // Example: today.year 1234 with the digits 50 gives 1250, which is after today, so the
        // year becomes 1150.
        d.year += today.year / 100 * 100;
        if (d > today) d.year -= 100;
    }
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month)) throw invalid;
    return d;
}

Age AgeBetween(const Date& birth, const Date& today) {
    Age a;
    // Example: birth month 11 day 20, today month 2 day 5 of the next year gives 1 year and -9
    // months, then -10 after the day check, then 0 years and 2 months.
    a.years = today.year - birth.year;
    a.months = today.month - birth.month;
    if (today.day < birth.day) --a.months;  // the current month is not complete yet
    if (a.months < 0) {
        --a.years;
        a.months += 12;
    }
    return a;
}

std::string AgeText(const Date& birth, const Date& today, const AgeWords& words) {
    std::string text = words.alter + " : ";
    if (today < birth) return text + words.zukunft;
    const Age a = AgeBetween(birth, today);
    if (a.years > 0) text += std::to_string(a.years) + " " + words.jahre;
    if (a.months > 0) {
        if (a.years > 0) text += " " + words.und + " ";
        text += std::to_string(a.months) + " " + words.monat;
    }
    // Neither a whole year nor a whole month has passed, so the word for less than a month stands
    // alone.
    if (a.years == 0 && a.months == 0) text += words.einig;
    return text;
}

}  // namespace address
