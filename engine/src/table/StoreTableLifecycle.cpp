// TStoreTable: where the files are, and creating, opening, closing,
// deleting and renaming a table.
#include <filesystem>
#include <vector>

#include "BlobIndex.h"
#include "BlobStore.h"
#include "FileFormat.h"
#include "IndexList.h"
#include "IndexOrder.h"
#include "RebuildFiles.h"
#include "SearchParser.h"
#include "TableFile.h"
#include "TableStore.h"
#include "WriterLockHold.h"
#include "store/StoreTable.h"

namespace store {

namespace {

// How long a reader waits for another program's rebuild or encryption change
// to take the table's name (a few renames) before it gives up.
constexpr int kMoveWaitMs = 10000;

}  // namespace

TStoreTable::TStoreTable()
    : tickCounter_(SystemTickCounter()), freeMemory_(SystemFreeMemory()), view_(std::make_unique<IndexOrder>()) {}

TStoreTable::~TStoreTable() {
    try {
        SetActive(false);
        CloseTable();
    } catch (...) {
        // A destructor cannot report; the changes that did not reach the
        // file are lost as after a crash.
    }
}

void TStoreTable::SetTableName(const std::string& name) {
    if (Active()) CheckInactive();
    tableName_ = name;
}

void TStoreTable::SetDatabaseName(const std::string& name) {
    if (Active()) CheckInactive();
    databaseName_ = name;
}

std::string TStoreTable::Stem() const {
    return databaseName_.empty() ? tableName_ : databaseName_ + "/" + tableName_;
}

bool TStoreTable::Exists() const { return FileExists(Stem() + ".dat"); }

void TStoreTable::SetExclusive(bool value) {
    if (Active()) throw EDatabaseError(msg::DataSetOpen);
    exclusive_ = value;
}

void TStoreTable::SetReadOnly(bool value) { readOnly_ = value; }

void TStoreTable::SetTickCounter(std::shared_ptr<TTickCounter> counter) { tickCounter_ = std::move(counter); }

// The property takes the value; an open table with BLOB fields and records
// has its values rewritten in the new mode (ChangeBLOBCompression).
void TStoreTable::SetBLOBCompression(TCompressionLevel level) {
    blobCompression_ = level;
    if (TableOpen() && blobs_) ChangeBLOBCompression(level);
}

bool TStoreTable::TableOpen() const { return store_ && store_->IsOpen(); }

int32_t TStoreTable::LastAutoInc() const { return TableOpen() ? store_->Header().lastAutoInc : 0; }
int32_t TStoreTable::ChangeStamp() const { return TableOpen() ? store_->Header().changeStamp : 0; }
double TStoreTable::FileVersion() const { return TableOpen() ? store_->Header().version : 0; }
int32_t TStoreTable::TableRecordCount() const { return TableOpen() ? store_->RecordCount() : 0; }
int64_t TStoreTable::DataOffset() const { return TableOpen() ? store_->Layout().dataOffset : 0; }
int TStoreTable::IdOffset() const { return TableOpen() ? store_->Layout().idOffset : 0; }
int TStoreTable::RecordLength() const { return TableOpen() ? store_->Layout().recordLength : 0; }
int TStoreTable::PendingLogEntries() const { return TableOpen() ? static_cast<int>(store_->PendingEntries()) : 0; }

const std::string& TStoreTable::KeyFieldName() const {
    static const std::string none;
    return TableOpen() ? store_->Header().keyFieldName : none;
}

const std::vector<FieldHeaderType>& TStoreTable::FieldHeaders() const {
    static const std::vector<FieldHeaderType> none;
    return TableOpen() ? store_->Fields() : none;
}

int TStoreTable::InternalGetFieldNo(const std::string& name) const {
    if (TableOpen()) {
        const int i = store_->FindField(name);
        if (i >= 0) return i;
        if (SameName(store_->Header().keyFieldName, name)) return -1;
    }
    throw ENotFound("Error in TStoreTable.InternalGetFieldNo - field \"" + name + "\" not found!");
}

// Everything a definition can be refused for is checked before an existing
// table is deleted or a byte is written, so a refused definition leaves the
// old table as it was.
void TStoreTable::CheckDefinitions(const std::vector<FieldHeaderType>& headers, const std::string& keyFieldName) const {
    int64_t total = 0;
    int blobFields = 0;
    auto tooLongForIndex = [](const std::string& name) {
        return std::string("@").append(name.substr(0, kNameCapacity)).size() > static_cast<size_t>(kNameCapacity);
    };
    if (tooLongForIndex(keyFieldName)) throw Exception("Error in TStoreTable.CreateIndex - name length > .20");
    for (const auto& h : headers) {
        switch (h.type) {
            case TFieldType::ftString:
                if (h.size + 1 < 1) throw Exception("Error in TStoreTable.CreateTable - illegal string size !");
                break;
            case TFieldType::ftWideString:
                if (2 * static_cast<int64_t>(h.size) + 2 < 1)
                    throw Exception("Error in TStoreTable.CreateTable - illegal wide string size !");
                break;
            case TFieldType::ftBytes:
                if (h.size < 1) throw Exception("Error in TStoreTable.CreateTable - illegal ftBytes size !");
                break;
            default:
                if (!IsStorableType(h.type)) throw Exception("Error in TStoreTable.CreateTable - Unsupported DB type!");
        }
        if (IsBlobType(h.type)) ++blobFields;
        const bool automaticIndex = h.type != TFieldType::ftBytes && !IsBlobType(h.type);
        if (automaticIndex && tooLongForIndex(h.name))
            throw Exception("Error in TStoreTable.CreateIndex - name length > .20");
        total += StoredWidth(h.type, h.size);
    }
    if (total >= 65536)
        throw Exception("Error in TStoreTable.CreateTable - the field widths add up to " + std::to_string(total) +
                        " bytes; a record holds at most 65535.");
    if (blobFields > 0 && blobBlockSize_ < 100)
        throw Exception("Error in TStoreTable.CreateTable - too small blobBlockSize = " + std::to_string(blobBlockSize_));
}

void TStoreTable::CreateTable() {
    SetActive(false);
    if (FieldDefs.Empty()) throw Exception("Error in TStoreTable.CreateTable without params - fields list is empty.");
    std::string key;
    auto namesNoField = [](const std::vector<std::string>& names) {
        for (const auto& n : names)
            if (!n.empty()) return false;
        return true;
    };
    for (int i = 0; i < IndexDefs.Count(); ++i) {
        const auto names = SplitNameList(IndexDefs[i].Fields);
        if (namesNoField(names))
            throw Exception("Error in TStoreTable.CreateTable without params - invalid index definition, #" +
                            std::to_string(i) + ".");
        if (IndexDefs[i].Options & ixPrimary) {
            key = names[0];
            const int def = FieldDefs.IndexOf(key);
            if (def >= 0) FieldDefs.Delete(def);
            break;
        }
    }
    if (key.empty()) key = "id";
    // The indexes are added after the new table is written; a definition
    // that names a missing field is refused now, while the old table is
    // still there.
    for (int i = 0; i < IndexDefs.Count(); ++i) {
        const TIndexDef& def = IndexDefs[i];
        if (!def.Name.empty() && def.Name[0] == '@') continue;
        const auto names = SplitNameList(def.Fields);
        if (namesNoField(names))
            throw Exception("Error in TStoreTable.CreateTable without params - invalid index definition, #" +
                            std::to_string(i) + ".");
        for (const auto& n : names)
            if (!SameName(n, key) && FieldDefs.IndexOf(n) < 0)
                throw ENotFound("Error in TStoreTable.InternalGetFieldNo - field \"" + n + "\" not found!");
    }
    std::vector<FieldHeaderType> headers;
    for (int i = 0; i < FieldDefs.Count(); ++i) {
        const TFieldDef& def = FieldDefs[i];
        if (SameName(def.Name, key)) continue;
        FieldHeaderType h;
        h.name = def.Name.substr(0, kNameCapacity);
        h.type = def.DataType == TFieldType::ftAutoInc ? TFieldType::ftInteger : def.DataType;
        h.size = def.Size;
        h.required = def.Required;
        headers.push_back(h);
    }
    for (int i = FieldDefs.Count() - 1; i >= 0; --i)
        if (SameName(FieldDefs[i].Name, key)) FieldDefs.Delete(i);
    if (blobBlockSize_ < 100) blobBlockSize_ = 512;

    struct RebuildGuard {
        bool& flag;
        ~RebuildGuard() { flag = true; }
    } guard{rebuildIndexDefs_};
    rebuildIndexDefs_ = false;
    CreateTable(headers, key);
    if (!IndexDefs.Empty()) {
        OpenTable();
        try {
            for (const TIndexDef& def : IndexDefs)
                if (def.Name.empty() || def.Name[0] != '@')
                    AddIndex(def.Name, def.Fields, def.CaseInsFields, def.DescFields, def.Options);
        } catch (...) {
            CloseTable();
            throw;
        }
        CloseTable();
    }
}

void TStoreTable::CreateTable(const std::vector<FieldHeaderType>& fieldHeaderList, const std::string& keyFieldName) {
    if (tableName_.empty()) throw Exception("Error in TStoreTable.CreateTable - name is empty.");
    if (fieldHeaderList.empty()) throw Exception("Error in TStoreTable.CreateTable - empty field header list");
    CheckDefinitions(fieldHeaderList, keyFieldName);
    // The headers are written with names cut and sizes turned into stored
    // widths; that happens to a copy, so that the caller's list stays a
    // definition and makes the same table again.
    std::vector<FieldHeaderType> stored = fieldHeaderList;
    SetActive(false);
    if (TableOpen()) CloseTable();
    TableHeaderType header;
    header.keyFieldName = keyFieldName.substr(0, kNameCapacity);
    header.fieldCount = static_cast<int32_t>(stored.size());
    header.compression = static_cast<uint8_t>(blobCompression_);
    header.encrypted = encrypted_ ? 1 : 0;
    int blobFields = 0;
    for (auto& h : stored) {
        h.name = h.name.substr(0, kNameCapacity);
        h.size = StoredWidth(h.type, h.size);
        if (IsBlobType(h.type)) ++blobFields;
    }
    // The new table is made whole under a hidden name beside the old one
    // (".name.new", which no group list shows) and then takes the table's
    // name (SwapInBuiltTable): a process stopped on the way leaves the old
    // table or the new one, never a table without its files.
    const std::string finalName = tableName_;
    const std::string finalStem = Stem();
    const size_t slash = finalName.find_last_of('/');
    const std::string buildName = finalName.substr(0, slash + 1) + "." + finalName.substr(slash + 1) + ".new";
    tableName_ = buildName;
    const std::string stem = Stem();
    try {
        for (const char* ext : {".bdf", ".bif", ".idx", ".dat"})
            if (FileExists(stem + ext)) TableFile::Remove(stem + ext, "Datei " + stem + ext + " kann nicht erstellt werden");
        TableStore::CreateDataFile(stem + ".dat", header, stored);
        if (blobFields > 0) {
            BlobIndex blobs;
            blobs.blockSize = blobBlockSize_;
            blobs.fieldsPerRow = blobFields;
            blobs.Save(stem + ".bif");
            TableFile bdf;
            bdf.Open(stem + ".bdf", TableFile::Mode::Create);
        }
        creating_ = true;
        try {
            OpenTable();
            creating_ = false;
            // The index file is written once, by the close below, instead of
            // after each of the automatic indexes.
            deferIndexSave_ = true;
            AddAutomaticIndexes();
            deferIndexSave_ = false;
            // Written here, with the data file, so that a failure is the
            // create's own and not a close's "the change is stored"; then
            // nothing is left to write.
            SaveIndexFile();
        } catch (...) {
            creating_ = false;
            deferIndexSave_ = false;
            AbandonOpen();
            throw;
        }
        AbandonOpen();
        tableName_ = finalName;
        // The table replaced is first the one an open would find: a stopped
        // change left beside it would otherwise be finished over the new one.
        // Its writer's lock is held until the new table has its name; a
        // table another program has open for writing is not replaced.
        const TableFile replaced =
            FinishStoppedChanges("Datei " + finalStem + ".dat kann nicht erstellt werden: in use by another program");
        SwapInBuiltTable(stem, finalStem, blobFields > 0);
    } catch (...) {
        tableName_ = finalName;
        for (const char* ext : {".bdf", ".bif", ".idx", ".dat"}) CurrentFileSystem()->Remove(stem + ext);
        throw;
    }
}

// The old table's index file goes first, then the new data file takes the
// name, then the new index file: each state between opens as a table (an
// old or new data file without its index file gets its automatic indexes
// anew), while a new index file beside the old data file, or the reverse,
// could name fields the data file does not have. The BLOB files follow the
// data file.
void TStoreTable::SwapInBuiltTable(const std::string& built, const std::string& stem, bool blobFiles) {
    auto cannot = [](const std::string& file) { return "Datei " + file + " kann nicht erstellt werden"; };
    if (FileExists(stem + ".idx")) TableFile::Remove(stem + ".idx", cannot(stem + ".idx"));
    TableFile::Rename(built + ".dat", stem + ".dat", cannot(stem + ".dat"));
    TableFile::Rename(built + ".idx", stem + ".idx", cannot(stem + ".idx"));
    for (const char* ext : {".bif", ".bdf"}) {
        if (blobFiles)
            TableFile::Rename(built + ext, stem + ext, cannot(stem + ext));
        else if (FileExists(stem + ext))
            TableFile::Remove(stem + ext, cannot(stem + ext));
    }
}

void TStoreTable::AddAutomaticIndexes() {
    const std::string key = store_->Header().keyFieldName;
    CreateIndex("@" + key, {{key}}, 0);
    for (const auto& h : store_->Fields())
        if (h.type != TFieldType::ftBytes && !IsBlobType(h.type))
            CreateIndex("@" + h.name, {{h.name}}, 0);
}

void TStoreTable::AbandonOpen() {
    cipher_.reset();
    indexes_.reset();
    blobs_.reset();
    ParkDataFile();
    if (store_) store_->Abandon();
    store_.reset();
    view_->Clear();
    viewPos_ = -1;
}

void TStoreTable::OpenTable() {
    if (TableOpen()) return;
    view_->Clear();
    viewPos_ = -1;
    if (tableName_.empty()) throw Exception("Error in TStoreTable.OpenTable - name is empty.");
    openNotes_.clear();
    const std::string stem = Stem();
    const bool writable = !readOnly_ || exclusive_;
    // A writable open takes the one writer's lock before it reads or changes
    // anything: a writer refused touches no file (not even what a stopped
    // change left), and nothing another writer commits can come between what
    // this open reads and what it writes back. With the lock, a committed
    // rebuild and an encryption change left beside the table are a stopped
    // process's, and are finished.
    TableFile data;
    std::string finished;
    if (writable) {
        data = TakeWriterLock(stem);
        FinishInterruptedRebuild(data);
        finished = FinishEncryptionChange(stem, false);
    } else {
        // A writer moving a rebuild or an encryption change in takes a few
        // renames; a reader waits for them rather than read a table half
        // moved.
        if (WaitWhileAChangeMovesIn(stem, kMoveWaitMs) && CommittedTableWaits(stem))
            throw Exception("Error in TStoreTable.OpenTable - the table " + stem +
                            " is being rebuilt by another program; open it again when it has finished.");
        if (CommittedTableWaits(stem))
            throw Exception("Error in TStoreTable.OpenTable - the table " + stem +
                            " was rebuilt by a process that stopped before the new table took its name; open it for "
                            "writing once to finish.");
        finished = FinishEncryptionChange(stem, true);
    }
    store_ = std::make_unique<TableStore>();
    bool convert = false;
    try {
        TableStore::OpenOptions options;
        options.readOnly = readOnly_;
        options.exclusive = exclusive_;
        options.clock = tickCounter_;
        options.freeMemory = freeMemory_;
        options.versionLabel = databaseName_ + "/" + tableName_;
        options.checkRecords = [this, &stem](TableStore& store) {
            if (store.Header().encrypted) CheckPassword(store, stem);
        };
        store_->Open(stem + ".dat", options, std::move(data));
        openNotes_ = store_->Notes();
        if (!finished.empty()) openNotes_.push_back(finished);
        const TableHeaderType& header = store_->Header();
        encrypted_ = header.encrypted != 0;
        blobCompression_ = static_cast<TCompressionLevel>(header.compression <= 3 ? header.compression : 0);
        // An older file is converted once it is loaded; a read-only open
        // refuses it before anything else is read.
        convert = header.version < kConvertBelowVersion;
        if (convert && readOnly_)
            throw EReadOnlyTable("Error in TStoreTable.ConvertToCurrentTable - table is in read-only mode!");
        if (store_->Layout().blobFieldCount > 0) {
            auto blobs = std::make_unique<BlobStore>();
            blobs->Open(stem, header.version, store_->Layout().blobFieldCount, store_->RecordCount(),
                        store_->CountInFile(), store_->DroppedCopies(), store_->ReadOnly(),
                        exclusive_ ? TableFile::Share::Exclusive : TableFile::Share::DenyNone);
            // Records without a row are those a delete stopped before its
            // header took away; a field set without its value was written
            // by a flush stopped before its BLOB index.
            if (blobs->RowCount() < store_->RecordCount()) store_->DropRecordsFrom(blobs->RowCount());
            blobs->ClearUnwrittenValues(*store_, header.version);
            for (const std::string& note : blobs->Notes()) openNotes_.push_back(note);
            blobBlockSize_ = blobs->BlockSize();
            blobs_ = std::move(blobs);
            BlobStore* b = blobs_.get();
            store_->AttachBlobFiles(&b->DataFile(), b->BlockSize(), [b] { b->Save(); });
        }
        indexes_ = std::make_unique<IndexList>(*store_, tickCounter_);
        if (FileExists(IndexFilePath())) {
            indexes_->Load(IndexFilePath(), header.changeStamp);
            if (indexes_->RebuiltAtLoad())
                openNotes_.push_back("index file " + IndexFilePath() + " did not match the table; it was rebuilt");
        } else if (!creating_) {
            // Without an index file there is no order to show the records in:
            // the automatic indexes are made anew (an older file's are
            // written only with the converted table, never beside it).
            deferIndexSave_ = convert;
            AddAutomaticIndexes();
            deferIndexSave_ = false;
        }
    } catch (...) {
        deferIndexSave_ = false;
        AbandonOpen();
        throw;
    }
    if (convert) {
        ConvertToCurrentTable();
        return;
    }
    if (rebuildIndexDefs_) {
        UpdateIndexDefs();
        FillRestructureFieldDefs();
    }
    indexNo_ = 0;
    viewPos_ = -1;
}

// The BLOB index is written by the flush itself, between the log's entries
// and the header (TableStore::WriteLog).
void TStoreTable::FlushTable() {
    if (!TableOpen()) return;
    store_->FlushTable();
}

void TStoreTable::FlushIfDue() { store_->FlushIfDue(); }

// The data file is flushed (and made durable) before the index file is
// written with its change stamp: an index file never carries a stamp the
// data file has not reached, so a stamp the two share always means orders of
// the records the data file holds.
void TStoreTable::SaveIndexFile() {
    FlushTable();
    indexes_->Save(IndexFilePath(), store_->Header().changeStamp);
}

void TStoreTable::CloseTable() {
    std::string indexFailure;
    if (TableOpen()) {
        FlushTable();
        // From here on the change is in the data file: an index file that
        // cannot be written is reported as what it is, and the table closes.
        if (!store_->ReadOnly()) {
            try {
                indexes_->Save(IndexFilePath(), store_->Header().changeStamp);
            } catch (const std::exception& e) {
                indexFailure = e.what();
            }
        }
        ParkDataFile();
        store_->Close();
    }
    blobSlots_.clear();
    cipher_.reset();
    indexes_.reset();
    if (blobs_) blobs_->Close();
    blobs_.reset();
    store_.reset();
    view_->Clear();
    viewPos_ = -1;
    inserting_ = false;
    if (!indexFailure.empty())
        throw EIndexFileNotWritten("Error in TStoreTable.CloseTable - the change is stored; the index file could not be "
                                   "written: " + indexFailure + "; it is rebuilt at the next open.");
}

// The data file goes first: without it the rest is no table, and a process
// stopped after it leaves no table that opens without its index or BLOB files.
void TStoreTable::DeleteTable() {
    if (TableOpen()) throw Exception("Error in TStoreTable.DeleteTable - table is opened.");
    const std::string stem = Stem();
    // The table that goes is the one an open would find, and nothing a
    // stopped change left beside it stays to act on a table made later
    // under its name. The writer's lock is held until the files are gone: a
    // table another program has open for writing is not deleted under it.
    const TableFile held = FinishStoppedChanges("Error in TStoreTable.DeleteTable - " + stem +
                                                ".dat file cannot be deleted: in use by another program.");
    for (const char* ext : {".dat", ".bdf", ".bif", ".idx"}) {
        const std::string file = stem + ext;
        if (FileExists(file))
            TableFile::Remove(file, "Error in TStoreTable.DeleteTable - " + file + " file cannot be deleted", ".");
    }
    TableFile::SyncFolderOf(stem);
}

// The files get their new names as second links first, the data file last,
// and lose the old ones after, the data file first: at every step the old
// name or the new one (or for a moment both, one table under two names) is a
// whole table. A rename that fails on the way takes back the links it made.
void TStoreTable::RenameTable(const std::string& newName) {
    const bool wasActive = Active();
    SetActive(false);
    if (TableOpen()) CloseTable();
    const std::string oldStem = Stem();
    const std::string newStem = databaseName_.empty() ? newName : databaseName_ + "/" + newName;
    std::vector<std::string> exts;
    for (const char* ext : {".bdf", ".bif", ".idx", ".dat"})
        if (FileExists(oldStem + ext) && oldStem + ext != newStem + ext) exts.emplace_back(ext);
    std::vector<std::string> linked;
    try {
        for (const std::string& ext : exts) {
            const std::string from = oldStem + ext, to = newStem + ext;
            if (FileExists(to))
                TableFile::Remove(to, "Error in TStoreTable.RenameTable - " + from + " file cannot be overwritten");
            TableFile::Link(from, to, "Error in TStoreTable.RenameTable - " + from + " file cannot be renamed", ".");
            linked.push_back(to);
        }
    } catch (...) {
        for (auto it = linked.rbegin(); it != linked.rend(); ++it) CurrentFileSystem()->Remove(*it);
        throw;
    }
    TableFile::SyncFolderOf(newStem);
    for (auto it = exts.rbegin(); it != exts.rend(); ++it)
        TableFile::Remove(oldStem + *it, "Error in TStoreTable.RenameTable - " + oldStem + *it + " file cannot be renamed",
                          ".");
    TableFile::SyncFolderOf(oldStem);
    tableName_ = newName;
    SetActive(wasActive);
}

}  // namespace store
