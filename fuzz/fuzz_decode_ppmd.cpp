// libFuzzer target: arbitrary bytes as a stored PPMd value. The first four
// bytes are the data size the header would give, the fifth picks the
// chunk size of clDefault or clMax (bit 0) and whether the rest is a whole
// stored value (bit 1 clear) or the raw stream of one chunk that the target
// frames itself with its length and the mode's parameter word (bit 1 set),
// so that mutations reach the model instead of stopping at the framing. The
// decoder must return exactly that many bytes or refuse with its error,
// never read or write outside its buffers, and never loop past the end of
// its bytes. The size is passed as it is, up to 4 GB: the decoder must not
// allocate it on trust (the run's -rss_limit_mb and -malloc_limit_mb catch
// an output allocated beyond what the stored bytes produce, besides the
// model memory the parameter word names).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Ppmd.h"
#include "store/Codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    uint32_t want;
    std::memcpy(&want, data, 4);
    const bool max = (data[4] & 1) != 0;
    const size_t chunkSize = max ? 1638400 : 819200;
    std::vector<uint8_t> stored(data + 5, data + size);
    if (data[4] & 2) {
        const uint32_t length = static_cast<uint32_t>(stored.size() + 4);
        const uint32_t word = store::ppmd::ParameterWord(max ? store::ppmd::Parameters{16, 50}
                                                             : store::ppmd::Parameters{5, 20});
        uint8_t head[8];
        std::memcpy(head, &length, 4);
        std::memcpy(head + 4, &word, 4);
        stored.insert(stored.begin(), head, head + 8);
    }
    try {
        if (store::ppmd::DecodeChunks(chunkSize, stored.data(), stored.size(), want).size() != want) __builtin_trap();
    } catch (const store::ECodecError&) {
    }
    return 0;
}
