// libFuzzer target: arbitrary bytes as a zlib stream of an older file
// version. The first four bytes are the data size, passed as it is (up to
// 4 GB): the decoder must return exactly that many bytes or refuse with its
// error, never read or write outside its buffers, and never allocate more
// than the stream produces.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t want;
    std::memcpy(&want, data, 4);
    try {
        if (store::ZlibInflate(data + 4, size - 4, want).size() != want) __builtin_trap();
    } catch (const store::ECodecError&) {
    }
    return 0;
}
