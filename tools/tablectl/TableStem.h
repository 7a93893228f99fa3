#pragma once
// STEM on the command line: a path whose last part is the table's name.
// File names are bytes, UTF-8 by convention, and the address book names its
// groups the same way, so the stem reaches the engine as it was typed; only
// the tables' texts are Windows-1252.
#include <string>

#include "store/StoreTable.h"

namespace tablectl {

// Sets the table's folder and name from STEM.
void SetStem(store::TStoreTable& table, const std::string& stem);
// The table's stem as a message shows it (bytes that are no UTF-8 escaped).
std::string ShownStem(const store::TStoreTable& table);

}  // namespace tablectl
