#pragma once
// Dates between the address book's texts ("TT.MM.JJJJ", as typed) and the
// forms vCard gives them: "1970-03-15" (3.0 and 2.1), "19700315" (4.0),
// with a time after them or without a year ("--0315"). Only a text that is
// a valid date of the address book's form is written as a vCard date, so
// that any other text comes back unchanged.
#include <optional>
#include <string>

namespace address {

// The address book's text for a vCard date (FieldValues.h reads the forms);
// a value that is no date comes back as it is.
std::string DateFromVCard(const std::string& value);
// The vCard date for a valid "TT.MM.JJJJ" or "TT.MM.", basic ("19700315")
// or extended ("1970-03-15"); nothing for any other text.
std::optional<std::string> DateToVCard(const std::string& text, bool basic);

}  // namespace address
