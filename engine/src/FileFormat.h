#pragma once
// The data file's table header and field headers, and the record layout that
// follows from the field headers.
#include <cstdint>
#include <string>
#include <vector>

#include "store/StoreTable.h"

namespace store {

inline constexpr double kEngineVersion = 2.0;
inline constexpr int kTableHeaderSize = 56;
inline constexpr int kFieldHeaderSize = 32;
inline constexpr int kNameCapacity = 20;

struct TableHeaderType {
    int32_t lastAutoInc = 0;
    std::string keyFieldName = "id";
    int32_t fieldCount = 0;
    int32_t recordCount = 0;
    double version = kEngineVersion;
    uint8_t compression = 0;
    uint8_t encrypted = 0;
    int32_t changeStamp = 0;

    void Encode(uint8_t (&out)[kTableHeaderSize]) const;
    static TableHeaderType Decode(const uint8_t (&in)[kTableHeaderSize]);
};

void EncodeFieldHeader(const FieldHeaderType& header, uint8_t (&out)[kFieldHeaderSize]);
FieldHeaderType DecodeFieldHeader(const uint8_t (&in)[kFieldHeaderSize]);

// Stored width of a field in the record image, from its declared size;
// -1 when the type cannot stand in a field header.
int StoredWidth(TFieldType type, int declaredSize);
// Whether a type may stand in a field header.
bool IsStorableType(TFieldType type);

struct FieldSlot {
    int offset = 0;  // in the record image
    int width = 0;   // stored width
};

struct RecordLayout {
    std::vector<FieldSlot> slots;  // one per field header
    int idOffset = 0;
    int nullBytes = 0;
    int trailer = 0;
    int recordLength = 0;
    int64_t dataOffset = 0;
    int blobFieldCount = 0;

    // Computes the layout; field headers must carry stored widths.
    static RecordLayout Compute(const std::vector<FieldHeaderType>& headers, double fileVersion);

    bool IsNull(const uint8_t* image, int fieldIndex) const {
        return (image[idOffset + 4 + fieldIndex / 8] >> (fieldIndex % 8)) & 1;
    }
    void SetNull(uint8_t* image, int fieldIndex, bool isNull) const {
        uint8_t& b = image[idOffset + 4 + fieldIndex / 8];
        const uint8_t bit = static_cast<uint8_t>(1u << (fieldIndex % 8));
        b = isNull ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
    }
    // Every field's flag at once; the bits past the last field stay.
    void SetAllNull(uint8_t* image, int fieldCount, bool isNull) const {
        uint8_t* flags = image + idOffset + 4;
        const int whole = fieldCount / 8;
        for (int i = 0; i < whole; ++i) flags[i] = isNull ? 0xFF : 0x00;
        if (const int rest = fieldCount % 8) {
            const uint8_t bits = static_cast<uint8_t>((1u << rest) - 1);
            flags[whole] = isNull ? static_cast<uint8_t>(flags[whole] | bits) : static_cast<uint8_t>(flags[whole] & ~bits);
        }
    }
    int32_t Id(const uint8_t* image) const;
    void SetId(uint8_t* image, int32_t id) const;
    // A fresh image: all zero, every field NULL.
    void InitImage(uint8_t* image, int fieldCount) const;
};

}  // namespace store
