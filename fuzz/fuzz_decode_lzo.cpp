// libFuzzer target: arbitrary bytes as a stored LZO1X value. The first four
// bytes are the data size the header would give, passed as it is (up to
// 4 GB): the decoder must return exactly that many bytes or refuse with its
// error, never read or write outside its buffers, and never allocate more
// than the stream produces (the run's -rss_limit_mb and -malloc_limit_mb
// catch a size allocated on trust).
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
        if (store::DecodeBlobValue(store::TCompressionLevel::clFastest, data + 4, size - 4, want).size() != want) __builtin_trap();
    } catch (const store::ECodecError&) {
    }
    return 0;
}
