#pragma once
// A field definition as "create" takes it: NAME:TYPE[:SIZE][:required].
#include <string>

#include "store/FieldTypes.h"

namespace tablectl {

struct FieldSpec {
    std::string name;
    store::TFieldType type = store::TFieldType::ftUnknown;
    int size = 0;
    bool required = false;
};

// Throws UsageError naming the definition when it cannot be read: no name,
// an unknown type name, a size that is no number, an unknown attribute.
FieldSpec ParseFieldSpec(const std::string& text);

}  // namespace tablectl
