#pragma once
// Keeps the one writer's lock of a table through an operation that closes
// and opens it again (a repair, a restructure, a compression change, the
// conversion of an older file version): the close hands the locked data file
// on (TStoreTable::ParkDataFile) instead of closing it, the next open takes
// it up, and a rebuild's new data file is locked before it takes the table's
// name. Whatever is still held when the outermost hold ends is let go.
#include "TableFile.h"
#include "store/StoreTable.h"

namespace store {

struct TStoreTable::WriterLockHold {
    explicit WriterLockHold(TStoreTable& t) : table(t) { ++table.keepWriterLock_; }
    ~WriterLockHold() {
        if (--table.keepWriterLock_ > 0) return;
        table.heldData_.reset();
        table.heldCommitted_.reset();
    }
    WriterLockHold(const WriterLockHold&) = delete;
    WriterLockHold& operator=(const WriterLockHold&) = delete;
    TStoreTable& table;
};

}  // namespace store
