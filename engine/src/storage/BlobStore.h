#pragma once
// The BLOB files of an open table: the BLOB index in memory, the BLOB data
// file (kept open while the table is), the number of blocks in use, and the
// taking and giving back of block runs.
//
// Freed runs are reused from the free list's last entry towards its first,
// the most recently freed first, but only runs the BLOB index on disk
// already holds as free: a run freed since the last write of the index is
// still named by the value the index on disk gives, and writing another
// value over it before the index is replaced would leave that value wrong
// after a crash. Such runs wait for the next write of the index.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BlobIndex.h"
#include "TableFile.h"

namespace store {

class TableStore;

class BlobStore {
public:
    // Loads stem.bif and opens stem.bdf; checks that no two runs overlap and
    // that the free runs lie within the file. `recordCount` and the copies
    // the data file's open dropped align the rows with the records.
    void Open(const std::string& stem, double fileVersion, int32_t fieldsPerRow, int32_t recordCount,
              int32_t countInFile, const std::vector<std::pair<int32_t, int32_t>>& droppedCopies, bool readOnly,
              TableFile::Share share);
    // For a repair of a table the open refuses (BlobStoreSalvage.cpp): the
    // rows of the file slots `slots` (those of the records the data file's
    // salvage kept), read-only and without the open's checks; what cannot be
    // read is a line of `log`, and its values then cannot be read either.
    void OpenForSalvage(const std::string& stem, double fileVersion, int32_t fieldsPerRow,
                        const std::vector<int32_t>& slots, std::vector<std::string>& log);
    void Close() { data_.Close(); }
    // The fields the records mark as set whose headers hold no value the
    // way a NULL field's header holds none: a write that stopped before its
    // BLOB index. They are marked NULL, with a note, and the records queued
    // for the file. (Below file
    // version 1.19 every BLOB field's flag is taken from its header.)
    void ClearUnwrittenValues(TableStore& store, double fileVersion);
    // What the open made of rows that did not match the records.
    const std::vector<std::string>& Notes() const { return notes_; }

    BlobIndex& Index() { return index_; }
    int32_t BlockSize() const { return index_.blockSize; }
    int32_t BlocksInUse() const { return blocksInUse_; }
    int32_t RowCount() const { return static_cast<int32_t>(index_.rows.size()); }
    TableFile& DataFile() { return data_; }
    const std::string& DataPath() const { return data_.Path(); }
    const std::string& IndexPath() const { return indexPath_; }

    // The header of BLOB field `blobField` (0-based among the BLOB fields)
    // in `row`, or null outside the rows.
    BLOBHeaderType* Header(int32_t row, int blobField);
    // The stored bytes of a value (stored size of them); raises the stream
    // read error when its runs reach past the file, and EDamagedFile when
    // they hold fewer bytes than its stored size.
    std::vector<uint8_t> ReadStored(const BLOBHeaderType& header, const std::string& who);
    // Moves the header's runs to the end of the free list and clears it.
    // Runs of a damaged value that reach past the blocks in use, and the runs
    // of a header without a stored size, are dropped instead: they are not
    // blocks of the file, and a free list naming them would be refused.
    void Release(BLOBHeaderType& header);
    // Gives the header `needed` blocks: free runs first, then new blocks at
    // the end of the file, past every run a damaged value names beyond it.
    void Allocate(BLOBHeaderType& header, int32_t needed);
    // The BLOB data file written anew at `path`: the same blocks, every
    // value's stored bytes passed through `recode` (BlobStoreCrypt.cpp),
    // made durable and kept open for SwapInDataFile.
    TableFile WriteDataCopy(const std::string& path, const std::function<void(std::vector<uint8_t>&)>& recode);
    void SwapInDataFile(TableFile copy);
    // Writes stem.bif; without rows the files are cut to nothing first.
    void Save();

private:
    void AlignRows(int32_t recordCount, int32_t countInFile, const std::vector<std::pair<int32_t, int32_t>>& droppedCopies);
    void CheckRuns(const std::string& path);

    BlobIndex index_;
    TableFile data_;
    std::string indexPath_;
    int32_t blocksInUse_ = 0;
    // The end of the furthest run a value names (runs past the file are that
    // value's damage): new blocks are taken from beyond it.
    int64_t valueRunsEnd_ = 0;
    // Free runs [0, reusable_) are free in the BLOB index on disk too.
    size_t reusable_ = 0;
    std::vector<std::string> notes_;
};

}  // namespace store
