#pragma once
// The PPMd model: contexts of order 0 to the stream's order with their
// symbol lists, information inheritance when a context is created, the
// secondary escape estimation (SEE) for contexts with masked symbols, the
// binary contexts' adaptive probabilities, and the restart when the model
// memory runs out. Contexts take 12 bytes (symbol count, frequency sum or
// the one state of a binary context, symbol list, suffix); states take 6
// (symbol, frequency, successor), all linked by 32-bit heap offsets.
//
// A context with a symbol count of 0 is still being built: it stands for
// the text that followed a state that had no context yet, its one state
// naming the next symbol and the next such node. It becomes a context when
// the model first needs it as one.
#include <cstdint>
#include <cstring>

#include "PpmdHeap.h"
#include "PpmdRangeCoder.h"

namespace store::ppmd {

class Model {
public:
    // `inputBytes`: how long the text to be coded is (it picks the page size
    // of the model memory, nothing else).
    Model(int order, uint32_t memoryBytes, size_t inputBytes);

    // The symbol in the current context: true when coded there, false after
    // an escape (the context's symbols then masked).
    bool EncodeSymbol(RangeEncoder& coder, int symbol);
    // The same in the suffix reached by EscapeToSuffix.
    bool EncodeMasked(RangeEncoder& coder, int symbol);
    // Decoded symbol, or -1 for an escape; ECodecError for a count outside
    // the coded total.
    int DecodeSymbol(RangeDecoder& coder);
    int DecodeMasked(RangeDecoder& coder);
    // Down to the next suffix with unmasked symbols; false past order 0.
    bool EscapeToSuffix();
    // Learns the symbol just coded and moves to the context the next symbol
    // is coded in.
    void Update();

private:
    struct See {
        uint16_t sum;
        uint8_t shift;
        uint8_t count;
        void Init(int value);
        unsigned Mean();
        void Adapt();
    };

    // Context fields.
    uint16_t& NumStats(uint32_t c) { return *reinterpret_cast<uint16_t*>(heap_.At(c)); }
    uint16_t& SummFreq(uint32_t c) { return *reinterpret_cast<uint16_t*>(heap_.At(c + 2)); }
    uint32_t Stats(uint32_t c) { return Load(c + 4); }
    void SetStats(uint32_t c, uint32_t v) { Store(c + 4, v); }
    uint32_t Suffix(uint32_t c) { return Load(c + 8); }
    void SetSuffix(uint32_t c, uint32_t v) { Store(c + 8, v); }
    static uint32_t OneState(uint32_t c) { return c + 2; }
    // State fields.
    uint8_t& Symbol(uint32_t s) { return *heap_.At(s); }
    uint8_t& Freq(uint32_t s) { return *heap_.At(s + 1); }
    uint32_t Successor(uint32_t s) { return Load(s + 2); }
    void SetSuccessor(uint32_t s, uint32_t v) { Store(s + 2, v); }
    uint32_t Load(uint32_t at) {
        uint32_t v;
        std::memcpy(&v, heap_.At(at), 4);
        return v;
    }
    void Store(uint32_t at, uint32_t v) { std::memcpy(heap_.At(at), &v, 4); }
    void SwapStates(uint32_t a, uint32_t b);
    // The state of `symbol` in a context with a symbol list; the list's last
    // state when it has none (which a sound model never asks for).
    uint32_t FindState(uint32_t context, uint8_t symbol);

    void Restart();
    void StartChain();
    void InitTables();
    void Rescale();
    bool CreateSuccessors(int skip, uint32_t suffixState);
    bool UpdateContexts();
    void AddSymbol(uint32_t context, uint8_t symbol, uint8_t freq, uint32_t successor);
    uint16_t& BinaryProbability();
    See* EscapeEstimate(int unmasked, unsigned& escape);
    void FoundFirst(uint32_t s);
    void FoundLater(uint32_t s);
    void FoundMasked(uint32_t s, See* see);
    void BinaryHit(uint32_t s, uint16_t& probability);
    void BinaryEscape(uint32_t s, uint16_t& probability);
    void MaskAll(uint32_t last);
    void ClearMask();

    Heap heap_;
    int maxOrder_;
    // SEE contexts: 43 classes of the unmasked symbol count, 8 cells each.
    static constexpr int kSeeClasses = 43;
    See see_[kSeeClasses][8];
    See dummySee_;
    // Binary probabilities: 128 frequencies x 16 columns (previous success
    // and the class of the suffix's symbol count).
    uint16_t binSumm_[128][16];
    uint8_t ns2Indx_[256];
    uint8_t ns2BsIndx_[256];
    uint8_t charMask_[256];
    uint8_t escCount_ = 1;  // wraps to 0, which clears the masks
    int numMasked_ = 0;
    int initEsc_ = 0;
    // How many orders the current context lies below the model's order.
    int orderFall_ = 0;
    int prevSuccess_ = 0;
    // Where the symbol is coded, where its coding started (the contexts
    // from here down to minContext_ learn it), and the node being built.
    uint32_t minContext_ = 0;
    uint32_t medContext_ = 0;
    uint32_t maxContext_ = 0;
    uint32_t foundState_ = 0;
};

}  // namespace store::ppmd
