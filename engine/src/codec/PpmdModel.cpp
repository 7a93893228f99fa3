// The PPMd model's upkeep: the start (and restart) state, the tables of the
// binary and SEE contexts, learning a coded symbol in every context from the
// one its coding started in down to the one that held it, turning the nodes
// that stand for text into contexts with frequencies inherited from their
// suffix, and halving the frequencies of a context whose counts grow too
// large.
#include "PpmdModel.h"

#include <algorithm>

namespace store::ppmd {
namespace {

constexpr int kMaxFreq = 124;
// Escape weights a fresh binary probability starts from, by column: the
// previous success plus twice the class of the suffix's symbol count (1, 2,
// 3, 4, 5, 6, 7 to 50, more than 50).
constexpr uint16_t kInitBinEsc[16] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3, 0x5FFB, 0x5545, 0x63D1, 0x5D9D,
                                      0x64A1, 0x5ABC, 0x6632, 0x6051, 0x68F6, 0x549B, 0x6BCA, 0x3AB0};
constexpr int kMaxDepth = 256;

}  // namespace

void Model::See::Init(int value) {
    shift = 7 - 4;
    sum = static_cast<uint16_t>(value << shift);
    count = 3;
}

unsigned Model::See::Mean() {
    unsigned mean = sum >> shift;
    sum = static_cast<uint16_t>(sum - mean);
    // Only ten bits of the mean count: a sum grown past them wraps the
    // escape estimate round to a small value.
    mean &= 0x3FF;
    return mean + (mean == 0);
}

void Model::See::Adapt() {
    if (shift < 7 && --count == 0) {
        sum = static_cast<uint16_t>(sum + sum);
        count = static_cast<uint8_t>(3 << shift++);
    }
}

Model::Model(int order, uint32_t memoryBytes, size_t inputBytes)
    : heap_(memoryBytes, inputBytes), maxOrder_(order) {
    InitTables();
    Restart();
}

void Model::InitTables() {
    // Symbol-count classes of the SEE contexts: 1 to 4 one each, then pairs
    // up to 12, fours up to 44, eights beyond.
    for (int i = 0; i < 256; ++i) {
        int c;
        if (i < 4)
            c = i;
        else if (i < 12)
            c = 4 + ((i - 4) >> 1);
        else if (i < 44)
            c = 8 + ((i - 12) >> 2);
        else
            c = 16 + ((i - 44) >> 3);
        ns2Indx_[i] = static_cast<uint8_t>(c);
    }
    for (int i = 0; i < 256; ++i) ns2BsIndx_[i] = static_cast<uint8_t>(i < 6 ? 2 * i : i < 50 ? 12 : 14);
    dummySee_.shift = 7;
    dummySee_.sum = 0;
    dummySee_.count = 0;
}

void Model::Restart() {
    std::memset(charMask_, 0, sizeof charMask_);
    escCount_ = 1;
    heap_.Reset();
    const uint32_t root = heap_.AllocContext();
    SetSuffix(root, 0);
    NumStats(root) = 256;
    SummFreq(root) = 257;
    const uint32_t stats = heap_.AllocUnits(256 / 2);
    SetStats(root, stats);
    for (int i = 0; i < 256; ++i) {
        const uint32_t s = stats + 6 * i;
        Symbol(s) = static_cast<uint8_t>(i);
        Freq(s) = 1;
        SetSuccessor(s, 0);
    }
    prevSuccess_ = 0;
    minContext_ = maxContext_ = root;
    StartChain();
    for (int freq = 0; freq < 128; ++freq)
        for (int column = 0; column < 16; ++column)
            binSumm_[freq][column] = static_cast<uint16_t>(16384 - kInitBinEsc[column] / (freq + 2));
    for (int i = 0; i < kSeeClasses; ++i)
        for (See& see : see_[i]) see.Init(4 * i + 10);
}

// The stream starts as if it followed a run of zero bytes: one binary
// context per order below the model's, each predicting a zero byte, and on
// top of them the node that stands for the text to come.
void Model::StartChain() {
    uint32_t state = Stats(maxContext_);
    orderFall_ = 1;
    for (int order = 1;; ++order) {
        const uint32_t context = heap_.AllocContext();
        NumStats(context) = 1;
        SetSuffix(context, maxContext_);
        SetSuccessor(state, context);
        maxContext_ = context;
        if (order == maxOrder_) break;
        state = OneState(context);
        Symbol(state) = 0;
        Freq(state) = 1;
    }
    NumStats(maxContext_) = 0;
    minContext_ = medContext_ = Suffix(maxContext_);
}

void Model::SwapStates(uint32_t a, uint32_t b) {
    uint8_t held[6];
    std::memcpy(held, heap_.At(a), 6);
    std::memcpy(heap_.At(a), heap_.At(b), 6);
    std::memcpy(heap_.At(b), held, 6);
}

uint32_t Model::FindState(uint32_t context, uint8_t symbol) {
    uint32_t s = Stats(context);
    for (int n = NumStats(context); Symbol(s) != symbol && --n > 0;) s += 6;
    return s;
}

void Model::ClearMask() {
    escCount_ = 1;
    std::memset(charMask_, 0, sizeof charMask_);
}

