#pragma once
// The order of one index (or the cursor's view): a sequence of physRecNo
// addressed by position. It is kept in blocks of a few hundred entries whose
// sizes are summed in a Fenwick tree, so that inserting or removing at a
// position moves one short block tail and finds positions in logarithmic
// time, and each physRecNo remembers its block (and its offset there when it
// last moved), so that its position is found without a search. The blocks
// and that table live in an OrderMemory, which the orders of one table share.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "OrderMemory.h"

namespace store {

class IndexOrder {
public:
    // An order with memory of its own (the view, tests).
    IndexOrder();
    explicit IndexOrder(std::shared_ptr<OrderMemory> memory);
    ~IndexOrder();
    IndexOrder(IndexOrder&& other) noexcept;
    IndexOrder& operator=(IndexOrder&& other) noexcept;
    IndexOrder(const IndexOrder&) = delete;
    IndexOrder& operator=(const IndexOrder&) = delete;

    int32_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    int32_t At(int32_t pos) const;
    void Set(int32_t pos, int32_t physRecNo);
    void Insert(int32_t pos, int32_t physRecNo);
    void Erase(int32_t pos);
    // Moves the entry at `from` so that it lands before the entry now at `to`.
    void Move(int32_t from, int32_t to);
    // The position of physRecNo, or -1 when it is not in the order.
    int32_t PositionOf(int32_t physRecNo) const;
    bool Contains(int32_t physRecNo) const { return PositionOf(physRecNo) >= 0; }

    // 0, 1, ..., n-1.
    void ResetIdentity(int32_t n);
    void Assign(const std::vector<int32_t>& items);
    std::vector<int32_t> ToVector() const;
    void Clear();

    // Calls f(physRecNo) for every entry in order.
    template <typename F>
    void ForEach(F&& f) const {
        for (const Block& block : blocks_) {
            const int32_t* items = memory_->Slot(block.slot);
            for (int32_t i = 0; i < block.size; ++i) f(items[i]);
        }
    }

    static constexpr int32_t kBlock = 256;  // a block is split above twice this

private:
    struct Block {
        int32_t slot;  // in memory_
        int32_t size;
    };
    // The block holding position pos and the offset within it.
    void Locate(int32_t pos, size_t& block, int32_t& offset) const;
    void Rebuild();  // the Fenwick tree and the slots' block indexes after blocks came or went
    int32_t StartOf(size_t block) const;  // position of the block's first entry
    void AddToBlock(size_t block, int32_t delta);
    void Note(int32_t physRecNo, int32_t slot, int32_t offset);
    void Forget(int32_t physRecNo, int32_t slot);  // when it still names that slot
    void Split(size_t block);
    void RemoveBlock(size_t block);
    void Release();  // gives the blocks and the column back to memory_

    std::shared_ptr<OrderMemory> memory_;
    int column_ = -1;                 // physRecNo -> slot << kHintBits | offset when noted, -1 when absent
    std::vector<Block> blocks_;
    std::vector<int32_t> tree_;       // Fenwick tree over the block sizes (1-based)
    int32_t size_ = 0;
    // The block the last position was found in: a search's later probes lie
    // close together and mostly fall into it. Any change forgets it.
    mutable size_t cachedBlock_ = 0;
    mutable int32_t cachedStart_ = -1;

    static constexpr int kHintBits = 10;  // a slot holds at most 2 * kBlock + 1 entries
    static constexpr int32_t kHintMask = (1 << kHintBits) - 1;
    static_assert(2 * kBlock + 1 <= OrderMemory::kSlotEntries && OrderMemory::kSlotEntries <= kHintMask + 1,
                  "a block must fit its slot, and an offset beside the slot number");
    static_assert(OrderMemory::kMaxSlots <= (1 << (31 - kHintBits)), "a slot number must fit beside an offset");
};

}  // namespace store
