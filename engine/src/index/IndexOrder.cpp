/*
 * Holds one order, a sequence of physRecNo, as a list of blocks whose entries live in slots of an
 * OrderMemory that several orders can share. A Fenwick tree over the block sizes turns a position
 * into a block and offset, with the block found last cached. Insert and Erase shift entries inside
 * one block; Split halves a block grown past 2 * kBlock and an emptied block is dropped, each
 * change of the block list rebuilding the tree. The order's own column in the memory notes each
 * physRecNo's slot and an offset hint, which PositionOf checks against BlockIndex and searches
 * around.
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
    // With SSE2, groups of 16 are compared at once until one holds a match; the scalar loop then
    // finds the exact offset within it, or scans the tail.
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i key = _mm_set1_epi32(v);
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

IndexOrder::IndexOrder() : IndexOrder(std::make_shared<OrderMemory>()) {}

IndexOrder::IndexOrder(std::shared_ptr<OrderMemory> memory) : memory_(std::move(memory)) {
    column_ = memory_->NewColumn();
}

IndexOrder::~IndexOrder() { Release(); }

IndexOrder::IndexOrder(IndexOrder&& other) noexcept
    : memory_(std::move(other.memory_)),
      column_(other.column_),
      blocks_(std::move(other.blocks_)),
      tree_(std::move(other.tree_)),
      size_(other.size_) {
    other.column_ = -1;
    other.size_ = 0;
    other.cachedStart_ = -1;
}

IndexOrder& IndexOrder::operator=(IndexOrder&& other) noexcept {
    if (this != &other) {
        // This order's slots and column go back to the memory before the other's are taken.
        Release();
        memory_ = std::move(other.memory_);
        column_ = other.column_;
        blocks_ = std::move(other.blocks_);
        tree_ = std::move(other.tree_);
        size_ = other.size_;
        cachedStart_ = -1;
        other.column_ = -1;
        other.size_ = 0;
        other.cachedStart_ = -1;
    }
    return *this;
}

void IndexOrder::Release() {
    if (!memory_) return;
    for (const Block& block : blocks_) memory_->FreeSlot(block.slot);
    blocks_.clear();
    if (column_ >= 0) memory_->FreeColumn(column_);
    column_ = -1;
}

void IndexOrder::Rebuild() {
    cachedStart_ = -1;
    const size_t m = blocks_.size();
    if (tree_.capacity() < m + 1) tree_.reserve(2 * (m + 1));  // assign alone would allocate at every split
    tree_.assign(m + 1, 0);
    for (size_t b = 0; b < m; ++b) {
        tree_[b + 1] += blocks_[b].size;
        // The parent of node i is i + (i & -i), with ~i + 1 as the unsigned negation. Example,
        // five blocks: node 1 (s0) and node 3 (s2) feed nodes 2 and 4, so node 4 covers s0 to s3;
        // node 5 holds s4.
        const size_t parent = (b + 1) + ((b + 1) & (~(b + 1) + 1));
        if (parent <= m) tree_[parent] += tree_[b + 1];
        // BlockIndex records where each slot now stands, for PositionOf to check its notes
        // against.
        memory_->BlockIndex(blocks_[b].slot) = static_cast<int32_t>(b);
    }
}

int32_t IndexOrder::StartOf(size_t block) const {
    int32_t sum = 0;
    // Sums the sizes of blocks 0 to block - 1: for block 3, node 3 (s2) plus node 2 (s0 + s1).
    for (size_t i = block; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
}

void IndexOrder::AddToBlock(size_t block, int32_t delta) {
    cachedStart_ = -1;
    for (size_t i = block + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
}

void IndexOrder::Locate(int32_t pos, size_t& block, int32_t& offset) const {
    if (cachedStart_ >= 0 && pos >= cachedStart_ && pos < cachedStart_ + blocks_[cachedBlock_].size) {
        block = cachedBlock_;
        offset = pos - cachedStart_;
        return;
    }
    // Descend the tree to the last block whose start is not after pos.
    size_t b = 0;
    int32_t rest = pos;
    size_t step = 1;
    while (step * 2 < tree_.size()) step *= 2;
    // Takes the largest b whose first b blocks end at or before pos. Example, sizes 3, 4, 2: for
    // pos 5, node 2 (7) is too large and node 1 (3) fits, giving block 1, offset 2.
    for (; step > 0; step /= 2) {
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
    return memory_->Slot(blocks_[b].slot)[off];
}

void IndexOrder::Note(int32_t physRecNo, int32_t slot, int32_t offset) {
    if (physRecNo < 0) return;
    if (physRecNo >= memory_->Capacity()) memory_->Reserve(physRecNo + 1);
    // The offset is masked to kHintMask and shifted entries are not noted again, so it is only a
    // hint that PositionOf searches around. Negative values get no note.
    memory_->Column(column_)[physRecNo] = (slot << kHintBits) | (offset & kHintMask);
}

void IndexOrder::Forget(int32_t physRecNo, int32_t slot) {
    if (physRecNo < 0 || physRecNo >= memory_->Capacity()) return;
    int32_t& noted = memory_->Column(column_)[physRecNo];
    // A note that already points to another slot belongs to a later placement and is kept.
    if ((noted >> kHintBits) == slot) noted = -1;
}

void IndexOrder::Set(int32_t pos, int32_t physRecNo) {
    size_t b;
    int32_t off;
    Locate(pos, b, off);
    const int32_t slot = blocks_[b].slot;
    // Set replaces in place: no entry shifts, so the block sizes and the tree stay as they are.
    Forget(memory_->Slot(slot)[off], slot);
    memory_->Slot(slot)[off] = physRecNo;
    Note(physRecNo, slot, off);
}

void IndexOrder::Split(size_t b) {
    const int32_t slot = memory_->NewSlot();
    // Example: 2 * kBlock + 1 entries leave kBlock in place and move kBlock + 1 to a new slot
    // right after; only the moved entries are noted again.
    const int32_t half = blocks_[b].size / 2;
    const int32_t moved = blocks_[b].size - half;
    std::copy_n(memory_->Slot(blocks_[b].slot) + half, moved, memory_->Slot(slot));
    blocks_[b].size = half;
    const int32_t* tail = memory_->Slot(slot);
    for (int32_t i = 0; i < moved; ++i) Note(tail[i], slot, i);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, Block{slot, moved});
    Rebuild();
}

void IndexOrder::RemoveBlock(size_t b) {
    memory_->FreeSlot(blocks_[b].slot);
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    Rebuild();
}

void IndexOrder::Insert(int32_t pos, int32_t physRecNo) {
    if (blocks_.empty()) {
        blocks_.push_back(Block{memory_->NewSlot(), 0});
        Rebuild();
    }
    size_t b;
    int32_t off;
    // Locate cannot place one past the last entry, so appending goes to the end of the last block.
    if (pos >= size_) {
        b = blocks_.size() - 1;
        off = blocks_[b].size;
    } else {
        Locate(pos, b, off);
    }
    int32_t* items = memory_->Slot(blocks_[b].slot);
    // The entries after off shift right by one without new notes; PositionOf's window covers such
    // small drifts.
    std::copy_backward(items + off, items + blocks_[b].size, items + blocks_[b].size + 1);
    items[off] = physRecNo;
    ++blocks_[b].size;
    Note(physRecNo, blocks_[b].slot, off);
    ++size_;
    AddToBlock(b, 1);
    // A block holds at most 2 * kBlock + 1 entries before it is halved.
    if (blocks_[b].size > 2 * kBlock) Split(b);
}

void IndexOrder::Erase(int32_t pos) {
    size_t b;
    int32_t off;
    Locate(pos, b, off);
    int32_t* items = memory_->Slot(blocks_[b].slot);
    Forget(items[off], blocks_[b].slot);
    std::copy(items + off + 1, items + blocks_[b].size, items + off);
    --blocks_[b].size;
    --size_;
    AddToBlock(b, -1);
    // An empty block is dropped, so Locate never meets one of size zero.
    if (blocks_[b].size == 0) RemoveBlock(b);
}

void IndexOrder::Move(int32_t from, int32_t to) {
    const int32_t v = At(from);
    Erase(from);
    // to counts positions before the erase, so a later target moves down by one: Move(1, 3) erases
    // at 1 and inserts at 2.
    Insert(to > from ? to - 1 : to, v);
}

int32_t IndexOrder::PositionOf(int32_t physRecNo) const {
    if (physRecNo < 0 || physRecNo >= memory_->Capacity()) return -1;
    const int32_t noted = memory_->Column(column_)[physRecNo];
    if (noted < 0) return -1;
    const int32_t slot = noted >> kHintBits;
    const int32_t b = memory_->BlockIndex(slot);
    // The slot must still be one of this order's blocks.
    if (b < 0 || static_cast<size_t>(b) >= blocks_.size() || blocks_[static_cast<size_t>(b)].slot != slot) return -1;
    const int32_t* items = memory_->Slot(slot);
    const size_t size = static_cast<size_t>(blocks_[static_cast<size_t>(b)].size);
    // The offset noted when the entry last moved is right, or a few entries
    // off after changes nearby; only then is the whole block searched.
    const size_t hint = static_cast<size_t>(noted & kHintMask);
    // The window is 16 entries starting 8 before the hint: hint 20 searches offsets 12 to 27, hint
    // 3 offsets 0 to 15.
    const size_t from = hint > 8 ? hint - 8 : 0;
    size_t at = size;
    if (from < size) {
        const size_t near = std::min<size_t>(size - from, 16);
        at = from + FindInBlock(items + from, near, physRecNo);
        // FindInBlock returning near means no match in the window, which sends the search over the
        // whole block.
        if (at == from + near) at = size;
    }
    if (at == size) at = FindInBlock(items, size, physRecNo);
    if (at == size) return -1;
    return StartOf(static_cast<size_t>(b)) + static_cast<int32_t>(at);
}

void IndexOrder::Assign(const std::vector<int32_t>& items) {
    Clear();
    size_ = static_cast<int32_t>(items.size());
    // Blocks start three quarters full, so that the first inserts do not
    // split them all at once.
    constexpr size_t kFill = 3 * kBlock / 2;
    // The column grows once, to the largest value, before any entry is noted.
    int32_t maxValue = -1;
    for (int32_t v : items) maxValue = std::max(maxValue, v);
    if (maxValue >= memory_->Capacity()) memory_->Reserve(maxValue + 1);
    for (size_t at = 0; at < items.size(); at += kFill) {
        const int32_t slot = memory_->NewSlot();
        const size_t end = std::min(items.size(), at + kFill);
        std::copy(items.begin() + static_cast<std::ptrdiff_t>(at), items.begin() + static_cast<std::ptrdiff_t>(end),
                  memory_->Slot(slot));
        blocks_.push_back(Block{slot, static_cast<int32_t>(end - at)});
    }
    int32_t* column = memory_->Column(column_);
    for (const Block& block : blocks_) {
        const int32_t* entries = memory_->Slot(block.slot);
        for (int32_t i = 0; i < block.size; ++i)
            if (entries[i] >= 0) column[entries[i]] = (block.slot << kHintBits) | i;
    }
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
    for (const Block& block : blocks_) memory_->FreeSlot(block.slot);
    blocks_.clear();
    tree_.clear();
    // An empty order's column is clear already: every entry that left it
    // was forgotten.
    if (size_ > 0) memory_->ClearColumn(column_);
    size_ = 0;
}

}  // namespace store
