// TStoreTable opened for a repair of a table the open refuses: the store,
// BLOB files and indexes read from the files without the open's refusals
// (TableStore::OpenForSalvage, BlobStore::OpenForSalvage), read-only, for the
// rebuild to copy from. The orders are sorted anew; an index file that
// cannot be read leaves the table's own indexes to the automatic ones.
#include "BlobStore.h"
#include "IndexList.h"
#include "RecordCipher.h"
#include "TableFile.h"
#include "TableStore.h"
#include "store/StoreTable.h"

namespace store {

// Whether an open's failure is one a repair reads the files past: a file
// whose bytes cannot be what the engine wrote (a data file shorter than
// its headers is the stream layer's bare read error), or records that do
// not decipher to their CRC texts, which one damaged record of an
// encrypted table gives as well as a wrong password.
bool TStoreTable::RefusedAsDamaged(const std::exception& e) {
    if (dynamic_cast<const EDamagedFile*>(&e) || dynamic_cast<const EInvalidPassword*>(&e)) return true;
    return dynamic_cast<const EReadError*>(&e) && std::string(e.what()) == msg::StreamRead;
}

void TStoreTable::OpenForRepair(std::vector<std::string>& log) {
    AbandonOpen();
    const std::string stem = Stem();
    try {
        // The data file the refused open held with the writer's lock, or
        // the lock taken now.
        TableFile data = TakeWriterLock(stem);
        store_ = std::make_unique<TableStore>();
        TableStore::OpenOptions options;
        options.readOnly = true;
        options.clock = tickCounter_;
        options.freeMemory = freeMemory_;
        options.versionLabel = databaseName_ + "/" + tableName_;
        options.exclusive = exclusive_;
        cipher_ = store_->OpenForSalvage(stem + ".dat", options, password_, log, std::move(data));
        const TableHeaderType& header = store_->Header();
        encrypted_ = header.encrypted != 0;
        blobCompression_ = static_cast<TCompressionLevel>(header.compression <= 3 ? header.compression : 0);
        if (store_->Layout().blobFieldCount > 0) {
            blobs_ = std::make_unique<BlobStore>();
            blobs_->OpenForSalvage(stem, header.version, store_->Layout().blobFieldCount, store_->SalvagedSlots(), log);
            blobBlockSize_ = blobs_->BlockSize();
        }
        indexes_ = std::make_unique<IndexList>(*store_, tickCounter_);
        if (FileExists(IndexFilePath())) {
            try {
                indexes_->Load(IndexFilePath(), header.changeStamp);
            } catch (const std::exception& e) {
                log.push_back("the index file " + IndexFilePath() + " cannot be read (" + e.what() +
                              "); the table gets its automatic indexes only");
                indexes_ = std::make_unique<IndexList>(*store_, tickCounter_);
            }
        }
    } catch (...) {
        AbandonOpen();
        throw;
    }
}

}  // namespace store
