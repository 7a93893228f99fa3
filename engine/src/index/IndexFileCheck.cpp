// The index headers of a file against the table's fields: the automatic
// indexes in their places, the other indexes over fields the table has.
#include "IndexFileCheck.h"

#include <unordered_set>

#include "TableStore.h"
#include "store/Win1252.h"

namespace store {

// Only the listed string, number, boolean, currency, BCD, date and time types qualify; any other
// type, bytes and BLOB included, falls to the default and is refused.
bool IsIndexableType(TFieldType type) {
    switch (type) {
        case TFieldType::ftString: case TFieldType::ftSmallint: case TFieldType::ftInteger:
        case TFieldType::ftWord: case TFieldType::ftBoolean: case TFieldType::ftFloat:
        case TFieldType::ftCurrency: case TFieldType::ftBCD: case TFieldType::ftDate:
        case TFieldType::ftTime: case TFieldType::ftDateTime: case TFieldType::ftWideString:
        case TFieldType::ftLargeint: return true;
        default: return false;
    }
}

namespace {

// Cutting the name to kNameCapacity makes it equal to what a name stored as a ShortString of that
// capacity can read back as, which MatchIndexHeaders compares with Same; the one field is
// ascending and case-sensitive.
IndexHeaderType OneFieldHeader(const std::string& name, int32_t fieldNumber) {
    IndexHeaderType h;
    h.name = name.substr(0, kNameCapacity);
    h.fieldNumbers = {fieldNumber};
    h.ascending = {1};
    h.caseInsensitive = {0};
    return h;
}

bool Same(const IndexHeaderType& a, const IndexHeaderType& b) {
    return a.name == b.name && a.fieldNumbers == b.fieldNumbers && a.ascending == b.ascending &&
           a.caseInsensitive == b.caseInsensitive && a.allCaseInsensitive == b.allCaseInsensitive &&
           a.allDescending == b.allDescending;
}

// Field number -1 is the key field and always fits; any other must lie in [0, FieldCount) and be
// of an indexable type. A header with no field numbers fits.
bool FitsTheFields(const IndexHeaderType& h, const TableStore& store) {
    for (const int32_t n : h.fieldNumbers) {
        if (n == -1) continue;
        if (n < -1 || n >= store.FieldCount() || !IsIndexableType(store.Fields()[static_cast<size_t>(n)].type))
            return false;
    }
    return true;
}

}  // namespace

std::vector<IndexHeaderType> AutomaticIndexHeaders(const TableStore& store) {
    std::vector<IndexHeaderType> out;
    out.push_back(OneFieldHeader("@" + store.Header().keyFieldName, -1));
    for (size_t i = 0; i < store.Fields().size(); ++i) {
        const FieldHeaderType& field = store.Fields()[i];
        if (field.type != TFieldType::ftBytes && !IsBlobType(field.type))
            out.push_back(OneFieldHeader("@" + field.name, static_cast<int32_t>(i)));
    }
    return out;
}

// Example: a table with three storable fields has four automatic headers; a file with five matches
// only when its first four equal them in order and the fifth fits the fields under a name none of
// the four uses, compared upper-cased.
IndexHeaderMatch MatchIndexHeaders(std::vector<IndexHeaderType> fromFile, const TableStore& store) {
    IndexHeaderMatch match;
    std::vector<IndexHeaderType> automatic = AutomaticIndexHeaders(store);
    std::unordered_set<std::string> names;
    for (const auto& h : automatic) names.insert(UpperCase1252(h.name));
    match.matches = fromFile.size() >= automatic.size();
    for (size_t i = 0; match.matches && i < fromFile.size(); ++i)
        match.matches = i < automatic.size()
                            ? Same(fromFile[i], automatic[i])
                            : FitsTheFields(fromFile[i], store) && !names.contains(UpperCase1252(fromFile[i].name));
    if (match.matches) {
        match.headers = std::move(fromFile);
        return match;
    }
    // On a mismatch the automatic headers come first; the names set, already holding theirs, also
    // drops any later file header whose name repeats an earlier one.
    match.headers = std::move(automatic);
    for (auto& h : fromFile) {
        if (h.name.empty() || h.name[0] == '@' || !FitsTheFields(h, store)) continue;
        if (names.insert(UpperCase1252(h.name)).second) match.headers.push_back(std::move(h));
    }
    return match;
}

}  // namespace store
