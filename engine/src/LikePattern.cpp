/*
 * Matches text against a LIKE pattern, where '%' stands for any run of characters and '_' for
 * exactly one. One matcher serves both 8-bit and 16-bit text, and only the character comparison
 * differs: byte values for 8-bit text, and a per-thread locale collator for 16-bit units.
 */
#include "LikePattern.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <memory>

namespace store {
namespace {

template <typename Char, typename Equal>
bool Match(const Char* s, size_t sLen, size_t si, const Char* p, size_t pLen, size_t pi, Equal&& equal) {
    // Each turn consumes one character of both the text and the pattern. A pattern whose last
    // character is a lone '%' matches whatever text remains, blanks included.
    for (;;) {
        if (pLen - pi == 1 && p[pi] == '%') return true;
        if (si == sLen) return pi == pLen;
        if (pi == pLen) return false;
        if (p[pi] == '%') {
            // Try the rest of the pattern here and at each following position,
            // up to and including the first blank.
            for (size_t k = si; k <= sLen; ++k) {
                if (Match(s, sLen, k, p, pLen, pi + 1, equal)) return true;
                if (k < sLen && s[k] == ' ') break;
            }
            return false;
        }
        if (p[pi] != '_' && !equal(s[si], p[pi])) return false;
        ++si;
        ++pi;
    }
}

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// Opened once per thread on first use. Secondary strength ignores case but still tells accents
// apart.
UCollator* CharCollator(bool ignoreCase) {
    static thread_local std::unique_ptr<UCollator, CollatorCloser> exact, noCase;
    auto& slot = ignoreCase ? noCase : exact;
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        const std::string locale = uloc_getDefault();
        const bool posix = locale.empty() || locale == "c" || locale.rfind("en_US_POSIX", 0) == 0;
        slot.reset(ucol_open(posix ? "" : locale.c_str(), &status));
        if (slot && ignoreCase) ucol_setStrength(slot.get(), UCOL_SECONDARY);
    }
    return slot.get();
}

}  // namespace

bool LikeMatch(const uint8_t* s, size_t sLen, const uint8_t* p, size_t pLen, bool ignoreCase) {
    return Match(s, sLen, 0, p, pLen, 0, [ignoreCase](uint8_t a, uint8_t b) {
        // When case is ignored, two bytes exactly 32 apart count as equal, which is the distance
        // between ASCII upper- and lower-case letters.
        return a == b || (ignoreCase && (a - b == 32 || b - a == 32));
    });
}

bool LikeMatchWide(const char16_t* s, size_t sLen, const char16_t* p, size_t pLen, bool ignoreCase) {
    UCollator* coll = CharCollator(ignoreCase);
    return Match(s, sLen, 0, p, pLen, 0, [coll](char16_t a, char16_t b) {
        if (a == b) return true;
        if (!coll) return false;
        const UChar x = a, y = b;
        return ucol_strcoll(coll, &x, 1, &y, 1) == UCOL_EQUAL;
    });
}

}  // namespace store
