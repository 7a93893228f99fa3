#pragma once
// The storage layer of an open table: the data file, its table header and
// field headers, the record layout, the record images in memory and the
// write-behind log that carries changes back to the file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BufferLog.h"
#include "FileFormat.h"
#include "OpenChecks.h"
#include "RecordCipher.h"
#include "RecordsArray.h"
#include "TableFile.h"

namespace store {

// What an open makes of a change of encryption that stopped half-way
// (TableStore::SwapInDataFile): with stem.dat.tmp still there the data file
// was not replaced, and both copies go; without it the data file was, and
// the BLOB data file copy stem.bdf.tmp takes its place. A read-only open
// changes nothing. Returns a note for the user, or "".
std::string FinishEncryptionChange(const std::string& stem, bool readOnly);

class TableStore {
public:
    struct OpenOptions {
        bool readOnly = false;
        bool exclusive = false;
        std::shared_ptr<TTickCounter> clock;
        std::shared_ptr<TFreeMemory> freeMemory;
        // DatabaseName + "/" + TableName, for the version message.
        std::string versionLabel;
        // Run on the records as read, before anything of the file is
        // changed (an encrypted table's password check deciphers them
        // here); what it raises ends the open with the file untouched.
        std::function<void(TableStore&)> checkRecords;
    };

    // Writes a new, empty data file and makes it durable. Field headers
    // must carry stored widths.
    static void CreateDataFile(const std::string& path, const TableHeaderType& header,
                               const std::vector<FieldHeaderType>& fields);

    // Reads the headers and every record; validates the file's numbers so
    // that a damaged file raises instead of reading out of bounds. A
    // writable open takes the one writer's lock before it reads anything,
    // or is handed the data file already open with it (`locked`).
    void Open(const std::string& path, const OpenOptions& options, TableFile locked = TableFile());
    // The message of a writable open refused for another writer.
    static std::string WriterRefusal(const std::string& path);
    // The data file with its locks, taken out of the store (which is then
    // closed without writing, as Abandon does): an operation that closes and
    // opens the table again keeps the writer's lock in between.
    TableFile TakeFile() {
        TableFile file = std::move(file_);
        Abandon();
        return file;
    }
    // For a repair of a table the open refuses (TableStoreSalvage.cpp): the
    // field headers when they are sound (else EDamagedFile, saying nothing
    // can be recovered), then every whole record image whose ID and trailer
    // can be a record's, the first of each ID, deciphered with `password`
    // and checked in an encrypted table (whose key it returns; null when
    // plain). Takes the writer's lock (or is handed the file with it, as
    // Open is), writes nothing; each image left out, and what was kept, is a
    // line of `log`.
    std::shared_ptr<const RecordCipher> OpenForSalvage(const std::string& path, const OpenOptions& options,
                                                       const std::string& password, std::vector<std::string>& log,
                                                       TableFile locked = TableFile());
    // The slot in the file of each record OpenForSalvage kept.
    const std::vector<int32_t>& SalvagedSlots() const { return slots_; }
    // Flushes (unless read-only) and closes the file; the store is empty after.
    void Close();
    // Closes without writing anything (an open that failed half-way).
    void Abandon();
    bool IsOpen() const { return file_.IsOpen(); }

