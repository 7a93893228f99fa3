#pragma once
// The data file's table header and field headers, and the record layout that
// follows from the field headers.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "store/FieldTypes.h"

namespace store {

inline constexpr double kEngineVersion = 2.0;
inline constexpr int kTableHeaderSize = 56;
inline constexpr int kFieldHeaderSize = 32;
inline constexpr int kNameCapacity = 20;  // a ShortString[20]: length byte and 20 characters

// Where the table header's fields lie in its 56 bytes at offset 0 of the
// data file (docs/FILE_FORMAT.md); everything between them is zero.
struct TableHeaderAt {
    static constexpr int kLastAutoInc = 0x00;   // int32
    static constexpr int kKeyFieldName = 0x04;  // ShortString[20]
    static constexpr int kFieldCount = 0x1C;    // int32
    static constexpr int kRecordCount = 0x20;   // int32
    static constexpr int kVersion = 0x28;       // double
    static constexpr int kCompression = 0x31;   // byte, TCompressionLevel
    static constexpr int kEncrypted = 0x32;     // byte, 0 or 1
    static constexpr int kChangeStamp = 0x34;   // int32
};

// Where a field header's fields lie in its 32 bytes.
struct FieldHeaderAt {
    static constexpr int kName = 0x00;      // ShortString[20]
    static constexpr int kType = 0x15;      // byte, TFieldType
    static constexpr int kSize = 0x18;      // int32, stored width
    static constexpr int kRequired = 0x1C;  // byte, 0 or 1
};

// The trailer of a record image, from idOffset on: the ID, the null flags,
// the CRC text (ShortString[12]), padding up to at least 32 bytes.
inline constexpr int kIdSize = 4;
inline constexpr int kCrcTextSize = 13;
inline constexpr int kMinTrailer = 32;
// Versions at which the files changed. Below 1.24 a record keeps 8 bytes of
// null flags whatever its fields; below 1.249 index headers are the old
// fixed 112 bytes and ".bif" is the bare image; a 1.25 ".bif" holds a zlib
// stream in place of LZO.
inline constexpr double kVersionWideNullFlags = 1.24;
inline constexpr int kOldNullBytes = 8;
inline constexpr double kVersionPackedHeaders = 1.249;
inline constexpr double kVersionZlibBlobIndex = 1.25;
// Below 1.19 a table had no automatic indexes, and its records' null flags
// of BLOB fields were not kept (the BLOB headers say which values there
// are); below 1.251 BLOB values are zlib streams in every mode but none. A
// file below 2.0 (less the rounding of its double) is converted to 2.0 by
// its first writable open.
inline constexpr double kVersionAutomaticIndexes = 1.19;
inline constexpr double kConvertBelowVersion = kEngineVersion - 0.001;

struct TableHeaderType {
    int32_t lastAutoInc = 0;
    std::string keyFieldName = "id";
    int32_t fieldCount = 0;
    int32_t recordCount = 0;
    double version = kEngineVersion;
    uint8_t compression = 0;
    uint8_t encrypted = 0;
    int32_t changeStamp = 0;

    // IDs are int32 and never used twice: once the largest has been given,
    // no record can be added.
    bool IdsExhausted() const { return lastAutoInc == std::numeric_limits<int32_t>::max(); }
    // The ID the next record gets; 0, which no record has, when none is left.
    int32_t NextId() const { return IdsExhausted() ? 0 : lastAutoInc + 1; }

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
// Whether a field header read from a file can be one the engine wrote: a
// type that may stand there, with the stored width of that type.
bool IsSoundFieldHeader(const FieldHeaderType& header);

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
        return (image[idOffset + kIdSize + fieldIndex / 8] >> (fieldIndex % 8)) & 1;
    }
    void SetNull(uint8_t* image, int fieldIndex, bool isNull) const {
        uint8_t& b = image[idOffset + kIdSize + fieldIndex / 8];
        const uint8_t bit = static_cast<uint8_t>(1u << (fieldIndex % 8));
        b = isNull ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
    }
    // Every field's flag at once; the bits past the last field stay.
    void SetAllNull(uint8_t* image, int fieldCount, bool isNull) const {
        uint8_t* flags = image + idOffset + kIdSize;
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
