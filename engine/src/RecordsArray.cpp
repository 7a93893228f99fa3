#include "RecordsArray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "store/Errors.h"

namespace store {

namespace {
size_t PageRound(size_t bytes) {
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}
}  // namespace

TstRecordsArray::~TstRecordsArray() { Clear(); }

void TstRecordsArray::SetItemSize(int itemSize) {
    Clear();
    itemSize_ = itemSize;
}

void TstRecordsArray::Resize(int32_t capacity) {
    const size_t needed = PageRound(static_cast<size_t>(capacity) * static_cast<size_t>(itemSize_));
    // Growing within the mapping needs no remapping.
    if (needed > 0 && needed <= mappedBytes_ && capacity >= capacity_) {
        capacity_ = capacity;
        return;
    }
    // A growing mapping doubles: grown by one step at a time, the end of
    // every step would be left to small pages, and the first touch of each
    // costs a fault (some 50 000 for a table of 100 000 addresses, against
    // a few thousand this way). The capacity itself still grows by steps;
    // the rest of the mapping is address space until it is written.
    size_t bytes = needed;
    if (data_ && needed > mappedBytes_) bytes = std::max(needed, PageRound(mappedBytes_ * 2));
    if (bytes == mappedBytes_) {
        capacity_ = capacity;
        return;
    }
    void* p;
    if (bytes == 0) {
        if (data_) ::munmap(data_, mappedBytes_);
        p = nullptr;
    } else if (!data_) {
        p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    } else {
        p = ::mremap(data_, mappedBytes_, bytes, MREMAP_MAYMOVE);
    }
    if (p == MAP_FAILED) throw Exception("Error in TstRecordsArray - not enough memory for " + std::to_string(capacity) + " records.");
    // Pages beyond a shrunk mapping are gone; a new mapping starts clean.
    if (!data_ || bytes < mappedBytes_) {
        const int32_t kept = data_ ? static_cast<int32_t>(bytes / static_cast<size_t>(itemSize_)) : 0;
        if (dirty_ > kept) dirty_ = kept;
    }
    // Large pages make the first touch of a big table's images cheap.
    if (p && bytes >= (size_t{2} << 20)) ::madvise(p, bytes, MADV_HUGEPAGE);
    data_ = static_cast<uint8_t*>(p);
    mappedBytes_ = bytes;
    capacity_ = capacity;
}

void TstRecordsArray::Reserve(int32_t count) {
    if (count <= capacity_) return;
    int32_t capacity = capacity_;
    while (capacity < count) {
        capacity += step_;
        if (step_ < 1000) step_ = step_ * 2 > 1000 ? 1000 : step_ * 2;
    }
    Resize(capacity);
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
    if (data_) ::munmap(data_, mappedBytes_);
    data_ = nullptr;
    mappedBytes_ = 0;
    dirty_ = 0;
    count_ = 0;
    capacity_ = 0;
    step_ = 200;
}

}  // namespace store
