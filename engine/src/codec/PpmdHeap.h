#pragma once
// The model memory of a PPMd stream and its sub-allocator: one heap of
// exactly the named megabytes, addressed by 32-bit offsets, counted in
// 12-byte units. Symbol lists grow from the bottom, contexts from the top;
// freed blocks go to 38 free lists by size class and are never merged. The
// first 128 x 128 units are held back until memory first runs short. The
// streams' memory accounting, and so the point where the model restarts,
// depends on every one of these rules.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "AnonymousMapping.h"

namespace store::ppmd {

constexpr uint32_t kUnitSize = 12;
constexpr int kSizeClasses = 38;

class Heap {
public:
    // `inputBytes` is the length of the text the model is to learn: a short
    // text touches few pages of the heap, so it gets small ones.
    Heap(uint32_t bytes, size_t inputBytes);
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    // Back to an empty heap (a fresh model, or a restart).
    void Reset();

    uint8_t* At(uint32_t offset) { return base_ + offset; }

    // Each returns 0 when memory has run out.
    uint32_t AllocContext();
    uint32_t AllocUnits(int units);
    uint32_t ExpandUnits(uint32_t old, int oldUnits);
    uint32_t ShrinkUnits(uint32_t old, int oldUnits, int newUnits);
    void FreeUnits(uint32_t block, int units) { Insert(block, unitsToClass_[units - 1]); }

private:
    void Insert(uint32_t block, int sizeClass);
    uint32_t Remove(int sizeClass);
    void Split(uint32_t block, int oldClass, int newClass);
    void ReleaseHeldBack();
    static uint32_t Bytes(int units) { return static_cast<uint32_t>(units) * kUnitSize; }

    AnonymousMapping mapping_;
    uint8_t* base_;
    uint32_t size_;
    uint8_t classUnits_[kSizeClasses];
    uint8_t unitsToClass_[128];
    uint32_t freeLists_[kSizeClasses];
    uint32_t heapStart_;
    bool heldBack_ = true;
    uint32_t loUnit_ = 0;
    uint32_t hiUnit_ = 0;
};

}  // namespace store::ppmd
