#pragma once
// The text of an imported file as UTF-8, whatever the program that wrote it
// used: UTF-8 with or without a byte order mark, or Windows-1252 (older
// mail programs and spreadsheets write the system's code page).
#include <string>

namespace address {

bool IsUtf8(const std::string& bytes);
// UTF-8 text: a leading byte order mark dropped, bytes that are no UTF-8
// read as Windows-1252.
std::string DecodeInput(const std::string& bytes);
// One value whose bytes a vCard 2.1 CHARSET parameter names: UTF-8 for
// "UTF-8", Windows-1252 for the Latin-1 names and whatever is no UTF-8.
std::string DecodeCharset(const std::string& bytes, const std::string& charset);

}  // namespace address
