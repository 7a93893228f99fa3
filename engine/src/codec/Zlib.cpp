// zlib's inflate over whole buffers: tables of the older file versions hold
// their BLOB values and BLOB index as zlib streams.
#include <zlib.h>

#include <climits>

#include "store/Codec.h"

namespace store {

void ZlibInflate(const uint8_t* data, size_t size, uint8_t* out, size_t outSize) {
    if (size > UINT_MAX || outSize > UINT_MAX) throw ECodecError("zlib stream is damaged.");
    static uint8_t none[1];
    uLongf outLen = static_cast<uLongf>(outSize);
    // uncompress stops at the buffer's end (Z_BUF_ERROR) and at the input's.
    uLong inLen = static_cast<uLong>(size);
    const int r = uncompress2(outSize ? out : none, &outLen, size ? data : none, &inLen);
    if (r != Z_OK || outLen != outSize) throw ECodecError("zlib stream is damaged.");
}

}  // namespace store
