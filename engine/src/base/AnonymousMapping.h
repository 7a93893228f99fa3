#pragma once
// AnonymousMapping: memory taken straight from the system as one mapping,
// for the big arrays of an open table (the record images, the index
// orders). It grows and shrinks by remapping, which moves its pages rather
// than copying them, and asks for large pages once it is large.
#include <cstddef>
#include <cstdint>

namespace store {

class AnonymousMapping {
public:
    AnonymousMapping() = default;
    ~AnonymousMapping();
    AnonymousMapping(const AnonymousMapping&) = delete;
    AnonymousMapping& operator=(const AnonymousMapping&) = delete;

    uint8_t* Data() const { return data_; }
    size_t Bytes() const { return bytes_; }

    // At least `bytes`, and at least twice what it held: grown a step at a
    // time, the end of every step would be left to small pages, whose first
    // touch costs a fault each. Keeps the contents; the rest is address
    // space until it is written. False when the system refuses.
    bool Grow(size_t bytes);
    // Exactly `bytes` (in whole pages), keeping what fits; 0 gives it back.
    bool Resize(size_t bytes);

    // Small pages only from here on, for memory of which little is touched
    // before it is given back: a large page's first touch clears all 2 MB.
    void PreferSmallPages();

    static size_t PageRound(size_t bytes);

private:
    uint8_t* data_ = nullptr;
    size_t bytes_ = 0;
};

}  // namespace store
