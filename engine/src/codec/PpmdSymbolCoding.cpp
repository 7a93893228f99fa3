// Coding one symbol against the PPMd model, both ways: in a context with a
// symbol list (frequencies against the context's sum, the escape taking
// what the symbols leave), in a binary context (one state against an
// adaptive probability out of 2^14), and in a suffix reached by escapes
// (the symbols seen above masked, the escape estimated by SEE). The decoder
// checks every count against its total: a damaged stream ends in
// ECodecError, never in a read outside the model.
#include "PpmdModel.h"
#include "store/Codec.h"

namespace store::ppmd {
namespace {

constexpr int kMaxFreq = 124;
constexpr uint8_t kExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};

[[noreturn]] void Damaged() { throw ECodecError("PPMd stream is damaged."); }

}  // namespace

// Binary contexts share their probability by the state's frequency, the
// previous success and the class of the suffix's symbol count; the symbols
// themselves play no part.
uint16_t& Model::BinaryProbability() {
    const uint32_t s = OneState(minContext_);
    return binSumm_[Freq(s) - 1][prevSuccess_ + ns2BsIndx_[NumStats(Suffix(minContext_)) - 1]];
}

// The SEE context: the class of the symbols left, whether fewer are left than
// the suffix has beyond this context, whether the frequencies are low, and
// whether more were masked than are left. Order 0 with all 256 symbols
// escapes with a fixed count of 1.
Model::See* Model::EscapeEstimate(int unmasked, unsigned& escape) {
    const int ns = NumStats(minContext_);
    if (ns == 256) {
        escape = 1;
        return &dummySee_;
    }
    See* see = &see_[ns2Indx_[unmasked - 1]][(unmasked < NumStats(Suffix(minContext_)) - ns) +
                                            2 * (SummFreq(minContext_) < 11 * ns) + 4 * (numMasked_ > unmasked)];
    escape = see->Mean();
    return see;
}

void Model::FoundFirst(uint32_t s) {
    foundState_ = s;
    Freq(s) = static_cast<uint8_t>(Freq(s) + 4);
    SummFreq(minContext_) = static_cast<uint16_t>(SummFreq(minContext_) + 4);
    if (Freq(s) > kMaxFreq) Rescale();
}

void Model::FoundLater(uint32_t s) {
    foundState_ = s;
    Freq(s) = static_cast<uint8_t>(Freq(s) + 4);
    SummFreq(minContext_) = static_cast<uint16_t>(SummFreq(minContext_) + 4);
    if (Freq(s) > Freq(s - 6)) {
        SwapStates(s, s - 6);
        foundState_ = s - 6;
        if (Freq(foundState_) > kMaxFreq) Rescale();
    }
}

void Model::FoundMasked(uint32_t s, See* see) {
    see->Adapt();
    FoundFirst(s);
    ++escCount_;
}

void Model::BinaryHit(uint32_t s, uint16_t& probability) {
    foundState_ = s;
    Freq(s) = static_cast<uint8_t>(Freq(s) + (Freq(s) < 128));
    probability = static_cast<uint16_t>(probability + 128 - ((probability + 32) >> 7));
    prevSuccess_ = 1;
}

void Model::BinaryEscape(uint32_t s, uint16_t& probability) {
    probability = static_cast<uint16_t>(probability - ((probability + 32) >> 7));
    initEsc_ = kExpEscape[probability >> 10];
    numMasked_ = 1;
    charMask_[Symbol(s)] = static_cast<uint8_t>(escCount_);
    prevSuccess_ = 0;
    foundState_ = 0;
}

void Model::MaskAll(uint32_t last) {
    numMasked_ = NumStats(minContext_);
    for (uint32_t s = Stats(minContext_);; s += 6) {
        charMask_[Symbol(s)] = static_cast<uint8_t>(escCount_);
        if (s == last) break;
    }
    foundState_ = 0;
}

bool Model::EscapeToSuffix() {
    const int masked = numMasked_;
    do {
        ++orderFall_;
        minContext_ = Suffix(minContext_);
        if (!minContext_) return false;
    } while (NumStats(minContext_) == masked);
    return true;
}

