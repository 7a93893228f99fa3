#pragma once
// Many records into one table as one batch: each is inserted and posted
// (the engine's write-behind log gathers them), the file is written once
// when the batch is committed, and a batch that is given up is taken out
// again whole. tablectl's insert and import and the address book's import
// all store their records through it.
#include <cstdint>
#include <functional>
#include <vector>

#include "store/StoreTable.h"

namespace address {

class RecordBatch {
public:
    explicit RecordBatch(store::TStoreTable& table) : table_(table) {}

    // Inserts a record, lets `fill` set its fields and posts it; returns its
    // ID. When `fill` or the post raises, the record is cancelled and the
    // error passed on; the records before it stay in the batch.
    int32_t Add(const std::function<void(store::TStoreTable&)>& fill);
    // Writes the batch's records to the file; they are no longer the
    // batch's. Returns their IDs.
    std::vector<int32_t> Commit();
    // Takes the records of the batch out of the table again.
    void TakeBack();
    size_t Size() const { return ids_.size(); }

private:
    store::TStoreTable& table_;
    std::vector<int32_t> ids_;
};

}  // namespace address
