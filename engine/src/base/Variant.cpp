#include "store/Variant.h"

#include "store/Errors.h"

namespace store {

TVariant TVariant::Null() { TVariant v; v.type_ = varNull; return v; }
TVariant TVariant::Smallint(int16_t x) { TVariant v; v.type_ = varSmallint; v.int_ = x; v.double_ = x; return v; }
TVariant TVariant::Integer(int32_t x) { TVariant v; v.type_ = varInteger; v.int_ = x; v.double_ = x; return v; }
TVariant TVariant::Single(float x) { TVariant v; v.type_ = varSingle; v.double_ = x; return v; }
TVariant TVariant::Double(double x) { TVariant v; v.type_ = varDouble; v.double_ = x; return v; }
TVariant TVariant::Currency(double x) { TVariant v; v.type_ = varCurrency; v.double_ = x; return v; }
TVariant TVariant::Date(double x) { TVariant v; v.type_ = varDate; v.double_ = x; return v; }
TVariant TVariant::OleStr(std::u16string x) { TVariant v; v.type_ = varOleStr; v.wide_ = std::move(x); return v; }
TVariant TVariant::Boolean(bool x) { TVariant v; v.type_ = varBoolean; v.int_ = x ? 1 : 0; v.double_ = v.int_; return v; }
TVariant TVariant::Int64(int64_t x) { TVariant v; v.type_ = varInt64; v.int_ = x; v.double_ = static_cast<double>(x); return v; }
TVariant TVariant::String(std::string x) { TVariant v; v.type_ = varString; v.string_ = std::move(x); return v; }
TVariant TVariant::Array(std::vector<TVariant> items) {
    TVariant v;
    v.type_ = varArray;
    v.items_ = std::move(items);
    return v;
}

double TVariant::AsDouble() const {
    switch (type_) {
        case varSmallint: case varInteger: case varBoolean: case varInt64: return static_cast<double>(int_);
        case varSingle: case varDouble: case varCurrency: case varDate: return double_;
        default: throw EConvertError("Variant des Typs " + std::to_string(type_) + " kann nicht in eine Zahl umgewandelt werden");
    }
}

int64_t TVariant::AsInteger() const {
    switch (type_) {
        case varSmallint: case varInteger: case varBoolean: case varInt64: return int_;
        case varSingle: case varDouble: case varCurrency: case varDate: return static_cast<int64_t>(double_);
        default: throw EConvertError("Variant des Typs " + std::to_string(type_) + " kann nicht in eine Zahl umgewandelt werden");
    }
}

bool TVariant::AsBoolean() const { return AsInteger() != 0; }

bool TVariant::operator==(const TVariant& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case varEmpty: case varNull: return true;
        case varString: return string_ == o.string_;
        case varOleStr: return wide_ == o.wide_;
        case varArray: return items_ == o.items_;
        case varSmallint: case varInteger: case varBoolean: case varInt64: return int_ == o.int_;
        default: return double_ == o.double_;
    }
}

}  // namespace store
