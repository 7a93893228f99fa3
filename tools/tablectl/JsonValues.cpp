#include "JsonValues.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "ValueCheck.h"
#include "store/Win1252.h"

namespace tablectl {
namespace {

using store::TFieldType;

// Day zero of the engine's date values (1899-12-30) counted from 1970-01-01.
constexpr int kDayZeroFromUnixEpoch = -25569;
constexpr double kMSecsPerDay = 86400000.0;

// The engine's date value: whole days since day zero, and the time of day as
// the fraction, counted away from day zero also for earlier dates.
std::string DateTimeText(double dateTime, TFieldType type) {
    const double whole = std::trunc(dateTime);
    long long ms = std::llround(std::fabs(dateTime - whole) * kMSecsPerDay);
    if (ms >= static_cast<long long>(kMSecsPerDay)) ms = static_cast<long long>(kMSecsPerDay) - 1;
    const long long secs = ms / 1000;
    char time[32];
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", secs / 3600, secs / 60 % 60, secs % 60);
    if (type == TFieldType::ftTime) return time;

    const std::chrono::year_month_day day{
        std::chrono::sys_days{std::chrono::days{static_cast<long long>(whole) + kDayZeroFromUnixEpoch}}};
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    if (type == TFieldType::ftDate) return date;
    return std::string(date) + " " + time;
}

bool IsIntegerType(TFieldType type) {
    switch (type) {
        case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftWord:
        case TFieldType::ftLargeint: case TFieldType::ftAutoInc: case TFieldType::ftBoolean:
            return true;
        default:
            return false;
    }
}

bool IsFloatType(TFieldType type) {
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency || type == TFieldType::ftBCD;
}

bool IsDateType(TFieldType type) {
    return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime;
}

// The dataset framework refuses a value that does not fit with its own German
// message; tablectl refuses it first in the words of its other input errors
// (field, value, type), so a shell user reads one language.
void CheckRange(const store::TField& field, int64_t value) {
    int64_t low = std::numeric_limits<int64_t>::min(), high = std::numeric_limits<int64_t>::max();
    switch (field.DataType()) {
        case TFieldType::ftSmallint: low = INT16_MIN; high = INT16_MAX; break;
        case TFieldType::ftWord: low = 0; high = UINT16_MAX; break;
        case TFieldType::ftInteger: case TFieldType::ftAutoInc: low = INT32_MIN; high = INT32_MAX; break;
        default: break;
    }
    if (value < low || value > high)
        throw std::runtime_error("field '" + field.FieldName() + "': " + std::to_string(value) + " is out of range for " +
                                 store::FieldTypeName(field.DataType()));
}

void SetIntegerFromJson(store::TField& field, const Json& value) {
    auto notInteger = [&]() {
        return std::runtime_error("field '" + field.FieldName() + "': " + value.dump() + " is not an integer");
    };
    int64_t number = 0;
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throw notInteger();
        number = static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
        number = value.get<int64_t>();
    } else {
        const double d = value.get<double>();
        // 2^63 itself is out of range; every double below it converts exactly.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            throw notInteger();
        number = static_cast<int64_t>(d);
    }
    CheckRange(field, number);
    field.SetAsInteger(number);
}

}  // namespace

store::TFormatSettings JsonDateFormats() {
    store::TFormatSettings formats;
    formats.DateSeparator = '-';
    formats.TimeSeparator = ':';
    formats.DateOrder = "YMD";
    return formats;
}

std::string EngineText(TFieldType type, const std::string& utf8) {
    std::string text = store::Utf8ToCp1252(utf8);
    // The engine reads every date value as a date with an optional time.
    if (type == TFieldType::ftTime && text.find('-') == std::string::npos) text = "1899-12-30 " + text;
    return text;
}

Json FieldToJson(const store::TField& field) {
    if (field.IsNull()) return nullptr;
    const TFieldType type = field.DataType();
    if (type == TFieldType::ftString) return store::Cp1252ToUtf8(field.AsString());
    if (type == TFieldType::ftWideString) return store::Utf16ToUtf8(field.AsWideString());
    if (type == TFieldType::ftBoolean) return field.AsBoolean();
    if (IsIntegerType(type)) return field.AsInteger();
    if (IsFloatType(type)) return field.AsFloat();
    if (IsDateType(type)) return DateTimeText(field.AsDateTime(), type);
    // Bytes as hexadecimal text; a BLOB value raises the engine's message.
    return store::Cp1252ToUtf8(field.AsString());
}

Json VariantToJson(const store::TVariant& value, TFieldType type) {
    if (value.IsNull() || value.IsEmpty()) return nullptr;
    if (value.VarType() == store::TVariant::varOleStr) return store::Utf16ToUtf8(value.AsWideString());
    if (value.VarType() == store::TVariant::varString) return store::Cp1252ToUtf8(value.AsString());
    if (type == TFieldType::ftBoolean || value.VarType() == store::TVariant::varBoolean) return value.AsBoolean();
    if (IsIntegerType(type)) return value.AsInteger();
    if (IsDateType(type)) return DateTimeText(value.AsDouble(), type);
    return value.AsDouble();
}

Json RecordToJson(const store::TDataSet& dataSet) {
    Json record = Json::object();
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const store::TField& field = dataSet.Fields(i);
        record[store::Cp1252ToUtf8(field.FieldName())] = FieldToJson(field);
    }
    return record;
}

namespace {

void StoreJson(store::TField& field, const Json& value) {
    const TFieldType type = field.DataType();
    switch (value.type()) {
        case Json::value_t::null:
            field.Clear();
            return;
        case Json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            // A record's slot ends a text at its first NUL: the rest would
            // be lost without a word, even with --lenient.
            if (text.find('\0') != std::string::npos && !store::IsBlobType(type))
                throw std::runtime_error("field '" + store::Cp1252ToUtf8(field.FieldName()) + "': " + value.dump() +
                                         " has a NUL character, which would end the text there");
            if (type == TFieldType::ftWideString) field.SetAsWideString(store::Utf8ToUtf16(text));
            else field.SetAsString(EngineText(type, text));
            return;
        }
        case Json::value_t::boolean:
            field.SetAsBoolean(value.get<bool>());
            return;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            if (IsIntegerType(type)) SetIntegerFromJson(field, value);
            // A number for a text field is stored as its JSON text, "." and all.
            else if (store::IsTextType(type)) field.SetAsString(value.dump());
            else field.SetAsFloat(value.get<double>());
            return;
        default:
            throw std::runtime_error("field '" + field.FieldName() + "': a JSON " + value.type_name() +
                                     " is no field value");
    }
}

}  // namespace

void SetFieldFromJson(store::TField& field, const Json& value, bool lenient) {
    StoreJson(field, value);
    if (lenient) return;
    const std::string reason = Unfaithful(field, value);
    if (!reason.empty())
        throw std::runtime_error("field '" + store::Cp1252ToUtf8(field.FieldName()) + "': " + value.dump() + " " +
                                 reason + " (--lenient stores " + FieldToJson(field).dump() + ")");
}

}  // namespace tablectl
