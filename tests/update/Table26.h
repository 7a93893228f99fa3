#pragma once
// Group tables as release 2.6 of the address book wrote them, and the
// layouts the update is checked against, written out here as the file
// format gives them (names, types, sizes) rather than taken from the
// address schema or the update tool, which are what is under test: the 30
// text fields 2.6 had, in its order, and the 36 fields 3.0 added, in the
// order the update appends them. Each record's values are derived from its
// number, so a test can tell every value after a conversion; some fields
// stay NULL.
#include <string>
#include <vector>

#include "store/StoreTable.h"

namespace update_test {

// A text field (ftString) and its size in characters; its slot in a record
// is size + 1 bytes.
struct TextField {
    std::string name;
    int size;
};

// The 2.6 fields in their order, without the key.
const std::vector<TextField>& Layout26();
std::vector<std::string> Fields26();

// The fields 3.0 added: pnachname (40), pleer_01 to pleer_10, gleer_01 to
// gleer_10 and leer_01 to leer_15 (60 each), in this order.
const std::vector<TextField>& Added30();

// Creates table `stem` (a path without extension) with the 2.6 fields and
// the key ID, and `records` records.
void CreateGroup26(const std::string& stem, int records);

// The value record `number` (0-based) has in `field`; "" for NULL.
std::string Value26(const std::string& field, int number);

// The names of the table's fields in order, the key included.
std::vector<std::string> FieldNames(store::TStoreTable& table);

// The bytes of a file, to show that something was left as it was.
std::string FileBytes(const std::string& path);

}  // namespace update_test
