#include "RecordsArray.h"

#include <cstring>

namespace store {

void TstRecordsArray::SetItemSize(int itemSize) {
    Clear();
    itemSize_ = itemSize;
}

// Capacity grows in steps that start at 200 records and double up to 1000
// records per step.
void TstRecordsArray::Reserve(int32_t count) {
    if (count <= capacity_) return;
    int32_t step = 200;
    int32_t capacity = capacity_;
    while (capacity < count) {
        capacity += step;
        if (step < 1000) step = step * 2 > 1000 ? 1000 : step * 2;
        if (capacity < count && count - capacity > 100000) capacity = count;  // bulk loads grow at once
    }
    capacity_ = capacity;
    data_.reserve(static_cast<size_t>(capacity_) * static_cast<size_t>(itemSize_));
}

void TstRecordsArray::SetCount(int32_t count) {
    Reserve(count);
    data_.resize(static_cast<size_t>(count) * static_cast<size_t>(itemSize_), 0);
    count_ = count;
}

void TstRecordsArray::Append(const uint8_t* image) {
    Reserve(count_ + 1);
    data_.insert(data_.end(), image, image + itemSize_);
    ++count_;
}

void TstRecordsArray::Delete(int32_t n) {
    if (n < 0 || n >= count_) return;
    if (n != count_ - 1) std::memcpy(Item(n), Item(count_ - 1), static_cast<size_t>(itemSize_));
    --count_;
    data_.resize(static_cast<size_t>(count_) * static_cast<size_t>(itemSize_));
}

void TstRecordsArray::Clear() {
    data_.clear();
    data_.shrink_to_fit();
    count_ = 0;
    capacity_ = 0;
}

}  // namespace store
