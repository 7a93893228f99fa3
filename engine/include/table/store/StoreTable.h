#pragma once
// TStoreTable: a table of the engine as a dataset. While open, every record
// and every index order is held in memory; changes reach the data file
// through a write-behind log. The files: stem.dat (header, field headers,
// records), stem.idx (index orders), and for BLOB fields stem.bif/stem.bdf.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/DataSet.h"
#include "store/DataSource.h"
#include "store/Environment.h"
#include "store/Errors.h"
#include "store/FieldTypes.h"
#include "store/SearchCondition.h"
#include "store/StoreBlobStream.h"
#include "store/Stream.h"
#include "store/Variant.h"

namespace store {

class TableStore;
class TableFile;
class IndexList;
class BlobStore;
struct BLOBHeaderType;
class TSearchParser;
class IndexOrder;
struct RecordLayout;
class RecordCipher;

// The table is its filter parser's condition source (privately: callers
// search through Locate, Lookup, Filter and FindRecord).
class TStoreTable : public TDataSet, private TConditionSource {
public:
    TStoreTable();
    ~TStoreTable() override;

    // Where the files are.
    const std::string& TableName() const { return tableName_; }
    void SetTableName(const std::string& name);
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& name);
    // The path of the files without extension.
    std::string Stem() const;
    bool Exists() const;
    // Whether `path` is a regular file (not a link) that begins as a data
    // file of this engine does: a header of a known kind of file version
    // whose field headers fit the file. A text file, a folder, a link or a
    // FIFO named ".dat" is none.
    static bool IsDataFile(const std::string& path);
    // Whether another open, of this or another program, holds the table for
    // writing; raises the stream layer's open error when the data file
    // cannot be opened for writing at all. Changes nothing.
    bool HeldByAnotherWriter() const;

    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    std::string CurrentVersion() const { return "2.00 "; }
    int BLOBBlockSize() const { return blobBlockSize_; }
    void SetBLOBBlockSize(int value) { blobBlockSize_ = value; }
    TCompressionLevel BLOBCompression() const { return blobCompression_; }
    void SetBLOBCompression(TCompressionLevel level);
    // Open: the table's state. Closed: the flag in the data file's header
    // (read with shared access), or, without a data file, the value the
    // next CreateTable writes.
    bool Encrypted() const;
    // On an open table with records: every record (and BLOB value) written
    // anew in the other form under the current Password, all or nothing.
    void SetEncrypted(bool value);
    bool StoreDefs = false;
    // The pass phrase of an encrypted table: its characters taken as bytes.
    // An open table keeps the key it was opened (or last re-encoded) with;
    // a new value applies to the next open or change of Encrypted.
    const std::string& Password() const { return password_; }
    void SetPassword(const std::string& value) { password_ = value; }

    // The stored form of record images (the storage layer applies it on
    // every write and at open; these are for conversions and tools).
    // CountBufferCrc writes the CRC text of the first `length` bytes as a
    // ShortString into the 13 bytes at `destination`.
    void CountBufferCrc(const uint8_t* buffer, size_t length, uint8_t* destination) const;
    // Enciphers (encode) or deciphers and checks one record image in place
    // with a cipher keyed from Password.
    void ChangeBufferEncryption(uint8_t* image, bool encode) const;
    // Stores the value of a BLOB field of the current row anew, enciphered
    // with `password` (encode) or plain.
    void ChangeBLOBFieldEncryption(TField& field, bool encode, const std::string& password);
    // Called before each item of a long operation with the percentage done
    // so far (0 up to below 100) and the kind of operation.
    using TstProgressEvent = std::function<void(TStoreTable& sender, double percentDone, TstProgressProcess process)>;
    TstProgressEvent OnProgress;

    // Lifecycle.
    void CreateTable();
    // A table from field headers with declared sizes; the list is left as it is.
    void CreateTable(const std::vector<FieldHeaderType>& fieldHeaderList, const std::string& keyFieldName);
    void OpenTable();
    void CloseTable();
    void DeleteTable();
    void RenameTable(const std::string& newName);
    void FlushTable();
    bool TableOpen() const;
    // What the last open repaired or left out of damaged files, for the
    // user: a tail a crashed write left beyond the records, an index file
    // that did not match the table and was rebuilt. Not errors: the table is
    // open with every record.
    const std::vector<std::string>& OpenNotes() const { return openNotes_; }

