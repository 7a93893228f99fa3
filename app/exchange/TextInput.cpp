/*
 * Decides whether imported bytes are UTF-8 or Windows-1252 and returns UTF-8. IsUtf8 checks only
 * the lead and continuation byte structure. Both decoders fall back to converting from
 * Windows-1252 when that check fails, and DecodeCharset also converts whenever the charset names a
 * Latin-1 family encoding.
 */
#include "TextInput.h"

#include "store/Win1252.h"

namespace address {

bool IsUtf8(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The lead byte gives the count of continuation bytes: 110xxxxx one, 1110xxxx two,
        // 11110xxx three; a stray continuation byte or 0xF8 and above gives -1.
        int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // 0xC0 and 0xC1 could only encode an ASCII character in two bytes.
        if (follow < 0 || (follow == 1 && c < 0xC2)) return false;
        // A sequence running past the end fails, e.g. 0xC3 as the last byte.
        if (i + static_cast<size_t>(follow) >= bytes.size()) return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]) & 0xC0) != 0x80) return false;
        i += static_cast<size_t>(follow) + 1;
    }
    return true;
}

std::string DecodeInput(const std::string& bytes) {
    const bool bom = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const std::string body = bom ? bytes.substr(3) : bytes;
    // Pure ASCII passes the check and comes back unchanged.
    return IsUtf8(body) ? body : store::Cp1252ToUtf8(body);
}

std::string DecodeCharset(const std::string& bytes, const std::string& charset) {
    std::string upper;
    for (char c : charset) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    // Names are compared in upper case, so "latin1" and "Windows-1252" both match.
    const bool latin = upper == "ISO-8859-1" || upper == "ISO-8859-15" || upper == "WINDOWS-1252" ||
                       upper == "CP1252" || upper == "LATIN1";
    if (!latin && IsUtf8(bytes)) return bytes;
    return store::Cp1252ToUtf8(bytes);
}

}  // namespace address
