#pragma once
// The carry-less range coder of the PPMd streams: 32-bit low and range,
// bytes high first, a byte shifted out while the top byte of low is settled
// or while the range is below 2^15 (then cut to what keeps low's top byte).
// Frequencies code against a total, binary contexts against 2^14. The
// decoder reads only the stream's bytes: reading past them marks the stream
// damaged instead of touching memory beyond it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace store::ppmd {

constexpr uint32_t kRangeTop = 1u << 24;
constexpr uint32_t kRangeBottom = 1u << 15;

// The renormalisation both sides share: while the top byte of low is
// settled, or the range has fallen below the bottom (then cut to what keeps
// low's top byte), a byte is shifted out (`shiftByte` writes or reads it).
template <class ShiftByte>
void Renormalize(uint32_t& low, uint32_t& range, ShiftByte shiftByte) {
    for (;;) {
        if ((low ^ (low + range)) >= kRangeTop) {
            if (range >= kRangeBottom) return;
            range = (0u - low) & (kRangeBottom - 1);
        }
        shiftByte();
        range <<= 8;
        low <<= 8;
    }
}

class RangeEncoder {
public:
    explicit RangeEncoder(std::vector<uint8_t>& out) : out_(out) {}
    void Code(uint32_t low, uint32_t high, uint32_t total) {
        low_ += low * (range_ /= total);
        range_ *= high - low;
    }
    void CodeShift(uint32_t low, uint32_t high, int bits) {
        low_ += low * (range_ >>= bits);
        range_ *= high - low;
    }
    void Normalize() {
        Renormalize(low_, range_, [this] { out_.push_back(static_cast<uint8_t>(low_ >> 24)); });
    }
    // All four bytes of low: the decoder then has read the whole stream.
    void Flush() {
        for (int i = 0; i < 4; ++i) {
            out_.push_back(static_cast<uint8_t>(low_ >> 24));
            low_ <<= 8;
        }
    }

private:
    std::vector<uint8_t>& out_;
    uint32_t low_ = 0;
    uint32_t range_ = 0xFFFFFFFFu;
};

class RangeDecoder {
public:
    RangeDecoder(const uint8_t* data, size_t size) : data_(data), size_(size) {
        for (int i = 0; i < 4; ++i) code_ = (code_ << 8) | NextByte();
    }
    // The count the next symbol lies at, in [0, total) for a sound stream; a
    // count at or beyond the total is damage the caller reports.
    uint32_t Count(uint32_t total) {
        range_ /= total;
        return range_ ? (code_ - low_) / range_ : total;
    }
    uint32_t CountShift(int bits) {
        range_ >>= bits;
        return range_ ? (code_ - low_) / range_ : (1u << bits);
    }
    void Remove(uint32_t low, uint32_t high) {
        low_ += range_ * low;
        range_ *= high - low;
    }
    void Normalize() {
        Renormalize(low_, range_, [this] { code_ = (code_ << 8) | NextByte(); });
    }
    // Whether the decoder has asked for exactly the stream's bytes.
    bool ReadAll() const { return position_ == size_; }
    bool Overrun() const { return position_ > size_; }

private:
    uint32_t NextByte() { return position_ < size_ ? data_[position_++] : (++position_, 0u); }

    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    uint32_t low_ = 0;
    uint32_t code_ = 0;
    uint32_t range_ = 0xFFFFFFFFu;
};

}  // namespace store::ppmd
