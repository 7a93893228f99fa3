// What an open repairs of a flush that stopped half-way: a delete moves the
// last record into the hole, and its flush writes the moved image into the
// hole before the header with the smaller count. A process stopped (or a
// write failing) between the two leaves the moved record twice, in the hole
// and at its old place at the end. Records only ever move downwards, so the
// copy in the lower slot is the one the flush wrote; the higher one goes, as
// the header that did not reach the file would have said. The orders of the
// index file belong to another state then: the change stamp moves on, so
// they are sorted anew.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TableStore.h"

namespace store {

void TableStore::DropMovedCopies(const std::string& path) {
    const int32_t n = records_.Count();
    if (n == 0) return;
    std::vector<std::pair<int32_t, int32_t>> ids(static_cast<size_t>(n));  // (ID, physRecNo)
    for (int32_t p = 0; p < n; ++p) ids[static_cast<size_t>(p)] = {layout_.Id(records_.Item(p)), p};
    std::sort(ids.begin(), ids.end());
    // IDs are handed out from lastAutoInc: one beyond it would be handed out
    // again.
    header_.lastAutoInc = std::max(header_.lastAutoInc, ids.back().first);
    droppedCopies_.clear();
    for (size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].first != ids[i - 1].first) continue;
        droppedCopies_.push_back({ids[i - 1].second, ids[i].second});
        // The two are the same bytes unless the moved record was changed in
        // the same batch (the hole then holds the newer state); either way
        // the open says which record it kept.
        if (std::memcmp(records_.Item(ids[i].second), records_.Item(ids[i - 1].second),
                        static_cast<size_t>(layout_.recordLength)) != 0)
            notes_.push_back("data file " + path + " held the record with ID " + std::to_string(ids[i].first) +
                             " twice with different contents, left by a delete that did not finish; the copy in "
                             "slot " + std::to_string(ids[i - 1].second) + " was kept");
    }
    if (droppedCopies_.empty()) return;
    // From the highest slot down, so that the record Remove moves into a
    // slot is never one that goes too.
    std::sort(droppedCopies_.begin(), droppedCopies_.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& copy : droppedCopies_) Remove(copy.second);
    ++header_.changeStamp;
}

// The orders of the index file hold the dropped records: the change stamp
// moves on, so they are sorted anew.
void TableStore::DropRecordsFrom(int32_t count) {
    if (count < 0 || count >= records_.Count()) return;
    while (records_.Count() > count) Remove(records_.Count() - 1);
    ++header_.changeStamp;
}

void TableStore::SetNullFlag(int32_t physRecNo, int fieldIndex, bool isNull, bool write) {
    layout_.SetNull(records_.Item(physRecNo), fieldIndex, isNull);
    SetHead(physRecNo, records_.Item(physRecNo));
    if (write && log_) log_->QueueRecord(physRecNo);
}

}  // namespace store
