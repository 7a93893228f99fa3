/*
 * Turns the sex and date texts that people and other programs write into the address book's stored
 * forms, and checks stored dates. For the sex, a text is trimmed and case-folded, then matched
 * against fixed word lists. A date is tried first in its ISO shapes, then as dotted or slashed
 * numbers. Every candidate must pass RealDay before Formatted writes it. Year 0 means "no year"
 * throughout.
 */
#include "FieldValues.h"

#include <array>
#include <vector>

namespace address {
namespace {

std::string Trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    // A text of blanks alone has already returned empty above, so find_last_not_of cannot give
    // npos here.
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// Lower case for ASCII and the German capitals (UTF-8), which is all the
// words below need.
std::string Folded(const std::string& text) {
    std::string folded;
    // Only a 0xC3 lead byte with a byte after it takes the two-byte path. Its second byte is
    // lowered by 0x20 for the three listed values and copied otherwise, and ++i skips it so it is
    // never read as ASCII.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xC3 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            folded += static_cast<char>(c);
            folded += static_cast<char>(next == 0x84 || next == 0x96 || next == 0x9C ? next + 0x20 : next);
            ++i;
            continue;
        }
        // Every other byte passes unchanged, including other UTF-8 sequences; only A to Z gain 32.
        folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return folded;
}

bool OneOf(const std::string& word, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int month, int year) {
    static const std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // With year 0, 29 February is a day, so "29.02." passes without a year.
    if (month == 2 && (year == 0 || IsLeap(year))) return 29;  // year 0: no year given
    // The month must be 1 to 12 here; RealDay checks the month before it calls this, by
    // short-circuit.
    return days[static_cast<size_t>(month - 1)];
}

// Day, month and year (0 for none) make a day of the calendar.
bool RealDay(int day, int month, int year) {
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(month, year) && year >= 0 && year <= 9999;
}

// Only for 0 to 99: 5 gives "05", and Formatted splits 1979 into "19" and "79".
std::string TwoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10); }

std::string Formatted(int day, int month, int year) {
    std::string text = TwoDigits(day) + "." + TwoDigits(month) + ".";
    // A year of 0 is left out, giving "TT.MM.".
    if (year > 0) text += TwoDigits(year / 100) + TwoDigits(year % 100);
    return text;
}

// The numbers between the separators; nothing when anything else is there.
std::optional<std::vector<std::string>> Numbers(const std::string& text, char separator) {
    // Starts with one empty part, so "1.6." yields "1", "6" and an empty third part, and an empty
    // text yields a single empty part.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else if (c >= '0' && c <= '9')
            parts.back() += c;
        else
            return std::nullopt;
    }
    return parts;
}

// -1 marks an empty part, such as the day of ".6.2001", which the caller rejects.
int Value(const std::string& digits) { return digits.empty() ? -1 : std::stoi(digits); }

bool AllZero(const std::vector<std::string>& parts) {
    // An empty part counts as all zeros, as the third part of "0.0." does.
    for (const auto& part : parts)
        if (part.find_first_not_of('0') != std::string::npos) return false;
    return true;
}

std::optional<std::string> IsoDate(const std::string& date) {
    // True when `count` digits stand from `from` on; the bounds are checked first.
    auto digits = [&](size_t from, size_t count) {
        if (from + count > date.size()) return false;
        for (size_t i = from; i < from + count; ++i)
            if (date[i] < '0' || date[i] > '9') return false;
        return true;
    };
    int year = 0, month = 0, day = 0;
    // Accepts "1979-11-05", "19791105", "--0624" and "--06-24"; the last two leave year at 0.
    if (date.size() == 10 && digits(0, 4) && date[4] == '-' && digits(5, 2) && date[7] == '-' && digits(8, 2)) {
        year = std::stoi(date.substr(0, 4)), month = std::stoi(date.substr(5, 2)), day = std::stoi(date.substr(8, 2));
    } else if (date.size() == 8 && digits(0, 8)) {
        year = std::stoi(date.substr(0, 4)), month = std::stoi(date.substr(4, 2)), day = std::stoi(date.substr(6, 2));
    } else if (date.size() == 6 && date.compare(0, 2, "--") == 0 && digits(2, 4)) {
        month = std::stoi(date.substr(2, 2)), day = std::stoi(date.substr(4, 2));
    } else if (date.size() == 7 && date.compare(0, 2, "--") == 0 && digits(2, 2) && date[4] == '-' && digits(5, 2)) {
        month = std::stoi(date.substr(2, 2)), day = std::stoi(date.substr(5, 2));
    } else {
        return std::nullopt;
    }
    // Year 0000 is no year of the calendar: some programs write it for a
    // date without one.
    if (!RealDay(day, month, year)) return std::nullopt;
    return Formatted(day, month, year);
}

}  // namespace

