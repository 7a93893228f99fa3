#pragma once
// Search conditions: a field, an operator and a value held in a record
// buffer at the field's place. Locate, Lookup, filters and master/detail
// links all search with them; TConditionSource is what the filter parser
// needs of a table to parse and evaluate them.
#include <cstdint>
#include <string>
#include <vector>

namespace store {

// Operator codes of a search condition.
enum TSearchOperator : uint8_t {
    soEqual = 0,
    soNotEqual = 1,
    soLessEqual = 2,
    soGreaterEqual = 3,
    soLess = 4,
    soGreater = 5,
    soLike = 6,
    soNotLike = 7,
    soIsNull = 8,
    soIsNotNull = 9,
};

// One search condition.
struct TSearchOperation {
    uint8_t kind = 0;
    int32_t fieldNumber = 0;  // 0-based stored field, -1 the key field
    std::string fieldName;
    uint8_t op = soEqual;
    bool partial = false;
    std::vector<uint8_t> valueBuffer;
    // The whole search text of a string condition; compared in full when it
    // is longer than the field's slot.
    std::string text;
};
using TSearchOperations = std::vector<TSearchOperation>;
using aInteger = std::vector<int32_t>;

// Search flag bit 0: compare texts without regard to case.
inline constexpr uint8_t sfCaseInsensitive = 1;

// What GetMatchedRecordsArray collects of the records that meet a condition.
enum class TMatchScope : uint8_t {
    AllMatches,   // every matching physRecNo, in the field's index order
    CountOnly,    // only their number (hits stays empty)
    FirstMatch,   // the first match in index order, then stop
};

// The table as the filter parser sees it: field names, conditions made from
// the expression's texts, and each condition's verdict over all records or
// one record image. The table answers from its indexes; the parser only
// combines verdicts.
class TConditionSource {
public:
    virtual ~TConditionSource() = default;

    // Raises the table's "field not found" error for a name that is no
    // field's name.
    virtual void CheckConditionField(const std::string& fieldName) = 0;
    virtual TSearchOperation MakeCondition(const std::string& fieldName, uint8_t op, bool partial,
                                           const std::string& text) = 0;
    // The number of records; verdicts are indexed by physRecNo below it.
    virtual int32_t ConditionRecordCount() = 0;
    // verdicts[physRecNo] = 1 for every record that meets the condition.
    virtual void MatchAllRecords(const TSearchOperation& condition, uint8_t flags,
                                 std::vector<uint8_t>& verdicts) = 0;
    virtual bool IsRecordMatches(const TSearchOperation& condition, uint8_t flags, const uint8_t* recordImage) = 0;
};

}  // namespace store
