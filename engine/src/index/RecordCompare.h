#pragma once
// The index comparison of two record images under an index header: field by
// field, NULL before any value, each type in its natural order, texts
// byte-wise (or through the upper-case table), descending fields reversed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileFormat.h"

namespace store {

struct IndexHeaderType {
    std::string name;
    std::vector<int32_t> fieldNumbers;  // -1 = the key field (the ID)
    std::vector<uint8_t> ascending;     // one flag per index field
    std::vector<uint8_t> caseInsensitive;
    bool allCaseInsensitive = false;
    bool allDescending = false;
};

struct CompareSwitches {
    bool ignoreCase = false;
    bool partial = false;
    // A search key text that is longer than the field's slot; compared in
    // full in place of the text in B's slot. Empty when not needed.
    std::optional<std::string_view> longKey;
};

class RecordComparator {
public:
    RecordComparator(const std::vector<FieldHeaderType>& fields, const RecordLayout& layout);
    RecordComparator(const RecordComparator&) = delete;
    RecordComparator& operator=(const RecordComparator&) = delete;

    // < 0 when A sorts before B, 0 when equal, > 0 when after.
    int Compare(const uint8_t* a, const uint8_t* b, const IndexHeaderType& index,
                const CompareSwitches& switches = {}) const;
    // The same, with each record's ID and null flags read from its head
    // (see TableStore::Head) and only the values from the image: an index
    // search touches the image only for fields that are not NULL.
    int Compare(const uint8_t* a, const uint8_t* headA, const uint8_t* b, const uint8_t* headB, int headNullBytes,
                const IndexHeaderType& index, const CompareSwitches& switches = {}) const;
    // One stored field in ascending order (the comparison of a search).
    int CompareField(const uint8_t* a, const uint8_t* b, int fieldNo, bool ignoreCase,
                     const CompareSwitches& switches) const;

private:
    int CompareValues(const uint8_t* a, const uint8_t* b, int fieldNo, bool ignoreCase,
                      const CompareSwitches& switches) const;
    int CompareWide(const uint8_t* a, const uint8_t* b, int width, bool ignoreCase, bool partial) const;

    const std::vector<FieldHeaderType>& fields_;
    const RecordLayout& layout_;
};

}  // namespace store
