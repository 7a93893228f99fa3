// libFuzzer target: arbitrary bytes as a zlib stream of an older file
// version. The first four bytes are the data size (bounded as the table
// bounds it); the decoder must fill exactly that buffer or refuse with its
// error, never read or write outside it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t want;
    std::memcpy(&want, data, 4);
    const size_t stored = size - 4;
    const size_t n = want % (store::MaxDecodedSize(store::TCompressionLevel::clFastest, true, stored) + 1);
    std::vector<uint8_t> out(n);
    try {
        store::ZlibInflate(data + 4, stored, out.data(), out.size());
    } catch (const store::ECodecError&) {
    }
    return 0;
}
