#include "store/FieldTypes.h"

#include <utility>

namespace store {
namespace {
const std::pair<TFieldType, const char*> kNames[] = {
    {TFieldType::ftString, "string"},     {TFieldType::ftSmallint, "smallint"},
    {TFieldType::ftInteger, "integer"},   {TFieldType::ftWord, "word"},
    {TFieldType::ftBoolean, "boolean"},   {TFieldType::ftFloat, "float"},
    {TFieldType::ftCurrency, "currency"}, {TFieldType::ftBCD, "bcd"},
    {TFieldType::ftDate, "date"},         {TFieldType::ftTime, "time"},
    {TFieldType::ftDateTime, "datetime"}, {TFieldType::ftBytes, "bytes"},
    {TFieldType::ftAutoInc, "autoinc"},   {TFieldType::ftBlob, "blob"},
    {TFieldType::ftMemo, "memo"},         {TFieldType::ftGraphic, "graphic"},
    {TFieldType::ftFmtMemo, "fmtmemo"},   {TFieldType::ftWideString, "widestring"},
    {TFieldType::ftLargeint, "largeint"},
};
}  // namespace

bool IsBlobType(TFieldType type) {
    return type == TFieldType::ftBlob || type == TFieldType::ftMemo || type == TFieldType::ftGraphic ||
           type == TFieldType::ftFmtMemo;
}

bool IsTextType(TFieldType type) { return type == TFieldType::ftString || type == TFieldType::ftWideString; }

std::string FieldTypeName(TFieldType type) {
    for (const auto& [t, name] : kNames)
        if (t == type) return name;
    return "type" + std::to_string(static_cast<int>(type));
}

bool FieldTypeFromName(const std::string& name, TFieldType& out) {
    for (const auto& [t, n] : kNames)
        if (name == n) {
            out = t;
            return true;
        }
    return false;
}

}  // namespace store