void Model::Rescale() {
    const int oldStats = NumStats(minContext_);
    const uint32_t stats = Stats(minContext_);
    uint32_t p = foundState_;
    for (; p != stats; p -= 6) SwapStates(p, p - 6);
    Freq(stats) = static_cast<uint8_t>(Freq(stats) + 4);
    SummFreq(minContext_) = static_cast<uint16_t>(SummFreq(minContext_) + 4);
    int escFreq = SummFreq(minContext_) - Freq(p);
    const int adder = orderFall_ != 0;
    Freq(p) = static_cast<uint8_t>((Freq(p) + adder) >> 1);
    int sum = Freq(p);
    int i = oldStats - 1;
    do {
        p += 6;
        escFreq -= Freq(p);
        Freq(p) = static_cast<uint8_t>((Freq(p) + adder) >> 1);
        sum += Freq(p);
        if (Freq(p) > Freq(p - 6)) {
            uint8_t held[6];
            std::memcpy(held, heap_.At(p), 6);
            uint32_t q = p;
            do {
                std::memcpy(heap_.At(q), heap_.At(q - 6), 6);
                q -= 6;
            } while (q != stats && held[1] > Freq(q - 6));
            std::memcpy(heap_.At(q), held, 6);
        }
    } while (--i);
    if (Freq(p) == 0) {
        do {
            ++i;
            p -= 6;
        } while (Freq(p) == 0);
        escFreq += i;
        NumStats(minContext_) = static_cast<uint16_t>(NumStats(minContext_) - i);
        if (NumStats(minContext_) == 1) {
            uint8_t held[6];
            std::memcpy(held, heap_.At(stats), 6);
            do {
                held[1] = static_cast<uint8_t>(held[1] - (held[1] >> 1));
                escFreq >>= 1;
            } while (escFreq > 1);
            heap_.FreeUnits(stats, (oldStats + 1) >> 1);
            std::memcpy(heap_.At(OneState(minContext_)), held, 6);
            foundState_ = OneState(minContext_);
            return;
        }
    }
    escFreq -= escFreq >> 1;
    SummFreq(minContext_) = static_cast<uint16_t>(sum + escFreq);
    const int oldUnits = (oldStats + 1) >> 1;
    const int newUnits = (NumStats(minContext_) + 1) >> 1;
    if (oldUnits != newUnits) SetStats(minContext_, heap_.ShrinkUnits(stats, oldUnits, newUnits));
    foundState_ = Stats(minContext_);
}

// Turns the node the found state leads to (`up`) into a context, creating
// on the way the contexts of the orders between: walking the suffixes from
// minContext_ (skip 0 starts with the found state itself, 1 with the suffix,
// 2 with the suffix's suffix) to the first whose state of the found symbol
// already leads elsewhere, then creating one binary context per state that
// still led to `up`, each predicting the symbol that followed with a
// frequency inherited from the context below. At the model's order the node
// itself becomes the top context. False when memory ran out.
bool Model::CreateSuccessors(int skip, uint32_t suffixState) {
    uint32_t context = minContext_;
    const uint32_t up = Successor(foundState_);
    const uint8_t symbol = Symbol(foundState_);
    uint32_t pending[kMaxDepth];
    int depth = 0;
    bool walk = true;
    if (skip == 0) {
        pending[depth++] = foundState_;
        walk = Suffix(context) != 0;
    } else if (skip == 2) {
        context = Suffix(context);
    }
    if (walk) {
        uint32_t s = 0;
        if (suffixState) {
            s = suffixState;
            context = Suffix(context);
        }
        for (;;) {
            if (!s) {
                context = Suffix(context);
                s = NumStats(context) != 1 ? FindState(context, symbol) : OneState(context);
            }
            if (Successor(s) != up) {
                context = Successor(s);
                break;
            }
            if (depth == kMaxDepth) return false;
            pending[depth++] = s;
            s = 0;
            if (!Suffix(context)) break;
        }
    }
    const uint32_t upState = OneState(up);
    if (NumStats(context) != 1) {
        const unsigned cf = Freq(FindState(context, Symbol(upState))) - 1u;
        const unsigned s0 = std::max(1u, SummFreq(context) - NumStats(context) - cf);
        Freq(upState) = static_cast<uint8_t>(1 + ((2 * cf <= s0) ? (5 * cf > s0) : ((2 * cf + 3 * s0 - 1) / (2 * s0))));
    } else {
        Freq(upState) = Freq(OneState(context));
    }
    while (depth) {
        const uint32_t created = heap_.AllocContext();
        if (!created) return false;
        NumStats(created) = 1;
        SetSuffix(created, context);
        SetSuccessor(pending[--depth], created);
        std::memcpy(heap_.At(OneState(created)), heap_.At(upState), 6);
        context = created;
    }
    if (orderFall_ == 0) {
        NumStats(up) = 1;
        SetSuffix(up, context);
    }
    return true;
}

void Model::Update() {
    if (orderFall_ == 0) {
        const uint32_t next = Successor(foundState_);
        if (next && NumStats(next) != 0) {
            minContext_ = medContext_ = next;
            return;
        }
    }
    if (!UpdateContexts()) {
        Restart();
        escCount_ = 0;
    }
    if (escCount_ == 0) ClearMask();
}

