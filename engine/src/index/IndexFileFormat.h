#pragma once
// The index file (stem.idx): a 16-byte head (the table's change stamp when it
// was written, the number of indexes, the version), one header per index,
// then, for a table with records, every index's order as int32 physRecNo.
// docs/FILE_FORMAT.md draws it byte by byte.
#include <cstddef>
#include <cstdint>

namespace store {

struct IndexFileAt {
    static constexpr size_t kChangeStamp = 0;  // int32
    static constexpr size_t kIndexCount = 4;   // int32
    static constexpr size_t kVersion = 8;      // double
    static constexpr size_t kHeaders = 16;     // the first index header
};

// An index header of the current form: the name as ShortString[20], the
// field count k (int32), k field numbers (int32, -1 the key field), the
// ascending flags and the case flags ((k + 7) / 8 bytes each, bit f for
// field f), then the "all case-insensitive" and "all descending" bytes.
inline constexpr size_t kIndexNameSize = 21;
inline constexpr size_t kIndexFieldCountSize = 4;
inline constexpr size_t kIndexFieldNumberSize = 4;
inline constexpr size_t kIndexAllFlagsSize = 2;
// The smallest header (one field): a bound on the header count a file of a
// given size can hold.
inline constexpr size_t kMinIndexHeaderSize =
    kIndexNameSize + kIndexFieldCountSize + kIndexFieldNumberSize + 2 * 1 + kIndexAllFlagsSize;  // 33
// At most this many fields in an index of the current form (a damaged count
// above it is refused before anything is allocated for it).
inline constexpr int32_t kMaxIndexFields = 4096;

// The older fixed header of files below version 1.249, after its name: a
// field count byte, 64 field number bytes (above 63 the key field), 8 bytes
// of ascending flags, 8 of case flags, the two "all" bytes, 8 ignored bytes.
struct OldIndexHeaderAt {
    static constexpr size_t kFieldCount = 0;
    static constexpr size_t kFieldNumbers = 1;
    static constexpr size_t kAscending = 65;
    static constexpr size_t kCaseInsensitive = 73;
    static constexpr size_t kAllCaseInsensitive = 81;
    static constexpr size_t kAllDescending = 82;
    static constexpr size_t kSize = 91;  // 112 with the name
};
inline constexpr int kOldMaxIndexFields = 64;
inline constexpr int kOldKeyFieldAbove = 63;

// One entry of an order: a physRecNo.
inline constexpr size_t kOrderEntrySize = 4;

}  // namespace store
