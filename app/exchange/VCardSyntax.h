#pragma once
// The lines of a vCard file as the three versions write them: unfolding,
// the name, group and parameters of a property, QUOTED-PRINTABLE, the
// backslash escapes, and, for writing, folding at 75 octets. Knows nothing
// of the address fields.
#include <map>
#include <string>
#include <vector>

namespace address {

struct VCardProperty {
    std::string group;  // "item1" of "item1.TEL"; usually empty
    std::string name;   // upper case
    // Parameter names upper case; values as written, split at commas. The
    // bare parameters of 2.1 ("TEL;HOME;FAX") are TYPE values, except the
    // encodings, which are ENCODING values.
    std::map<std::string, std::vector<std::string>> params;
    std::string value;  // UTF-8, QUOTED-PRINTABLE and CHARSET undone, escapes kept

    bool HasType(const std::string& lowerType) const;
    std::string Param(const std::string& name) const;  // the first value, or ""
    bool Binary() const;                                // ENCODING=b or BASE64
};

// The logical lines of a text (already UTF-8), unfolded, each parsed; lines
// that are no property (empty, no colon) are left out.
std::vector<VCardProperty> ParseVCardLines(const std::string& text);

// A value split at the separator (";" for the parts of N and ADR, "," for
// lists), each part with its escapes undone. \n and \N are line breaks; an
// unknown escape keeps its backslash, as 2.1 files do not escape it.
std::vector<std::string> SplitValue(const std::string& value, char separator);
std::string Unescape(const std::string& value);

// Writing: a text with \ , ; and line breaks escaped.
std::string Escape(const std::string& text);
// One content line folded at 75 octets (never inside a UTF-8 character),
// each physical line ended by CRLF.
std::string Fold(const std::string& line);
// 2.1's QUOTED-PRINTABLE of UTF-8 bytes, line breaks as =0D=0A, with soft
// line breaks so that no line is longer than 76 octets after `used`
// octets of property name and parameters.
std::string QuotedPrintable(const std::string& text, size_t used);

}  // namespace address