bool Model::EncodeSymbol(RangeEncoder& coder, int symbol) {
    if (NumStats(minContext_) == 1) {
        uint16_t& probability = BinaryProbability();
        const uint32_t s = OneState(minContext_);
        if (Symbol(s) == symbol) {
            coder.CodeShift(0, probability, 14);
            BinaryHit(s, probability);
            return true;
        }
        coder.CodeShift(probability, 16384, 14);
        BinaryEscape(s, probability);
        return false;
    }
    const unsigned total = SummFreq(minContext_);
    uint32_t s = Stats(minContext_);
    if (Symbol(s) == symbol) {
        prevSuccess_ = 2u * Freq(s) > total;
        coder.Code(0, Freq(s), total);
        FoundFirst(s);
        return true;
    }
    prevSuccess_ = 0;
    unsigned low = Freq(s);
    for (int i = NumStats(minContext_) - 1; i; --i) {
        s += 6;
        if (Symbol(s) == symbol) {
            coder.Code(low, low + Freq(s), total);
            FoundLater(s);
            return true;
        }
        low += Freq(s);
    }
    coder.Code(low, total, total);
    MaskAll(s);
    return false;
}

int Model::DecodeSymbol(RangeDecoder& coder) {
    if (NumStats(minContext_) == 1) {
        uint16_t& probability = BinaryProbability();
        const uint32_t s = OneState(minContext_);
        if (coder.CountShift(14) < probability) {
            coder.Remove(0, probability);
            BinaryHit(s, probability);
            return Symbol(s);
        }
        coder.Remove(probability, 16384);
        BinaryEscape(s, probability);
        return -1;
    }
    const unsigned total = SummFreq(minContext_);
    const unsigned count = coder.Count(total);
    if (count >= total) Damaged();
    uint32_t s = Stats(minContext_);
    unsigned high = Freq(s);
    if (count < high) {
        prevSuccess_ = 2 * high > total;
        coder.Remove(0, high);
        FoundFirst(s);
        return Symbol(foundState_);
    }
    prevSuccess_ = 0;
    for (int i = NumStats(minContext_) - 1; i; --i) {
        s += 6;
        high += Freq(s);
        if (count < high) {
            coder.Remove(high - Freq(s), high);
            FoundLater(s);
            return Symbol(foundState_);
        }
    }
    coder.Remove(high, total);
    MaskAll(s);
    return -1;
}

bool Model::EncodeMasked(RangeEncoder& coder, int symbol) {
    int left = NumStats(minContext_) - numMasked_;
    unsigned escape;
    See* see = EscapeEstimate(left, escape);
    uint32_t s = Stats(minContext_) - 6;
    unsigned sum = 0;
    uint32_t found = 0;
    unsigned low = 0;
    do {
        do s += 6;
        while (charMask_[Symbol(s)] == escCount_);
        if (Symbol(s) == symbol) {
            found = s;
            low = sum;
        } else if (!found) {
            charMask_[Symbol(s)] = static_cast<uint8_t>(escCount_);
        }
        sum += Freq(s);
    } while (--left);
    const unsigned total = sum + escape;
    if (found) {
        coder.Code(low, low + Freq(found), total);
        FoundMasked(found, see);
        return true;
    }
    coder.Code(sum, total, total);
    see->sum = static_cast<uint16_t>(see->sum + total);
    numMasked_ = NumStats(minContext_);
    return false;
}

int Model::DecodeMasked(RangeDecoder& coder) {
    int left = NumStats(minContext_) - numMasked_;
    unsigned escape;
    See* see = EscapeEstimate(left, escape);
    uint32_t unmasked[256];
    int n = 0;
    unsigned sum = 0;
    for (uint32_t s = Stats(minContext_); n < left; s += 6) {
        if (charMask_[Symbol(s)] == escCount_) continue;
        unmasked[n++] = s;
        sum += Freq(s);
    }
    const unsigned total = sum + escape;
    const unsigned count = coder.Count(total);
    if (count >= total) Damaged();
    if (count < sum) {
        unsigned high = 0;
        int k = 0;
        while ((high += Freq(unmasked[k])) <= count) ++k;
        coder.Remove(high - Freq(unmasked[k]), high);
        FoundMasked(unmasked[k], see);
        return Symbol(foundState_);
    }
    coder.Remove(sum, total);
    see->sum = static_cast<uint16_t>(see->sum + total);
    for (int k = 0; k < n; ++k) charMask_[Symbol(unmasked[k])] = static_cast<uint8_t>(escCount_);
    numMasked_ = NumStats(minContext_);
    return -1;
}

}  // namespace store::ppmd
