// The engine's framing of PPMd values: chunks of a fixed size per mode, each
// stored as its length (int32 little-endian, counting the parameter word),
// the parameter word (4 bytes little-endian) and the stream; and the word
// itself, 0x6000 + (megabytes - 1) * 16 + (order - 1), checked on reading so
// that a damaged word never names an absurd model.
#include "Ppmd.h"

#include <algorithm>
#include <string>

#include "store/Codec.h"

namespace store::ppmd {
namespace {

[[noreturn]] void Damaged(const char* what) { throw ECodecError(std::string("PPMd value is damaged: ") + what + "."); }

uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void AppendLe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

uint32_t ParameterWord(Parameters parameters) {
    return 0x6000u + static_cast<uint32_t>(parameters.megabytes - 1) * 16 + static_cast<uint32_t>(parameters.order - 1);
}

Parameters ParseParameterWord(uint32_t word) {
    if ((word & 0xFFFFF000u) != 0x6000u) Damaged("its parameter word is not one of a PPMd stream");
    const Parameters parameters{static_cast<int>(word & 15) + 1, static_cast<int>((word >> 4) & 0xFF) + 1};
    if (parameters.order < 2) Damaged("its parameter word names an order below 2");
    if (parameters.megabytes > kMaxMegabytes) Damaged("its parameter word names too much model memory");
    return parameters;
}

std::vector<uint8_t> EncodeChunks(Parameters parameters, size_t chunkSize, const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    for (size_t at = 0; at < size; at += chunkSize) {
        const std::vector<uint8_t> stream = EncodeStream(parameters, data + at, std::min(chunkSize, size - at));
        AppendLe32(out, static_cast<uint32_t>(stream.size() + 4));
        AppendLe32(out, ParameterWord(parameters));
        out.insert(out.end(), stream.begin(), stream.end());
    }
    return out;
}

std::vector<uint8_t> DecodeChunks(size_t chunkSize, const uint8_t* stored, size_t storedSize, size_t dataSize) {
    struct Chunk {
        const uint8_t* stream;
        size_t size;
        Parameters parameters;
    };
    std::vector<Chunk> chunks;
    for (size_t at = 0; at < storedSize;) {
        if (storedSize - at < 8) Damaged("a chunk header is cut off");
        const uint32_t length = ReadLe32(stored + at);
        if (length < 4 || length > storedSize - at - 4) Damaged("a chunk length runs past the stored bytes");
        chunks.push_back({stored + at + 8, length - 4u, ParseParameterWord(ReadLe32(stored + at + 4))});
        at += 4 + static_cast<size_t>(length);
    }
    const size_t n = chunks.size();
    if (n == 0 ? dataSize != 0 : dataSize <= (n - 1) * chunkSize || dataSize - (n - 1) * chunkSize > chunkSize)
        Damaged("its data size does not fit its number of chunks");
    std::vector<uint8_t> out;
    if (n == 0) return out;
    std::vector<uint8_t> last;
    DecodeStream(chunks.back().parameters, chunks.back().stream, chunks.back().size, dataSize - (n - 1) * chunkSize, last);
    for (size_t i = 0; i + 1 < n; ++i) DecodeStream(chunks[i].parameters, chunks[i].stream, chunks[i].size, chunkSize, out);
    if (out.empty()) return last;
    out.insert(out.end(), last.begin(), last.end());
    return out;
}

}  // namespace store::ppmd
