// Writes tables of the older file versions from their layout rules (see
// OldVersionTables.h): the table header, the field headers and the record
// images of stem.dat, the index headers of stem.idx, and the BLOB index and
// blocks of stem.bif and stem.bdf.
#include "OldVersionTables.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace old_tables {
namespace {

using store::TFieldType;

using Bytes = std::vector<uint8_t>;

// Copies the raw bytes of the value to offset at, first growing the buffer with zero bytes if it
// is too short. For example, an int32 put at offset 4 of an empty buffer leaves eight bytes, the
// first four of them zero.
template <typename T>
void Put(Bytes& out, size_t at, T value) {
    if (out.size() < at + sizeof value) out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);  // the test machines are little-endian
}

// Puts the value at the current end, so consecutive calls lay values out back to back.
template <typename T>
void Append(Bytes& out, T value) {
    Put(out, out.size(), value);
}

// Always takes capacity + 1 bytes: a length byte, then at most capacity characters, with longer
// text cut at capacity. With capacity 20, "Name" gives the byte 4, then the four characters, and
// leaves the other 16 bytes as they were (zero when the buffer had to grow).
void PutShortString(Bytes& out, size_t at, size_t capacity, const std::string& text) {
    if (out.size() < at + capacity + 1) out.resize(at + capacity + 1);
    const size_t n = std::min(text.size(), capacity);
    out[at] = static_cast<uint8_t>(n);
    std::memcpy(out.data() + at + 1, text.data(), n);
}

