/*
 * Handles the line syntax of vCard. ParseVCardLines splits text into physical lines and joins
 * folded lines and quoted-printable soft breaks into logical ones. ParseLine then cuts each
 * logical line at its value colon into group, upper-cased name, parameters and value, decoding
 * quoted-printable values through DecodeCharset. SplitValue and Unescape undo a value's backslash
 * escapes. Escape, Fold and QuotedPrintable produce escapes, folds and encodings for output,
 * keeping lines to 75 bytes.
 */
#include "VCardSyntax.h"

#include "TextInput.h"

namespace address {
namespace {

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

bool IsQuotedPrintable(const std::string& line, size_t colon) {
    // The whole name-and-parameters part is searched, so both "NOTE;ENCODING=QUOTED-PRINTABLE" and
    // "NOTE;QUOTED-PRINTABLE" count.
    return Upper(line.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
}

// The colon that ends name and parameters; a colon inside a quoted
// parameter value does not.
size_t ValueColon(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // Each double quote toggles, so in `X;LABEL="a:b":v` the colon found is the one after the
        // closing quote.
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return i;
    }
    return std::string::npos;
}

std::vector<std::string> SplitOutsideQuotes(const std::string& text, char separator) {
    // Starts with one empty part, so empty text gives one empty part and "a,,b" gives three; quote
    // characters stay in the parts.
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == separator && !quoted)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::string Unquote(const std::string& text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2) : text;
}

void AddParam(VCardProperty& property, const std::string& text) {
    const size_t eq = text.find('=');
    // Without "=" the parameter is a bare 2.1 value such as "WORK" or "QUOTED-PRINTABLE".
    std::string name = eq == std::string::npos ? "" : Upper(text.substr(0, eq));
    const std::string values = eq == std::string::npos ? text : text.substr(eq + 1);
    if (name.empty()) {
        const std::string bare = Upper(values);
        // Bare encoding words go to ENCODING and every other bare word to TYPE. TYPE values are
        // lowered below so HasType can compare lower-case names, and other parameters are split
        // only at commas outside quotes.
        name = bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT" ? "ENCODING" : "TYPE";
    }
    // TYPE="work,voice" (4.0) lists its values inside the quotes.
    for (const std::string& quoted : SplitOutsideQuotes(values, ','))
        for (const std::string& value : SplitOutsideQuotes(Unquote(quoted), name == "TYPE" ? ',' : '\0'))
            property.params[name].push_back(name == "TYPE" ? Lower(value) : value);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string DecodeQuotedPrintable(const std::string& text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // "=C3=A9" becomes the bytes C3 A9; an "=" without two hex digits after it is kept as it
        // stands.
        if (text[i] == '=' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else if (text[i] == '=' && i + 1 == text.size()) {
            // A soft line break left at the end.
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

VCardProperty ParseLine(const std::string& line, size_t colon) {
    VCardProperty property;
    const std::vector<std::string> head = SplitOutsideQuotes(line.substr(0, colon), ';');
    // "item1.TEL" gives group "item1" and name "TEL"; the group keeps its case.
    const size_t dot = head[0].find('.');
    property.name = Upper(dot == std::string::npos ? head[0] : head[0].substr(dot + 1));
    if (dot != std::string::npos) property.group = head[0].substr(0, dot);
    for (size_t i = 1; i < head.size(); ++i) AddParam(property, head[i]);
    property.value = line.substr(colon + 1);
    // With no CHARSET parameter, DecodeCharset keeps decoded bytes that are valid UTF-8 and reads
    // the rest as Windows-1252.
    if (Upper(property.Param("ENCODING")) == "QUOTED-PRINTABLE")
        property.value = DecodeCharset(DecodeQuotedPrintable(property.value), property.Param("CHARSET"));
    return property;
}

std::vector<std::string> PhysicalLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Text ending in "\n" adds no empty last line; a "\r" is dropped only right before "\n".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.push_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

bool VCardProperty::HasType(const std::string& lowerType) const {
    const auto it = params.find("TYPE");
    // TYPE values were lowered when parsed, so callers pass lower-case types.
    if (it == params.end()) return false;
    for (const auto& type : it->second)
        if (type == lowerType) return true;
    return false;
}

std::string VCardProperty::Param(const std::string& name) const {
    const auto it = params.find(name);
    // Only the first value of a parameter is returned.
    return it == params.end() || it->second.empty() ? "" : it->second.front();
}

bool VCardProperty::Binary() const {
    const std::string encoding = Upper(Param("ENCODING"));
    // "B" is the 3.0 and 4.0 spelling, "BASE64" the 2.1 one.
    return encoding == "B" || encoding == "BASE64";
}

std::vector<VCardProperty> ParseVCardLines(const std::string& text) {
    std::vector<VCardProperty> properties;
    std::string logical;
    auto finish = [&] {
        const size_t colon = ValueColon(logical);
        // Logical lines with no colon, or one at the very start, are dropped.
        if (colon != std::string::npos && colon > 0) properties.push_back(ParseLine(logical, colon));
        logical.clear();
    };
    for (const std::string& line : PhysicalLines(text)) {
        // A space or tab at the start continues the previous logical line; with nothing before it,
        // the line starts a new one as it stands.
        const bool folded = !line.empty() && (line[0] == ' ' || line[0] == '\t') && !logical.empty();
        const size_t colon = ValueColon(logical);
        // A QUOTED-PRINTABLE value that ends in "=" goes on in the next
        // line as it stands: a space there is part of the value.
        const bool softBreak = !logical.empty() && logical.back() == '=' && colon != std::string::npos &&
                               IsQuotedPrintable(logical, colon);
        // Checked before folding, so the space is kept: "NOTE;QUOTED-PRINTABLE:ab=" followed by "
        // cd" gives "ab cd".
        if (softBreak) {
            logical.pop_back();
            logical += line;
        } else if (folded) {
            logical += line.substr(1);
        } else {
            finish();
            logical = line;
        }
    }
    finish();
    return properties;
}

std::vector<std::string> SplitValue(const std::string& value, char separator) {
    std::vector<std::string> parts;
    std::string raw;
    for (size_t i = 0; i < value.size(); ++i) {
        // Escaped pairs are kept raw, so "a\;b" split at ";" stays one part and is unescaped
        // afterwards to "a;b".
        if (value[i] == '\\' && i + 1 < value.size()) {
            raw += value[i];
            raw += value[++i];
        } else if (value[i] == separator) {
            parts.push_back(Unescape(raw));
            raw.clear();
        } else {
            raw += value[i];
        }
    }
    // The last part is always pushed, so "a;" gives "a" and "", and an empty value gives one empty
    // part.
    parts.push_back(Unescape(raw));
    return parts;
}

std::string Unescape(const std::string& value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char next = value[i + 1];
        if (next == 'n' || next == 'N') {
            text += '\n';
        } else if (next == ',' || next == ';' || next == '\\' || next == ':') {
            text += next;
        } else {
            // An unknown escape keeps its backslash, and the next character is read on its own, so
            // "\t" stays "\t".
            text += '\\';
            continue;
        }
        ++i;
    }
    // Line breaks are kept as the address book's memo fields keep them.
    std::string lf;
    // "a\r\nb" becomes "a\nb"; a lone "\r" stays.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    return lf;
}

std::string Escape(const std::string& text) {
    std::string escaped;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Colons are not escaped on output, though Unescape accepts "\:".
        if (c == '\\' || c == ',' || c == ';') escaped += '\\';
        // A line break is one, however the text spelt it.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        // A lone CR or LF each becomes "\n", and for CRLF the CR is skipped above, so the pair
        // gives one "\n".
        if (c == '\n' || c == '\r') {
            escaped += "\\n";
            continue;
        }
        escaped += c;
    }
    return escaped;
}

std::string Fold(const std::string& line) {
    std::string folded;
    size_t width = 0;
    for (size_t i = 0; i < line.size();) {
        size_t length = 1;
        const auto c = static_cast<unsigned char>(line[i]);
        // Lengths follow the UTF-8 lead byte, so a fold never splits a character; widths count
        // bytes, not characters.
        if (c >= 0xF0) length = 4; else if (c >= 0xE0) length = 3; else if (c >= 0xC0) length = 2;
        if (width + length > 75) {
            folded += "\r\n ";
            // The continuation line's leading space counts toward its 75 bytes.
            width = 1;
        }
        folded.append(line, i, length);
        width += length;
        i += length;
    }
    return folded + "\r\n";
}

std::string QuotedPrintable(const std::string& text, size_t used) {
    static const char* const hex = "0123456789ABCDEF";
    std::string encoded;
    // `used` counts the bytes already on the line before the value, such as the name and
    // parameters.
    size_t width = used;
    auto put = [&](const std::string& piece) {
        // An encoded triple is placed as one piece, so a soft break never splits "=C3"; a line
        // holds up to 75 bytes before its "=".
        if (width + piece.size() > 75) {
            encoded += "=\r\n";
            width = 0;
        }
        encoded += piece;
        width += piece.size();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto c = static_cast<unsigned char>(ch);
        // The CR of a CRLF is skipped and every LF becomes "=0D=0A", so each line break comes out
        // as CRLF.
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (ch == '\n') {
            put("=0D");
            put("=0A");
        } else if (c < 0x20 || c >= 0x7F || ch == '=') {
            put(std::string{'=', hex[c >> 4], hex[c & 15]});
        } else {
            put(std::string(1, ch));
        }
    }
    // A space at the end of a line would be lost by readers that trim.
    if (!encoded.empty() && (encoded.back() == ' ' || encoded.back() == '\t')) {
        const char last = encoded.back();
        encoded.pop_back();
        encoded += last == ' ' ? "=20" : "=09";
    }
    return encoded;
}

}  // namespace address
