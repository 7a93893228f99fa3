#include "RecordsArray.h"

#include <cstring>
#include <string>

#include "store/Errors.h"

namespace store {

TstRecordsArray::~TstRecordsArray() { Clear(); }

void TstRecordsArray::SetItemSize(int itemSize) {
    Clear();
    itemSize_ = itemSize;
}

void TstRecordsArray::Resize(int32_t capacity) {
    const size_t needed = static_cast<size_t>(capacity) * static_cast<size_t>(itemSize_);
    const bool fresh = mapping_.Data() == nullptr;
    const size_t before = mapping_.Bytes();
    // The capacity grows by steps, the mapping by doubling; a shrinking
    // capacity gives the memory past it back.
    const bool ok = capacity >= capacity_ ? mapping_.Grow(needed) : mapping_.Resize(needed);
    if (!ok) throw Exception("Error in TstRecordsArray - not enough memory for " + std::to_string(capacity) + " records.");
    // Pages beyond a shrunk mapping are gone; a new mapping starts clean.
    if (fresh || mapping_.Bytes() < before) {
        const int32_t kept = fresh ? 0 : static_cast<int32_t>(mapping_.Bytes() / static_cast<size_t>(itemSize_));
        if (dirty_ > kept) dirty_ = kept;
    }
    capacity_ = capacity;
}

void TstRecordsArray::Reserve(int32_t count) {
    if (count <= capacity_) return;
    CapacitySteps steps{capacity_, step_};
    steps.Reach(count);
    step_ = static_cast<int32_t>(steps.step);
    Resize(static_cast<int32_t>(steps.capacity));
}

void TstRecordsArray::SetCount(int32_t count) {
    if (count > capacity_) Resize(count);  // a load takes its whole size at once
    if (count > count_) {
        // Only slots written before (vacated by deletes) need clearing; fresh
        // pages are zero already.
        const int32_t dirtyEnd = count < dirty_ ? count : dirty_;
        if (dirtyEnd > count_)
            std::memset(Item(count_), 0, static_cast<size_t>(dirtyEnd - count_) * static_cast<size_t>(itemSize_));
        if (count > dirty_) dirty_ = count;
    } else if (count < count_) {
        std::memset(Item(count), 0, static_cast<size_t>(count_ - count) * static_cast<size_t>(itemSize_));
    }
    count_ = count;
}

void TstRecordsArray::Append(const uint8_t* image) {
    Reserve(count_ + 1);
    std::memcpy(Item(count_), image, static_cast<size_t>(itemSize_));
    ++count_;
    if (count_ > dirty_) dirty_ = count_;
}

void TstRecordsArray::Delete(int32_t n) {
    if (n < 0 || n >= count_) return;
    if (n != count_ - 1) std::memcpy(Item(n), Item(count_ - 1), static_cast<size_t>(itemSize_));
    --count_;
    // The vacated slot keeps its bytes: an append overwrites it whole, and a
    // growth by SetCount clears what was written before (dirty_).
    // Shrinks only when more than one step of slack remains.
    if (capacity_ - count_ > 2 * step_) Resize(count_ + step_);
}

void TstRecordsArray::Clear() {
    mapping_.Resize(0);
    dirty_ = 0;
    count_ = 0;
    capacity_ = 0;
    step_ = 200;
}

}  // namespace store
