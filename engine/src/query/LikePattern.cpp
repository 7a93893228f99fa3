/*
 * Matches a text against a like pattern with one recursive walk shared by the byte and 16-bit
 * forms, which differ only in how two characters are judged equal.
 */
#include "LikePattern.h"

#include <unicode/ucol.h>

#include "Collation.h"

namespace store {
namespace {

template <typename Char, typename Equal>
bool Match(const Char* s, size_t sLen, size_t si, const Char* p, size_t pLen, size_t pi, Equal&& equal) {
    for (;;) {
        // A final "%" matches whatever is left, blanks included.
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

}  // namespace

bool LikeMatch(const uint8_t* s, size_t sLen, const uint8_t* p, size_t pLen, bool ignoreCase) {
    return Match(s, sLen, 0, p, pLen, 0, [ignoreCase](uint8_t a, uint8_t b) {
        return a == b || (ignoreCase && (a - b == 32 || b - a == 32));
    });
}

bool LikeMatchWide(const char16_t* s, size_t sLen, const char16_t* p, size_t pLen, bool ignoreCase) {
    UCollator* coll = LocaleCollator(ignoreCase);
    return Match(s, sLen, 0, p, pLen, 0, [coll](char16_t a, char16_t b) {
        if (a == b) return true;
        if (!coll) return false;
        const UChar x = a, y = b;
        // Each pair is a one-character collation compare, so characters the collator treats as
        // equal match.
        return ucol_strcoll(coll, &x, 1, &y, 1) == UCOL_EQUAL;
    });
}

}  // namespace store
