/*
 * Keeps the index orders' memory in two growable anonymous mappings of int32. One holds fixed
 * slots of kSlotEntries entries each; the other holds columns of capacity_ entries laid end to
 * end. Freed slots and columns go on free lists and are handed out again last-freed first, and a
 * reused column is reset to -1. Reserve raises the capacity per column and spreads the existing
 * columns out to their new places.
 */
#include "OrderMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "store/Errors.h"

namespace store {

namespace {
constexpr size_t kLargePage = size_t{2} << 20;
}

OrderMemory::Mapping::~Mapping() {
    if (data_) ::munmap(data_, bytes_);
}

void OrderMemory::Mapping::Grow(size_t count) {
    if (count <= count_) return;
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // Doubling keeps remapping rare; large tables get whole large pages.
    size_t bytes = std::max(count * sizeof(int32_t), bytes_ * 2);
    // With 4096-byte pages, 300 000 entries need 1 200 000 bytes, rounded up to 1 200 128. The
    // next growth doubles that to 2 400 256, which is past 2 MiB and so rounds up to 4 194 304.
    bytes = bytes >= kLargePage ? (bytes + kLargePage - 1) / kLargePage * kLargePage : (bytes + page - 1) / page * page;
    void* p = data_ ? ::mremap(data_, bytes_, bytes, MREMAP_MAYMOVE)
                    : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed remap leaves the old mapping in place, so the contents survive this throw.
    if (p == MAP_FAILED)
        throw Exception("Error in TStoreTable - not enough memory for the index orders (" + std::to_string(bytes) +
                        " bytes).");
    if (bytes >= kLargePage) ::madvise(p, bytes, MADV_HUGEPAGE);
    data_ = static_cast<int32_t*>(p);
    bytes_ = bytes;
    count_ = bytes / sizeof(int32_t);
}

OrderMemory::~OrderMemory() = default;

int32_t OrderMemory::NewSlot() {
    if (!freeSlots_.empty()) {
        const int32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    if (slotCount_ >= kMaxSlots) throw Exception("Error in TStoreTable - too many index blocks.");
    const int32_t slot = slotCount_;
    slots_.Grow((static_cast<size_t>(slot) + 1) * kSlotEntries);
    blockIndex_.push_back(-1);
    ++slotCount_;
    return slot;
}

void OrderMemory::FreeSlot(int32_t slot) {
    blockIndex_[static_cast<size_t>(slot)] = -1;
    freeSlots_.push_back(slot);
}

int OrderMemory::NewColumn() {
    int column;
    if (!freeColumns_.empty()) {
        column = freeColumns_.back();
        freeColumns_.pop_back();
    } else {
        column = columnCount_++;
        columns_.Grow(static_cast<size_t>(columnCount_) * capacity_);
    }
    ClearColumn(column);
    return column;
}

void OrderMemory::FreeColumn(int column) { freeColumns_.push_back(column); }

void OrderMemory::ClearColumn(int column) { std::fill_n(Column(column), capacity_, -1); }

void OrderMemory::Reserve(int32_t n) {
    if (n <= 0 || static_cast<size_t>(n) <= capacity_) return;
    // The first reservation (a table being loaded) leaves a quarter for the
    // records to come; later ones double.
    size_t capacity;
    if (capacity_ == 0) {
        // For example, a load of 10 000 records gets 12 500 entries per column. A later need of 30
        // 000 then doubles 12 500 twice, to 50 000.
        capacity = std::max<size_t>(1024, static_cast<size_t>(n) + static_cast<size_t>(n) / 4);
    } else {
        capacity = capacity_ * 2;
        while (capacity < static_cast<size_t>(n)) capacity *= 2;
    }
    columns_.Grow(static_cast<size_t>(columnCount_) * capacity);
    // Columns move apart from the last one down, each to its new place.
    int32_t* base = columns_.Ints();
    // Working from the last column down, no column is overwritten before it has moved. With three
    // columns going from 1024 to 2048 entries, column 2 moves to 4096, then column 1 moves to 2048
    // over column 2's old place, and column 0 stays put and only has its new tail set to -1.
    for (int c = columnCount_ - 1; c >= 0; --c) {
        int32_t* from = base + static_cast<size_t>(c) * capacity_;
        int32_t* to = base + static_cast<size_t>(c) * capacity;
        std::copy_backward(from, from + capacity_, to + capacity_);
        std::fill(to + capacity_, to + capacity, -1);
    }
    capacity_ = capacity;
}

}  // namespace store
