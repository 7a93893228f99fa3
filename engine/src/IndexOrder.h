#pragma once
// The order of one index (or the cursor's view): a sequence of physRecNo
// addressed by position. It is kept in blocks of a few hundred entries whose
// sizes are summed in a Fenwick tree, so that inserting or removing at a
// position moves one short block tail and finds positions in logarithmic
// time, and each physRecNo remembers its block, so that its position is
// found without a search.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace store {

class IndexOrder {
public:
    // Block names share an int with an offset; blockIdLimit (at most
    // kBlockIdLimit) is how many are handed out before they are renamed.
    explicit IndexOrder(int32_t blockIdLimit = kBlockIdLimit)
        : blockIdLimit_(blockIdLimit < kBlockIdLimit ? blockIdLimit : kBlockIdLimit) {}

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
        for (const auto& block : blocks_)
            for (int32_t v : block.items) f(v);
    }

    static constexpr int32_t kBlock = 256;  // a block is split above twice this
    static constexpr int kHintBits = 10;    // a block holds at most 2 * kBlock + 1 entries
    static constexpr int32_t kBlockIdLimit = 1 << (31 - kHintBits);

private:
    struct Block {
        std::vector<int32_t> items;
        int32_t id = 0;  // stable name of the block, for blockOf_
    };
    // The block holding position pos and the offset within it.
    void Locate(int32_t pos, size_t& block, int32_t& offset) const;
    void Rebuild();  // the Fenwick tree and indexOfId_ after blocks came or went
    int32_t StartOf(size_t block) const;  // position of the block's first entry
    void AddToBlock(size_t block, int32_t delta);
    void Note(int32_t physRecNo, int32_t blockId, int32_t offset);
    void Forget(int32_t physRecNo, int32_t blockId);  // when it still names that block
    int32_t NewBlockId(int32_t index);
    void Split(size_t block);
    void RemoveBlock(size_t block);

    std::vector<Block> blocks_;
    std::vector<int32_t> tree_;       // Fenwick tree over the block sizes (1-based)
    std::vector<int32_t> indexOfId_;  // block id -> index in blocks_ (-1 when gone)
    // physRecNo -> block id << kHintBits | its offset when noted (-1 when absent)
    std::vector<int32_t> blockOf_;
    static constexpr int32_t kHintMask = (1 << kHintBits) - 1;
    static_assert(2 * kBlock + 1 <= kHintMask + 1, "an offset must fit beside the block id");
    int32_t blockIdLimit_ = kBlockIdLimit;
    int32_t size_ = 0;
    // The block the last position was found in: a search's later probes lie
    // close together and mostly fall into it. Any change forgets it.
    mutable size_t cachedBlock_ = 0;
    mutable int32_t cachedStart_ = -1;
};

}  // namespace store
