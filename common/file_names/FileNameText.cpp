#include "FileNameText.h"

namespace address {
namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The length of the UTF-8 character at `i`, or 0 when the bytes there are
// none: a stray continuation byte, a sequence cut short, an overlong form,
// a surrogate or a code point beyond U+10FFFF.
size_t CharacterLength(const std::string& s, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    if (c < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    else if (c == 0xE0) length = 3, low = 0xA0;
    else if (c == 0xED) length = 3, high = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) length = 3;
    else if (c == 0xF0) length = 4, low = 0x90;
    else if (c == 0xF4) length = 4, high = 0x8F;
    else if (c >= 0xF1 && c <= 0xF3) length = 4;
    else return 0;
    if (i + length > s.size()) return 0;
    if (at(i + 1) < low || at(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return length;
}

void AppendEscape(std::string& out, unsigned char byte) {
    static const char* const hex = "0123456789ABCDEF";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 15];
}

bool EscapeAt(const std::string& s, size_t i) {
    return i + 3 < s.size() && s[i] == '\\' && s[i + 1] == 'x' && IsHex(s[i + 2]) && IsHex(s[i + 3]);
}

}  // namespace

std::string ShownFileName(const std::string& bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const size_t length = CharacterLength(bytes, i);
        if (length == 0 || c < 0x20 || c == 0x7F || EscapeAt(bytes, i)) {
            AppendEscape(shown, c);
            ++i;
            continue;
        }
        shown.append(bytes, i, length);
        i += length;
    }
    return shown;
}

std::string FileNameFromShown(const std::string& shown) {
    std::string bytes;
    bytes.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        if (EscapeAt(shown, i)) {
            bytes += static_cast<char>(HexValue(shown[i + 2]) * 16 + HexValue(shown[i + 3]));
            i += 3;
        } else {
            bytes += shown[i];
        }
    }
    return bytes;
}

}  // namespace address
