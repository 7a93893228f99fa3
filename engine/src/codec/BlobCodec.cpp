// The stored form of a BLOB value by the table's compression mode: the bytes
// themselves, one LZO1X stream, or PPMd chunks (order 5 with 20 MB of model
// memory in chunks of 819 200 bytes, or order 16 with 50 MB in chunks of
// 1 638 400 bytes).
#include <cstring>

#include "Ppmd.h"
#include "store/Codec.h"

namespace store {
namespace {

struct PpmdMode {
    ppmd::Parameters parameters;
    size_t chunkSize;
};

PpmdMode PpmdModeOf(TCompressionLevel mode) {
    if (mode == TCompressionLevel::clMax) return {{16, 50}, 1638400};
    return {{5, 20}, 819200};
}

[[noreturn]] void NoBound() { throw ECodecError("PPMd values have no size bound known before they are coded."); }

}  // namespace

size_t EncodedBound(TCompressionLevel mode, size_t size) {
    switch (mode) {
        case TCompressionLevel::clNone: return size;
        case TCompressionLevel::clFastest: return LzoBound(size);
        case TCompressionLevel::clDefault:
        case TCompressionLevel::clMax: NoBound();
    }
    throw ECodecError("unknown compression mode " + std::to_string(static_cast<int>(mode)) + ".");
}

size_t EncodeBlobValueInto(TCompressionLevel mode, const uint8_t* data, size_t size, uint8_t* out) {
    switch (mode) {
        case TCompressionLevel::clNone:
            if (size) std::memcpy(out, data, size);
            return size;
        case TCompressionLevel::clFastest: return LzoCompressInto(data, size, out);
        case TCompressionLevel::clDefault:
        case TCompressionLevel::clMax: NoBound();
    }
    throw ECodecError("unknown compression mode " + std::to_string(static_cast<int>(mode)) + ".");
}

std::vector<uint8_t> EncodeBlobValue(TCompressionLevel mode, const uint8_t* data, size_t size) {
    if (HasEncodedBound(mode)) {
        std::vector<uint8_t> out(EncodedBound(mode, size));
        out.resize(EncodeBlobValueInto(mode, data, size, out.data()));
        return out;
    }
    if (mode != TCompressionLevel::clDefault && mode != TCompressionLevel::clMax)
        throw ECodecError("unknown compression mode " + std::to_string(static_cast<int>(mode)) + ".");
    const PpmdMode ppmd = PpmdModeOf(mode);
    return ppmd::EncodeChunks(ppmd.parameters, ppmd.chunkSize, data, size);
}

bool HasEncodedBound(TCompressionLevel mode) {
    return mode == TCompressionLevel::clNone || mode == TCompressionLevel::clFastest;
}

std::vector<uint8_t> DecodeBlobValue(TCompressionLevel mode, const uint8_t* stored, size_t storedSize, size_t dataSize) {
    switch (mode) {
        case TCompressionLevel::clNone:
            if (storedSize < dataSize) throw ECodecError("stored value is shorter than its data size.");
            return std::vector<uint8_t>(stored, stored + dataSize);
        case TCompressionLevel::clFastest: return LzoDecompress(stored, storedSize, dataSize);
        case TCompressionLevel::clDefault:
        case TCompressionLevel::clMax: return ppmd::DecodeChunks(PpmdModeOf(mode).chunkSize, stored, storedSize, dataSize);
    }
    throw ECodecError("unknown compression mode " + std::to_string(static_cast<int>(mode)) + ".");
}

}  // namespace store
