/*
 * Keeps an ordered list of physical record numbers in blocks, with a Fenwick tree of block sizes
 * in tree_ so that a position maps to a block and offset in logarithmic time. Each block has an
 * id: indexOfId_ maps an id to the block's current index or -1, and blockOf_ maps a record number
 * to its block id shifted left by kHintBits plus a masked offset hint, so PositionOf searches one
 * block. Insert and Erase adjust the tree through AddToBlock, while Split and RemoveBlock change
 * the block list and call Rebuild.
 */
#include "IndexOrder.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace store {

namespace {

// The offset of the first v in p[0..n), or n. Deleting a record looks up two
// entries in every order, so this runs through a whole block many times.
size_t FindInBlock(const int32_t* p, size_t n, int32_t v) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(v);
    // Four 4-int compares per step; the loop stops at the first 16-int group holding v, and the
    // scalar loop below finds the exact offset there or scans the tail.
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), key);
        const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4)), key);
        const __m128i c = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)), key);
        const __m128i d = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 12)), key);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) break;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == v) return i;
    return n;
}

}  // namespace

void IndexOrder::Rebuild() {
    cachedStart_ = -1;
    const size_t m = blocks_.size();
    tree_.assign(m + 1, 0);
    for (size_t b = 0; b < m; ++b) {
        tree_[b + 1] += static_cast<int32_t>(blocks_[b].items.size());
        // Adds each node into its parent i + lowbit(i), building the tree in one pass; with sizes
        // s0..s3, tree_[2] = s0+s1 and tree_[4] = s0+s1+s2+s3.
        const size_t parent = (b + 1) + ((b + 1) & (~(b + 1) + 1));
        if (parent <= m) tree_[parent] += tree_[b + 1];
        indexOfId_[static_cast<size_t>(blocks_[b].id)] = static_cast<int32_t>(b);
    }
}

