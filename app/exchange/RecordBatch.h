#pragma once
// Many records into one table as one batch: each is inserted and posted, or
// an existing one changed and posted (the engine's write-behind log gathers
// them), the file is written once when the batch is committed, and a batch
// that is given up is taken back whole: its new records deleted, its
// changed ones given their old values again. tablectl's import and the
// address book's import store their records through it.
#include <cstdint>
#include <functional>
#include <vector>

#include "store/StoreTable.h"
#include "store/Variant.h"

namespace address {

class RecordBatch {
public:
    explicit RecordBatch(store::TStoreTable& table) : table_(table) {}

    // Inserts a record, lets `fill` set its fields and posts it; returns its
    // ID. When `fill` or the post raises, the record is cancelled and the
    // error passed on; the records before it stay in the batch.
    int32_t Add(const std::function<void(store::TStoreTable&)>& fill);
    // Puts the record with that ID into edit state, lets `fill` change its
    // fields and posts it, keeping its old values for TakeBack. When `fill`
    // or the post raises, the edit is cancelled and the error passed on.
    void Update(int32_t id, const std::function<void(store::TStoreTable&)>& fill);
    // Writes the batch's records to the file; they are no longer the
    // batch's. Returns the IDs of the records it added.
    std::vector<int32_t> Commit();
    // Takes the records of the batch back, the last one first.
    void TakeBack();
    size_t Size() const { return steps_.size(); }

private:
    struct Step {
        int32_t id = 0;
        bool added = true;
        std::vector<store::TVariant> before;  // an update's old values, by field number
    };
    bool GoTo(int32_t id);

    store::TStoreTable& table_;
    std::vector<Step> steps_;
};

}  // namespace address