// Replaces any existing file; a stream error after the write becomes an exception, so a test
// cannot go on with a half-written table.
void Save(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

// The four types whose values are kept in stem.bif and stem.bdf rather than in the record image.
bool IsBlob(TFieldType type) {
    return type == TFieldType::ftBlob || type == TFieldType::ftMemo || type == TFieldType::ftGraphic ||
           type == TFieldType::ftFmtMemo;
}

// Bytes a field takes in a record: a string takes one more than its size, and a BLOB field takes
// none. Any type not listed throws, so the helper cannot write a table whose layout it does not
// know.
int Width(const OldField& f) {
    switch (f.type) {
        case TFieldType::ftString: return f.size + 1;
        case TFieldType::ftSmallint: case TFieldType::ftWord: case TFieldType::ftBoolean: return 2;
        case TFieldType::ftInteger: return 4;
        case TFieldType::ftFloat: case TFieldType::ftDateTime: case TFieldType::ftLargeint: return 8;
        default: return IsBlob(f.type) ? 0 : throw std::runtime_error("type not written by this helper");
    }
}

// compressBound gives the largest output zlib can produce; compress2 replaces length with the real
// size, which the resize then keeps.
Bytes ZlibStream(const std::string& value) {
    uLongf length = compressBound(static_cast<uLong>(value.size()));
    Bytes out(length);
    if (compress2(out.data(), &length, reinterpret_cast<const Bytef*>(value.data()), static_cast<uLong>(value.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib");
    out.resize(length);
    return out;
}

// Thirteen bytes: a length byte and room for 12 characters. CrcText gives 8 characters, so the
// length byte is 8 and the last four bytes stay zero.
Bytes CrcShortString(const uint8_t* data, size_t size) {
    Bytes text(13, 0);
    PutShortString(text, 0, 12, CrcText(data, size));
    return text;
}

// The cipher text comes from the table's own callback. It must keep the length, because it goes
// back into slots sized for the plain text.
Bytes Enciphered(const OldTable& t, const Bytes& plain) {
    if (!t.encipher) throw std::runtime_error("an encrypted old table needs the known cipher texts of its buffers");
    Bytes cipher = t.encipher(plain);
    if (cipher.size() != plain.size()) throw std::runtime_error("a cipher text is as long as its plain text");
    return cipher;
}

// The stored form of the one-byte value "A" in the PPMd modes: the chunk's
// length 10, the parameter word, and the stream the reference coder of PPMd
// variant G writes for "A" at order 5 / 20 MB and at order 16 / 50 MB alike
// (A5 2F 16 36 00 00, as the description of the PPMd reference vectors
// gives it).
Bytes PpmdStoredA(store::TCompressionLevel mode) {
    const bool max = mode == store::TCompressionLevel::clMax;
    const uint8_t wordLow = max ? 0x1F : 0x34, wordHigh = max ? 0x63 : 0x61;  // 0x631F or 0x6134
    // Fourteen bytes: the four-byte length, then the ten bytes that length counts, which are the
    // parameter word and the six stream bytes.
    return {0x0A, 0x00, 0x00, 0x00, wordLow, wordHigh, 0x00, 0x00, 0xA5, 0x2F, 0x16, 0x36, 0x00, 0x00};
}

// The stored form of a BLOB value in that version and mode.
Bytes StoredValue(const OldTable& t, const std::string& value) {
    const auto* data = reinterpret_cast<const uint8_t*>(value.data());
    Bytes stored;
    if (t.compression == store::TCompressionLevel::clNone) {
        stored.assign(data, data + value.size());
    } else if (t.version < 1.251) {
        stored = ZlibStream(value);
    } else if (t.compression == store::TCompressionLevel::clFastest) {
        stored = LzoLiteralStream(data, value.size());
    } else {
        if (value != "A") throw std::runtime_error("no known PPMd stream for a value other than \"A\"");
        stored = PpmdStoredA(t.compression);
    }
    return t.password.empty() ? stored : Enciphered(t, stored);
}

// The field offsets within a record, and idOffset, where the fields end: the 4-byte record id
// starts there, followed by the null flags and the 13-byte CRC.
struct Layout {
    std::vector<int> offsets;
    int idOffset = 0;
    int nullBytes = 0;
    int recordLength = 0;
};

Layout LayoutOf(const OldTable& t) {
    Layout l;
    for (const auto& f : t.fields) {
        l.offsets.push_back(l.idOffset);
        l.idOffset += Width(f);
    }
    l.nullBytes = OldNullBytes(t.version, static_cast<int>(t.fields.size()));
    // The part after the fields is at least 32 bytes. Below 1.24 that is 4 + 8 + 13 = 25, raised
    // to 32. From 1.24 on, 121 fields need 16 flag bytes, so the part is 4 + 16 + 13 = 33.
    l.recordLength = l.idOffset + std::max(4 + l.nullBytes + 13, 32);
    return l;
}

// Builds one record: the field values at their offsets, the null bits, and the id. With a
// password, the CRC of the plain field area is stored after the flags, and then only the field
// area is replaced by cipher text; the id and the flags stay plain.
Bytes RecordImage(const OldTable& t, const Layout& l, const OldRecord& r) {
    Bytes image(static_cast<size_t>(l.recordLength), 0);
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const OldField& f = t.fields[i];
        const auto& v = r.values[i];
        bool isNull = !v.has_value();
        // Below 1.19 the flags of BLOB fields were not kept: written here
        // opposite to the values.
        if (IsBlob(f.type) && t.version < 1.19) isNull = !isNull;
        // Flag i is bit i % 8 of byte i / 8 after the id. Field 9, for example, sets bit 1 of the
        // byte at idOffset + 5.
        if (isNull) image[static_cast<size_t>(l.idOffset + 4) + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
        // Null values and BLOB values leave their area zero; the BLOB values go to stem.bdf.
        if (!v || IsBlob(f.type)) continue;
        const size_t at = static_cast<size_t>(l.offsets[i]);
        switch (f.type) {
            case TFieldType::ftString: std::memcpy(image.data() + at, v->data(), v->size()); break;
            case TFieldType::ftSmallint: case TFieldType::ftWord: case TFieldType::ftBoolean:
                // The values are given as text; std::stoi and the calls after it throw on text
                // that is not a number.
                Put(image, at, static_cast<int16_t>(std::stoi(*v))); break;
            case TFieldType::ftInteger: Put(image, at, static_cast<int32_t>(std::stol(*v))); break;
            case TFieldType::ftLargeint: Put(image, at, static_cast<int64_t>(std::stoll(*v))); break;
            // Reached only by ftFloat and ftDateTime, the other types Width accepts; both are
            // stored as a double.
            default: Put(image, at, std::stod(*v)); break;
        }
    }
    Put(image, static_cast<size_t>(l.idOffset), r.id);
    if (!t.password.empty()) {
        // The CRC must be taken before enciphering, because the cipher text overwrites the bytes
        // it covers.
        const Bytes crc = CrcShortString(image.data(), static_cast<size_t>(l.idOffset));
        std::memcpy(image.data() + l.idOffset + 4 + l.nullBytes, crc.data(), crc.size());
        const Bytes cipher = Enciphered(t, Bytes(image.begin(), image.begin() + l.idOffset));
        std::copy(cipher.begin(), cipher.end(), image.begin());
    }
    return image;
}

// Lays out stem.dat as a 56-byte header, then one 32-byte header per field, then the records back
// to back. Three fields and two records of length L give 56 + 96 + 2L bytes.
void WriteDataFile(const std::string& stem, const OldTable& t) {
    const Layout l = LayoutOf(t);
    Bytes dat(56, 0);
    Put(dat, 0x00, t.lastAutoInc);
    PutShortString(dat, 0x04, 20, t.keyName);
    Put(dat, 0x1C, static_cast<int32_t>(t.fields.size()));
    Put(dat, 0x20, static_cast<int32_t>(t.records.size()));
    Put(dat, 0x28, t.version);
    dat[0x31] = static_cast<uint8_t>(t.compression);
    dat[0x32] = t.password.empty() ? 0 : 1;
    Put(dat, 0x34, t.changeStamp);
    // The name takes bytes 0 to 20 of each field header, the type byte is at 0x15, the width at
    // 0x18 and the required flag at 0x1C.
    for (const auto& f : t.fields) {
        const size_t at = dat.size();
        dat.resize(at + 32, 0);
        PutShortString(dat, at, 20, f.name);
        dat[at + 0x15] = static_cast<uint8_t>(f.type);
        Put(dat, at + 0x18, static_cast<int32_t>(Width(f)));
        dat[at + 0x1C] = f.required ? 1 : 0;
    }
    for (const auto& r : t.records) {
        const Bytes image = RecordImage(t, l, r);
        dat.insert(dat.end(), image.begin(), image.end());
    }
    Save(stem + ".dat", dat);
}

// The 112-byte header of files below 1.249, or the packed one.
void AppendIndexHeader(Bytes& idx, const OldTable& t, const OldIndex& index) {
    const size_t at = idx.size();
    PutShortString(idx, at, 20, index.name);
    const size_t k = index.fields.size();
    if (t.version < 1.249) {
        idx.resize(at + 112, 0);
        idx[at + 21] = static_cast<uint8_t>(k);
        for (size_t f = 0; f < k; ++f) {
            // The old form holds one byte per field, so the key's field number -1 is written as
            // 255.
            idx[at + 22 + f] = static_cast<uint8_t>(index.fields[f] < 0 ? 255 : index.fields[f]);
            idx[at + 86 + f / 8] |= static_cast<uint8_t>(1u << (f % 8));  // ascending
        }
        idx[at + 103] = index.allDescending ? 1 : 0;
        return;
    }
    Append(idx, static_cast<int32_t>(k));
    for (int f : index.fields) Append(idx, static_cast<int32_t>(f));
    const size_t flags = (k + 7) / 8;
    const size_t asc = idx.size();
    idx.resize(asc + 2 * flags + 2, 0);
    for (size_t f = 0; f < k; ++f) idx[asc + f / 8] |= static_cast<uint8_t>(1u << (f % 8));
    idx[asc + 2 * flags + 1] = index.allDescending ? 1 : 0;
}

// Headers only: without orders the open sorts every index itself.
void WriteIndexFile(const std::string& stem, const OldTable& t) {
    std::vector<OldIndex> all;
    if (t.version >= 1.19) {
        all.push_back({"@" + t.keyName, {-1}});
        for (size_t i = 0; i < t.fields.size(); ++i)
            if (!IsBlob(t.fields[i].type)) all.push_back({"@" + t.fields[i].name, {static_cast<int>(i)}});
    }
    all.insert(all.end(), t.indexes.begin(), t.indexes.end());
    Bytes idx;
    // The index file carries a change stamp one below the stamp in stem.dat.
    Append(idx, t.changeStamp - 1);
    Append(idx, static_cast<int32_t>(all.size()));
    Append(idx, t.version);
    for (const auto& index : all) AppendIndexHeader(idx, t, index);
    Save(stem + ".idx", idx);
}

// The BLOB index is a 24-byte header followed by one 32-byte slot for each row and BLOB field, in
// row order. The block list of each value (first block, count) is appended after all the slots.
void WriteBlobFiles(const std::string& stem, const OldTable& t) {
    std::vector<size_t> blobFields;
    for (size_t i = 0; i < t.fields.size(); ++i)
        if (IsBlob(t.fields[i].type)) blobFields.push_back(i);
    if (blobFields.empty()) return;
    const size_t rows = t.records.size(), perRow = blobFields.size();
    Bytes image(24 + rows * perRow * 32, 0);
    Put(image, 0, t.blockSize);
    Put(image, 4, int32_t{0});
    Put(image, 8, static_cast<int32_t>(perRow));
    Put(image, 12, static_cast<int32_t>(rows));
    Put(image, 16, t.version);
    Bytes bdf;
    for (size_t r = 0; r < rows; ++r)
        for (size_t b = 0; b < perRow; ++b) {
            const size_t at = 24 + (r * perRow + b) * 32;
            // Every slot, even an empty one, records the offset in the image where its block list
            // would begin, which is the current end of the image.
            Put(image, at + 4, static_cast<int32_t>(image.size()));
            const auto& v = t.records[r].values[blobFields[b]];
            if (!v || v->empty()) continue;
            Bytes stored = StoredValue(t, *v);
            const int32_t storedSize = static_cast<int32_t>(stored.size());
            const int32_t first = static_cast<int32_t>(bdf.size() / static_cast<size_t>(t.blockSize));
            // Stored bytes are rounded up to whole blocks. With a block size of 512, 700 stored
            // bytes take 2 blocks padded to 1024, and the next value starts at block first + 2.
            const int32_t count =
                static_cast<int32_t>((stored.size() + static_cast<size_t>(t.blockSize) - 1) / static_cast<size_t>(t.blockSize));
            stored.resize(static_cast<size_t>(count) * static_cast<size_t>(t.blockSize), 0);
            bdf.insert(bdf.end(), stored.begin(), stored.end());
            Put(image, at + 0, int32_t{1});
            Put(image, at + 8, storedSize);
            Put(image, at + 12, static_cast<int32_t>(v->size()));
            const Bytes crc = CrcShortString(reinterpret_cast<const uint8_t*>(v->data()), v->size());
            std::memcpy(image.data() + at + 16, crc.data(), crc.size());
            Append(image, first);
            Append(image, count);
        }
    Bytes bif;
    // From 1.249 on, the index is stored as its plain length followed by the packed image: zlib
    // for 1.25, compared within 0.001 because the version is a floating-point number, and an LZO
    // literal run otherwise.
    if (t.version < 1.249) {
        bif = image;
    } else {
        const Bytes packed = std::fabs(t.version - 1.25) < 0.001
                                 ? ZlibStream(std::string(image.begin(), image.end()))
                                 : LzoLiteralStream(image.data(), image.size());
        Append(bif, static_cast<int32_t>(image.size()));
        bif.insert(bif.end(), packed.begin(), packed.end());
    }
    Save(stem + ".bif", bif);
    // stem.bdf is written even when every BLOB value is null or empty, and is then an empty file.
    Save(stem + ".bdf", bdf);
}

}  // namespace

// CRC-32 bit by bit (polynomial 0xEDB88320 reflected, start and end
// complemented), then its four bytes little-endian in Base64.
std::string CrcText(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones only when the low bit is set, so the polynomial is XORed in
        // only for those bits.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const uint8_t b[4] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc >> 16),
                          static_cast<uint8_t>(crc >> 24)};
    // Base64 turns four bytes into six characters; the last character uses only the two low bits
    // of b[3], and "==" pads the result to eight.
    std::string text;
    text += alphabet[b[0] >> 2];
    text += alphabet[((b[0] & 3) << 4) | (b[1] >> 4)];
    text += alphabet[((b[1] & 15) << 2) | (b[2] >> 6)];
    text += alphabet[b[2] & 63];
    text += alphabet[b[3] >> 2];
    text += alphabet[(b[3] & 3) << 4];
    return text + "==";
}

// The LZO1X stream format as its documentation describes it: a first byte
// 17 + n introduces a first run of n literals (n up to 238); a longer run is
// a zero byte, then one zero byte for each further 255, then the rest, the
// run being that rest + 18 + 255 per zero byte. The end is the match
// instruction 0x11 with a zero distance (11 00 00).
Bytes LzoLiteralStream(const uint8_t* data, size_t size) {
    Bytes out;
    // A size of 0 writes no literal header, only the end instruction.
    if (size > 0 && size <= 238) {
        out.push_back(static_cast<uint8_t>(17 + size));
    } else if (size > 238) {
        out.push_back(0);
        // For 300 bytes, rest starts at 282, one zero byte takes 255 off it, and 27 is written: 00
        // 00 1B, which decodes to 27 + 18 + 255 = 300.
        size_t rest = size - 18;
        for (; rest > 255; rest -= 255) out.push_back(0);
        out.push_back(static_cast<uint8_t>(rest));
    }
    out.insert(out.end(), data, data + size);
    out.insert(out.end(), {0x11, 0x00, 0x00});
    return out;
}

// Below 1.24 there are always 8 flag bytes; from 1.24 on there is one bit per field, so 10 fields
// take 2 bytes.
int OldNullBytes(double version, int fieldCount) { return version < 1.24 ? 8 : (fieldCount + 7) / 8; }

// stem.dat is always written; stem.idx is written only when indexFile is set, and the BLOB files
// only when the table has a BLOB field.
void WriteOldTable(const std::string& stem, const OldTable& table) {
    WriteDataFile(stem, table);
    if (table.indexFile) WriteIndexFile(stem, table);
    WriteBlobFiles(stem, table);
}

}  // namespace old_tables
