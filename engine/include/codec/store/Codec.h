#pragma once
// The codecs of BLOB values: the stored form of a value for each
// compression mode of a table, and the CRC text that checks a value. A
// plain interface over whole byte ranges: encoding returns the stored
// bytes, decoding returns exactly the data size the value's header gives or
// refuses. A decoder never allocates that size on trust: its output grows
// as the stored bytes produce it (and the PPMd framing is checked against
// it before anything is decoded), so a damaged size costs no more than the
// stored bytes can produce.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/Errors.h"
#include "store/FieldTypes.h"

namespace store {

// A stream that cannot be decoded into exactly the expected bytes. The table
// turns it into its own message.
class ECodecError : public Exception {
public:
    using Exception::Exception;
};

// The stored form of a value in `mode` (clNone: the bytes themselves).
std::vector<uint8_t> EncodeBlobValue(TCompressionLevel mode, const uint8_t* data, size_t size);
// Whether a mode's stored form has a size bound known before coding (none
// and fastest); the PPMd modes code into a buffer of their own.
bool HasEncodedBound(TCompressionLevel mode);
// The most bytes the stored form of `size` bytes can take in `mode`, for the
// modes with a bound.
size_t EncodedBound(TCompressionLevel mode, size_t size);
// The stored form written to `out`, which has room for EncodedBound bytes
// (the table encodes straight into its write-behind log); its length.
size_t EncodeBlobValueInto(TCompressionLevel mode, const uint8_t* data, size_t size, uint8_t* out);
// Decodes a stored form into exactly `dataSize` bytes; ECodecError when the
// stored bytes do not decode to that many.
std::vector<uint8_t> DecodeBlobValue(TCompressionLevel mode, const uint8_t* stored, size_t storedSize, size_t dataSize);

// LZO1X-1 compression; LZO1X decompression with the safe decompressor.
std::vector<uint8_t> LzoCompress(const uint8_t* data, size_t size);
// The worst case liblzo2 documents for `size` bytes of incompressible input.
size_t LzoBound(size_t size);
// Compresses into `out`, which has room for LzoBound(size) bytes; the length.
size_t LzoCompressInto(const uint8_t* data, size_t size, uint8_t* out);
// Exactly `outSize` bytes, or ECodecError.
std::vector<uint8_t> LzoDecompress(const uint8_t* data, size_t size, size_t outSize);
// zlib's inflate, for files of the older versions: one whole stream of
// exactly `outSize` bytes, or ECodecError.
std::vector<uint8_t> ZlibInflate(const uint8_t* data, size_t size, size_t outSize);

// zlib's CRC-32 of the bytes carried on from `crc` (0 to start), as
// zlib's crc32 computes it.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);

// The CRC-32 of zlib over the bytes, its four bytes little-endian in Base64:
// always 8 characters.
std::string CrcText(const uint8_t* data, size_t size);

}  // namespace store
