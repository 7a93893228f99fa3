#pragma once
// Windows-1252 text: the upper-case table the index comparison uses, and the
// conversions to and from UTF-8 at the edge of the engine.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace store {

// Upper-casing of the 256 byte values: a-z, à-þ except ÷, and š, œ, ž, ÿ.
const std::array<uint8_t, 256>& UpperTable();
std::string UpperCase1252(const std::string& text);
// For each upper-case value u, the byte values 1..255 that upper-case to u,
// ascending: the spellings of one letter without regard to case.
const std::array<std::vector<uint8_t>, 256>& SameUpperClasses();

// UTF-8 to Windows-1252; a character Windows-1252 lacks becomes "?".
std::string Utf8ToCp1252(const std::string& utf8);
std::string Cp1252ToUtf8(const std::string& text);
// Windows-1252 to and from 16-bit text.
std::u16string Cp1252ToUtf16(const std::string& text);
std::string Utf16ToCp1252(const std::u16string& text);
// UTF-16 and UTF-8, for wide-string fields, which can hold every character.
std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);

}  // namespace store
