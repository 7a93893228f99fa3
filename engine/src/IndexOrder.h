#pragma once
// The order of one index: a permutation of all physRecNo, addressed by
// position. Kept behind this small class so that its storage can change
// without touching the searches that walk it.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace store {

class IndexOrder {
public:
    int32_t Size() const { return static_cast<int32_t>(items_.size()); }
    int32_t At(int32_t pos) const { return items_[static_cast<size_t>(pos)]; }
    void Set(int32_t pos, int32_t physRecNo) { items_[static_cast<size_t>(pos)] = physRecNo; }
    void Insert(int32_t pos, int32_t physRecNo) { items_.insert(items_.begin() + pos, physRecNo); }
    void Erase(int32_t pos) { items_.erase(items_.begin() + pos); }
    // Moves the entry at `from` so that it lands before the entry now at `to`.
    void Move(int32_t from, int32_t to) {
        const int32_t v = At(from);
        if (to > from) {
            std::copy(items_.begin() + from + 1, items_.begin() + to, items_.begin() + from);
            items_[static_cast<size_t>(to - 1)] = v;
        } else {
            std::copy_backward(items_.begin() + to, items_.begin() + from, items_.begin() + from + 1);
            items_[static_cast<size_t>(to)] = v;
        }
    }
    // 0, 1, ..., n-1.
    void ResetIdentity(int32_t n) {
        items_.resize(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) items_[static_cast<size_t>(i)] = i;
    }
    void Clear() { items_.clear(); }
    std::vector<int32_t>& Items() { return items_; }
    const std::vector<int32_t>& Items() const { return items_; }

private:
    std::vector<int32_t> items_;
};

}  // namespace store
