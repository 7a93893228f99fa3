#pragma once
// TstBufferLogArray: the write-behind log of an open table. Changed record
// images wait here and reach the data file in one pass, in change order, when
// the log is due: its oldest entry is older than 1000 ms, it holds 10000
// entries, or its bytes reach a tenth of the memory free at open.
#include <cstdint>
#include <memory>
#include <vector>

#include "RecordsArray.h"
#include "store/Environment.h"

namespace store {

class TableFile;

class TstBufferLogArray {
public:
    static constexpr size_t kMaxEntries = 10000;
    static constexpr uint64_t kMaxAgeMs = 1000;

    TstBufferLogArray(TableFile& dataFile, int64_t dataOffset, int recordLength,
                      std::shared_ptr<TTickCounter> clock, uint64_t byteLimit);

    void QueueRecord(int32_t physRecNo, const uint8_t* image);
    bool Empty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }
    bool IsDue();
    // Writes every entry in change order, then empties the log. A failed
    // write leaves the log as it was.
    void Flush();
    uint64_t ByteLimit() const { return byteLimit_; }

private:
    struct Entry {
        uint64_t tick;
        uint8_t kind;  // 0 record image, 1 BLOB data
        int32_t physRecNo;
    };

    TableFile& file_;
    int64_t dataOffset_;
    int recordLength_;
    std::shared_ptr<TTickCounter> clock_;
    uint64_t byteLimit_;
    std::vector<Entry> entries_;
    TstRecordsArray images_;
};

}  // namespace store
