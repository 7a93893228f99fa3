#pragma once
// TstRecordsArray: the record images of an open table, one contiguous block
// of count x recordLength bytes; item n is the record with physRecNo n.
// Capacity grows in steps that start at 200 records and double up to 1000
// records per step. The block is an AnonymousMapping, so growing never
// copies the images.
#include <cstddef>
#include <cstdint>

#include "AnonymousMapping.h"

namespace store {

// The capacity steps of a record array: 200 records, then 400, 800, and
// 1000 more each time.
struct CapacitySteps {
    int64_t capacity = 0;
    int64_t step = 200;
    // Takes steps until the capacity holds count records.
    void Reach(int64_t count) {
        while (capacity < count) {
            capacity += step;
            if (step < 1000) step = step * 2 > 1000 ? 1000 : step * 2;
        }
    }
};

class TstRecordsArray {
public:
    explicit TstRecordsArray(int itemSize = 0) : itemSize_(itemSize) {}
    ~TstRecordsArray();
    TstRecordsArray(const TstRecordsArray&) = delete;
    TstRecordsArray& operator=(const TstRecordsArray&) = delete;

    void SetItemSize(int itemSize);
    int ItemSize() const { return itemSize_; }
    int32_t Count() const { return count_; }
    // Grows (zero-filled) or shrinks to count items.
    void SetCount(int32_t count);
    void Append(const uint8_t* image);
    // Copies the last item into slot n and drops the last.
    void Delete(int32_t n);
    uint8_t* Item(int32_t n) { return mapping_.Data() + static_cast<size_t>(n) * static_cast<size_t>(itemSize_); }
    const uint8_t* Item(int32_t n) const { return mapping_.Data() + static_cast<size_t>(n) * static_cast<size_t>(itemSize_); }
    void Clear();

private:
    void Reserve(int32_t count);
    void Resize(int32_t capacity);  // raises std::bad_alloc-free engine error

    int itemSize_;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int32_t step_ = 200;
    AnonymousMapping mapping_;
    int32_t dirty_ = 0;  // items ever written since the mapping was made; beyond, pages are still zero
};

}  // namespace store
