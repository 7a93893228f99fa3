#pragma once
// TstRecordsArray: the record images of an open table, one contiguous block
// of count x recordLength bytes; item n is the record with physRecNo n.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace store {

class TstRecordsArray {
public:
    explicit TstRecordsArray(int itemSize = 0) : itemSize_(itemSize) {}

    void SetItemSize(int itemSize);
    int ItemSize() const { return itemSize_; }
    int32_t Count() const { return count_; }
    // Grows (zero-filled) or shrinks to count items.
    void SetCount(int32_t count);
    void Append(const uint8_t* image);
    // Copies the last item into slot n and drops the last.
    void Delete(int32_t n);
    uint8_t* Item(int32_t n) { return data_.data() + static_cast<size_t>(n) * static_cast<size_t>(itemSize_); }
    const uint8_t* Item(int32_t n) const {
        return data_.data() + static_cast<size_t>(n) * static_cast<size_t>(itemSize_);
    }
    // Bytes held, capacity included.
    size_t CapacityBytes() const { return data_.capacity(); }
    void Clear();

private:
    void Reserve(int32_t count);

    int itemSize_;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    std::vector<uint8_t> data_;
};

}  // namespace store
