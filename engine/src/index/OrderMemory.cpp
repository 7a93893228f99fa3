/*
 * Hands out fixed-size block slots and per-order columns from two mappings, reusing freed numbers
 * before growing either. Columns lie back to back, each Capacity() ints long, so Reserve grows the
 * mapping and spreads the columns apart in one step.
 */
#include "OrderMemory.h"

#include <algorithm>
#include <string>

#include "store/Errors.h"

namespace store {

void OrderMemory::Grow(AnonymousMapping& m, size_t ints) {
    if (!m.Grow(ints * sizeof(int32_t)))
        throw Exception("Error in TStoreTable - not enough memory for the index orders (" +
                        std::to_string(ints * sizeof(int32_t)) + " bytes).");
}

OrderMemory::~OrderMemory() = default;

// Freed slots are reused last-in first-out; only when none is free does the mapping grow to hold
// slot + 1 slots.
int32_t OrderMemory::NewSlot() {
    if (!freeSlots_.empty()) {
        const int32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    if (slotCount_ >= kMaxSlots) throw Exception("Error in TStoreTable - too many index blocks.");
    const int32_t slot = slotCount_;
    Grow(slots_, (static_cast<size_t>(slot) + 1) * kSlotEntries);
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
        Grow(columns_, static_cast<size_t>(columnCount_) * capacity_);
    }
    // Cleared on both paths, since a reused column still holds the entries of its former order.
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
        // For example n = 100000 gives 125000; a later n = 300000 doubles that to 250000, then to
        // 500000.
        capacity = std::max<size_t>(1024, static_cast<size_t>(n) + static_cast<size_t>(n) / 4);
    } else {
        capacity = capacity_ * 2;
        while (capacity < static_cast<size_t>(n)) capacity *= 2;
    }
    Grow(columns_, static_cast<size_t>(columnCount_) * capacity);
    // Columns move apart from the last one down, each to its new place.
    int32_t* base = Ints(columns_);
    // Column c moves from c * old to c * new, which lies past its old place; going from the
    // highest column down overwrites only columns that have already moved, and copy_backward
    // handles a column overlapping its own old place.
    for (int c = columnCount_ - 1; c >= 0; --c) {
        int32_t* from = base + static_cast<size_t>(c) * capacity_;
        int32_t* to = base + static_cast<size_t>(c) * capacity;
        std::copy_backward(from, from + capacity_, to + capacity_);
        std::fill(to + capacity_, to + capacity, -1);
    }
    capacity_ = capacity;
}

}  // namespace store