    // Table facts while open.
    int32_t LastAutoInc() const;
    int32_t ChangeStamp() const;
    double FileVersion() const;
    const std::string& KeyFieldName() const;
    int32_t TableRecordCount() const;
    const std::vector<FieldHeaderType>& FieldHeaders() const;
    int64_t DataOffset() const;
    int IdOffset() const;
    int RecordLength() const;

    // The definitions a restructuring starts from (kept whatever StoreDefs is).
    TFieldDefs RestructureFieldDefs;
    TIndexDefs RestructureIndexDefs;
    // Rebuilds the table record by record into a fresh one of the same
    // structure, keeping the IDs; false (with the reasons in `log`) when
    // records could not be copied, the old files then kept as a backup.
    bool RepairTable(std::string& log);
    // Moves the table into the structure of RestructureFieldDefs and
    // RestructureIndexDefs; the records get new IDs 1, 2, 3 ... in the order
    // of their old ones. Without arguments the table keeps its encryption,
    // password, compression and block size.
    void RestructureTable(bool encrypted, const std::string& password, TCompressionLevel compression,
                          int blockSize);
    void RestructureTable();

    int InternalGetFieldNo(const std::string& name) const;
    int InternalGetIndexNo(const std::string& name) const;

    // Indexes.
    void AddIndex(const std::string& name, const std::string& fields, const std::string& caseInsFields,
                  const std::string& descFields, TIndexOptions options);
    // One field of an index and how it sorts: ixDescending and
    // ixCaseInsensitive (the latter for text fields only).
    struct IndexField {
        std::string name;
        TIndexOptions options = 0;
    };
    // An index over the fields in order; ixDescending and ixCaseInsensitive
    // in `options` are the index's own "all fields" flags, kept in the index
    // file beside the fields' own.
    void CreateIndex(const std::string& name, const std::vector<IndexField>& fields, TIndexOptions options);
    void OpenIndex(const std::string& name);
    void OpenIndex(int number);
    const std::string& IndexName() const { return indexName_; }
    void SetIndexName(const std::string& name);
    const std::string& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const std::string& names);
    void UpdateIndexDefs();
    TField& GetIndexField(int i);
    int IndexCount() const;
    int CurrentIndexNo() const { return indexNo_; }
    // Read access for tools and tests.
    struct IndexInfo {
        std::string name;
        std::vector<std::string> fields;
        std::vector<std::string> descFields;
        std::vector<std::string> caseInsFields;
        bool allCaseInsensitive = false;
        bool allDescending = false;
        bool sorted = false;
    };
    IndexInfo GetIndexInfo(int number) const;
    // The order of an index as physRecNo, sorted first when needed.
    std::vector<int32_t> GetIndexOrder(int number);

    // Search.
    bool Locate(const std::string& keyFields, const TVariant& keyValues, TLocateOptions options) override;
    TVariant Lookup(const std::string& keyFields, const TVariant& keyValues,
                    const std::string& resultFields) override;
    void PrepareValueBuffer(int fieldNumber, uint8_t& op, std::vector<uint8_t>& valueBuffer,
                            const std::string& text);
    // The records that meet a condition (not like), answered from the field's
    // automatic index; `count` is their number.
    void GetMatchedRecordsArray(const TSearchOperation& condition, uint8_t flags, int& count, aInteger& hits,
                                TMatchScope scope);
    bool IsRecordMatches(const TSearchOperation& condition, uint8_t flags, const uint8_t* recordImage) override;
    int FindMatchedRecord(const TSearchOperations& conditions, uint8_t flags, int count);
    // Makes a condition on a field from a text (field number, operator,
    // value buffer, full text).
    TSearchOperation MakeCondition(const std::string& fieldName, uint8_t op, bool partial,
                                   const std::string& text) override;

    // The stored image of a record (read only), or null outside the table.
    const uint8_t* RecordImage(int32_t physRecNo) const;

    // The view the cursor shows, as physRecNo.
    std::vector<int32_t> ViewList() const;
    int ViewPos() const { return viewPos_; }
    int PhysRecNo() const;  // of the current position, -1 outside the view

    // Record store operations (the cursor calls them on post and delete).
    void stAddRecord(uint8_t* image);
    void stUpdateRecord(const uint8_t* image);
    void stDeleteRecord();

    // BLOB values. The stream of a field reads the value of the current
    // record (the new one while inserting); what is written to it is stored
    // when it is destroyed. The current row of a BLOB operation is the last
    // row while inserting, else the row of the current record.
    std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode) override;
    TMemoryStream& InternalCreateBLOBStream(TField& field, TBlobStreamMode mode);
    void CloseBlob(TField& field);
    void AddBLOBRow();
    void DeleteBLOBRow();
    void stReadBLOBValue(TField& field, int32_t row = -1);
    void stWriteBLOBValue(TField& field, int32_t row = -1);
    void DeleteBLOBValue(TField& field, int32_t row = -1);
    // The BLOB files' figures while open (for tools and tests): blocks in
    // use, free runs, and one value's stored and data size and CRC text.
    int32_t BLOBBlocksInUse() const;
    int32_t BLOBFreePartCount() const;
    struct BlobValueInfo {
        int32_t storedSize = 0;
        int32_t dataSize = 0;
        int32_t partCount = 0;
        std::string crc;
    };
    BlobValueInfo GetBlobValueInfo(int32_t physRecNo, const std::string& fieldName) const;

    // Machine interfaces; set before opening.
    void SetTickCounter(std::shared_ptr<TTickCounter> counter);
    void SetFreeMemory(std::shared_ptr<TFreeMemory> memory) { freeMemory_ = std::move(memory); }
    TFormatSettings FormatSettings;
    // Entries waiting in the write-behind log (for tools and tests).
    int PendingLogEntries() const;

    // Dataset framework overrides.
    int RecordCount() override;
    int RecNo() override;
    void SetRecNo(int value) override;
    bool GetFieldData(const TField& field, void* out) override;
    void SetFieldData(TField& field, const void* in) override;
    bool CanModify() override { return !readOnly_; }

    // Master/detail: the table follows the current record of the dataset
    // behind MasterSource, showing the records whose current index fields
    // equal the master's MasterFields.
    TDataSource* MasterSource() const { return masterLink_.DataSource(); }
    void SetMasterSource(TDataSource* source);
    const std::string& MasterFields() const { return masterLink_.FieldNames; }
    void SetMasterFields(const std::string& names);
    TDataSource* GetDataSource() override { return MasterSource(); }
    // The link condition in force, as filter text (empty without a link).
    const std::string& MasterCondition() const { return masterCondition_; }
    const TFormatSettings& GetFormatSettings() const override { return FormatSettings; }
    void SetFiltered(bool value) override;
    void SetFilter(const std::string& text) override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() override;
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer& buffer) override;
    int GetRecordSize() override;
    void InternalInitRecord(TRecordBuffer buffer) override;
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
    void InternalFirst() override;
    void InternalLast() override;
    void GetBookmarkData(TRecordBuffer buffer, void* data) override;
    void SetBookmarkData(TRecordBuffer buffer, const void* data) override;
    uint8_t GetBookmarkFlag(TRecordBuffer buffer) override;
    void SetBookmarkFlag(TRecordBuffer buffer, uint8_t flag) override;
    void InternalGotoBookmark(const void* bookmark) override;
    void InternalSetToRecord(TRecordBuffer buffer) override;
    void InternalInsert() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void InternalAddRecord(TRecordBuffer buffer, bool append) override;
    void InternalRefresh() override;
    void ClearCalcFields(TRecordBuffer buffer) override;
    void InternalInitFieldDefs();

    bool FindRecord(bool restart, bool goForward) override;

    // Whether a record passes the master/detail link and, when Filtered, the
    // Filter expression.
    bool RecordPassesView(int32_t physRecNo);
    bool ViewRestricted() const;

