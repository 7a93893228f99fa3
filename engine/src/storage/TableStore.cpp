#include "TableStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ByteIO.h"
#include "RecordCrypt.h"
#include "store/Errors.h"
#include "store/Win1252.h"

namespace store {

namespace {

[[noreturn]] void DamagedHeader(const std::string& path) {
    throw EDamagedFile("Error in TStoreTable.OpenTable - damaged table header in file " + path + ".");
}

}  // namespace

void TableStore::CreateDataFile(const std::string& path, const TableHeaderType& header,
                                const std::vector<FieldHeaderType>& fields) {
    std::vector<uint8_t> bytes(kTableHeaderSize + kFieldHeaderSize * fields.size());
    header.Encode(*reinterpret_cast<uint8_t(*)[kTableHeaderSize]>(bytes.data()));
    for (size_t i = 0; i < fields.size(); ++i)
        EncodeFieldHeader(fields[i],
                          *reinterpret_cast<uint8_t(*)[kFieldHeaderSize]>(bytes.data() + kTableHeaderSize +
                                                                          kFieldHeaderSize * i));
    TableFile file;
    file.Open(path, TableFile::Mode::Create);
    file.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    file.Sync();
}

std::string TableStore::WriterRefusal(const std::string& path) {
    return "Error in TStoreTable.OpenTable - table " + path.substr(0, path.size() - 4) +
           " is opened for writing by another program.";
}

// A writable open reads the file through the descriptor that holds the
// writer's lock, taken before the first byte is read: whatever another
// writer committed before is read, and nothing can be committed after.
void TableStore::Open(const std::string& path, const OpenOptions& options, TableFile locked) {
    readOnly_ = options.readOnly && !options.exclusive;
    const auto share = options.exclusive ? TableFile::Share::Exclusive : TableFile::Share::DenyNone;
    if (readOnly_)
        file_.Open(path, TableFile::Mode::Read, share);
    else if (locked.IsOpen())
        file_ = std::move(locked);
    else
        file_ = TableFile::OpenForWriting(path, share, WriterRefusal(path));
    TableFile& reader = file_;
    // A data file handed on from an earlier open of the same operation is
    // read from its start again.
    reader.Seek(0);
    const int64_t fileSize = reader.Size();

    uint8_t raw[kTableHeaderSize];
    reader.ReadExact(raw, sizeof raw);
    header_ = TableHeaderType::Decode(raw);
    if (header_.version > kEngineVersion) {
        char text[160];
        std::snprintf(text, sizeof text, " (version = %.2f, internalCurrentVersion = %.2f) !", header_.version,
                      kEngineVersion);
        throw EFileVersion("Error in TStoreTable.OpenTable - Invalid db engine version in file " + options.versionLabel +
                        text);
    }
    {
        // The numbers of a damaged file must fit the file before anything is
        // allocated from them.
        if (header_.fieldCount < 1 ||
            static_cast<int64_t>(header_.fieldCount) * kFieldHeaderSize > fileSize - kTableHeaderSize)
            throw EReadError(msg::StreamRead);
        if (header_.recordCount < 0 || !std::isfinite(header_.version)) DamagedHeader(path);
    }

    fields_.clear();
    fields_.reserve(static_cast<size_t>(header_.fieldCount));
    for (int32_t i = 0; i < header_.fieldCount; ++i) {
        uint8_t fh[kFieldHeaderSize];
        reader.ReadExact(fh, sizeof fh);
        FieldHeaderType h = DecodeFieldHeader(fh);
        if (!IsSoundFieldHeader(h))
            throw EDamagedFile("Error in TStoreTable.OpenTable - damaged field header #" + std::to_string(i) +
                            " in file " + path + ".");
        fields_.push_back(std::move(h));
    }
    fieldByName_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) fieldByName_.emplace(UpperCase1252(fields_[i].name), static_cast<int>(i));
    layout_ = RecordLayout::Compute(fields_, header_.version);
    if (layout_.idOffset >= 65536)
        throw EDamagedFile("Error in TStoreTable.OpenTable - damaged field headers in file " + path + ".");
    const int64_t needed =
        layout_.dataOffset + static_cast<int64_t>(header_.recordCount) * layout_.recordLength;
    // Records the header counts are missing: the count is wrong, or the
    // records were cut; either way the table cannot be what was written.
    if (needed > fileSize) DamagedHeader(path);

