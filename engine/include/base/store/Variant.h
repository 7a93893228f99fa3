#pragma once
// A small variant for search values and results. The type numbers are those
// the messages quote ("Locate: Unsupported variant type 1" for Null).
#include <cstdint>
#include <string>
#include <vector>

namespace store {

class TVariant {
public:
    enum Type : int {
        varEmpty = 0,
        varNull = 1,
        varSmallint = 2,
        varInteger = 3,
        varSingle = 4,
        varDouble = 5,
        varCurrency = 6,
        varDate = 7,
        varOleStr = 8,
        varBoolean = 11,
        varInt64 = 20,
        varArray = 0x2000 | 12,  // an array of variants
        varString = 256,
    };

    TVariant() = default;
    static TVariant Null();
    static TVariant Smallint(int16_t v);
    static TVariant Integer(int32_t v);
    static TVariant Single(float v);
    static TVariant Double(double v);
    static TVariant Currency(double v);
    static TVariant Date(double dateTime);
    static TVariant OleStr(std::u16string v);
    static TVariant Boolean(bool v);
    static TVariant Int64(int64_t v);
    static TVariant String(std::string v);  // Windows-1252 bytes
    static TVariant Array(std::vector<TVariant> items);

    int VarType() const { return type_; }
    bool IsEmpty() const { return type_ == varEmpty; }
    bool IsNull() const { return type_ == varNull; }
    bool IsArray() const { return type_ == varArray; }

    double AsDouble() const;     // numbers, dates and booleans
    int64_t AsInteger() const;   // numbers and booleans
    bool AsBoolean() const;
    const std::string& AsString() const { return string_; }
    const std::u16string& AsWideString() const { return wide_; }
    const std::vector<TVariant>& Items() const { return items_; }

    bool operator==(const TVariant& other) const;

private:
    int type_ = varEmpty;
    int64_t int_ = 0;
    double double_ = 0;
    std::string string_;
    std::u16string wide_;
    std::vector<TVariant> items_;
};

}  // namespace store
