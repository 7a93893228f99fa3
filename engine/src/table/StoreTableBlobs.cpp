// TStoreTable's BLOB values: the stream the framework reads and writes a
// BLOB field through, the rows of BLOB headers that follow the records, and
// reading, writing and freeing one value in the BLOB files.
#include <cmath>
#include <cstring>

#include "BlobStore.h"
#include "IndexOrder.h"
#include "RecordCipher.h"
#include "TableStore.h"
#include "store/Codec.h"
#include "store/StoreTable.h"

namespace store {
namespace {

// Values of files below this version are zlib streams in every mode but none.
constexpr double kVersionZlibValues = 1.251;
// The framework's graphic stream: 01 00 00 01, the picture's size, then the
// bitmap ("BM").
constexpr size_t kGraphicHeaderSize = 8;

bool IsStreamGraphic(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 10 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 1 && bytes[8] == 'B' &&
           bytes[9] == 'M';
}

std::string ModeNumber(TCompressionLevel mode) { return std::to_string(static_cast<int>(mode)); }

}  // namespace

TStoreBlobStream::TStoreBlobStream(TStoreTable& table, TField& field, TBlobStreamMode mode)
    : table_(table), field_(field), mode_(mode) {
    if (mode != TBlobStreamMode::bmRead && table.ReadOnly())
        throw EReadOnlyTable("Error in TStoreBlobStream.Create - Dataset is read only!");
    memory_ = &table.InternalCreateBLOBStream(field, mode);
}

TStoreBlobStream::~TStoreBlobStream() {
    try {
        Commit();
    } catch (...) {
        // A destructor cannot report; Commit is where a failure shows.
    }
}

void TStoreBlobStream::Commit() {
    if (closed_) return;
    closed_ = true;
    table_.CloseBlob(field_);
}

int64_t TStoreBlobStream::Write(const void* buffer, int64_t count) {
    if (mode_ == TBlobStreamMode::bmRead) throw Exception("Error in TStoreBlobStream.Write - blob stream is read only!");
    return memory_->Write(buffer, count);
}

std::unique_ptr<TStream> TStoreTable::CreateBlobStream(TField& field, TBlobStreamMode mode) {
    return std::make_unique<TStoreBlobStream>(*this, field, mode);
}

int32_t TStoreTable::CurrentBlobRow() const {
    if (!blobs_) return -1;
    if (inserting_) return blobs_->RowCount() - 1;
    if (viewPos_ < 0 || viewPos_ >= view_->Size()) return -1;
    return view_->At(viewPos_);
}

int TStoreTable::BlobFieldIndex(const TField& field, const char* who) const {
    const int no = field.FieldNo();
    const auto& fields = store_->Fields();
    if (no < 1 || no > static_cast<int>(fields.size()))
        throw Exception(std::string("Error in TStoreTable.") + who + " - 0 pointer to pFieldHeader, fieldNum = ." +
                        std::to_string(no));
    int index = 0;
    for (int i = 0; i < no - 1; ++i)
        if (IsBlobType(fields[static_cast<size_t>(i)].type)) ++index;
    return index;
}

// The record's null flag: the active buffer's while an edit or insert is
// pending there (a value written and not yet posted), else the stored
// record's.
bool TStoreTable::BlobFieldIsNull(const TField& field, int32_t row) const {
    const int i = field.FieldNo() - 1;
    if (i < 0 || i >= store_->FieldCount()) return true;
    const uint8_t* image = nullptr;
    if (row < 0 && (State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert) && ActiveBuffer()) {
        image = ActiveBuffer();
    } else {
        const int32_t r = row < 0 ? CurrentBlobRow() : row;
        if (r >= 0 && r < store_->RecordCount()) image = store_->Record(r);
    }
    return !image || store_->Layout().IsNull(image, i);
}

BLOBHeaderType* TStoreTable::BlobHeaderOf(const TField& field, int32_t row, const char* who) {
    const int index = BlobFieldIndex(field, who);
    return blobs_->Header(row < 0 ? CurrentBlobRow() : row, index);
}

TMemoryStream* TStoreTable::SlotStream(const TField& field) {
    const size_t no = static_cast<size_t>(std::max(field.FieldNo(), 0));
    return no < blobSlots_.size() ? blobSlots_[no].stream.get() : nullptr;
}

TMemoryStream& TStoreTable::InternalCreateBLOBStream(TField& field, TBlobStreamMode mode) {
    if (!TableOpen()) throw ETableNotOpen("Error in TStoreTable.InternalCreateBLOBStream - table is not opened.");
    if (store_->RecordCount() > 0 && State() != TDataSetState::dsInsert && ActiveBuffer())
        InternalSetToRecord(ActiveBuffer());
    const size_t no = static_cast<size_t>(std::max(field.FieldNo(), 0));
    if (blobSlots_.size() <= no) blobSlots_.resize(no + 1);
    blobSlots_[no].stream = std::make_unique<TMemoryStream>();
    blobSlots_[no].mode = mode;
    if (mode != TBlobStreamMode::bmWrite) stReadBLOBValue(field);
    blobSlots_[no].stream->Seek(0, TSeekOrigin::soBeginning);
    return *blobSlots_[no].stream;
}

void TStoreTable::CloseBlob(TField& field) {
    if (!TableOpen()) throw ETableNotOpen("Error in TStoreTable.CloseBLOB - table is not opened.");
    const size_t no = static_cast<size_t>(std::max(field.FieldNo(), 0));
    if (no >= blobSlots_.size() || !blobSlots_[no].stream) return;
    struct FreeSlot {
        BlobSlot& slot;
        ~FreeSlot() { slot.stream.reset(); }
    } freeSlot{blobSlots_[no]};
    if (blobSlots_[no].mode == TBlobStreamMode::bmRead) return;
    if (ActiveBuffer() && no >= 1 && static_cast<int>(no) <= store_->FieldCount()) {
        store_->Layout().SetNull(ActiveBuffer(), static_cast<int>(no) - 1, blobSlots_[no].stream->Size() == 0);
        DataEvent(TDataEvent::deFieldChange, &field);
    }
    if (State() == TDataSetState::dsInsert && !inserting_) return;
    DeleteBLOBValue(field);
    try {
        stWriteBLOBValue(field);
    } catch (...) {
        // The old value is gone and the new one was not stored: the field
        // is NULL, not a set field without a value.
        if (ActiveBuffer() && no >= 1 && static_cast<int>(no) <= store_->FieldCount())
            store_->Layout().SetNull(ActiveBuffer(), static_cast<int>(no) - 1, true);
        throw;
    }
}

void TStoreTable::AddBLOBRow() {
    if (blobs_) blobs_->Index().AddRow();
}

void TStoreTable::DeleteBLOBRow() {
    if (!blobs_) return;
    const int32_t row = CurrentBlobRow();
    if (row < 0 || row >= blobs_->RowCount()) return;
    for (auto& header : blobs_->Index().rows[static_cast<size_t>(row)])
        if (!header.parts.empty()) blobs_->Release(header);
    blobs_->Index().DeleteRow(row);
}

std::vector<uint8_t> TStoreTable::DecodeStoredValue(const BLOBHeaderType& header, TCompressionLevel mode,
                                                    const RecordCipher* cipher) {
    // A set field's header must hold a value: an empty or inconsistent one
    // is not read as an empty value.
    if (StateOf(header, blobs_->BlockSize()) != BlobHeaderState::Value)
        throw EDamagedFile("Error in TStoreTable.stReadBLOBValue - damaged BLOB index file " + blobs_->IndexPath() + ".");
    std::vector<uint8_t> stored = blobs_->ReadStored(header, "stReadBLOBValue");
    if (cipher) {
        try {
            cipher->Decipher(stored.data(), stored.size());
        } catch (const ECodecError&) {
            throw Exception("Error in TStoreTable.stReadBLOBValue - decoding error.");
        }
    }
    const bool zlib = store_->Header().version < kVersionZlibValues;
    // The message is built only when a value fails, not for every read.
    const auto failed = [mode] {
        return EDamagedFile("Error in TStoreTable.stReadBLOBValue - decompressing error, mode=" + ModeNumber(mode) + ".");
    };
    if (header.dataSize < 0) throw failed();
    // The decoders grow their output as the stored bytes produce it: a
    // damaged data size is refused without being allocated.
    std::vector<uint8_t> data;
    try {
        if (zlib && mode != TCompressionLevel::clNone)
            data = ZlibInflate(stored.data(), stored.size(), static_cast<size_t>(header.dataSize));
        else
            data = DecodeBlobValue(mode, stored.data(), stored.size(), static_cast<size_t>(header.dataSize));
    } catch (const ECodecError&) {
        throw failed();
    }
    const std::string crc = CrcText(data.data(), data.size());
    // Compared over the stored text's length, as the engine always has.
    for (size_t i = 0; i < header.crc.size(); ++i)
        if (i >= crc.size() || crc[i] != header.crc[i]) throw EDamagedFile("Error in TStoreTable.stReadBLOBValue - crc error");
    return data;
}

void TStoreTable::stReadBLOBValue(TField& field, int32_t row) {
    TMemoryStream* stream = SlotStream(field);
    if (!stream) throw Exception("Error in TStoreTable.stReadBLOBValue - stream is not opened.");
    stream->Clear();
    if (!blobs_ || blobs_->RowCount() == 0) return;
    if (row < 0 && !inserting_ && viewPos_ < 0) return;
    // A NULL field reads as nothing whatever its header holds (a flush that
    // stopped after the record and before the BLOB index leaves the freed
    // value's header); a set field is its value or an error, never empty.
    if (BlobFieldIsNull(field, row)) return;
    const BLOBHeaderType* header = BlobHeaderOf(field, row, "ReadBLOBValue");
    if (!header)
        throw EDamagedFile("Error in TStoreTable.stReadBLOBValue - damaged BLOB index file " + blobs_->IndexPath() + ".");
    // The blocks of a value written since the last flush are still in the log.
    if (store_->PendingEntries() > 0) store_->Flush();
    const RecordCipher* cipher = BlobCipher("stReadBLOBValue");
    stream->Assign(DecodeStoredValue(*header, static_cast<TCompressionLevel>(store_->Header().compression), cipher));
}

// The value is encoded straight into the write-behind log's BLOB buffer and
// enciphered there; until QueueBlob takes it, a failure leaves the log as
// it was.
void TStoreTable::StoreBlobBytes(BLOBHeaderType& header, const uint8_t* data, size_t size, TCompressionLevel mode,
                                 const RecordCipher* cipher) {
    const std::string crc = CrcText(data, size);
    const int64_t blockSize = blobs_->BlockSize();
    size_t storedSize = 0;
    uint8_t* stored = nullptr;
    try {
        // Each with room for the padding to whole blocks as well. A PPMd
        // value's size is known only once it is coded; the other modes code
        // straight into the log.
        if (HasEncodedBound(mode)) {
            stored = store_->BlobSpace(EncodedBound(mode, size) + static_cast<size_t>(blockSize));
            storedSize = EncodeBlobValueInto(mode, data, size, stored);
        } else {
            const std::vector<uint8_t> coded = EncodeBlobValue(mode, data, size);
            stored = store_->BlobSpace(coded.size() + static_cast<size_t>(blockSize));
            if (!coded.empty()) std::memcpy(stored, coded.data(), coded.size());
            storedSize = coded.size();
        }
    } catch (const ECodecError&) {
        throw Exception("Error in TStoreTable.stWriteBLOBValue - stCompress compressing error! mode = " + ModeNumber(mode) +
                        ", tSize = " + std::to_string(size) + ", hSize = 0");
    }
    if (cipher) {
        try {
            cipher->Encipher(stored, storedSize);
        } catch (const ECodecError&) {
            throw Exception("Error in TStoreTable.stWriteBLOBValue - encoding error.");
        }
    }
    const int64_t needed = (static_cast<int64_t>(storedSize) + blockSize - 1) / blockSize;
    if (needed > INT32_MAX || size > INT32_MAX)
        throw Exception("Error in TStoreTable.stWriteBLOBValue - stCompress compressing error! mode = " + ModeNumber(mode) +
                        ", tSize = " + std::to_string(size) + ", hSize = " + std::to_string(storedSize));
    header.storedSize = static_cast<int32_t>(storedSize);
    header.dataSize = static_cast<int32_t>(size);
    header.crc = crc;
    blobs_->Allocate(header, static_cast<int32_t>(needed));
    // Whole blocks, so that the file's length counts every block in use.
    store_->QueueBlob(storedSize, static_cast<size_t>(needed * blockSize), header.parts);
}

void TStoreTable::stWriteBLOBValue(TField& field, int32_t row) {
    if (!blobs_ || blobs_->RowCount() == 0) return;
    TMemoryStream* stream = SlotStream(field);
    if (!stream) throw Exception("Error in TStoreTable.stWriteBLOBValue - stream is not opened.");
    if (stream->Size() == 0) return;
    BLOBHeaderType* header = BlobHeaderOf(field, row, "ReadBLOBValue");
    if (!header) return;
    const std::vector<uint8_t>& bytes = stream->Bytes();
    const size_t skip = IsStreamGraphic(bytes) ? kGraphicHeaderSize : 0;
    const RecordCipher* cipher = BlobCipher("stWriteBLOBValue");
    StoreBlobBytes(*header, bytes.data() + skip, bytes.size() - skip,
                   static_cast<TCompressionLevel>(store_->Header().compression), cipher);
    FlushIfDue();
}

void TStoreTable::DeleteBLOBValue(TField& field, int32_t row) {
    if (!blobs_ || blobs_->RowCount() == 0) return;
    if (State() == TDataSetState::dsInsert && !inserting_) return;
    BLOBHeaderType* header = BlobHeaderOf(field, row, "DeleteBLOBValue");
    if (header && !header->parts.empty()) blobs_->Release(*header);
}

int32_t TStoreTable::BLOBBlocksInUse() const { return blobs_ ? blobs_->BlocksInUse() : 0; }

int32_t TStoreTable::BLOBFreePartCount() const {
    return blobs_ ? static_cast<int32_t>(blobs_->Index().freeParts.size()) : 0;
}

TStoreTable::BlobValueInfo TStoreTable::GetBlobValueInfo(int32_t physRecNo, const std::string& fieldName) const {
    BlobValueInfo info;
    const int i = store_ ? store_->FindField(fieldName) : -1;
    if (!blobs_ || i < 0) return info;
    int index = 0;
    for (int k = 0; k < i; ++k)
        if (IsBlobType(store_->Fields()[static_cast<size_t>(k)].type)) ++index;
    const BLOBHeaderType* header = blobs_->Header(physRecNo, index);
    if (!header) return info;
    return {header->storedSize, header->dataSize, static_cast<int32_t>(header->parts.size()), header->crc};
}

// The values are rewritten by a rebuild of the whole table in the new mode
// (RebuildInCompression), which leaves the BLOB data file compact again.
void TStoreTable::ChangeBLOBCompression(TCompressionLevel level) {
    FlushTable();
    const auto oldMode = static_cast<TCompressionLevel>(store_->Header().compression);
    if (level == oldMode) return;
    if (static_cast<int>(level) > 3) throw Exception("Error in TStoreTable.ChangeBLOBCompression - invalid newMode");
    if (store_->RecordCount() == 0) return;
    RebuildInCompression(level);
}

}  // namespace store
