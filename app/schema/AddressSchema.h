#pragma once
// The record layout of every address group: 66 text fields and the key ID,
// and the 25 fields the address book's search looks through. Plain data, no
// windows: the address book, the update tool, tablectl and the benchmarks
// share it.
#include <array>
#include <string>
#include <vector>

#include "store/Definitions.h"

namespace address {

struct AddressField {
    const char* name;
    int size;  // characters; 0 for the key
};

// The 67 fields in table order; the last one is the auto-increment "ID".
const std::vector<AddressField>& AddressFields();

// Clears the definitions and adds the address schema (no field required).
void AddAddressFieldDefs(store::TFieldDefs& defs);

// The searched fields, in search order.
const std::array<const char*, 25>& SearchFields();

}  // namespace address
