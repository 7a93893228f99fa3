// TStoreTable rebuilt whole: RepairTable (the same structure, the IDs kept)
// and RestructureTable (the structure of RestructureFieldDefs and
// RestructureIndexDefs, new IDs 1, 2, 3 ...). The new table is built from
// the open table under a hidden name and moved over the table's own files
// only once it is complete (RebuildFiles.h), so a failure or a stopped
// process leaves the old table under its own name.
#include <algorithm>

#include "BlobStore.h"
#include "IndexList.h"
#include "RebuildFiles.h"
#include "RebuildTarget.h"
#include "RecordCopy.h"
#include "TableStore.h"
#include "WriterLockHold.h"
#include "store/StoreTable.h"

namespace store {

namespace {

// A file that cannot be written ends the rebuild with the file layer's own
// error, which names the file and the cause.
bool IsFileError(const std::exception& e) { return dynamic_cast<const EStreamError*>(&e) != nullptr; }

}  // namespace

std::string TStoreTable::BackupName() const {
    auto taken = [&](const std::string& name) {
        return FileExists((databaseName_.empty() ? name : databaseName_ + "/" + name) + ".dat");
    };
    std::string name = tableName_ + "_backup";
    for (int n = 0; taken(name); ++n) name = tableName_ + "_backup" + std::to_string(n);
    return name;
}

// The stored fields as definitions that make the same slots again, the key
// last and required, as `keyType` (a rebuild makes it a plain integer, whose
// values it sets itself).
TFieldDefs TStoreTable::StoredFieldDefs(TFieldType keyType) const {
    TFieldDefs defs;
    for (const auto& h : store_->Fields()) {
        int size = 0;
        if (h.type == TFieldType::ftString) size = h.size - 1;
        else if (h.type == TFieldType::ftWideString) size = h.size / 2 - 1;
        else if (h.type == TFieldType::ftBytes) size = h.size;
        defs.Add(h.name, h.type, size, h.required);
    }
    defs.Add(store_->Header().keyFieldName, keyType, 0, true);
    return defs;
}

void TStoreTable::ReportProgress(double percent, TstProgressProcess process) {
    if (OnProgress) OnProgress(*this, percent, process);
}

void TStoreTable::CopyBlobValues(TStoreTable& target, int32_t physRecNo, const std::vector<BlobPair>& blobPairs,
                                 uint8_t* image, const std::function<void(const BlobPair&, const std::exception&)>& unreadable) {
    const auto mode = static_cast<TCompressionLevel>(store_->Header().compression);
    const auto targetMode = static_cast<TCompressionLevel>(target.store_->Header().compression);
    auto& row = target.blobs_->Index().rows.back();
    for (const BlobPair& pair : blobPairs) {
        // A NULL field has no value, whatever its header holds; a set one
        // must have one.
        if (store_->Layout().IsNull(store_->Record(physRecNo), pair.fromField)) continue;
        std::vector<uint8_t> value;
        try {
            const BLOBHeaderType* header = blobs_->Header(physRecNo, pair.from);
            if (!header)
                throw EDamagedFile("Error in TStoreTable.stReadBLOBValue - damaged BLOB index file " + blobs_->IndexPath() + ".");
            value = DecodeStoredValue(*header, mode, cipher_.get());
        } catch (const std::exception& e) {
            if (!unreadable) throw;
            unreadable(pair, e);
            continue;
        }
        target.StoreBlobBytes(row[static_cast<size_t>(pair.to)], value.data(), value.size(), targetMode,
                              target.cipher_.get());
        target.store_->Layout().SetNull(image, pair.toField, false);
    }
}

int TStoreTable::BuildRebuiltTable(RebuildTarget& target, std::string& log) {
    const std::string stem = Stem();
    const std::string build = BuildStem(stem);
    RemoveTableFilesQuietly(build);
    RemoveTableFilesQuietly(CommittedStem(stem));
    TStoreTable t;
    const size_t slash = build.find_last_of('/');
    if (slash != std::string::npos) t.databaseName_ = build.substr(0, slash);
    t.tableName_ = build.substr(slash == std::string::npos ? 0 : slash + 1);
    t.blobBlockSize_ = target.blockSize;
    t.blobCompression_ = target.compression;
    t.encrypted_ = target.encrypted;
    t.password_ = target.password;
    t.tickCounter_ = tickCounter_;
    t.freeMemory_ = freeMemory_;
    t.FieldDefs = target.fields;
    t.IndexDefs = target.indexes;
    try {
        t.CreateTable();
        t.OpenTable();
    } catch (const std::exception& e) {
        t.AbandonOpen();
        RemoveTableFilesQuietly(build);
        if (IsFileError(e)) throw;
        throw Exception(target.structureMessage);
    }
    int failures = 0;
    try {
        // Each new field takes the old field of its name; the key is not a
        // field of either.
        const RecordLayout& from = store_->Layout();
        const RecordLayout& to = t.store_->Layout();
        std::vector<std::pair<FieldPlace, FieldPlace>> pairs;
        std::vector<BlobPair> blobPairs;
        std::vector<std::pair<int, int>> nullPairs;
        for (int j = 0, tb = 0; j < t.store_->FieldCount(); ++j) {
            const FieldHeaderType& h = t.store_->Fields()[static_cast<size_t>(j)];
            const int i = store_->FindField(h.name);
            const bool blob = IsBlobType(h.type);
            if (i >= 0) {
                const FieldHeaderType& s = store_->Fields()[static_cast<size_t>(i)];
                if (blob && IsBlobType(s.type)) {
                    int sb = 0;
                    for (int k = 0; k < i; ++k)
                        if (IsBlobType(store_->Fields()[static_cast<size_t>(k)].type)) ++sb;
                    blobPairs.push_back({sb, tb, i, j});
                } else if (!blob && !IsBlobType(s.type)) {
                    pairs.push_back({{&s, from.slots[static_cast<size_t>(i)]}, {&h, to.slots[static_cast<size_t>(j)]}});
                    nullPairs.emplace_back(i, j);
                }
            }
            if (blob) ++tb;
        }
        std::vector<int32_t> order(static_cast<size_t>(store_->RecordCount()));
        for (int32_t p = 0; p < store_->RecordCount(); ++p) order[static_cast<size_t>(p)] = p;
        if (target.idOrder)
            std::sort(order.begin(), order.end(),
                      [&](int32_t a, int32_t b) { return from.Id(store_->Record(a)) < from.Id(store_->Record(b)); });
        std::vector<uint8_t> image(static_cast<size_t>(to.recordLength));
        const double step = order.empty() ? 0 : 100.0 / static_cast<double>(order.size());
        double percent = 0;
        int32_t number = 0;
        int nulled = 0;
        for (int32_t p : order) {
            ++number;
            ReportProgress(percent, target.process);
            const uint8_t* record = store_->Record(p);
            try {
                to.InitImage(image.data(), t.store_->FieldCount());
                for (size_t k = 0; k < pairs.size(); ++k)
                    if (!from.IsNull(record, nullPairs[k].first) &&
                        CopyFieldValue(pairs[k].first, record, pairs[k].second, image.data()))
                        to.SetNull(image.data(), nullPairs[k].second, false);
                if (target.keepIds) t.store_->Header().lastAutoInc = from.Id(record) - 1;
                t.AddBLOBRow();
                const auto unreadable = [&](const BlobPair& pair, const std::exception& e) {
                    ++nulled;
                    log += "Error in TStoreTable.RepairTable - the value of field " +
                           store_->Fields()[static_cast<size_t>(pair.fromField)].name + " of record #" +
                           std::to_string(number) + " (ID " + std::to_string(from.Id(record)) + ") cannot be read (" +
                           e.what() + "); the record is kept with the field NULL\r\n";
                };
                try {
                    if (!blobPairs.empty())
                        CopyBlobValues(t, p, blobPairs, image.data(),
                                       target.nullUnreadableValues ? std::function(unreadable) : nullptr);
                    t.stAddRecord(image.data());
                } catch (...) {
                    if (t.blobs_) {
                        for (auto& header : t.blobs_->Index().rows.back())
                            if (!header.parts.empty()) t.blobs_->Release(header);
                        t.blobs_->Index().rows.pop_back();
                    }
                    throw;
                }
            } catch (const std::exception& e) {
                if (IsFileError(e)) throw;
                if (target.stopAtFirstError && target.namesTheCause)
                    throw Exception(target.savingMessage + std::to_string(number) + " cannot be read (" + e.what() + ")");
                if (target.stopAtFirstError) throw Exception(target.savingMessage);
                ++failures;
                log += target.savingMessage + std::to_string(number) + "\r\n";
            }
            percent += step;
        }
        // No ID the old table handed out is handed out again.
        if (target.keepIds)
            t.store_->Header().lastAutoInc = std::max(t.store_->Header().lastAutoInc, store_->Header().lastAutoInc);
        // The index file is written here, so that its failure is this
        // operation's own and not a close's "the change is stored".
        t.SaveIndexFile();
        t.AbandonOpen();
        // The old files get their second name before the new table is
        // committed: once the committed table is there, the next writable
        // open moves it in, and what it left out must be kept by then.
        if (!target.keepOldAs.empty() && (target.keepOld || failures > 0 || nulled > 0)) {
            LinkTableFiles(stem, databaseName_.empty() ? target.keepOldAs : databaseName_ + "/" + target.keepOldAs);
            target.keptOld = true;
        }
        // The new data file gets the writer's lock before it is committed and
        // keeps it while it takes the table's name (MoveRebuiltTableIn): a
        // writer opening the table meanwhile finds the old data file or the
        // new one locked, and a reader waits for the renames to end.
        heldCommitted_ = std::make_unique<TableFile>(TableFile::OpenForWriting(
            build + ".dat", exclusive_ ? TableFile::Share::Exclusive : TableFile::Share::DenyNone,
            TableStore::WriterRefusal(build + ".dat")));
        CommitBuiltTable(build, CommittedStem(stem));
    } catch (...) {
        t.AbandonOpen();
        heldCommitted_.reset();
        RemoveTableFilesQuietly(build);
        RemoveTableFilesQuietly(CommittedStem(stem));
        // Not committed: the old table is the table, and needs no copy.
        if (target.keptOld)
            RemoveTableFilesQuietly(databaseName_.empty() ? target.keepOldAs : databaseName_ + "/" + target.keepOldAs);
        target.keptOld = false;
        throw;
    }
    return failures;
}

// The committed table takes the table's name; with `keepAs`, the old files
// get that name first (a second name, so the old table is whole under one
// of the names at every step).
void TStoreTable::MoveRebuiltTableIn(const std::string& keepAs) {
    const std::string stem = Stem();
    if (!keepAs.empty()) LinkTableFiles(stem, databaseName_.empty() ? keepAs : databaseName_ + "/" + keepAs);
    MoveCommittedTableIn(CommittedStem(stem), stem, !FileExists(CommittedStem(stem) + ".bif"));
    // The new data file has the name and the lock; the old one lets go.
    heldData_ = std::move(heldCommitted_);
}

// A rebuild writes the table's files: a table opened read-only is refused
// before anything is built.
void TStoreTable::CheckRebuildWritable(const char* operation) const {
    if ((readOnly_ && !exclusive_) || (store_ && store_->IsOpen() && store_->ReadOnly()))
        throw EReadOnlyTable(std::string("Error in TStoreTable.") + operation + " - table is in read-only mode!");
}

// The table as it is, rebuilt: the stored fields, the indexes the table
// shows, every record with its ID, the same encryption, compression and
// block size.
TStoreTable::RebuildTarget TStoreTable::SameStructureTarget() const {
    RebuildTarget target;
    target.fields = StoredFieldDefs();
    // A key field not named "id" is named by a primary index, first
    // (CreateTable takes the key from the first one); being hidden, it is
    // not added as an index of its own: the automatic index is.
    const std::string& key = store_->Header().keyFieldName;
    if (key != "id") target.indexes.Add("@" + key, key, ixPrimary);
    for (int i = 0; i < indexes_->Count(); ++i)
        if (const TIndexDef def = IndexDefOf(i); !Hidden(def)) AddIndexDef(target.indexes, def);
    target.keepIds = true;
    target.encrypted = encrypted_;
    target.password = password_;
    target.compression = static_cast<TCompressionLevel>(store_->Header().compression);
    target.blockSize = blobBlockSize_;
    return target;
}

// A table the open refuses is read from its files without the open's
// refusals (OpenForRepair): what can be a record is kept, the rest named in
// the log, and the old files are always kept under the backup name. A value
// that cannot be read leaves its field NULL and a line in the log; the
// old files are then kept too.
bool TStoreTable::RepairTable(std::string& log) {
    log.clear();
    CheckRebuildWritable("RepairTable");
    const WriterLockHold hold(*this);
    const bool wasActive = Active(), wasOpen = TableOpen();
    auto restore = [&] {
        if (wasActive) SetActive(true);
        else if (wasOpen) OpenTable();
        else CloseTable();
    };
    std::string refusal;
    try {
        SetActive(false);
        OpenTable();
        FlushTable();
    } catch (const std::exception& e) {
        if (!RefusedAsDamaged(e)) {
            if (IsFileError(e)) throw;
            throw Exception("Error in TStoreTable.RepairTable - can not rename table.");
        }
        refusal = e.what();
    }
    if (!refusal.empty()) {
        std::vector<std::string> found;
        OpenForRepair(found);
        log += "Error in TStoreTable.RepairTable - the table did not open (" + refusal + "); it was repaired from its files\r\n";
        for (const std::string& line : found) log += "Error in TStoreTable.RepairTable - " + line + "\r\n";
    }
    RebuildTarget target = SameStructureTarget();
    target.stopAtFirstError = false;
    target.nullUnreadableValues = true;
    target.keepOldAs = BackupName();
    target.keepOld = !refusal.empty();
    target.process = TstProgressProcess::ppRepair;
    target.structureMessage = "Error in TStoreTable.RepairTable - invalid table structure.";
    target.savingMessage = "Error in TStoreTable.RepairTable - error while saving data. Invalid record #";
    try {
        BuildRebuiltTable(target, log);
        // Flushed before the build and unchanged since: nothing to write.
        AbandonOpen();
        MoveRebuiltTableIn("");
    } catch (...) {
        if (refusal.empty()) restore();
        else AbandonOpen();
        throw;
    }
    if (target.keptOld)
        log += "Errors occured while repairing table. Original table is copied as \"" + target.keepOldAs + "\"";
    restore();
    return !target.keptOld;
}

void TStoreTable::RestructureTable(bool encrypted, const std::string& password, TCompressionLevel compression,
                                   int blockSize) {
    RebuildTarget target;
    target.fields = RestructureFieldDefs;
    for (const TIndexDef& def : RestructureIndexDefs)
        if (!Hidden(def)) AddIndexDef(target.indexes, def);
    target.encrypted = encrypted;
    target.password = password;
    target.compression = compression;
    target.blockSize = blockSize;
    target.process = TstProgressProcess::ppRestructure;
    target.structureMessage =
        "Error in TStoreTable.RestructureTable - invalid table structure. Check RestructureFieldDefs and "
        "RestructureIndexDefs";
    target.savingMessage = "Error in TStoreTable.RestructureTable - error while saving data. Restructure aborted";
    CheckRebuildWritable("RestructureTable");
    const WriterLockHold hold(*this);
    const bool wasActive = Active(), wasOpen = TableOpen();
    auto restore = [&] {
        if (wasActive) SetActive(true);
        else if (wasOpen) OpenTable();
        else CloseTable();
    };
    SetActive(false);
    OpenTable();
    FlushTable();
    std::string log;
    try {
        BuildRebuiltTable(target, log);
        AbandonOpen();
        MoveRebuiltTableIn("");
    } catch (...) {
        restore();
        throw;
    }
    blobBlockSize_ = blockSize;
    encrypted_ = encrypted;
    password_ = password;
    blobCompression_ = compression;
    restore();
}

void TStoreTable::RestructureTable() {
    RestructureTable(encrypted_, password_, blobCompression_, blobBlockSize_);
}

// The compression change as one rebuild: every value is decoded from this
// table in the old mode and stored in the new mode in the new table, which
// takes the table's name whole. So the values are never in two modes under
// one header, not after a failure nor after a crash, and the BLOB data file
// comes out compact. A value that cannot be read stops it before anything
// changed, rather than losing that record as a repair would.
void TStoreTable::RebuildInCompression(TCompressionLevel level) {
    RebuildTarget target = SameStructureTarget();
    target.compression = level;
    target.process = TstProgressProcess::ppBLOBCompression;
    target.structureMessage = "Error in TStoreTable.ChangeBLOBCompression - invalid table structure.";
    target.savingMessage = "Error in TStoreTable.ChangeBLOBCompression - the compression is unchanged: the value of record #";
    target.namesTheCause = true;
    CheckRebuildWritable("ChangeBLOBCompression");
    const WriterLockHold hold(*this);
    const bool wasActive = Active();
    SetActive(false);
    OpenTable();
    try {
        std::string log;
        BuildRebuiltTable(target, log);
        AbandonOpen();
        MoveRebuiltTableIn("");
    } catch (...) {
        if (wasActive) SetActive(true);
        else OpenTable();
        throw;
    }
    blobCompression_ = level;
    if (wasActive) SetActive(true);
    else OpenTable();
}

}  // namespace store