int32_t IndexOrder::StartOf(size_t block) const {
    int32_t sum = 0;
    // Sums the sizes of the blocks before block by stripping the lowest set bit each time; for
    // block 3 that is tree_[3] + tree_[2] = s2 + s0 + s1.
    for (size_t i = block; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
}

void IndexOrder::AddToBlock(size_t block, int32_t delta) {
    cachedStart_ = -1;
    for (size_t i = block + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
}

// pos must be below size_, because Insert handles the end position itself.
void IndexOrder::Locate(int32_t pos, size_t& block, int32_t& offset) const {
    if (cachedStart_ >= 0 && pos >= cachedStart_ &&
        pos < cachedStart_ + static_cast<int32_t>(blocks_[cachedBlock_].items.size())) {
        block = cachedBlock_;
        offset = pos - cachedStart_;
        return;
    }
    // Descend the tree to the last block whose start is not after pos.
    size_t b = 0;
    int32_t rest = pos;
    size_t step = 1;
    while (step * 2 < tree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
        // Moves right only while the covered prefix still fits in rest, so b ends as the count of
        // whole blocks before pos, which is the index of the block holding it. With sizes 3 and 5
        // and pos 4, tree_[2] = 8 is too big and tree_[1] = 3 fits, giving block 1 at offset 1.
        if (b + step < tree_.size() && tree_[b + step] <= rest) {
            b += step;
            rest -= tree_[b];
        }
    }
    block = b;
    offset = rest;
    cachedBlock_ = b;
    cachedStart_ = pos - rest;
}

int32_t IndexOrder::At(int32_t pos) const {
    size_t b;
    int32_t off;
    Locate(pos, b, off);
    return blocks_[b].items[static_cast<size_t>(off)];
}

void IndexOrder::Note(int32_t physRecNo, int32_t blockId, int32_t offset) {
    if (physRecNo < 0) return;
    if (static_cast<size_t>(physRecNo) >= blockOf_.size())
        blockOf_.resize(std::max<size_t>(static_cast<size_t>(physRecNo) + 1, blockOf_.size() * 3 / 2), -1);
    // Only the low kHintBits bits of the offset are kept, so the offset serves only as a hint that
    // PositionOf checks.
    blockOf_[static_cast<size_t>(physRecNo)] = (blockId << kHintBits) | (offset & kHintMask);
}

void IndexOrder::Forget(int32_t physRecNo, int32_t blockId) {
    // Clears the note only when it still names this block, so a note made elsewhere for the same
    // record survives.
    if (physRecNo >= 0 && static_cast<size_t>(physRecNo) < blockOf_.size() &&
        (blockOf_[static_cast<size_t>(physRecNo)] >> kHintBits) == blockId)
        blockOf_[static_cast<size_t>(physRecNo)] = -1;
}

int32_t IndexOrder::NewBlockId(int32_t index) {
    // Block names are never reused, and a name shares its int with an
    // offset; when they run out, the blocks are named anew from 0.
    if (indexOfId_.size() >= static_cast<size_t>(blockIdLimit_)) {
        // Renumbers the blocks 0..n-1 and re-notes every item, so blockOf_ holds only the new ids.
        indexOfId_.clear();
        for (size_t b = 0; b < blocks_.size(); ++b) {
            blocks_[b].id = static_cast<int32_t>(b);
            indexOfId_.push_back(static_cast<int32_t>(b));
            const auto& items = blocks_[b].items;
            for (size_t i = 0; i < items.size(); ++i) Note(items[i], blocks_[b].id, static_cast<int32_t>(i));
        }
    }
    // index is the block index the new id stands for; Split passes -1, and its Rebuild fills the
    // value in.
    indexOfId_.push_back(index);
    return static_cast<int32_t>(indexOfId_.size()) - 1;
}

void IndexOrder::Set(int32_t pos, int32_t physRecNo) {
    size_t b;
    int32_t off;
    Locate(pos, b, off);
    int32_t& slot = blocks_[b].items[static_cast<size_t>(off)];
    Forget(slot, blocks_[b].id);
    slot = physRecNo;
    Note(physRecNo, blocks_[b].id, off);
}

void IndexOrder::Split(size_t b) {
    Block tail;
    tail.id = NewBlockId(-1);
    auto& items = blocks_[b].items;
    // The lower half stays here: 2*kBlock+1 items keep kBlock in this block and move kBlock+1 to
    // the tail, which is re-noted from offset 0 under the new id.
    const size_t half = items.size() / 2;
    tail.items.assign(items.begin() + static_cast<std::ptrdiff_t>(half), items.end());
    items.resize(half);
    for (size_t i = 0; i < tail.items.size(); ++i) Note(tail.items[i], tail.id, static_cast<int32_t>(i));
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
    Rebuild();
}

void IndexOrder::RemoveBlock(size_t b) {
    // Marking the id as -1 makes PositionOf return -1 for any record still noted under it.
    indexOfId_[static_cast<size_t>(blocks_[b].id)] = -1;
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    Rebuild();
}

void IndexOrder::Insert(int32_t pos, int32_t physRecNo) {
    if (blocks_.empty()) {
        Block first;
        first.id = NewBlockId(0);
        blocks_.push_back(std::move(first));
        Rebuild();
    }
    size_t b;
    int32_t off;
    if (pos >= size_) {
        b = blocks_.size() - 1;
        off = static_cast<int32_t>(blocks_[b].items.size());
    } else {
        Locate(pos, b, off);
    }
    auto& items = blocks_[b].items;
    items.insert(items.begin() + off, physRecNo);
    // Only the new entry is noted, so later entries in the block keep offsets that are one too
    // small; the hint window in PositionOf absorbs this.
    Note(physRecNo, blocks_[b].id, off);
    ++size_;
    AddToBlock(b, 1);
    if (items.size() > static_cast<size_t>(2 * kBlock)) Split(b);
}

void IndexOrder::Erase(int32_t pos) {
    size_t b;
    int32_t off;
    Locate(pos, b, off);
    auto& items = blocks_[b].items;
    Forget(items[static_cast<size_t>(off)], blocks_[b].id);
    items.erase(items.begin() + off);
    --size_;
    AddToBlock(b, -1);
    if (items.empty()) RemoveBlock(b);
}

void IndexOrder::Move(int32_t from, int32_t to) {
    const int32_t v = At(from);
    Erase(from);
    // Erasing from shifts later positions down by one, so moving from 2 to 5 reinserts at 4.
    Insert(to > from ? to - 1 : to, v);
}

int32_t IndexOrder::PositionOf(int32_t physRecNo) const {
    if (physRecNo < 0 || static_cast<size_t>(physRecNo) >= blockOf_.size()) return -1;
    const int32_t noted = blockOf_[static_cast<size_t>(physRecNo)];
    if (noted < 0) return -1;
    const int32_t b = indexOfId_[static_cast<size_t>(noted >> kHintBits)];
    if (b < 0) return -1;
    const auto& items = blocks_[static_cast<size_t>(b)].items;
    // The offset noted when the entry last moved is right, or a few entries
    // off after changes nearby; only then is the whole block searched.
    const size_t hint = static_cast<size_t>(noted & kHintMask);
    // Searches the 16 entries starting 8 before the hint, so hint 20 covers 12 to 27, and falls
    // back to the whole block on a miss.
    const size_t from = hint > 8 ? hint - 8 : 0;
    size_t at = items.size();
    if (from < items.size()) {
        const size_t near = std::min<size_t>(items.size() - from, 16);
        at = from + FindInBlock(items.data() + from, near, physRecNo);
        if (at == from + near) at = items.size();
    }
    if (at == items.size()) at = FindInBlock(items.data(), items.size(), physRecNo);
    if (at == items.size()) return -1;
    return StartOf(static_cast<size_t>(b)) + static_cast<int32_t>(at);
}

void IndexOrder::Assign(const std::vector<int32_t>& items) {
    Clear();
    size_ = static_cast<int32_t>(items.size());
    for (size_t at = 0; at < items.size(); at += static_cast<size_t>(kBlock)) {
        Block block;
        block.id = NewBlockId(static_cast<int32_t>(blocks_.size()));
        const size_t end = std::min(items.size(), at + static_cast<size_t>(kBlock));
        block.items.assign(items.begin() + static_cast<std::ptrdiff_t>(at), items.begin() + static_cast<std::ptrdiff_t>(end));
        blocks_.push_back(std::move(block));
    }
    int32_t maxValue = -1;
    for (int32_t v : items) maxValue = std::max(maxValue, v);
    // Sized to the largest value plus one; with no items, maxValue stays -1 and blockOf_ ends
    // empty.
    blockOf_.assign(static_cast<size_t>(maxValue + 1), -1);
    for (const auto& block : blocks_)
        for (size_t i = 0; i < block.items.size(); ++i) Note(block.items[i], block.id, static_cast<int32_t>(i));
    Rebuild();
}

void IndexOrder::ResetIdentity(int32_t n) {
    std::vector<int32_t> items(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) items[static_cast<size_t>(i)] = i;
    Assign(items);
}

std::vector<int32_t> IndexOrder::ToVector() const {
    std::vector<int32_t> out;
    out.reserve(static_cast<size_t>(size_));
    ForEach([&](int32_t v) { out.push_back(v); });
    return out;
}

void IndexOrder::Clear() {
    cachedStart_ = -1;
    blocks_.clear();
    tree_.clear();
    indexOfId_.clear();
    blockOf_.clear();
    size_ = 0;
}

}  // namespace store
