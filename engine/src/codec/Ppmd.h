#pragma once
// The PPMd streams of the BLOB modes clDefault and clMax, inside the codec
// layer: the parameter word that names a stream's model (order and memory),
// one stream coded and decoded whole, and the engine's chunk framing (the
// value cut into chunks, each a stream of its own with a fresh model, stored
// as int32 length, parameter word, stream).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace store::ppmd {

struct Parameters {
    int order;
    int megabytes;
};

// The words the engine writes: 0x6134 (order 5, 20 MB) and 0x631F (order
// 16, 50 MB).
uint32_t ParameterWord(Parameters parameters);
// The model a stored word names; ECodecError for a word that is not one of
// these streams, an order outside 2..16 or a memory outside 1..kMaxMegabytes.
Parameters ParseParameterWord(uint32_t word);
constexpr int kMaxMegabytes = 128;

std::vector<uint8_t> EncodeStream(Parameters parameters, const uint8_t* data, size_t size);
// Appends exactly `outSize` bytes to `out`, which grows as they are decoded
// (never by more than the stream has produced, so a wrong `outSize` costs
// nothing); ECodecError unless the stream ends with its end mark right after
// them and has then been read exactly to its last byte.
void DecodeStream(Parameters parameters, const uint8_t* stream, size_t size, size_t outSize, std::vector<uint8_t>& out);

std::vector<uint8_t> EncodeChunks(Parameters parameters, size_t chunkSize, const uint8_t* data, size_t size);
// The value of `dataSize` bytes. The framing is read first: every chunk but
// the last holds `chunkSize` bytes, so a data size that does not fit the
// number of chunks is refused before anything is decoded; the last chunk is
// decoded first, so a data size that fits their number but not the last
// chunk costs one chunk's decoding.
std::vector<uint8_t> DecodeChunks(size_t chunkSize, const uint8_t* stored, size_t storedSize, size_t dataSize);

}  // namespace store::ppmd
