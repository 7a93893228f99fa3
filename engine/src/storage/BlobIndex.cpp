#include "BlobIndex.h"

#include <cmath>
#include <cstring>

#include "ByteIO.h"
#include "FileFormat.h"
#include "TableFile.h"
#include "store/Codec.h"
#include "store/Errors.h"

namespace store {
namespace {

constexpr size_t kFileHeaderSize = 24;  // BLOBFileHeaderType
constexpr size_t kBlobHeaderSize = 32;  // BLOBHeaderType
constexpr size_t kPartSize = 8;         // BLOBPartType: first block, block count

// Where the fields of the image's 24-byte file header lie.
struct BlobFileHeaderAt {
    static constexpr int kBlockSize = 0;      // int32
    static constexpr int kFreePartCount = 4;  // int32
    static constexpr int kFieldsPerRow = 8;   // int32
    static constexpr int kRowCount = 12;      // int32
    static constexpr int kVersion = 16;       // double
};
// Where the fields of a 32-byte BLOB header lie.
struct BlobHeaderAt {
    static constexpr int kPartCount = 0x00;       // int32
    static constexpr int kPartListOffset = 0x04;  // int32, within the image
    static constexpr int kStoredSize = 0x08;      // int32, as kept in ".bdf"
    static constexpr int kDataSize = 0x0C;        // int32, as the user wrote it
    static constexpr int kCrcText = 0x10;         // ShortString[12]
};
constexpr int kCrcTextCapacity = 12;
// No BLOB index of a real table comes near this; a larger length is damage.
constexpr size_t kMaxImage = size_t{1} << 30;

[[noreturn]] void Damaged(const std::string& path) {
    throw EDamagedFile("Error in TStoreTable.OpenTable - damaged BLOB index file " + path + ".");
}

}  // namespace

std::vector<uint8_t> BlobIndex::EncodeImage() const {
    size_t headers = rows.size() * static_cast<size_t>(fieldsPerRow);
    std::vector<uint8_t> out(kFileHeaderSize + headers * kBlobHeaderSize);
    StoreLE<int32_t>(out.data() + BlobFileHeaderAt::kBlockSize, blockSize);
    StoreLE<int32_t>(out.data() + BlobFileHeaderAt::kFreePartCount, static_cast<int32_t>(freeParts.size()));
    StoreLE<int32_t>(out.data() + BlobFileHeaderAt::kFieldsPerRow, fieldsPerRow);
    StoreLE<int32_t>(out.data() + BlobFileHeaderAt::kRowCount, static_cast<int32_t>(rows.size()));
    StoreLE<double>(out.data() + BlobFileHeaderAt::kVersion, kEngineVersion);
    size_t h = 0;
    for (const auto& row : rows) {
        for (const auto& header : row) {
            // Written as held: the engine's headers are values or all zero
            // (a NULL field's), and a damaged one read from the file stays
            // damaged, so that it is never taken for a NULL field's header.
            const size_t at = kFileHeaderSize + h * kBlobHeaderSize;
            const size_t listOffset = out.size();
            uint8_t* p = out.data() + at;
            StoreLE<int32_t>(p + BlobHeaderAt::kPartCount, static_cast<int32_t>(header.parts.size()));
            StoreLE<int32_t>(p + BlobHeaderAt::kPartListOffset, static_cast<int32_t>(listOffset));
            StoreLE<int32_t>(p + BlobHeaderAt::kStoredSize, header.storedSize);
            StoreLE<int32_t>(p + BlobHeaderAt::kDataSize, header.dataSize);
            StoreShortString(p + BlobHeaderAt::kCrcText, kCrcTextCapacity, header.crc);
            for (const auto& part : header.parts) {
                const size_t q = out.size();
                out.resize(q + kPartSize);
                StoreLE<int32_t>(out.data() + q, part.firstBlock);
                StoreLE<int32_t>(out.data() + q + 4, part.blockCount);
            }
            ++h;
        }
    }
    for (const auto& part : freeParts) {
        const size_t p = out.size();
        out.resize(p + kPartSize);
        StoreLE<int32_t>(out.data() + p, part.firstBlock);
        StoreLE<int32_t>(out.data() + p + 4, part.blockCount);
    }
    return out;
}

BlobIndex BlobIndex::DecodeImage(const uint8_t* data, size_t size, const std::string& path, int32_t fieldsPerRow) {
    if (size < kFileHeaderSize) Damaged(path);
    BlobIndex index;
    index.blockSize = LoadLE<int32_t>(data + BlobFileHeaderAt::kBlockSize);
    const int32_t freeCount = LoadLE<int32_t>(data + BlobFileHeaderAt::kFreePartCount);
    index.fieldsPerRow = LoadLE<int32_t>(data + BlobFileHeaderAt::kFieldsPerRow);
    const int32_t rowCount = LoadLE<int32_t>(data + BlobFileHeaderAt::kRowCount);
    if (index.blockSize < 1 || freeCount < 0 || index.fieldsPerRow < 0 || rowCount < 0) Damaged(path);
    // Rows without BLOB fields would take no bytes, so their count would not
    // be bounded by the image: a table with BLOB fields has at least one.
    if (index.fieldsPerRow == 0 && rowCount > 0) Damaged(path);
    // The table says how many BLOB fields a row has; nothing is allocated
    // from a count that disagrees with it.
    if (fieldsPerRow >= 0 && index.fieldsPerRow != fieldsPerRow) Damaged(path);
    const size_t headers = static_cast<size_t>(rowCount) * static_cast<size_t>(index.fieldsPerRow);
    if (headers > (size - kFileHeaderSize) / kBlobHeaderSize) Damaged(path);
    if (static_cast<size_t>(freeCount) > size / kPartSize) Damaged(path);
    if (rowCount > 0)
        index.rows.assign(static_cast<size_t>(rowCount), std::vector<BLOBHeaderType>(static_cast<size_t>(index.fieldsPerRow)));
    // The part lists follow the headers, the first one right after them
    // (every header names its list's place, an empty value's too): a row or
    // field count that says otherwise is damaged, and reading it would give
    // each record the values of another.
    const size_t listStart = kFileHeaderSize + headers * kBlobHeaderSize;
    if (headers > 0 && LoadLE<int32_t>(data + kFileHeaderSize + BlobHeaderAt::kPartListOffset) !=
                           static_cast<int64_t>(listStart))
        Damaged(path);
    // Without rows the image is the file header and the free list alone.
    if (headers == 0 && size != kFileHeaderSize + static_cast<size_t>(freeCount) * kPartSize) Damaged(path);
    size_t listEnd = listStart;
    size_t h = 0;
    for (auto& row : index.rows) {
        for (auto& header : row) {
            const uint8_t* p = data + kFileHeaderSize + h * kBlobHeaderSize;
            const int32_t partCount = LoadLE<int32_t>(p + BlobHeaderAt::kPartCount);
            const int32_t listOffset = LoadLE<int32_t>(p + BlobHeaderAt::kPartListOffset);
            header.storedSize = LoadLE<int32_t>(p + BlobHeaderAt::kStoredSize);
            header.dataSize = LoadLE<int32_t>(p + BlobHeaderAt::kDataSize);
            header.crc = LoadShortString(p + BlobHeaderAt::kCrcText, kCrcTextCapacity);
            if (partCount < 0 || header.dataSize < 0) Damaged(path);
            if (partCount > 0) {
                if (listOffset < 0 || static_cast<size_t>(listOffset) > size ||
                    static_cast<size_t>(partCount) > (size - static_cast<size_t>(listOffset)) / kPartSize)
                    Damaged(path);
                for (int32_t k = 0; k < partCount; ++k) {
                    const uint8_t* q = data + listOffset + kPartSize * static_cast<size_t>(k);
                    BLOBPartType part{LoadLE<int32_t>(q), LoadLE<int32_t>(q + 4)};
                    if (part.firstBlock < 0 || part.blockCount < 0) Damaged(path);
                    header.parts.push_back(part);
                }
                listEnd = std::max(listEnd, static_cast<size_t>(listOffset) + kPartSize * static_cast<size_t>(partCount));
            }
            ++h;
        }
    }
    // The free-part list ends the image, after the last part list.
    if (static_cast<size_t>(freeCount) * kPartSize > size - listEnd) Damaged(path);
    const size_t freeStart = size - static_cast<size_t>(freeCount) * kPartSize;
    for (int32_t k = 0; k < freeCount; ++k) {
        const uint8_t* q = data + freeStart + kPartSize * static_cast<size_t>(k);
        index.freeParts.push_back({LoadLE<int32_t>(q), LoadLE<int32_t>(q + 4)});
    }
    return index;
}

BlobIndex BlobIndex::Load(const std::string& path, double fileVersion, int32_t fieldsPerRow) {
    const std::string file = TableFile::ReadAll(path);
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    if (fileVersion < kVersionPackedHeaders) return DecodeImage(data, file.size(), path, fieldsPerRow);
    if (file.size() < 4) Damaged(path);
    const int32_t length = LoadLE<int32_t>(data);
    // LZO and zlib expand at most a few hundred times; a larger length is
    // damage, not a reason to allocate.
    if (length < 0 || static_cast<size_t>(length) > kMaxImage ||
        static_cast<size_t>(length) > (file.size() - 4) * 1100 + 64)
        Damaged(path);
    std::vector<uint8_t> image;
    try {
        if (std::fabs(fileVersion - kVersionZlibBlobIndex) < 0.001)
            image = ZlibInflate(data + 4, file.size() - 4, static_cast<size_t>(length));
        else
            image = LzoDecompress(data + 4, file.size() - 4, static_cast<size_t>(length));
    } catch (const ECodecError&) {
        Damaged(path);
    }
    return DecodeImage(image.data(), image.size(), path, fieldsPerRow);
}

void BlobIndex::Save(const std::string& path) const {
    const std::vector<uint8_t> image = EncodeImage();
    const std::vector<uint8_t> packed = LzoCompress(image.data(), image.size());
    std::vector<uint8_t> out(4 + packed.size());
    StoreLE<int32_t>(out.data(), static_cast<int32_t>(image.size()));
    std::memcpy(out.data() + 4, packed.data(), packed.size());
    TableFile::ReplaceAll(path, out.data(), out.size(), false);
}

BlobHeaderState StateOf(const BLOBHeaderType& header, int32_t blockSize) {
    if (header.parts.empty() && header.storedSize == 0 && header.dataSize == 0) return BlobHeaderState::Empty;
    if (header.parts.empty() || header.storedSize <= 0 || header.dataSize <= 0 || blockSize < 1)
        return BlobHeaderState::Damaged;
    // A value gets exactly the blocks its stored bytes fill.
    int64_t blocks = 0;
    for (const auto& part : header.parts) blocks += part.blockCount;
    const int64_t needed = (int64_t{header.storedSize} + blockSize - 1) / blockSize;
    return blocks == needed ? BlobHeaderState::Value : BlobHeaderState::Damaged;
}

void BlobIndex::DeleteRow(int32_t r) {
    if (r < 0 || static_cast<size_t>(r) >= rows.size()) return;
    if (static_cast<size_t>(r) != rows.size() - 1) rows[static_cast<size_t>(r)] = std::move(rows.back());
    rows.pop_back();
}

}  // namespace store
