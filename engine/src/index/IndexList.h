#pragma once
// The indexes of an open table: their headers, their orders, which of them
// are sorted, the upkeep of the orders on every change, and the index file.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "IndexOrder.h"
#include "RecordCompare.h"
#include "store/Environment.h"

namespace store {

class TableFile;
class TableStore;

class IndexList {
public:
    // Fixed upkeep settings: tables above this size keep every index
    // current; smaller ones skip the other indexes during bursts of more than
    // kBurstLimit changes less than kBurstWindowMs apart.
    static constexpr int32_t kSizeThreshold = 1000;
    static constexpr uint64_t kBurstWindowMs = 1000;
    static constexpr int kBurstLimit = 100;

    IndexList(TableStore& store, std::shared_ptr<TTickCounter> clock);

    int Count() const { return static_cast<int>(indexes_.size()); }
    const IndexHeaderType& Header(int i) const { return indexes_[static_cast<size_t>(i)].header; }
    bool Sorted(int i) const { return indexes_[static_cast<size_t>(i)].sorted; }
    // The order of index i, sorted first when its flag is clear.
    const IndexOrder& Order(int i);
    int Find(const std::string& name) const;  // -1 when absent
    const RecordComparator& Comparator() const { return comparator_; }

    // Appends a header with a new, sorted order.
    void Add(IndexHeaderType header);
    void SortAll();
    void SortIfNeeded(int i);
    void Clear() {
        indexes_.clear();
        byName_.clear();
    }

    // The halving search of a key over index i's order.
    int32_t Search(int i, const uint8_t* key, const CompareSwitches& switches = {});
    // Position of physRecNo in index i: the halving search for the record's
    // own values, then an outward probe; -1 when absent.
    int32_t PositionOf(int i, int32_t physRecNo);

    // Upkeep inside stAddRecord, stUpdateRecord, stDeleteRecord. The record
    // array holds the old state when they run (the new record not yet
    // appended, the old image still in place, the deleted record still there).
    // What the upkeep did to the current index, so that a view that mirrors
    // it can do the same: insert at `to`; move from `from` to before `to`;
    // erase at `from` after renaming the entry at `lastPos`.
    struct Change {
        bool applied = false;
        int32_t from = -1;
        int32_t to = -1;
        int32_t lastPos = -1;
    };
    void BeforeChange();  // sorts unsorted indexes above the size threshold
    Change RecordAdded(const uint8_t* image, int32_t newPhysRecNo, int currentIndex);
    Change RecordUpdated(const uint8_t* newImage, int32_t physRecNo, int currentIndex, int32_t currentPos);
    Change RecordDeleted(int32_t physRecNo, int32_t last, int currentIndex);

    // The index file.
    // A file whose headers do not match the table is read as far as it can
    // be and replaced by the automatic indexes and the file's user-defined
    // ones that still fit, all sorted anew (RebuiltAtLoad tells).
    void Load(const std::string& path, int32_t changeStamp);
    bool RebuiltAtLoad() const { return rebuiltAtLoad_; }
    void Save(const std::string& path, int32_t changeStamp);
    double FileVersion() const { return fileVersion_; }

private:
    struct Index {
        explicit Index(std::shared_ptr<OrderMemory> memory) : order(std::move(memory)) {}
        IndexHeaderType header;
        IndexOrder order;
        bool sorted = false;
    };
    std::vector<uint8_t> EncodeHeaders(int32_t changeStamp) const;
    void WriteFile(TableFile& file, int32_t changeStamp);
    bool MaintainAll();
    void Sort(Index& index);

    TableStore& store_;
    RecordComparator comparator_;
    std::shared_ptr<TTickCounter> clock_;
    std::shared_ptr<OrderMemory> memory_ = std::make_shared<OrderMemory>();  // the orders' blocks and tables
    std::vector<Index> indexes_;
    // Upper-cased index name -> number: a search names its field's index.
    std::unordered_map<std::string, int> byName_;
    double fileVersion_ = 2.0;
    bool rebuiltAtLoad_ = false;
    uint64_t previousChange_ = 0;
    bool hadChange_ = false;
    int burstCount_ = 0;
};

}  // namespace store
