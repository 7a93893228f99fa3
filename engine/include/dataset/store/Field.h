#pragma once
// A field object: one column of the dataset, read and written through the
// dataset's record buffer in the field's native form.
#include <cstdint>
#include <string>
#include <vector>

#include "store/FieldTypes.h"
#include "store/Variant.h"

namespace store {

class TDataSet;

class TField {
public:
    TField(TDataSet& dataSet, std::string name, TFieldType type, int size, bool required,
           int fieldNo, TFieldKind kind);
    virtual ~TField() = default;
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet& DataSet() const { return *dataSet_; }
    const std::string& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    int Size() const { return size_; }
    bool Required() const { return required_; }
    int FieldNo() const { return fieldNo_; }
    TFieldKind FieldKind() const { return kind_; }
    bool Calculated() const { return kind_ != TFieldKind::fkData; }
    // Bytes of the native value (a string's Size + 1, a date's 8, ...).
    int DataSize() const;
    // Place of a calculated field's value in the calculated-field area.
    int Offset() const { return offset_; }
    void SetOffset(int offset) { offset_ = offset; }

    bool IsNull() const;
    void Clear();

    // Text: Windows-1252 bytes; numbers with "."; dates with the engine's
    // format settings. A BLOB field's text and bytes are its whole value, read
    // and written through the dataset's BLOB stream.
    std::string AsString() const;
    void SetAsString(const std::string& value);
    int64_t AsInteger() const;
    void SetAsInteger(int64_t value);
    double AsFloat() const;
    void SetAsFloat(double value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    double AsDateTime() const;  // days since 1899-12-30
    void SetAsDateTime(double value);
    std::u16string AsWideString() const;
    void SetAsWideString(const std::u16string& value);
    // Raw native bytes (ftBytes and every fixed type).
    std::vector<uint8_t> AsBytes() const;
    void SetAsBytes(const std::vector<uint8_t>& value);

    TVariant Value() const;
    void SetValue(const TVariant& value);

    // The native value; false when NULL.
    bool GetData(void* buffer) const;
    void SetData(const void* buffer);

private:
    // BLOB values are texts and bytes; other conversions are refused.
    void CheckNotBlob(const char* target) const;
    [[noreturn]] void ConversionError(const char* target) const;

    TDataSet* dataSet_;
    std::string name_;
    TFieldType type_;
    int size_;
    bool required_;
    int fieldNo_;
    TFieldKind kind_;
    int offset_ = 0;
};

}  // namespace store
