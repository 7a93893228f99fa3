#pragma once
// The "like" pattern of filter conditions: "%" matches any run of characters
// within one word (it does not reach past the next blank), "_" any one
// character; everything else must equal, or, ignoring case, differ by
// exactly 32 (the Windows-1252 letter pairs).
#include <cstddef>
#include <cstdint>
#include <string>

namespace store {

bool LikeMatch(const uint8_t* s, size_t sLen, const uint8_t* p, size_t pLen, bool ignoreCase);

// The same on 16-bit texts; characters compare with the locale's collator
// (at secondary strength when case is ignored).
bool LikeMatchWide(const char16_t* s, size_t sLen, const char16_t* p, size_t pLen, bool ignoreCase);

}  // namespace store
