// LZO1X-1 and the safe LZO1X decompressor of liblzo2, over whole buffers.
#include <lzo/lzo1x.h>

#include <algorithm>
#include <memory>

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

// liblzo2 decompresses whole buffers only. An LZO1X stream gives at most
// 255 bytes of match length for each byte of its own, so a data size beyond
// that is refused before anything is decoded. Otherwise the buffer starts at
// what the stored bytes are likely to give and doubles while the stream
// overruns it, up to the size expected (each attempt starts again, so the
// work is at most twice one decompression). The safe decompressor reports a
// literal run that overruns the buffer before it finds the run longer than
// the stream, so the buffer is left uninitialised: what a damaged stream
// only claims is address space, never memory written.
std::vector<uint8_t> LzoDecompress(const uint8_t* data, size_t size, size_t outSize) {
    Initialise();
    if (outSize / 256 > size + 4) throw ECodecError("LZO stream is damaged.");
    static uint8_t none[1];
    constexpr size_t kFirstGuess = 64 * 1024;
    size_t capacity = std::min(outSize, std::max(kFirstGuess, size * 16));
    for (;;) {
        const std::unique_ptr<uint8_t[]> out(capacity ? new uint8_t[capacity] : nullptr);
        lzo_uint outLen = capacity;
        const int r = lzo1x_decompress_safe(size ? data : none, size, capacity ? out.get() : none, &outLen, nullptr);
        if (r == LZO_E_OUTPUT_OVERRUN && capacity < outSize) {
            capacity = capacity > outSize / 2 ? outSize : capacity * 2;
            continue;
        }
        if (r != LZO_E_OK || outLen != outSize) throw ECodecError("LZO stream is damaged.");
        return std::vector<uint8_t>(out.get(), out.get() + outLen);
    }
}

}  // namespace store
