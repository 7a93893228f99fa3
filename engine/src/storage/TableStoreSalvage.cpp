// The data file read for a repair, without the open's refusals: the field
// headers when they are sound, then every whole record image whose ID and
// trailer can be what the engine wrote, the first of each ID. What is left
// out is said in the log; nothing of the file is changed.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "ByteIO.h"
#include "RecordCrypt.h"
#include "TableStore.h"
#include "store/Codec.h"
#include "store/Errors.h"
#include "store/Win1252.h"

namespace store {
namespace {

[[noreturn]] void Unrecoverable(const std::string& path, const std::string& why) {
    throw EDamagedFile("Error in TStoreTable.RepairTable - " + why + " in file " + path +
                       "; nothing can be recovered, and nothing was changed.");
}

// Why an image cannot be a record the engine wrote, or "" when it can. The
// field data of an encrypted table is checked after deciphering.
std::string ImageFault(const RecordLayout& layout, const std::vector<FieldHeaderType>& fields, const uint8_t* image,
                       const RecordCipher* cipher, std::vector<uint8_t>& plain) {
    const int32_t id = layout.Id(image);
    if (id <= 0) return "its ID is " + std::to_string(id);
    const int crcAt = CrcTextOffset(layout);
    if (image[crcAt] > kCrcTextSize - 1) return "its trailer is not a record's";
    for (int i = crcAt + kCrcTextSize; i < layout.recordLength; ++i)
        if (image[i] != 0) return "its trailer is not a record's";
    plain.assign(image, image + layout.recordLength);
    if (cipher) {
        DecodeRecordImage(*cipher, layout, plain.data());  // raises when the CRC text differs
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        if (layout.IsNull(plain.data(), static_cast<int>(i))) continue;
        const FieldSlot& slot = layout.slots[i];
        const uint8_t* at = plain.data() + slot.offset;
        if (fields[i].type == TFieldType::ftString && !std::memchr(at, 0, static_cast<size_t>(slot.width)))
            return "its field " + fields[i].name + " has no end";
    }
    return "";
}

}  // namespace

std::shared_ptr<const RecordCipher> TableStore::OpenForSalvage(const std::string& path, const OpenOptions& options,
                                                              const std::string& password, std::vector<std::string>& log,
                                                              TableFile locked) {
    // Read-only, so that no flush ever writes the records as kept here; but
    // with the one writer's lock, held while the repair reads and until the
    // repaired table takes the name: nobody changes the table under it.
    readOnly_ = true;
    salvaging_ = true;
    notes_.clear();
    const auto share = options.exclusive ? TableFile::Share::Exclusive : TableFile::Share::DenyNone;
    file_ = locked.IsOpen() ? std::move(locked) : TableFile::OpenForWriting(path, share, WriterRefusal(path));
    const int64_t fileSize = file_.Size();
    if (fileSize < kTableHeaderSize) Unrecoverable(path, "the table header is cut off");
    uint8_t raw[kTableHeaderSize];
    file_.Seek(0);
    file_.ReadExact(raw, sizeof raw);
    header_ = TableHeaderType::Decode(raw);
    // An older file is converted by its open, a newer one is not this
    // engine's: neither is read here.
    if (!(header_.version >= kConvertBelowVersion && header_.version <= kEngineVersion))
        Unrecoverable(path, "a table header of another file version");
    if (header_.fieldCount < 1 ||
        static_cast<int64_t>(header_.fieldCount) * kFieldHeaderSize > fileSize - kTableHeaderSize)
        Unrecoverable(path, "damaged field headers");
    fields_.clear();
    for (int32_t i = 0; i < header_.fieldCount; ++i) {
        uint8_t fh[kFieldHeaderSize];
        file_.ReadExact(fh, sizeof fh);
        fields_.push_back(DecodeFieldHeader(fh));
        if (!IsSoundFieldHeader(fields_.back())) Unrecoverable(path, "damaged field header #" + std::to_string(i));
    }
    fieldByName_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) fieldByName_.emplace(UpperCase1252(fields_[i].name), static_cast<int>(i));
    layout_ = RecordLayout::Compute(fields_, header_.version);
    if (layout_.idOffset >= 65536) Unrecoverable(path, "damaged field headers");
    headSize_ = kIdSize + std::min((static_cast<int>(fields_.size()) + 7) / 8, layout_.recordLength - layout_.idOffset - kIdSize);
    std::shared_ptr<const RecordCipher> cipherHolder;
    if (header_.encrypted) {
        try {
            cipherHolder = std::make_shared<RecordCipher>(password);
        } catch (const ECodecError&) {
            throw EInvalidPassword("Invalid password!");
        }
    }
    const RecordCipher* cipher = cipherHolder.get();

