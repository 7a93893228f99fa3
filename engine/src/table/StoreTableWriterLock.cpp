// TStoreTable and the one writer's lock: taken by a writable open before it
// reads or changes any file, kept through the operations that close and open
// the table again, and taken by a drop or a create before they finish what
// a stopped change left beside the table (docs/ARCHITECTURE.md, "One
// writer").
#include "RebuildFiles.h"
#include "TableFile.h"
#include "TableStore.h"
#include "WriterLockHold.h"
#include "store/StoreTable.h"

namespace store {

// The data file a hold parked, when it is still the table's; otherwise the
// file opened anew with the lock.
TableFile TStoreTable::TakeWriterLock(const std::string& stem) {
    const std::string path = stem + ".dat";
    if (heldData_) {
        TableFile held = std::move(*heldData_);
        heldData_.reset();
        if (held.IsOpen() && held.StillAt(path)) return held;
    }
    const auto share = exclusive_ ? TableFile::Share::Exclusive : TableFile::Share::DenyNone;
    return TableFile::OpenForWriting(path, share, TableStore::WriterRefusal(path));
}

void TStoreTable::ParkDataFile() {
    if (keepWriterLock_ > 0 && store_ && store_->IsOpen() && !store_->ReadOnly())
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
    data = std::move(next);
}

TableFile TStoreTable::FinishStoppedChanges(const std::string& refusal) {
    const std::string stem = Stem();
    TableFile data;
    if (FileExists(stem + ".dat")) {
        data = TableFile::OpenForWriting(stem + ".dat", TableFile::Share::DenyNone, refusal);
        FinishInterruptedRebuild(data);
    }
    FinishEncryptionChange(stem, false);
    for (const std::string& file : AbandonedChangeFiles(stem))
        TableFile::Remove(file, "Datei " + file + " kann nicht gelöscht werden");
    return data;
}

}  // namespace store
