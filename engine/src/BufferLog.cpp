/*
 * Queues changed record images with their physical record number and queue time, and writes them
 * to the data file in queue order when Flush is called. IsDue tells when to flush: the log is
 * non-empty and its image store capacity has reached byteLimit, or it holds kMaxEntries entries,
 * or its first entry is older than kMaxAgeMs.
 */
#include "BufferLog.h"

#include "TableFile.h"

namespace store {

TstBufferLogArray::TstBufferLogArray(TableFile& dataFile, int64_t dataOffset, int recordLength,
                                     std::shared_ptr<TTickCounter> clock, uint64_t byteLimit)
    : file_(dataFile),
      dataOffset_(dataOffset),
      recordLength_(recordLength),
      clock_(std::move(clock)),
      byteLimit_(byteLimit),
      images_(recordLength) {}

void TstBufferLogArray::QueueRecord(int32_t physRecNo, const uint8_t* image) {
    entries_.push_back({clock_->NowMs(), 0, physRecNo});
    images_.Append(image);
}

bool TstBufferLogArray::IsDue() {
    if (entries_.empty()) return false;
    if (images_.CapacityBytes() >= byteLimit_) return true;
    if (entries_.size() >= kMaxEntries) return true;
    return clock_->NowMs() - entries_.front().tick > kMaxAgeMs;
}

void TstBufferLogArray::Flush() {
    if (entries_.empty()) return;
    // Adjacent images are gathered into one write so that a burst of appends
    // costs one system call per run rather than one per record.
    std::vector<uint8_t> run;
    int64_t runStart = -1;
    auto writeRun = [&] {
        if (run.empty()) return;
        file_.Seek(runStart);
        file_.Write(run.data(), static_cast<int64_t>(run.size()));
        run.clear();
    };
    for (size_t i = 0; i < entries_.size(); ++i) {
        // File position of the record: with dataOffset 1000 and recordLength 64, physRecNo 3 gives
        // 1192, and record 4 then lands at 1256, directly after it, so it joins the same run.
        const int64_t pos = dataOffset_ + static_cast<int64_t>(entries_[i].physRecNo) * recordLength_;
        if (run.empty() || pos != runStart + static_cast<int64_t>(run.size())) {
            writeRun();
            runStart = pos;
        }
        const uint8_t* image = images_.Item(static_cast<int32_t>(i));
        run.insert(run.end(), image, image + recordLength_);
        if (run.size() >= (4u << 20)) writeRun();
    }
    writeRun();
    entries_.clear();
    images_.Reset();
}

}  // namespace store
