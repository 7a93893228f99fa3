#pragma once
// The BLOB index of a table with BLOB fields (stem.bif): the block size, one
// header per BLOB field per record with its list of block runs, and the
// free runs. Stored as one image, LZO1X-1 compressed behind its length.
#include <cstdint>
#include <string>
#include <vector>

namespace store {

struct BLOBPartType {
    int32_t firstBlock = 0;
    int32_t blockCount = 0;
};

struct BLOBHeaderType {
    int32_t storedSize = 0;
    int32_t dataSize = 0;
    std::string crc;  // at most 12 characters
    std::vector<BLOBPartType> parts;
};

// What a header holds: no value (all zero, as a NULL field's header is
// written), a value (stored bytes that fill exactly the blocks of its runs,
// and a data size), or neither, which only damage leaves. A record whose
// field is not NULL needs a value; a NULL field's header is not looked at.
enum class BlobHeaderState { Empty, Value, Damaged };
BlobHeaderState StateOf(const BLOBHeaderType& header, int32_t blockSize);

class BlobIndex {
public:
    int32_t blockSize = 512;
    int32_t fieldsPerRow = 0;
    std::vector<std::vector<BLOBHeaderType>> rows;  // row r = the record with physRecNo r
    std::vector<BLOBPartType> freeParts;

    // The image as the file holds it (before compression).
    std::vector<uint8_t> EncodeImage() const;
    // Parses an image; raises on any inconsistency, also when the image does
    // not hold `fieldsPerRow` BLOB fields per row (-1: any number).
    static BlobIndex DecodeImage(const uint8_t* data, size_t size, const std::string& path, int32_t fieldsPerRow = -1);

    // Reads stem.bif as the file version stores it, for a table with
    // `fieldsPerRow` BLOB fields.
    static BlobIndex Load(const std::string& path, double fileVersion, int32_t fieldsPerRow = -1);
    // Writes stem.bif in the current form (length + LZO1X-1 stream).
    void Save(const std::string& path) const;

    void AddRow() { rows.emplace_back(static_cast<size_t>(fieldsPerRow)); }
    // The last row moves into row r, as the records do.
    void DeleteRow(int32_t r);
};

}  // namespace store
