#include "RecordBatch.h"

namespace address {

int32_t RecordBatch::Add(const std::function<void(store::TStoreTable&)>& fill) {
    table_.Insert();
    try {
        fill(table_);
        table_.Post();
    } catch (...) {
        if (table_.State() == store::TDataSetState::dsInsert) table_.Cancel();
        throw;
    }
    ids_.push_back(table_.LastAutoInc());
    return ids_.back();
}

std::vector<int32_t> RecordBatch::Commit() {
    table_.FlushTable();
    std::vector<int32_t> committed;
    committed.swap(ids_);
    return committed;
}

void RecordBatch::TakeBack() {
    const std::string key = table_.KeyFieldName();
    for (auto it = ids_.rbegin(); it != ids_.rend(); ++it)
        if (table_.Locate(key, store::TVariant::Integer(*it), 0)) table_.Delete();
    ids_.clear();
    table_.FlushTable();
}

}  // namespace address
