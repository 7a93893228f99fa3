// The BLOB files of an open table: loading and checking the BLOB index,
// reading a value's blocks, and the allocation of block runs.
#include "BlobStore.h"

#include <algorithm>
#include <climits>

#include "BufferLog.h"
#include "FileFormat.h"
#include "TableStore.h"
#include "store/Errors.h"

namespace store {

void BlobStore::Open(const std::string& stem, double fileVersion, int32_t fieldsPerRow, int32_t recordCount,
                     int32_t countInFile, const std::vector<std::pair<int32_t, int32_t>>& droppedCopies,
                     bool readOnly, TableFile::Share share) {
    indexPath_ = stem + ".bif";
    notes_.clear();
    index_ = BlobIndex::Load(indexPath_, fileVersion, fieldsPerRow);
    if (index_.blockSize < 1) throw EDamagedFile("Error in TStoreTable.OpenTable - damaged BLOB index file " + indexPath_ + ".");
    AlignRows(recordCount, countInFile, droppedCopies);
    if (!FileExists(stem + ".bdf")) throw EFOpenError("Datei " + stem + ".bdf kann nicht geöffnet werden");
    data_.Open(stem + ".bdf", readOnly ? TableFile::Mode::Read : TableFile::Mode::ReadWrite, share);
    const int64_t blocks = data_.Size() / index_.blockSize;
    blocksInUse_ = blocks > INT32_MAX ? INT32_MAX : static_cast<int32_t>(blocks);
    CheckRuns(indexPath_);
    reusable_ = index_.freeParts.size();
}

// The rows follow the records. A flush writes the BLOB index before the
// header that counts the records, so a stopped flush can leave rows of
// records the data file does not count yet (they go), or, when the index
// was not reached, the rows of the state before a delete whose moved record
// the data file's open kept (the same move is made here).
void BlobStore::AlignRows(int32_t recordCount, int32_t countInFile,
                          const std::vector<std::pair<int32_t, int32_t>>& droppedCopies) {
    auto& rows = index_.rows;
    if (!droppedCopies.empty() && rows.size() == static_cast<size_t>(countInFile)) {
        for (const auto& [kept, dropped] : droppedCopies) {
            rows[static_cast<size_t>(kept)] = rows[static_cast<size_t>(dropped)];
            index_.DeleteRow(dropped);
        }
        notes_.push_back("BLOB index file " + indexPath_ + " followed the records a delete had moved");
    }
    // Fewer rows (at most one flush's worth) are left by a flush of deletes
    // stopped between its BLOB index and its header: the records it wrote
    // lie in the slots the rows cover, and those beyond are the records it
    // deleted, whose values the BLOB index has freed. The table drops them
    // (RecordsBeyondRows), finishing the delete. A damaged row count is
    // refused by the BLOB index itself (its part lists begin elsewhere).
    if (rows.size() < static_cast<size_t>(recordCount)) {
        if (static_cast<size_t>(recordCount) - rows.size() > TstBufferLogArray::kMaxEntries)
            throw EDamagedFile("Error in TStoreTable.OpenTable - damaged BLOB index file " + indexPath_ + ".");
        notes_.push_back("BLOB index file " + indexPath_ + " held " + std::to_string(rows.size()) + " rows for " +
                         std::to_string(recordCount) + " records, left by a delete that did not finish; the " +
                         std::to_string(recordCount - static_cast<int32_t>(rows.size())) +
                         " records without a row were deleted");
        return;
    }
    // One row more is a row reserved for an insert that was never posted.
    if (rows.size() > static_cast<size_t>(recordCount) + 1)
        notes_.push_back("BLOB index file " + indexPath_ + " held " + std::to_string(rows.size() - static_cast<size_t>(recordCount)) +
                         " rows of records a write that did not finish left out; they were left out");
    rows.resize(static_cast<size_t>(recordCount));
}

// A value written onto a NULL field marks the record's field as set, and the
// record may reach the data file in a flush that stopped before the BLOB
// index with the value did: the field's header is then still that of the
// NULL field, all zero. The field is NULL again, as it was before the write.
// Any other header that holds no value for a set field is damage, refused
// when the value is read. The record is written with the flag by the next
// flush of a writable table. Files below 1.19 kept no null flags for BLOB
// fields: there the header alone says whether the field holds a value (for
// the conversion, which writes the table anew).
void BlobStore::ClearUnwrittenValues(TableStore& store, double fileVersion) {
    const auto& fields = store.Fields();
    const bool fromHeaders = fileVersion < kVersionAutomaticIndexes;
    int32_t cleared = 0;
    for (int32_t p = 0; p < store.RecordCount() && static_cast<size_t>(p) < index_.rows.size(); ++p) {
        const auto& row = index_.rows[static_cast<size_t>(p)];
        for (int i = 0, b = 0; i < static_cast<int>(fields.size()); ++i) {
            if (!IsBlobType(fields[static_cast<size_t>(i)].type)) continue;
            const size_t blob = static_cast<size_t>(b++);
            if (blob >= row.size()) continue;
            const BlobHeaderState state = StateOf(row[blob], index_.blockSize);
            if (fromHeaders) {
                store.SetNullFlag(p, i, state != BlobHeaderState::Value, false);
                continue;
            }
            if (store.Layout().IsNull(store.Record(p), i) || state != BlobHeaderState::Empty) continue;
            store.SetNullFlag(p, i, true, true);
            ++cleared;
        }
    }
    if (cleared > 0)
        notes_.push_back("BLOB index file " + indexPath_ + " held no value for " + std::to_string(cleared) +
                         " BLOB fields their records mark as set, left by a write that did not finish; they are NULL");
}

// No two runs may share a block: a free run over a value's blocks would
// have the next write destroy that value. Free runs must lie within the
// file, or the file would grow a hole; a value's runs past the file are the
// value's own damage, found when it is read.
void BlobStore::CheckRuns(const std::string& path) {
    std::vector<std::pair<int64_t, int64_t>> runs;
    valueRunsEnd_ = 0;
    for (const auto& row : index_.rows)
        for (const auto& header : row)
            if (header.storedSize > 0)
                for (const auto& part : header.parts) {
                    runs.emplace_back(part.firstBlock, int64_t{part.firstBlock} + part.blockCount);
                    valueRunsEnd_ = std::max(valueRunsEnd_, runs.back().second);
                }
    for (const auto& part : index_.freeParts) {
        if (part.firstBlock < 0 || part.blockCount < 1 || int64_t{part.firstBlock} + part.blockCount > blocksInUse_)
            throw EDamagedFile("Error in TStoreTable.OpenTable - damaged BLOB index file " + path + ".");
        runs.emplace_back(part.firstBlock, int64_t{part.firstBlock} + part.blockCount);
    }
    std::sort(runs.begin(), runs.end());
    for (size_t i = 1; i < runs.size(); ++i)
        if (runs[i].first < runs[i - 1].second)
            throw EDamagedFile("Error in TStoreTable.OpenTable - damaged BLOB index file " + path + ".");
}

BLOBHeaderType* BlobStore::Header(int32_t row, int blobField) {
    if (row < 0 || static_cast<size_t>(row) >= index_.rows.size()) return nullptr;
    auto& headers = index_.rows[static_cast<size_t>(row)];
    if (blobField < 0 || static_cast<size_t>(blobField) >= headers.size()) return nullptr;
    return &headers[static_cast<size_t>(blobField)];
}

std::vector<uint8_t> BlobStore::ReadStored(const BLOBHeaderType& header, const std::string& who) {
    if (!data_.IsOpen()) throw EReadError(msg::StreamRead);
    const int64_t blockSize = index_.blockSize;
    const int64_t fileSize = data_.Size();
    int64_t available = 0;
    for (const auto& part : header.parts) {
        const int64_t end = (int64_t{part.firstBlock} + part.blockCount) * blockSize;
        if (end > fileSize) throw EReadError(msg::StreamRead);
        available += int64_t{part.blockCount} * blockSize;
    }
    if (header.storedSize < 0 || header.storedSize > available)
        throw EDamagedFile("Error in TStoreTable." + who + " - damaged BLOB index file " + indexPath_ + ".");
    std::vector<uint8_t> stored(static_cast<size_t>(header.storedSize));
    size_t done = 0;
    for (const auto& part : header.parts) {
        if (done >= stored.size()) break;
        const size_t n = std::min(stored.size() - done, static_cast<size_t>(part.blockCount) * static_cast<size_t>(blockSize));
        data_.Seek(int64_t{part.firstBlock} * blockSize);
        data_.ReadExact(stored.data() + done, static_cast<int64_t>(n));
        done += n;
    }
    return stored;
}

void BlobStore::Release(BLOBHeaderType& header) {
    if (header.storedSize > 0)
        for (const auto& part : header.parts)
            if (part.blockCount > 0 && int64_t{part.firstBlock} + part.blockCount <= blocksInUse_)
                index_.freeParts.push_back(part);
    header.parts.clear();
    header.storedSize = 0;
    header.dataSize = 0;
}

void BlobStore::Allocate(BLOBHeaderType& header, int32_t needed) {
    header.parts.clear();
    auto& free = index_.freeParts;
    int32_t taken = 0;
    for (size_t i = reusable_; i > 0 && taken < needed; --i) {
        BLOBPartType& part = free[i - 1];
        const int32_t missing = needed - taken;
        if (part.blockCount > missing) {
            header.parts.push_back({part.firstBlock, missing});
            part.firstBlock += missing;
            part.blockCount -= missing;
            taken = needed;
        } else {
            header.parts.push_back(part);
            taken += part.blockCount;
            free.erase(free.begin() + static_cast<long>(i - 1));
            --reusable_;
        }
    }
    if (taken < needed) {
        // A damaged value's runs past the file are never written over: the
        // blocks up to their end stay a gap that no value uses.
        if (valueRunsEnd_ > blocksInUse_) blocksInUse_ = static_cast<int32_t>(std::min<int64_t>(valueRunsEnd_, INT32_MAX));
        header.parts.push_back({blocksInUse_, needed - taken});
        blocksInUse_ += needed - taken;
    }
}

void BlobStore::Save() {
    if (index_.rows.empty()) {
        // The last record went: the BLOB index first, so that a stop
        // between the two leaves an index without values beside old blocks.
        index_.freeParts.clear();
        index_.Save(indexPath_);
        if (data_.Size() != 0) data_.SetSize(0);
        blocksInUse_ = 0;
        valueRunsEnd_ = 0;
    } else {
        index_.Save(indexPath_);
    }
    reusable_ = index_.freeParts.size();
}

}  // namespace store
