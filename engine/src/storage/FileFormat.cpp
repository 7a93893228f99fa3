#include "FileFormat.h"

#include <algorithm>
#include <cstring>

#include "ByteIO.h"

namespace store {

void TableHeaderType::Encode(uint8_t (&out)[kTableHeaderSize]) const {
    std::memset(out, 0, sizeof out);
    StoreLE<int32_t>(out + TableHeaderAt::kLastAutoInc, lastAutoInc);
    StoreShortString(out + TableHeaderAt::kKeyFieldName, kNameCapacity, keyFieldName);
    StoreLE<int32_t>(out + TableHeaderAt::kFieldCount, fieldCount);
    StoreLE<int32_t>(out + TableHeaderAt::kRecordCount, recordCount);
    StoreLE<double>(out + TableHeaderAt::kVersion, version);
    out[TableHeaderAt::kCompression] = compression;
    out[TableHeaderAt::kEncrypted] = encrypted;
    StoreLE<int32_t>(out + TableHeaderAt::kChangeStamp, changeStamp);
}

TableHeaderType TableHeaderType::Decode(const uint8_t (&in)[kTableHeaderSize]) {
    TableHeaderType h;
    h.lastAutoInc = LoadLE<int32_t>(in + TableHeaderAt::kLastAutoInc);
    h.keyFieldName = LoadShortString(in + TableHeaderAt::kKeyFieldName, kNameCapacity);
    h.fieldCount = LoadLE<int32_t>(in + TableHeaderAt::kFieldCount);
    h.recordCount = LoadLE<int32_t>(in + TableHeaderAt::kRecordCount);
    h.version = LoadLE<double>(in + TableHeaderAt::kVersion);
    h.compression = in[TableHeaderAt::kCompression];
    h.encrypted = in[TableHeaderAt::kEncrypted];
    h.changeStamp = LoadLE<int32_t>(in + TableHeaderAt::kChangeStamp);
    return h;
}

void EncodeFieldHeader(const FieldHeaderType& header, uint8_t (&out)[kFieldHeaderSize]) {
    std::memset(out, 0, sizeof out);
    StoreShortString(out + FieldHeaderAt::kName, kNameCapacity, header.name);
    out[FieldHeaderAt::kType] = static_cast<uint8_t>(header.type);
    StoreLE<int32_t>(out + FieldHeaderAt::kSize, header.size);
    out[FieldHeaderAt::kRequired] = header.required ? 1 : 0;
}

FieldHeaderType DecodeFieldHeader(const uint8_t (&in)[kFieldHeaderSize]) {
    FieldHeaderType h;
    h.name = LoadShortString(in + FieldHeaderAt::kName, kNameCapacity);
    h.type = static_cast<TFieldType>(in[FieldHeaderAt::kType]);
    h.size = LoadLE<int32_t>(in + FieldHeaderAt::kSize);
    h.required = in[FieldHeaderAt::kRequired] != 0;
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
    l.nullBytes = fileVersion < kVersionWideNullFlags ? kOldNullBytes : (fieldCount + 7) / 8;
    l.trailer = std::max(kIdSize + l.nullBytes + kCrcTextSize, kMinTrailer);
    l.recordLength = l.idOffset + l.trailer;
    l.dataOffset = kTableHeaderSize + static_cast<int64_t>(kFieldHeaderSize) * fieldCount;
    return l;
}

int32_t RecordLayout::Id(const uint8_t* image) const { return LoadLE<int32_t>(image + idOffset); }
void RecordLayout::SetId(uint8_t* image, int32_t id) const { StoreLE<int32_t>(image + idOffset, id); }

bool IsSoundFieldHeader(const FieldHeaderType& h) {
    if (!IsStorableType(h.type) || h.size < 0 || h.size >= 65536) return false;
    switch (h.type) {
        case TFieldType::ftString:
        case TFieldType::ftWideString: return h.size >= 1;
        case TFieldType::ftBytes: return true;
        default: return h.size == StoredWidth(h.type, 0);
    }
}

void RecordLayout::InitImage(uint8_t* image, int fieldCount) const {
    std::memset(image, 0, static_cast<size_t>(recordLength));
    SetAllNull(image, fieldCount, true);
}

}  // namespace store