// Adds the symbol with its successor to a context that escaped it: a binary
// context gets a symbol list first, starting its escape estimate from the
// probability it last escaped with.
void Model::AddSymbol(uint32_t context, uint8_t symbol, uint8_t freq, uint32_t successor) {
    const int ns = NumStats(context);
    const uint32_t added = Stats(context) + 6 * ns;
    SetSuccessor(added, successor);
    Symbol(added) = symbol;
    Freq(added) = freq;
    NumStats(context) = static_cast<uint16_t>(ns + 1);
}

// False when memory ran out: the caller restarts the model.
bool Model::UpdateContexts() {
    const uint8_t fsSymbol = Symbol(foundState_);
    const uint8_t fsFreq = Freq(foundState_);
    const uint32_t fsSuccessor = Successor(foundState_);
    // The suffix learns the symbol too, while it is still rare here.
    uint32_t suffixState = 0;
    const uint32_t suffix = Suffix(minContext_);
    if (fsFreq < kMaxFreq / 4 && suffix) {
        if (NumStats(suffix) != 1) {
            suffixState = Stats(suffix);
            if (Symbol(suffixState) != fsSymbol) {
                suffixState = FindState(suffix, fsSymbol);
                if (Freq(suffixState) >= Freq(suffixState - 6)) {
                    SwapStates(suffixState, suffixState - 6);
                    suffixState -= 6;
                }
            }
            if (Freq(suffixState) < 7 * kMaxFreq / 8) {
                Freq(suffixState) = static_cast<uint8_t>(Freq(suffixState) + 2);
                SummFreq(suffix) = static_cast<uint16_t>(SummFreq(suffix) + 2);
            }
        } else {
            suffixState = OneState(suffix);
            Freq(suffixState) = static_cast<uint8_t>(Freq(suffixState) + (Freq(suffixState) < 32));
        }
    }
    if (orderFall_ == 0) {
        if (!CreateSuccessors(2, 0)) return false;
        minContext_ = medContext_ = fsSuccessor;
        return true;
    }
    int skip = 0;
    uint32_t successor;
    if (--orderFall_ == 0) {
        successor = fsSuccessor;
        skip = 1;
    } else {
        successor = heap_.AllocContext();
        if (!successor) return false;
        NumStats(successor) = 0;
    }
    // The node being built records the symbol that follows it.
    if (NumStats(maxContext_) == 0) {
        Symbol(OneState(maxContext_)) = fsSymbol;
        SetSuccessor(OneState(maxContext_), successor);
    }
    const unsigned ns = NumStats(minContext_);
    const unsigned s0 = SummFreq(minContext_) - ns - (fsFreq - 1u);
    for (uint32_t pc = medContext_; pc != minContext_; pc = Suffix(pc)) {
        unsigned ns1 = NumStats(pc);
        if (ns1 != 1) {
            if ((ns1 & 1) == 0) {
                const uint32_t grown = heap_.ExpandUnits(Stats(pc), static_cast<int>(ns1 >> 1));
                if (!grown) return false;
                SetStats(pc, grown);
            }
            SummFreq(pc) = static_cast<uint16_t>(SummFreq(pc) + (2 * ns1 < ns) +
                                                 2 * ((4 * ns1 <= ns) & (SummFreq(pc) <= 8 * ns1)));
        } else {
            const uint32_t list = heap_.AllocUnits(1);
            if (!list) return false;
            std::memcpy(heap_.At(list), heap_.At(OneState(pc)), 6);
            SetStats(pc, list);
            Freq(list) = static_cast<uint8_t>(Freq(list) < kMaxFreq / 4 - 1 ? Freq(list) * 2 : kMaxFreq - 4);
            SummFreq(pc) = static_cast<uint16_t>(Freq(list) + initEsc_ + (ns > 3));
        }
        unsigned cf = 2u * fsFreq * (SummFreq(pc) + 6);
        const unsigned sf = s0 + SummFreq(pc);
        if (cf < 6 * sf) {
            cf = 1 + (cf > sf) + (cf >= 4 * sf);
            SummFreq(pc) = static_cast<uint16_t>(SummFreq(pc) + 3);
        } else {
            cf = 4 + (cf >= 9 * sf) + (cf >= 12 * sf) + (cf >= 15 * sf);
            SummFreq(pc) = static_cast<uint16_t>(SummFreq(pc) + cf);
        }
        AddSymbol(pc, fsSymbol, static_cast<uint8_t>(cf), successor);
    }
    if (fsSuccessor) {
        if (NumStats(fsSuccessor) == 0 && !CreateSuccessors(skip, suffixState)) return false;
        minContext_ = Successor(foundState_);
    } else {
        // Order 0 had no context for this symbol yet: the next symbol is
        // coded here again, and the symbol now leads to the new node.
        SetSuccessor(foundState_, successor);
        ++orderFall_;
    }
    medContext_ = minContext_;
    maxContext_ = successor;
    return true;
}

}  // namespace store::ppmd
