#pragma once
// OrderMemory: the memory of the index orders of one table, shared by them.
// Orders keep their entries in blocks, and each order has a table that says
// for every physRecNo which block holds it. Kept apart, these are thousands
// of small allocations and dozens of tables per table; the first touch of
// each of their pages costs a fault, and opening a table of 100 000
// records with 67 orders touches some 50 MB of them. Here they are slots of
// one size in one AnonymousMapping and columns of one length in another.
//
// Growing moves the memory: pointers from Slot and Column are good until
// the next NewSlot, NewColumn or Reserve.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AnonymousMapping.h"

namespace store {

class OrderMemory {
public:
    // Entries a block slot holds; a block splits above 2 * 256.
    static constexpr int32_t kSlotEntries = 520;
    // Slots a table's orders can hold (an order names a slot in 21 bits).
    static constexpr int32_t kMaxSlots = 1 << 21;

    OrderMemory() = default;
    ~OrderMemory();
    OrderMemory(const OrderMemory&) = delete;
    OrderMemory& operator=(const OrderMemory&) = delete;

    int32_t NewSlot();
    void FreeSlot(int32_t slot);
    int32_t* Slot(int32_t slot) { return Ints(slots_) + static_cast<size_t>(slot) * kSlotEntries; }
    const int32_t* Slot(int32_t slot) const {
        return Ints(slots_) + static_cast<size_t>(slot) * kSlotEntries;
    }
    // The position of the slot's block in its order's block list.
    int32_t& BlockIndex(int32_t slot) { return blockIndex_[static_cast<size_t>(slot)]; }
    int32_t BlockIndex(int32_t slot) const { return blockIndex_[static_cast<size_t>(slot)]; }

    // A column has an entry for every physRecNo below Capacity(), -1 when
    // new.
    int NewColumn();
    void FreeColumn(int column);
    void ClearColumn(int column);
    int32_t* Column(int column) { return Ints(columns_) + static_cast<size_t>(column) * capacity_; }
    const int32_t* Column(int column) const {
        return Ints(columns_) + static_cast<size_t>(column) * capacity_;
    }
    int32_t Capacity() const { return static_cast<int32_t>(capacity_); }
    // Makes every column hold at least n entries.
    void Reserve(int32_t n);

private:
    static int32_t* Ints(const AnonymousMapping& m) { return reinterpret_cast<int32_t*>(m.Data()); }
    static void Grow(AnonymousMapping& m, size_t ints);

    AnonymousMapping slots_;
    std::vector<int32_t> blockIndex_;
    std::vector<int32_t> freeSlots_;
    int32_t slotCount_ = 0;

    AnonymousMapping columns_;
    size_t capacity_ = 0;
    int columnCount_ = 0;
    std::vector<int> freeColumns_;
};

}  // namespace store
