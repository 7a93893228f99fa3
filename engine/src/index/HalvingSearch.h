#pragma once
// The halving search over an ordered list of n records. It decides where a
// new record stands among equal keys and which record a search finds, and
// stored index files depend on that, so its steps are kept exactly:
// probe the middle, halve the step before each probe, and once the step is 1
// walk until the comparison turns.
//
// compareAt(pos) compares the key K with the record at pos: < 0 when K sorts
// before it, 0 when equal, > 0 when after. The answer is a position holding
// an equal record, or the insertion point (n when every record sorts before
// K); -1 when n < 1.
#include <cstdint>

namespace store {

template <typename CompareAt>
int32_t HalvingSearch(int32_t n, CompareAt&& compareAt) {
    if (n < 1) return -1;
    enum { None = 2 };
    auto sign = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
    int32_t pos = n / 2;
    int32_t step = pos;
    int last = None;
    int turns = 0;
    int32_t result = pos;
    // A list that is not in the comparison's order (a case-insensitive search
    // over a case-sensitive order) can make the walk long, never endless:
    // once the step is 1 it moves one way until the comparison turns.
    for (int64_t guard = 4 * static_cast<int64_t>(n) + 64; guard > 0; --guard) {
        step = step / 2;
        if (step < 1) step = 1;
        const int prev = last;
        last = sign(compareAt(pos));
        if (last == 0) return pos;
        pos = last > 0 ? pos + step : pos - step;
        if (pos < 0 && step == 1) return 0;
        if (pos > n - 1 && step == 1) return n;
        if (pos < 0) pos = 0;
        if (pos > n - 1) pos = n - 1;
        if (step == 1 && turns >= 2) {
            last = sign(compareAt(pos));
            if (last == 0) return pos;
            if (last < 0 && prev > 0 && prev != None) result = pos;
            if (last > 0 && prev < 0) result = pos + 1;
            if (last != prev) return result;
        } else if (step == 1 && last != prev && prev != None) {
            ++turns;
        }
    }
    return result;
}

}  // namespace store
