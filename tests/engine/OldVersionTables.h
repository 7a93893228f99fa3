#pragma once
// Tables of the older file versions, written byte by byte from the layout
// rules of each version (not by the engine, and not as edited copies of a
// table the engine wrote), so that the conversion at open meets files as
// those versions laid them out. The writer calls nothing of the engine: its
// CRC text and its LZO1X streams are its own (held against known answers in
// convert_test.cpp), its zlib streams are zlib's, and what it cannot make
// itself, enciphered bytes and PPMd streams, comes from known answers. So a
// fault in the engine's codecs or cipher cannot slip into the files the
// conversion is tested with. What differs by version:
// - below 1.19 no automatic indexes, and the records' null flags of BLOB
//   fields not kept (written here opposite to the values, so that only the
//   BLOB headers can tell);
// - below 1.24 8 bytes of null flags in every record;
// - below 1.249 index headers of the fixed 112 bytes and a ".bif" that is
//   the bare image; within 0.001 of 1.25 a ".bif" of length + zlib stream;
//   else length + LZO1X-1 stream;
// - below 1.251 BLOB values as zlib streams in every mode but none.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/FieldTypes.h"

namespace old_tables {

struct OldField {
    std::string name;
    store::TFieldType type = store::TFieldType::ftString;
    int size = 0;  // declared size (texts, bytes)
    bool required = false;
};

struct OldRecord {
    int32_t id = 0;
    // One per field, nullopt for NULL: the text of a string field, an
    // integer or floating number in decimal, the bytes of a BLOB value. A
    // BLOB value stored as PPMd (version 1.251 on, mode default or max) can
    // only be "A", the one value whose stream is known here.
    std::vector<std::optional<std::string>> values;
};

struct OldIndex {
    std::string name;
    std::vector<int> fields;  // field numbers, -1 the key
    bool allDescending = false;
};

struct OldTable {
    double version = 1.5;
    std::string keyName = "id";
    std::vector<OldField> fields;
    std::vector<OldRecord> records;
    int32_t lastAutoInc = 0;
    int32_t changeStamp = 0;
    store::TCompressionLevel compression = store::TCompressionLevel::clNone;
    std::string password;  // enciphered when not empty
    // The cipher text of a buffer under `password`: each record's field
    // data and each BLOB value's stored bytes pass through it. The writer
    // has no cipher of its own, so an encrypted table needs the known
    // answers for exactly the buffers it holds.
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> encipher;
    int32_t blockSize = 512;
    // stem.idx: the automatic indexes (from 1.19 on), then these.
    bool indexFile = true;
    std::vector<OldIndex> indexes;
};

// Writes stem.dat, and stem.idx, stem.bif and stem.bdf where the table has
// them, as `table.version` lays them out.
void WriteOldTable(const std::string& stem, const OldTable& table);

// The null-flag bytes of a record of that version and field count.
int OldNullBytes(double version, int fieldCount);

// The writer's own codecs, for the tests that hold them against known
// answers: the CRC text (CRC-32 of zlib's polynomial, its four bytes
// little-endian, in Base64), and an LZO1X stream that holds the bytes as
// literals only, which is what LZO1X-1 writes for bytes it finds no match in.
std::string CrcText(const uint8_t* data, size_t size);
std::vector<uint8_t> LzoLiteralStream(const uint8_t* data, size_t size);

}  // namespace old_tables