    records_.SetItemSize(layout_.recordLength);
    // Every field's null flag, within the image (old versions keep 8 flag
    // bytes whatever the field count).
    headSize_ = kIdSize + std::min((static_cast<int>(fields_.size()) + 7) / 8, layout_.recordLength - layout_.idOffset - kIdSize);
    heads_.clear();
    if (header_.recordCount > 0) {
        records_.SetCount(header_.recordCount);
        reader.Seek(layout_.dataOffset);
        reader.ReadExact(records_.Item(0), static_cast<int64_t>(header_.recordCount) * layout_.recordLength);
        heads_.resize(static_cast<size_t>(header_.recordCount) * static_cast<size_t>(headSize_));
        for (int32_t n = 0; n < header_.recordCount; ++n) SetHead(n, records_.Item(n));
    }
    CheckRecords(reader, fileSize, path);
    if (options.checkRecords) options.checkRecords(*this);

    // Only a surplus CheckRecords found to be a crashed flush's tail is left
    // to cut here; records it kept beyond the header's count are the table's.
    const int64_t kept = layout_.dataOffset + static_cast<int64_t>(header_.recordCount) * layout_.recordLength;
    if (!readOnly_ && file_.Size() > kept) file_.SetSize(kept);
    diskCount_ = header_.recordCount;

    const uint64_t available = options.freeMemory ? options.freeMemory->AvailableBytes() : (1ull << 30);
    log_ = std::make_unique<TstBufferLogArray>(file_, layout_.dataOffset, records_, options.clock, available / 10);
    SetCipher(cipher_);
    DropMovedCopies(path);
    diskLastAutoInc_ = header_.lastAutoInc;
}

// The records' IDs must fit the layout and the header, and a surplus must be
// a crashed flush's tail; lastAutoInc is raised to every ID the file holds,
// the tail's included, so that no ID a record held is handed out again.
void TableStore::CheckRecords(TableFile& reader, int64_t fileSize, const std::string& path) {
    notes_.clear();
    std::vector<int32_t> ids(static_cast<size_t>(header_.recordCount));
    for (int32_t n = 0; n < header_.recordCount; ++n) ids[static_cast<size_t>(n)] = LoadLE<int32_t>(Head(n));
    idReport_ = CheckRecordIds(ids);
    if (const std::string problem = IdProblem(ids, idReport_, header_, path); !problem.empty())
        throw EDamagedFile(problem);
    SurplusReport surplus;
    if (fileSize > layout_.dataOffset + static_cast<int64_t>(header_.recordCount) * layout_.recordLength) {
        surplus = CheckSurplus(reader, fileSize, header_, layout_, idReport_, records_);
        if (!surplus.trusted) DamagedHeader(path);
        KeepUncounted(surplus.uncounted, path);
        const int32_t rest = surplus.wholeRecords - static_cast<int32_t>(surplus.uncounted.size());
        if (rest > 0 || surplus.partialBytes > 0)
            notes_.push_back("data file " + path + " held " + std::to_string(rest) + " records and " +
                             std::to_string(surplus.partialBytes) +
                             " bytes beyond its record count, left by a write that did not finish; " +
                             (readOnly_ ? "they were left out" : "they were cut off"));
    }
    // The encrypted flag is one byte that nothing else guards; records that
    // cannot stand under it mean the header is damaged, and reading on would
    // decipher plain data into garbage, or show cipher text as data.
    if (!RecordsFitEncryptedFlag(layout_, records_, header_.encrypted != 0)) DamagedHeader(path);
    header_.lastAutoInc = std::max({header_.lastAutoInc, idReport_.highestId, surplus.highestId});
}

// Records beyond the count whose IDs were handed out before are kept: a
// delete of the last records stopped between its header and its cut (the
// delete is then undone, which loses nothing), or a count written too low
// (the records are the table's own). Either way they are counted again.
void TableStore::KeepUncounted(const std::vector<std::vector<uint8_t>>& images, const std::string& path) {
    if (images.empty()) return;
    for (const auto& image : images) {
        const int32_t physRecNo = records_.Count();
        records_.Append(image.data());
        heads_.resize(heads_.size() + static_cast<size_t>(headSize_));
        SetHead(physRecNo, image.data());
    }
    header_.recordCount = records_.Count();
    notes_.push_back("data file " + path + " held " + std::to_string(images.size()) +
                     " records beyond its record count that the table had held (a delete that did not finish, or "
                     "a count written too low); they were kept");
}

void TableStore::AttachBlobFiles(TableFile* blobFile, int32_t blockSize, std::function<void()> indexWriter) {
    blobFile_ = blobFile;
    blobIndexWriter_ = std::move(indexWriter);
    if (log_) log_->AttachBlobFile(blobFile, blockSize);
}

