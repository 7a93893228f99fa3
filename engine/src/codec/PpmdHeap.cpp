// The PPMd sub-allocator: size classes of 1 to 128 units (steps of 1, 2, 3
// and 4 units), free lists kept as stacks, blocks split on demand and never
// merged. The heap is an anonymous mapping, so a small value touches only
// the pages its model uses instead of clearing the whole model memory.
#include "PpmdHeap.h"

#include "store/Codec.h"

namespace store::ppmd {
namespace {

// Units kept out of use until the first allocation that finds the heap
// full: then they join the free lists as blocks of 128 units.
constexpr uint32_t kHeldBackBlocks = 128;
constexpr uint32_t kHeldBackBlockUnits = 128;

// Below this much text the heap stays in small pages.
constexpr size_t kLargePageInput = 256 * 1024;

}  // namespace

Heap::Heap(uint32_t bytes, size_t inputBytes) : size_(bytes) {
    // Offset 0 is the null link; the heap proper starts one unit in, and that
    // first unit is never handed out, so a null link always reads inside the
    // mapping.
    heapStart_ = kUnitSize;
    if (bytes < Bytes(kHeldBackBlocks * kHeldBackBlockUnits) + Bytes(256))
        throw ECodecError("PPMd model memory is too small.");
    if (!mapping_.Resize(static_cast<size_t>(bytes) + 2 * kUnitSize))
        throw ECodecError("PPMd model memory cannot be allocated.");
    if (inputBytes < kLargePageInput) mapping_.PreferSmallPages();
    base_ = mapping_.Data();
    int i = 0;
    int units = 1;
    for (; i < 4; ++i, units += 1) classUnits_[i] = static_cast<uint8_t>(units);
    for (++units; i < 8; ++i, units += 2) classUnits_[i] = static_cast<uint8_t>(units);
    for (++units; i < 12; ++i, units += 3) classUnits_[i] = static_cast<uint8_t>(units);
    for (++units; i < kSizeClasses; ++i, units += 4) classUnits_[i] = static_cast<uint8_t>(units);
    for (int k = 0, c = 0; k < 128; ++k) {
        c += classUnits_[c] < k + 1;
        unitsToClass_[k] = static_cast<uint8_t>(c);
    }
    Reset();
}

void Heap::Reset() {
    std::memset(freeLists_, 0, sizeof freeLists_);
    std::memset(base_, 0, kUnitSize);
    hiUnit_ = heapStart_ + kUnitSize * (size_ / kUnitSize);
    heldBack_ = true;
    loUnit_ = heapStart_ + Bytes(kHeldBackBlocks * kHeldBackBlockUnits);
}

void Heap::Insert(uint32_t block, int sizeClass) {
    std::memcpy(base_ + block, &freeLists_[sizeClass], 4);
    freeLists_[sizeClass] = block;
}

uint32_t Heap::Remove(int sizeClass) {
    const uint32_t block = freeLists_[sizeClass];
    std::memcpy(&freeLists_[sizeClass], base_ + block, 4);
    return block;
}

void Heap::Split(uint32_t block, int oldClass, int newClass) {
    int rest = classUnits_[oldClass] - classUnits_[newClass];
    block += Bytes(classUnits_[newClass]);
    int c = unitsToClass_[rest - 1];
    if (classUnits_[c] != rest) {
        Insert(block, --c);
        block += Bytes(classUnits_[c]);
        rest -= classUnits_[c];
    }
    Insert(block, unitsToClass_[rest - 1]);
}

void Heap::ReleaseHeldBack() {
    uint32_t block = heapStart_;
    for (uint32_t i = 0; i < kHeldBackBlocks; ++i, block += Bytes(kHeldBackBlockUnits))
        Insert(block, kSizeClasses - 1);
    heldBack_ = false;
}

uint32_t Heap::AllocUnits(int units) {
    const int sizeClass = unitsToClass_[units - 1];
    if (freeLists_[sizeClass]) return Remove(sizeClass);
    const uint32_t bytes = Bytes(classUnits_[sizeClass]);
    if (hiUnit_ - loUnit_ >= bytes) {
        const uint32_t block = loUnit_;
        loUnit_ += bytes;
        return block;
    }
    if (heldBack_) ReleaseHeldBack();
    // A larger free block, split: the model's own class is not searched
    // again, even when the held-back blocks have just joined it.
    for (int c = sizeClass + 1; c < kSizeClasses; ++c) {
        if (!freeLists_[c]) continue;
        const uint32_t block = Remove(c);
        Split(block, c, sizeClass);
        return block;
    }
    return 0;
}

uint32_t Heap::AllocContext() {
    if (hiUnit_ != loUnit_) return hiUnit_ -= kUnitSize;
    return AllocUnits(1);
}

uint32_t Heap::ExpandUnits(uint32_t old, int oldUnits) {
    const int oldClass = unitsToClass_[oldUnits - 1];
    if (oldClass == unitsToClass_[oldUnits]) return old;
    const uint32_t block = AllocUnits(oldUnits + 1);
    if (block) {
        std::memcpy(base_ + block, base_ + old, Bytes(classUnits_[oldClass]));
        Insert(old, oldClass);
    }
    return block;
}

uint32_t Heap::ShrinkUnits(uint32_t old, int oldUnits, int newUnits) {
    const int oldClass = unitsToClass_[oldUnits - 1];
    const int newClass = unitsToClass_[newUnits - 1];
    if (oldClass == newClass) return old;
    if (freeLists_[newClass]) {
        const uint32_t block = Remove(newClass);
        std::memcpy(base_ + block, base_ + old, Bytes(classUnits_[newClass]));
        Insert(old, oldClass);
        return block;
    }
    Split(old, oldClass, newClass);
    return old;
}

}  // namespace store::ppmd