std::string StoredGender(const std::string& text) {
    // Folding after trimming lets " Männlich " and "MANN" match the lower-case lists.
    const std::string word = Folded(Trimmed(text));
    if (OneOf(word, {"m", "male", "man", "mann", "männlich", "maennlich", "männl.", "herr", "mr", "mr."})) return kMale;
    if (OneOf(word, {"f", "w", "female", "woman", "frau", "weiblich", "weibl.", "mrs", "mrs.", "ms", "ms."}))
        return kFemale;
    if (OneOf(word, {"", "u", "n", "unspecified", "unknown", "none", "nicht angegeben", "unbekannt", "keine angabe"}))
        return "";
    // A word in no list comes back untrimmed, exactly as given.
    return text;
}

// Both go through StoredGender, so "Herr" counts as male and "W" as female.
bool IsMale(const std::string& text) { return StoredGender(text) == kMale; }
bool IsFemale(const std::string& text) { return StoredGender(text) == kFemale; }

bool IsValidDate(const std::string& text) {
    // Only the ten-character "TT.MM.JJJJ" and the six-character "TT.MM." fit. The loop wants dots
    // at positions 2 and 5 and digits everywhere else.
    const bool withYear = text.size() == 10;
    if (!withYear && text.size() != 6) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dot = i == 2 || i == 5;
        if (dot != (text[i] == '.')) return false;
        if (!dot && (text[i] < '0' || text[i] > '9')) return false;
    }
    const int year = withYear ? std::stoi(text.substr(6, 4)) : 0;
    // The stored form refuses year 0000; only the six-character form stands for no year.
    if (withYear && year == 0) return false;
    return RealDay(std::stoi(text.substr(0, 2)), std::stoi(text.substr(3, 2)), year);
}

std::optional<std::string> NormalizedDate(const std::string& given) {
    const std::string text = Trimmed(given);
    // An ISO date with a time after it: the day alone.
    const size_t time = text.find_first_of("T ", 4);
    // The search starts at index 4, and npos keeps the whole text. For example, "1979-11-05T08:00"
    // is cut to "1979-11-05".
    if (auto iso = IsoDate(text.substr(0, time))) return iso;
    // Dotted day-first numbers are tried before slashed ones; a text with any other character gets
    // nothing from Numbers and moves on.
    for (const char separator : {'.', '/'}) {
        const auto parts = Numbers(text, separator);
        if (!parts || parts->size() < 2 || parts->size() > 3) continue;
        // "1.6." has an empty third part; "1/6" none.
        const bool noYear = parts->size() == 2 || (separator == '.' && parts->back().empty());
        // Checked before the year length, so "0/0/00" and "0.0.00" give "" in spite of their
        // two-digit year.
        if (parts->size() == 3 && AllZero(*parts)) return "";
        const std::string yearText = noYear ? std::string() : (*parts)[2];
        if (!noYear && yearText.size() != 4) continue;  // a two-digit year says no century
        int day = Value((*parts)[0]), month = Value((*parts)[1]);
        // Day and month take one or two digits; an empty part (-1) fails.
        if ((*parts)[0].size() > 2 || (*parts)[1].size() > 2 || day < 0 || month < 0) continue;
        // With slashes the month comes first: "11/5/1979" swaps to day 5, month 11, giving
        // "05.11.1979". "13/5/1979" keeps day 13.
        if (separator == '/' && day <= 12) std::swap(day, month);
        const int year = noYear ? 0 : std::stoi(yearText);
        // A written year 0000 fails here. A failed separator falls through to the next one, and
        // after the last to nothing.
        if ((!noYear && year == 0) || !RealDay(day, month, year)) continue;
        return Formatted(day, month, year);
    }
    return std::nullopt;
}

}  // namespace address
