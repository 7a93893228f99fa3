// One PPMd stream coded and decoded whole: each byte in the longest context
// that holds it, escaping down through the suffixes until one does; after
// the last byte an escape out of every context marks the end, and the coder
// flushes. The model memory lives for one stream and is given back after it.
#include "Ppmd.h"

#include <algorithm>

#include "PpmdModel.h"
#include "store/Codec.h"

namespace store::ppmd {
namespace {

uint32_t HeapBytes(Parameters parameters) { return static_cast<uint32_t>(parameters.megabytes) << 20; }

}  // namespace

std::vector<uint8_t> EncodeStream(Parameters parameters, const uint8_t* data, size_t size) {
    Model model(parameters.order, HeapBytes(parameters), size);
    std::vector<uint8_t> out;
    RangeEncoder coder(out);
    for (size_t i = 0;; ++i) {
        const int symbol = i < size ? data[i] : -1;
        if (!model.EncodeSymbol(coder, symbol)) {
            do {
                coder.Normalize();
                if (!model.EscapeToSuffix()) {
                    coder.Flush();
                    return out;
                }
            } while (!model.EncodeMasked(coder, symbol));
        }
        model.Update();
        coder.Normalize();
    }
}

void DecodeStream(Parameters parameters, const uint8_t* stream, size_t size, size_t outSize, std::vector<uint8_t>& out) {
    Model model(parameters.order, HeapBytes(parameters), outSize);
    RangeDecoder coder(stream, size);
    // Room for what a stream of this size plausibly gives; beyond it the
    // output grows as the symbols come.
    const size_t start = out.size();
    out.reserve(start + std::min(outSize, size * 8 + 65536));
    for (size_t done = 0;; ++done) {
        int symbol = model.DecodeSymbol(coder);
        while (symbol < 0) {
            coder.Normalize();
            if (!model.EscapeToSuffix()) {
                if (done != outSize || !coder.ReadAll())
                    throw ECodecError("PPMd stream is damaged.");
                return;
            }
            symbol = model.DecodeMasked(coder);
        }
        // A stream that runs past its bytes or past the expected size is
        // damage, found here rather than after a long decode of nothing.
        if (done == outSize || coder.Overrun()) throw ECodecError("PPMd stream is damaged.");
        out.push_back(static_cast<uint8_t>(symbol));
        model.Update();
        coder.Normalize();
    }
}

}  // namespace store::ppmd
