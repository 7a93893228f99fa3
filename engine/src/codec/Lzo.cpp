// LZO1X-1 and the safe LZO1X decompressor of liblzo2, over whole buffers.
#include <lzo/lzo1x.h>

#include <algorithm>

#include "store/Codec.h"

namespace store {
namespace {

void Initialise() {
    static const bool ready = lzo_init() == LZO_E_OK;
    if (!ready) throw ECodecError("LZO library cannot be initialised.");
}

}  // namespace

size_t LzoBound(size_t size) { return size + size / 16 + 64 + 3; }

size_t LzoCompressInto(const uint8_t* data, size_t size, uint8_t* out) {
    Initialise();
    // The compressor's dictionary: 128 KiB that need no clearing, kept
    // instead of allocated and zeroed for every value.
    thread_local std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint outLen = LzoBound(size);
    static const uint8_t none = 0;
    if (lzo1x_1_compress(size ? data : &none, size, out, &outLen, work.data()) != LZO_E_OK)
        throw ECodecError("LZO compression failed.");
    return outLen;
}

std::vector<uint8_t> LzoCompress(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out(LzoBound(size));
    out.resize(LzoCompressInto(data, size, out.data()));
    return out;
}

// liblzo2 decompresses whole buffers only. The buffer starts at what the
// stored bytes are likely to give and doubles while the stream overruns it,
// up to the size expected: a damaged size in a header is never allocated on
// trust, only what the stream itself produces (each attempt starts again,
// so the work is at most twice one decompression).
std::vector<uint8_t> LzoDecompress(const uint8_t* data, size_t size, size_t outSize) {
    Initialise();
    static uint8_t none[1];
    constexpr size_t kFirstGuess = 64 * 1024;
    size_t capacity = std::min(outSize, std::max(kFirstGuess, size * 16));
    std::vector<uint8_t> out;
    for (;;) {
        out.resize(capacity);
        lzo_uint outLen = capacity;
        const int r = lzo1x_decompress_safe(size ? data : none, size, capacity ? out.data() : none, &outLen, nullptr);
        if (r == LZO_E_OUTPUT_OVERRUN && capacity < outSize) {
            capacity = capacity > outSize / 2 ? outSize : capacity * 2;
            continue;
        }
        if (r != LZO_E_OK || outLen != outSize) throw ECodecError("LZO stream is damaged.");
        return out;
    }
}

}  // namespace store
