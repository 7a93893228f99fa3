#include "ValueCheck.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "store/Win1252.h"

namespace tablectl {
namespace {

using store::TFieldType;

bool IsNumberType(TFieldType type) {
    switch (type) {
        case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftWord:
        case TFieldType::ftLargeint: case TFieldType::ftAutoInc: case TFieldType::ftFloat:
        case TFieldType::ftCurrency: case TFieldType::ftBCD:
            return true;
        default:
            return false;
    }
}

bool IsIntegerType(TFieldType type) {
    return IsNumberType(type) && type != TFieldType::ftFloat && type != TFieldType::ftCurrency &&
           type != TFieldType::ftBCD;
}

bool IsDateType(TFieldType type) {
    return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime;
}

// A date and time as written in JSON: "Y-M-D", "H:M[:S]" or both.
struct Moment {
    bool hasDate = false, hasTime = false;
    int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0;
};

std::optional<Moment> ReadMoment(const std::string& text) {
    Moment moment;
    size_t i = 0;
    auto spaces = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    auto number = [&](int& out) {
        const size_t start = i;
        long value = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - start < 9)
            value = value * 10 + (text[i++] - '0');
        out = static_cast<int>(value);
        return i > start;
    };
    auto separated = [&](char separator, int& out) {
        if (i >= text.size() || text[i] != separator) return false;
        ++i;
        return number(out);
    };
    spaces();
    if (text.find('-') != std::string::npos) {
        if (!number(moment.y) || !separated('-', moment.m) || !separated('-', moment.d)) return std::nullopt;
        moment.hasDate = true;
        spaces();
    }
    if (i < text.size()) {
        if (!number(moment.hh) || !separated(':', moment.mi)) return std::nullopt;
        if (i < text.size() && text[i] == ':' && !separated(':', moment.ss)) return std::nullopt;
        moment.hasTime = true;
        spaces();
    }
    if (i != text.size()) return std::nullopt;
    return moment;
}

bool SameDay(const Moment& a, const Moment& b) { return a.y == b.y && a.m == b.m && a.d == b.d; }
bool SameTime(const Moment& a, const Moment& b) { return a.hh == b.hh && a.mi == b.mi && a.ss == b.ss; }

std::string DateReason(TFieldType type, const std::string& given, const std::string& stored) {
    const auto in = ReadMoment(given), out = ReadMoment(stored);
    if (!in || !out) return "";  // a spelling the engine reads and this does not: left to the engine
    const Moment dayZero{true, false, 1899, 12, 30};
    if (type == TFieldType::ftDate && in->hasTime && !SameTime(*in, Moment{}))
        return "has a time of day, the field holds a date only";
    if (type == TFieldType::ftTime && in->hasDate && !SameDay(*in, dayZero))
        return "has a date, the field holds a time of day only";
    const bool sameDay = type == TFieldType::ftTime || SameDay(*in, *out);
    const bool sameTime = type == TFieldType::ftDate || SameTime(*in, *out);
    if (sameDay && sameTime) return "";
    return in->y < 100 && out->y != in->y ? "has a two-digit year, read as one of this century"
                                          : "is stored as another date or time";
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string TextReason(const store::TField& field, const std::string& given) {
    if (given.empty()) return "";  // NULL in every field, as the usage says
    const TFieldType type = field.DataType();
    if (type == TFieldType::ftString) {
        const std::string ansi = store::Utf8ToCp1252(given);
        if (store::Cp1252ToUtf8(ansi) != given) return "has characters Windows-1252 lacks";
        if (ansi.size() > static_cast<size_t>(field.Size()))
            return "is longer than the field's " + std::to_string(field.Size()) + " characters";
        return "";
    }
    if (type == TFieldType::ftWideString) {
        if (store::Utf8ToUtf16(given).size() > static_cast<size_t>(field.Size()))
            return "is longer than the field's " + std::to_string(field.Size()) + " characters";
        return "";
    }
    if (type == TFieldType::ftBytes) {
        const size_t bytes = given.size() / 2, size = static_cast<size_t>(field.Size());
        if (bytes > size) return "is longer than the field's " + std::to_string(size) + " bytes";
        if (bytes < size) return "is shorter than the field's " + std::to_string(size) + " bytes";
        return Lower(given) == field.AsString() ? "" : "is stored otherwise";
    }
    if (IsNumberType(type) || type == TFieldType::ftBoolean)
        return "is a text, the field holds " + std::string(type == TFieldType::ftBoolean ? "true or false" : "numbers");
    if (IsDateType(type) && !field.IsNull()) return DateReason(type, given, FieldToJson(field).get<std::string>());
    return "";
}

std::string NumberReason(const store::TField& field, const Json& value) {
    const TFieldType type = field.DataType();
    if (type == TFieldType::ftBoolean) return "is a number, the field holds true or false";
    if (store::IsTextType(type)) return "is a number, the field holds text";
    if (IsDateType(type)) return "is a number, the field holds a date or time as text";
    if (IsIntegerType(type)) return value.is_number_float() ? "is not written as an integer" : "";
    if (IsNumberType(type) && field.AsFloat() != value.get<double>())
        return "cannot be held exactly by a " + store::FieldTypeName(type) + " field";
    return "";
}

}  // namespace

std::string Unfaithful(const store::TField& field, const Json& value) {
    switch (value.type()) {
        case Json::value_t::string: return TextReason(field, value.get_ref<const std::string&>());
        case Json::value_t::boolean:
            return field.DataType() == TFieldType::ftBoolean ? "" : "is a boolean, the field is " +
                                                                        store::FieldTypeName(field.DataType());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return NumberReason(field, value);
        default:
            return "";
    }
}

}  // namespace tablectl
