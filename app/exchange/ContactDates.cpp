/*
 * Converts dates between the address book's text form and the vCard forms, relying on
 * FieldValues.h to parse and validate them.
 */
#include "ContactDates.h"

#include "FieldValues.h"

namespace address {

std::string DateFromVCard(const std::string& value) { return NormalizedDate(value).value_or(value); }

std::optional<std::string> DateToVCard(const std::string& text, bool basic) {
    if (!IsValidDate(text)) return std::nullopt;
    const std::string day = text.substr(0, 2), month = text.substr(3, 2);
    // Valid texts are 6 or 10 bytes: "15.03." gives "--0315" or "--03-15", and "15.03.1970" gives
    // "19700315" or "1970-03-15".
    if (text.size() == 6) return basic ? "--" + month + day : "--" + month + "-" + day;
    const std::string year = text.substr(6, 4);
    return basic ? year + month + day : year + "-" + month + "-" + day;
}

}  // namespace address
