// TStoreTable and the one writer's lock: taken by a writable open before it
// reads or changes any file, kept through the operations that close and open
// the table again, and taken by a drop or a create before they finish what
// a stopped change left beside the table (docs/ARCHITECTURE.md, "One
// writer").
#include "RebuildFiles.h"
#include "TableFile.h"
#include "TableStore.h"
#include "WriterLockHold.h"
#include "store/Errors.h"
#include "store/StoreTable.h"

namespace store {

// The data file a hold parked, when it is still the table's (or the
// committed rebuild's, when a move that failed half-way had renamed it in
// already); otherwise the file opened anew with the lock.
TableFile TStoreTable::TakeWriterLock(const std::string& stem) {
    const std::string path = stem + ".dat";
    for (std::unique_ptr<TableFile>* parked : {&heldData_, &heldCommitted_}) {
        if (!*parked || !(*parked)->IsOpen() || !(*parked)->StillAt(path)) continue;
        TableFile held = std::move(**parked);
        parked->reset();
        heldData_.reset();
        held.KnownAs(path);
        return held;
    }
    heldData_.reset();
    const auto share = exclusive_ ? TableFile::Share::Exclusive : TableFile::Share::DenyNone;
    return TableFile::OpenForWriting(path, share, TableStore::WriterRefusal(path));
}

void TStoreTable::ParkDataFile() {
    if (keepWriterLock_ > 0 && store_ && store_->HoldsWriterLock())
        heldData_ = std::make_unique<TableFile>(store_->TakeFile());
}

// Only a writer that holds the table's lock moves a committed rebuild in,
// so a rebuild another program is moving in is never touched. The committed
// data file is locked too before it takes the table's name (this process
// may hold it already: a move of its own that failed half-way), so the name
// stands for a locked file throughout.
void TStoreTable::FinishInterruptedRebuild(TableFile& data) {
    const std::string stem = Stem();
    if (!CommittedTableWaits(stem)) return;
    const std::string committed = CommittedStem(stem);
    TableFile next;
    if (heldCommitted_ && heldCommitted_->IsOpen() && heldCommitted_->StillAt(committed + ".dat")) next = std::move(*heldCommitted_);
    heldCommitted_.reset();
    if (!next.IsOpen()) {
        const auto share = exclusive_ ? TableFile::Share::Exclusive : TableFile::Share::DenyNone;
        next = TableFile::OpenForWriting(committed + ".dat", share, TableStore::WriterRefusal(stem + ".dat"));
    }
    MoveCommittedTableIn(committed, stem, false);
    next.KnownAs(stem + ".dat");
    data = std::move(next);
}

TableFile TStoreTable::FinishStoppedChanges(const std::string& refusal) {
    const std::string stem = Stem();
    TableFile data;
    if (FileExists(stem + ".dat")) {
        try {
            data = TableFile::OpenForWriting(stem + ".dat", TableFile::Share::DenyNone, refusal);
        } catch (const EFOpenError&) {
            // A data file nobody may open for writing has no writer either.
        }
        FinishInterruptedRebuild(data);
    }
    FinishEncryptionChange(stem, false);
    for (const std::string& file : AbandonedChangeFiles(stem))
        TableFile::Remove(file, "Datei " + file + " kann nicht gelöscht werden");
    return data;
}

}  // namespace store
