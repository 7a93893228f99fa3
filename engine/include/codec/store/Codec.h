#pragma once
// The codecs of BLOB values: the stored form of a value for each
// compression mode of a table, and the CRC text that checks a value. A
// plain interface over whole byte ranges: encoding returns the stored
// bytes, decoding fills a buffer whose size the caller knows (the value's
// data size), so a damaged stream can never make a decoder write or
// allocate beyond it.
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
// Decodes a stored form into exactly `outSize` bytes at `out`.
void DecodeBlobValue(TCompressionLevel mode, const uint8_t* stored, size_t storedSize, uint8_t* out, size_t outSize);

// The most bytes a stored form of `storedSize` bytes can decode to (zlib:
// the streams of the older versions); a data size above it is damage, not
// a size to allocate.
size_t MaxDecodedSize(TCompressionLevel mode, bool zlib, size_t storedSize);

// LZO1X-1 compression; LZO1X decompression with the safe decompressor.
std::vector<uint8_t> LzoCompress(const uint8_t* data, size_t size);
// The worst case liblzo2 documents for `size` bytes of incompressible input.
size_t LzoBound(size_t size);
// Compresses into `out`, which has room for LzoBound(size) bytes; the length.
size_t LzoCompressInto(const uint8_t* data, size_t size, uint8_t* out);
void LzoDecompress(const uint8_t* data, size_t size, uint8_t* out, size_t outSize);
// zlib's inflate, for files of the older versions.
void ZlibInflate(const uint8_t* data, size_t size, uint8_t* out, size_t outSize);

// zlib's CRC-32 of the bytes carried on from `crc` (0 to start), as
// zlib's crc32 computes it.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);

// The CRC-32 of zlib over the bytes, its four bytes little-endian in Base64:
// always 8 characters.
std::string CrcText(const uint8_t* data, size_t size);

}  // namespace store