private:
    // TConditionSource, for the filter parser.
    void CheckConditionField(const std::string& fieldName) override { InternalGetFieldNo(fieldName); }
    int32_t ConditionRecordCount() override { return TableRecordCount(); }
    void MatchAllRecords(const TSearchOperation& condition, uint8_t flags, std::vector<uint8_t>& verdicts) override;
    TConditionSource& Conditions() { return *this; }

    void CheckOpen(const char* operation) const;
    void BuildView();
    // Position of physRecNo in the view, -1 when absent.
    int GetTablePositionByPhysRecNo(int32_t physRecNo, bool raise, const char* who);
    void SetTablePositionByPhysRecNo(int32_t physRecNo);
    int FindViewPosById(int32_t id);
    void LoadCurrentAndRefresh();
    // Posts an edit or insert pending in the active buffer before a move.
    void PostPendingChange();
    void SelectIndex(int number);
    void MakeSearchConditions(const std::string& keyFields, const TVariant& keyValues, bool partial,
                              const char* variantMessage, TSearchOperations& out);
    void FillCondition(TSearchOperation& c, const std::string& fieldName, uint8_t op, bool partial,
                       const std::string& text);
    std::string VariantToSearchText(const TVariant& value, const char* variantMessage) const;
    // The values of the named fields in the active buffer: one value, or an
    // array for a list of names.
    TVariant FieldValues(const std::string& fieldNames) const;
    void ViewInsert(int32_t physRecNo);
    void ViewUpdate(int32_t physRecNo, int oldViewPos);
    void ViewDelete(int32_t physRecNo, int32_t last);
    void TakeBackAdd(int32_t physRecNo, int oldViewPos);
    void TakeBackUpdate(int32_t physRecNo, const std::vector<uint8_t>& before);
    bool CaseVariantRuns(const TSearchOperation& condition, const store::IndexOrder& order,
                         std::vector<std::pair<int32_t, int32_t>>& runs) const;
    bool LikeMatchesRecord(const TSearchOperation& condition, bool ignoreCase, const uint8_t* image) const;
    // MasterSource on an open master and MasterFields naming fields.
    bool LinkConfigured() const;
    // Configured, and the link condition built.
    bool LinkInForce() const;
    std::vector<uint8_t> AdmittedRecords();
    std::unique_ptr<TSearchParser> ParseFilter(const std::string& text);
    void MasterChanged();
    void MasterDisabled();
    void BuildMasterCondition();
    void CheckDefinitions(const std::vector<FieldHeaderType>& headers, const std::string& keyFieldName) const;
    void AddAutomaticIndexes();
    void AbandonOpen();
    void FlushIfDue();
    void SaveIndexFile();
    void SwapInBuiltTable(const std::string& built, const std::string& stem, bool blobFiles);
    std::string IndexFilePath() const { return Stem() + ".idx"; }
    int32_t CurrentBlobRow() const;
    // The BLOB field's place among the BLOB fields; raises with `who`.
    int BlobFieldIndex(const TField& field, const char* who) const;
    BLOBHeaderType* BlobHeaderOf(const TField& field, int32_t row, const char* who);
    bool BlobFieldIsNull(const TField& field, int32_t row) const;
    TMemoryStream* SlotStream(const TField& field);
    // Reads a stored value as `mode` gives it; raises the read's messages.
    // `cipher`: the key the stored bytes are enciphered with, null for plain.
    std::vector<uint8_t> DecodeStoredValue(const BLOBHeaderType& header, TCompressionLevel mode,
                                           const RecordCipher* cipher);
    // Stores bytes as the value of a header in the table's mode.
    void StoreBlobBytes(BLOBHeaderType& header, const uint8_t* data, size_t size, TCompressionLevel mode,
                        const RecordCipher* cipher);
    // The key of the table's BLOB values, null when plain; raises `who`'s
    // "no password specified." when the table is encrypted without one.
    const RecordCipher* BlobCipher(const char* who) const;
    // The password check at open (StoreTableEncryption.cpp).
    void CheckPassword(TableStore& store, const std::string& stem);
    void ReencodeTable(bool encrypt);
    void ChangeBLOBCompression(TCompressionLevel level);
    // The rebuild of a table whole (StoreTableRebuild.cpp, StoreTableConvert.cpp).
    struct RebuildTarget;
    std::string BackupName() const;
    TIndexDef IndexDefOf(int number) const;
    TFieldDefs StoredFieldDefs(TFieldType keyType = TFieldType::ftInteger) const;
    // Builds the new table under the hidden build stem from this open table
    // and commits it; the number of records that could not be copied, each
    // with a line in `log`. Raises when the new table cannot be made.
    RebuildTarget SameStructureTarget() const;
    int BuildRebuiltTable(RebuildTarget& target, std::string& log);
    void MoveRebuiltTableIn(const std::string& keepAs);
    void CheckRebuildWritable(const char* operation) const;
    // A BLOB field carried over: its place among the BLOB fields and its
    // field index, in this table and in the new one.
    struct BlobPair {
        int from, to, fromField, toField;
    };
    // `unreadable`, when set, is told of a value that cannot be read instead
    // of the failure leaving the record.
    void CopyBlobValues(TStoreTable& target, int32_t physRecNo, const std::vector<BlobPair>& blobPairs, uint8_t* image,
                        const std::function<void(const BlobPair&, const std::exception&)>& unreadable);
    // A repair of a table the open refuses (StoreTableSalvage.cpp).
    static bool RefusedAsDamaged(const std::exception& e);
    void OpenForRepair(std::vector<std::string>& log);
    void ReportProgress(double percent, TstProgressProcess process);
    void RebuildInCompression(TCompressionLevel level);
    void ConvertToCurrentTable();
    void FillRestructureFieldDefs();
    // The one writer's lock (StoreTableWriterLock.cpp). A writable open
    // takes it before it reads or changes anything; an operation that
    // closes and opens the table again (a rebuild, a conversion) keeps it in
    // between (WriterLockHold).
    struct WriterLockHold;
    TableFile TakeWriterLock(const std::string& stem);
    // The locked data file handed on instead of closed, within a hold.
    void ParkDataFile();
    // Moves a rebuild that a stopped process committed over the table, with
    // the writer's lock of the table (`data`) held; `data` becomes the new
    // data file, locked before it took the name.
    void FinishInterruptedRebuild(TableFile& data);
    // What a stopped change left beside the table, finished or dropped with
    // the writer's lock taken (raising `refusal` when another writer has the
    // table); returns the locked data file (closed when there is none).
    TableFile FinishStoppedChanges(const std::string& refusal);

    std::string tableName_;
    std::string databaseName_;
    bool exclusive_ = false;
    bool readOnly_ = false;
    int blobBlockSize_ = 512;
    TCompressionLevel blobCompression_ = TCompressionLevel::clNone;
    mutable bool encrypted_ = false;
    std::string password_;
    // The key of the open table's records and BLOB values (null: plain).
    std::shared_ptr<const RecordCipher> cipher_;
    bool rebuildIndexDefs_ = true;
    std::string indexName_;
    std::string indexFieldNames_;

    std::unique_ptr<TableStore> store_;
    // Within a WriterLockHold: the table's data file with the writer's lock
    // between a close and the next open, and a committed rebuild's data file,
    // locked before it takes the table's name.
    int keepWriterLock_ = 0;
    std::unique_ptr<TableFile> heldData_;
    std::unique_ptr<TableFile> heldCommitted_;
    std::unique_ptr<IndexList> indexes_;
    std::unique_ptr<BlobStore> blobs_;
    struct BlobSlot {
        std::unique_ptr<TMemoryStream> stream;
        TBlobStreamMode mode = TBlobStreamMode::bmRead;
    };
    std::vector<BlobSlot> blobSlots_;  // by field number
    std::shared_ptr<TTickCounter> tickCounter_;
    std::shared_ptr<TFreeMemory> freeMemory_;

    std::unique_ptr<store::IndexOrder> view_;  // physRecNo in view order
    int viewPos_ = -1;
    int indexNo_ = 0;
    bool inserting_ = false;
    bool creating_ = false;  // CreateTable adds the automatic indexes itself
    bool deferIndexSave_ = false;
    std::vector<std::string> openNotes_;

    std::unique_ptr<TSearchParser> filterParser_;
    std::unique_ptr<TSearchParser> masterParser_;
    std::unique_ptr<TSearchParser> findParser_;
    std::vector<int> findHits_;  // view positions, computed on restart only
    int findPos_ = -1;
    TSearchOperations searchScratch_;  // Locate's last conditions, kept for their buffers
    TMasterDataLink masterLink_;
    std::string masterCondition_;
};

}  // namespace store
