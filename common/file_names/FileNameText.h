#pragma once
// File names are bytes on Linux and UTF-8 by convention. Every program here
// (the address book, the update tool, tablectl) names a group table by the
// UTF-8 bytes of its name, whatever code page the tables' text fields hold.
// A folder may still hold a name that is no UTF-8 (copied from an old
// Windows disk, made on a Latin-1 system): each byte that is not part of a
// UTF-8 character is shown as "\xHH", and the shown text turns back into
// the same bytes, so such a table is listed, chosen and opened like any
// other. Control characters are shown the same way, so that a name never
// breaks a list or a line. A backslash that would read as such an escape is
// shown as "\x5C" itself; every other name is shown as it is.
#include <string>

namespace address {

// The name as a UTF-8 text to show.
std::string ShownFileName(const std::string& bytes);

// The bytes a shown name stands for: every "\xHH" (two hexadecimal digits,
// either case) becomes that byte, everything else stays as it is.
std::string FileNameFromShown(const std::string& shown);

}  // namespace address