    // Every whole image, whatever the header counts.
    const int64_t whole = (fileSize - layout_.dataOffset) / layout_.recordLength;
    const int64_t rest = (fileSize - layout_.dataOffset) % layout_.recordLength;
    if (whole != header_.recordCount)
        log.push_back("the header of " + path + " counts " + std::to_string(header_.recordCount) +
                      " records; the file holds " + std::to_string(whole) + " whole record images");
    if (rest > 0)
        log.push_back("the last " + std::to_string(rest) + " bytes of " + path +
                      " are no whole record image; they were dropped");
    records_.SetItemSize(layout_.recordLength);
    records_.Clear();
    heads_.clear();
    slots_.clear();
    std::unordered_map<int32_t, int64_t> firstSlot;
    std::vector<uint8_t> image(static_cast<size_t>(layout_.recordLength)), plain;
    int64_t faulty = 0, deciphered = 0;
    file_.Seek(layout_.dataOffset);
    for (int64_t k = 0; k < whole; ++k) {
        file_.ReadExact(image.data(), layout_.recordLength);
        const std::string slot = "the record image " + std::to_string(k + 1) + " of " + path;
        std::string fault;
        try {
            fault = ImageFault(layout_, fields_, image.data(), cipher, plain);
        } catch (const Exception&) {
            fault = "it does not decipher to its CRC text";
        }
        if (fault.empty() && cipher) ++deciphered;
        const int32_t id = layout_.Id(image.data());
        if (fault.empty()) {
            const auto [it, added] = firstSlot.emplace(id, k);
            if (!added) fault = "its ID " + std::to_string(id) + " is the ID of image " + std::to_string(it->second + 1);
        }
        if (!fault.empty()) {
            ++faulty;
            log.push_back(slot + " was dropped: " + fault);
            continue;
        }
        const int32_t p = records_.Count();
        records_.Append(plain.data());
        heads_.resize(heads_.size() + static_cast<size_t>(headSize_));
        SetHead(p, plain.data());
        slots_.push_back(static_cast<int32_t>(k));
        header_.lastAutoInc = std::max(header_.lastAutoInc, id);
    }
    // Not one image fits: the field headers are wrong (every ID shifted) or,
    // in an encrypted table, the password is.
    if (whole > 0 && records_.Count() == 0) {
        if (cipher && deciphered == 0) throw EInvalidPassword("Invalid password!");
        Unrecoverable(path, "no record image fits the field headers (they are damaged)");
    }
    header_.recordCount = records_.Count();
    // Orders of the index file belong to the records as they were counted.
    ++header_.changeStamp;
    diskCount_ = header_.recordCount;
    const uint64_t available = options.freeMemory ? options.freeMemory->AvailableBytes() : (1ull << 30);
    log_ = std::make_unique<TstBufferLogArray>(file_, layout_.dataOffset, records_, options.clock, available / 10);
    SetCipher(cipherHolder);
    log.push_back(std::to_string(records_.Count()) + " records of " + path + " were kept, " + std::to_string(faulty) +
                  " record images dropped");
    return cipherHolder;
}

}  // namespace store
