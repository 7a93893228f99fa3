#pragma once
// Whether the index headers of an index file belong to the table they are
// opened with. A file of another table, or one whose headers were damaged
// into other valid-looking numbers, would give orders over the wrong fields
// or none at all (an index count of 0 shows an empty table); such headers are
// not refused but replaced: the table's automatic indexes, then the
// user-defined indexes of the file that still fit the table.
#include <vector>

#include "RecordCompare.h"
#include "store/FieldTypes.h"

namespace store {

class TableStore;

// Whether a field of this type can be an index field.
bool IsIndexableType(TFieldType type);

// The automatic index headers of the table, as creating it made them: "@" +
// key field name on the ID, then "@" + name for every field that is neither
// bytes nor BLOB, in field order; ascending and case-sensitive.
std::vector<IndexHeaderType> AutomaticIndexHeaders(const TableStore& store);

struct IndexHeaderMatch {
    bool matches = true;
    // The headers to use: the file's when they match, else the rebuilt list.
    std::vector<IndexHeaderType> headers;
};

// The file's headers match when they begin with the automatic ones exactly
// and every other one names fields of the table of an indexable type. The
// rebuilt list keeps those others whose names do not begin with "@" (names
// the automatic indexes take), each name once.
IndexHeaderMatch MatchIndexHeaders(std::vector<IndexHeaderType> fromFile, const TableStore& store);

}  // namespace store