    TableHeaderType& Header() { return header_; }
    const TableHeaderType& Header() const { return header_; }
    const std::vector<FieldHeaderType>& Fields() const { return fields_; }
    const RecordLayout& Layout() const { return layout_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // The first field of that name, without regard to case; -1 when none.
    int FindField(const std::string& name) const;
    int32_t RecordCount() const { return records_.Count(); }
    const uint8_t* Record(int32_t physRecNo) const { return records_.Item(physRecNo); }
    // A record's head: its ID followed by its null flags, the bytes from
    // the layout's idOffset on, kept packed beside the images. Index
    // searches decide most comparisons from the heads alone (a new record's
    // key is NULL in most fields of an address), without a cache miss on a
    // 4 KiB image.
    const uint8_t* Head(int32_t physRecNo) const {
        return heads_.data() + static_cast<size_t>(physRecNo) * static_cast<size_t>(headSize_);
    }
    // Null-flag bytes in a head.
    int HeadNullBytes() const { return headSize_ - 4; }
    bool ReadOnly() const { return readOnly_; }
    // Whether the data file is held with the one writer's lock: a writable
    // open's, or a salvage's for a repair (which writes nothing through it).
    bool HoldsWriterLock() const { return file_.IsOpen() && (!readOnly_ || salvaging_); }
    // What the open found in the records' IDs (the last record repeating an
    // earlier ID is reported there, not refused).
    const RecordIdReport& IdReport() const { return idReport_; }
    // The copies the open dropped (DropMovedCopies), highest first: the
    // slot kept and the slot dropped. The BLOB index of a flush that stopped
    // before it was written still has the rows of the state before, and
    // makes the same moves.
    const std::vector<std::pair<int32_t, int32_t>>& DroppedCopies() const { return droppedCopies_; }
    // The records the file holds as counted (at open: before the moved
    // copies were dropped).
    int32_t CountInFile() const { return diskCount_; }
    // What the open repaired or left out that a caller may tell the user.
    const std::vector<std::string>& Notes() const { return notes_; }

    // What an open repairs of a flush that stopped half-way
    // (TableStoreRecovery.cpp), in memory and, for a writable table, in the
    // file with the next flush: the records from `count` on go, as the delete
    // whose BLOB index reached the file would have had them go; a field's
    // null flag is set or cleared (`write`: the record is queued for the
    // file as after any change).
    void DropRecordsFrom(int32_t count);
    void SetNullFlag(int32_t physRecNo, int fieldIndex, bool isNull, bool write);

    // Record changes in memory; each queues what the file needs.
    int32_t Append(const uint8_t* image);  // returns the new physRecNo
    void Replace(int32_t physRecNo, const uint8_t* image);
    void Remove(int32_t physRecNo);  // the last record moves into the slot

    // Flushes when the log is due; true when it did. A failure before the
    // header reached the file leaves the file as it was before the flush,
    // as far as the table's next open can tell (see WriteLog).
    bool FlushIfDue();
    // Writes the log, the header and the file length now and makes them
    // durable (fdatasync).
    void FlushTable();
    // Writes the log, the BLOB index and the header now, without making
    // them durable (a BLOB value is read from the file).
    void Flush() {
        if (!readOnly_ && file_.IsOpen()) WriteLog();
    }
    // The BLOB data file and the writer of the BLOB index: BLOB entries of
    // the log go to the file, and every flush writes the index after the
    // log's entries and before the header that counts the records.
    void AttachBlobFiles(TableFile* blobFile, int32_t blockSize, std::function<void()> indexWriter);
    uint8_t* BlobSpace(size_t size) { return log_->BlobSpace(size); }
    void QueueBlob(size_t storedSize, size_t paddedSize, std::vector<BLOBPartType> parts) {
        log_->QueueBlob(storedSize, paddedSize, std::move(parts));
    }
    size_t PendingEntries() const { return log_ ? log_->Count() : 0; }

    // Encrypted tables (TableStoreCrypt.cpp). The cipher the log encodes
    // every image with on its way to the file; null writes them plain.
    void SetCipher(std::shared_ptr<const RecordCipher> cipher);
    // Deciphers every record in memory and checks its CRC text; raises the
    // first record's failure.
    void DecodeRecords(const RecordCipher& cipher);
    // The data file written anew at `path` with the header's encrypted flag
    // `encrypted` and every record in that form (`cipher` for enciphered),
    // made durable; `beforeRecord` is told each physRecNo first. The store
    // must be flushed. The file stays open for SwapInDataFile.
    TableFile WriteDataCopy(const std::string& path, bool encrypted, const RecordCipher* cipher,
                            const std::function<void(int32_t)>& beforeRecord);
    // The copy takes the data file's name and place; from then on the
    // header's flag and the log's cipher are the copy's.
    void SwapInDataFile(TableFile copy, bool encrypted, std::shared_ptr<const RecordCipher> cipher);
    const std::string& Path() const { return file_.Path(); }

private:
    void CheckRecords(TableFile& reader, int64_t fileSize, const std::string& path);
    void WriteHeaderAndLength();
    void WriteLog();
    void WriteHeader(int32_t recordCount, int32_t lastAutoInc);
    // Drops the copies a delete whose header did not reach the file left
    // behind, and raises lastAutoInc to the highest ID (TableStoreRecovery.cpp).
    void DropMovedCopies(const std::string& path);
    void KeepUncounted(const std::vector<std::vector<uint8_t>>& images, const std::string& path);
    void SetHead(int32_t physRecNo, const uint8_t* image);

    TableFile file_;
    TableHeaderType header_;
    std::vector<FieldHeaderType> fields_;
    std::unordered_map<std::string, int> fieldByName_;  // upper-case name -> first field of it
    RecordLayout layout_;
    TstRecordsArray records_;
    std::vector<uint8_t> heads_;
    int headSize_ = 4;
    std::unique_ptr<TstBufferLogArray> log_;
    bool readOnly_ = false;
    bool salvaging_ = false;
    RecordIdReport idReport_;
    std::vector<std::string> notes_;
    std::vector<std::pair<int32_t, int32_t>> droppedCopies_;
    std::vector<int32_t> slots_;
    // Writes the BLOB index; set for tables with BLOB fields.
    std::function<void()> blobIndexWriter_;
    TableFile* blobFile_ = nullptr;
    std::shared_ptr<const RecordCipher> cipher_;
    // The records the file holds as counted: its header's count, with the
    // records an open kept beyond it.
    int32_t diskCount_ = 0;
    // The lastAutoInc the file's header holds (raised at open to every ID the
    // file held).
    int32_t diskLastAutoInc_ = 0;
};

}  // namespace store