void TableStore::Abandon() {
    salvaging_ = false;
    blobIndexWriter_ = nullptr;
    blobFile_ = nullptr;
    cipher_.reset();
    log_.reset();
    file_.Close();
    records_.Clear();
    heads_ = {};
    idReport_ = {};
    fields_.clear();
    fieldByName_.clear();
}

void TableStore::Close() {
    if (!file_.IsOpen()) return;
    FlushTable();
    Abandon();
}

int32_t TableStore::Append(const uint8_t* image) {
    const int32_t physRecNo = records_.Count();
    records_.Append(image);
    if (!cipher_) ClearCrcText(layout_, records_.Item(physRecNo));
    heads_.resize(heads_.size() + static_cast<size_t>(headSize_));
    SetHead(physRecNo, image);
    header_.recordCount = records_.Count();
    log_->QueueRecord(physRecNo);
    return physRecNo;
}

void TableStore::Replace(int32_t physRecNo, const uint8_t* image) {
    std::memcpy(records_.Item(physRecNo), image, static_cast<size_t>(layout_.recordLength));
    // A plain record's CRC area is zero: a text left from before the table
    // was deciphered would no longer match the data once it is changed.
    if (!cipher_) ClearCrcText(layout_, records_.Item(physRecNo));
    SetHead(physRecNo, image);
    log_->QueueRecord(physRecNo);
}

void TableStore::Remove(int32_t physRecNo) {
    const int32_t last = records_.Count() - 1;
    records_.Delete(physRecNo);
    if (physRecNo < last) SetHead(physRecNo, records_.Item(physRecNo));
    heads_.resize(static_cast<size_t>(last) * static_cast<size_t>(headSize_));
    header_.recordCount = records_.Count();
    // The moved image must reach its new slot; a removed last record only
    // shortens the file at the next flush.
    if (physRecNo < last) log_->QueueRecord(physRecNo);
}

int TableStore::FindField(const std::string& name) const {
    const auto it = fieldByName_.find(UpperCase1252(name));
    return it == fieldByName_.end() ? -1 : it->second;
}

void TableStore::SetHead(int32_t physRecNo, const uint8_t* image) {
    std::memcpy(heads_.data() + static_cast<size_t>(physRecNo) * static_cast<size_t>(headSize_),
                image + layout_.idOffset, static_cast<size_t>(headSize_));
}

void TableStore::WriteHeader(int32_t recordCount, int32_t lastAutoInc) {
    TableHeaderType header = header_;
    header.recordCount = recordCount;
    header.lastAutoInc = lastAutoInc;
    uint8_t raw[kTableHeaderSize];
    header.Encode(raw);
    file_.Seek(0);
    file_.Write(raw, sizeof raw);
}

// The order of a flush, so that a process stopped after any write (or a
// write that fails) leaves a file the next open reads as a whole:
// 1. When records are to be written over records the file's header counts,
//    the header first gets the new change stamp with the old count and the
//    old lastAutoInc: the index file's orders no longer match the stamp, and
//    the next open sorts them anew instead of trusting orders of another
//    state; appended records keep IDs above lastAutoInc, which is how an
//    open knows them as a crashed flush's tail.
// 2. The records, in change order. Appended ones lie beyond the count in the
//    header and are cut off by an open until the header counts them; a
//    record a delete moved into a hole is there twice until step 3, which an
//    open recognises (DropMovedCopies).
// 3. The BLOB index (tables with BLOB fields), replaced whole: it names the
//    blocks the log's BLOB entries wrote, and its rows are the records of
//    the header that follows. Blocks it frees are not written over before
//    it is on disk (BlobStore), so the BLOB index on disk never names a
//    block that holds another value.
// 4. The header with the new count, then the length.
void TableStore::WriteLog() {
    if (log_ && !log_->Empty() && log_->LowestSlot() < diskCount_) WriteHeader(diskCount_, diskLastAutoInc_);
    // The log goes first: an entry for a record deleted since would otherwise
    // lengthen the file again after it was cut.
    if (log_) log_->Flush();
    if (blobIndexWriter_) blobIndexWriter_();
    WriteHeader(records_.Count(), header_.lastAutoInc);
    diskCount_ = records_.Count();
    diskLastAutoInc_ = header_.lastAutoInc;
    const int64_t length = layout_.dataOffset + static_cast<int64_t>(records_.Count()) * layout_.recordLength;
    if (file_.Size() != length) file_.SetSize(length);
}

bool TableStore::FlushIfDue() {
    if (readOnly_ || !log_ || !log_->IsDue()) return false;
    WriteLog();
    return true;
}

void TableStore::FlushTable() {
    if (readOnly_ || !file_.IsOpen()) return;
    WriteLog();
    if (blobFile_) blobFile_->Sync();
    file_.Sync();
}

}  // namespace store
