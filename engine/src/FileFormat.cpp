/*
 * Converts the table header and each field header to and from fixed byte blocks at fixed
 * little-endian offsets, tells which field types may be stored and how wide they are, and derives
 * the record layout from the field headers. In a record image the fields lie back to back,
 * followed by a 4-byte id and then the null flags, padded so the part after the fields is at least
 * 32 bytes. Records start after the table header and one field header per field.
 */
#include "FileFormat.h"

#include <cstring>

#include "ByteIO.h"

namespace store {

void TableHeaderType::Encode(uint8_t (&out)[kTableHeaderSize]) const {
    // Zeroing first leaves every byte between the written fields at zero.
    std::memset(out, 0, sizeof out);
    StoreLE<int32_t>(out + 0x00, lastAutoInc);
    StoreShortString(out + 0x04, kNameCapacity, keyFieldName);
    StoreLE<int32_t>(out + 0x1C, fieldCount);
    StoreLE<int32_t>(out + 0x20, recordCount);
    StoreLE<double>(out + 0x28, version);
    out[0x31] = compression;
    out[0x32] = encrypted;
    StoreLE<int32_t>(out + 0x34, changeStamp);
}

// Reads the same offsets that Encode writes.
TableHeaderType TableHeaderType::Decode(const uint8_t (&in)[kTableHeaderSize]) {
    TableHeaderType h;
    h.lastAutoInc = LoadLE<int32_t>(in + 0x00);
    h.keyFieldName = LoadShortString(in + 0x04, kNameCapacity);
    h.fieldCount = LoadLE<int32_t>(in + 0x1C);
    h.recordCount = LoadLE<int32_t>(in + 0x20);
    h.version = LoadLE<double>(in + 0x28);
    h.compression = in[0x31];
    h.encrypted = in[0x32];
    h.changeStamp = LoadLE<int32_t>(in + 0x34);
    return h;
}

void EncodeFieldHeader(const FieldHeaderType& header, uint8_t (&out)[kFieldHeaderSize]) {
    std::memset(out, 0, sizeof out);
    StoreShortString(out, kNameCapacity, header.name);
    out[0x15] = static_cast<uint8_t>(header.type);
    StoreLE<int32_t>(out + 0x18, header.size);
    out[0x1C] = header.required ? 1 : 0;
}

FieldHeaderType DecodeFieldHeader(const uint8_t (&in)[kFieldHeaderSize]) {
    FieldHeaderType h;
    h.name = LoadShortString(in, kNameCapacity);
    // The byte is cast as it is; IsStorableType is what tells whether it names a storable type.
    h.type = static_cast<TFieldType>(in[0x15]);
    h.size = LoadLE<int32_t>(in + 0x18);
    h.required = in[0x1C] != 0;
    return h;
}

bool IsStorableType(TFieldType type) {
    switch (type) {
        case TFieldType::ftString: case TFieldType::ftSmallint: case TFieldType::ftInteger:
        case TFieldType::ftWord: case TFieldType::ftBoolean: case TFieldType::ftFloat:
        case TFieldType::ftCurrency: case TFieldType::ftBCD: case TFieldType::ftDate:
        case TFieldType::ftTime: case TFieldType::ftDateTime: case TFieldType::ftBytes:
        case TFieldType::ftBlob: case TFieldType::ftMemo: case TFieldType::ftGraphic:
        case TFieldType::ftFmtMemo: case TFieldType::ftWideString: case TFieldType::ftLargeint:
            return true;
        default:
            return false;
    }
}

// For example, ftString of size 20 takes 21 bytes and ftWideString of size 20 takes 42, while
// ftBlob, ftMemo, ftGraphic and ftFmtMemo take no bytes in the record image.
int StoredWidth(TFieldType type, int declaredSize) {
    switch (type) {
        case TFieldType::ftString: return declaredSize + 1;
        case TFieldType::ftWideString: return 2 * declaredSize + 2;
        case TFieldType::ftBytes: return declaredSize;
        case TFieldType::ftSmallint: case TFieldType::ftWord: case TFieldType::ftBoolean: return 2;
        case TFieldType::ftInteger: return 4;
        case TFieldType::ftFloat: case TFieldType::ftCurrency: case TFieldType::ftDate:
        case TFieldType::ftTime: case TFieldType::ftDateTime: case TFieldType::ftLargeint: return 8;
        case TFieldType::ftBCD: return 34;
        case TFieldType::ftBlob: case TFieldType::ftMemo: case TFieldType::ftGraphic:
        case TFieldType::ftFmtMemo: return 0;
        default: return -1;
    }
}

RecordLayout RecordLayout::Compute(const std::vector<FieldHeaderType>& headers, double fileVersion) {
    RecordLayout l;
    int64_t offset = 0;
    for (const auto& h : headers) {
        l.slots.push_back({static_cast<int>(offset), h.size});
        offset += h.size;
        if (IsBlobType(h.type)) ++l.blobFieldCount;
    }
    l.idOffset = static_cast<int>(offset);
    const int fieldCount = static_cast<int>(headers.size());
    l.nullBytes = fileVersion < 1.24 ? 8 : (fieldCount + 7) / 8;
    l.trailer = l.nullBytes + 4 + 13;
    if (l.trailer < 32) l.trailer = 32;
    l.recordLength = l.idOffset + l.trailer;
    l.dataOffset = kTableHeaderSize + static_cast<int64_t>(kFieldHeaderSize) * fieldCount;
    return l;
}

int32_t RecordLayout::Id(const uint8_t* image) const { return LoadLE<int32_t>(image + idOffset); }
void RecordLayout::SetId(uint8_t* image, int32_t id) const { StoreLE<int32_t>(image + idOffset, id); }

// Because of the memset, flag bits past the last field stay zero, since SetAllNull only sets the
// first fieldCount bits.
void RecordLayout::InitImage(uint8_t* image, int fieldCount) const {
    std::memset(image, 0, static_cast<size_t>(recordLength));
    SetAllNull(image, fieldCount, true);
}

}  // namespace store
