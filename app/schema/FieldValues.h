#pragma once
// The fields whose texts have a form of their own: the sex, stored as the
// German words the add/edit window offers and the files of the earlier
// release hold ("Männlich", "Weiblich"), whatever the window's language;
// and the dates, "TT.MM.JJJJ" or "TT.MM." without a year. Texts are UTF-8;
// callers with Windows-1252 texts convert them first. Plain functions, so
// that the windows, the letters and the exchange of contacts read a value
// alike.
#include <optional>
#include <string>

namespace address {

inline constexpr const char* kMale = "Männlich";
inline constexpr const char* kFemale = "Weiblich";

// The stored word for a sex as people, other programs and older records
// write it: kMale for "M", "male", "Male", "Mann", "männlich", "Herr", …;
// kFemale for "F", "W", "female", "Female", "Frau", "weiblich", …, letter
// case and blanks around ignored; "" for the words that say it is not known
// ("U", "N", "Unspecified", "Nicht angegeben", …); any other text as it is.
std::string StoredGender(const std::string& text);
bool IsMale(const std::string& text);
bool IsFemale(const std::string& text);

// Whether the text is a date of the address book's form: "TT.MM.JJJJ" with
// a day that month has in that year, or "TT.MM." with a day the month can
// have (29.02. included).
bool IsValidDate(const std::string& text);

// The address book's form of a date as other programs write it:
// "1979-11-05" and "19791105" (with a time after them or not), "--06-24"
// and "--0624" without a year, "1.6.2001" and "1.6.", and with slashes
// month first, as American programs write it ("11/5/1979"; a first number
// above 12 is the day). Outlook's "0/0/00" and "0.0.00" (no date) give "".
// Nothing for a text that is none of these or no day of the calendar; the
// caller keeps such a text as it is.
std::optional<std::string> NormalizedDate(const std::string& text);

}  // namespace address
