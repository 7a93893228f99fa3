// zlib's inflate over whole buffers: tables of the older file versions hold
// their BLOB values and BLOB index as zlib streams.
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "store/Codec.h"

namespace store {

// The output grows as inflate produces it, to one byte past the size
// expected at most (so that a stream giving more shows): a damaged size in
// a header is never allocated on trust.
std::vector<uint8_t> ZlibInflate(const uint8_t* data, size_t size, size_t outSize) {
    if (size > UINT_MAX || outSize >= UINT_MAX) throw ECodecError("zlib stream is damaged.");
    static uint8_t none[1];
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw ECodecError("zlib cannot be initialised.");
    zs.next_in = const_cast<Bytef*>(size ? data : none);
    zs.avail_in = static_cast<uInt>(size);
    const size_t limit = outSize + 1;
    std::vector<uint8_t> out;
    size_t produced = 0;
    int r = Z_OK;
    while (r == Z_OK) {
        if (produced == out.size()) {
            if (out.size() == limit) break;
            out.resize(std::min(limit, std::max<size_t>(out.size() * 2, std::min<size_t>(limit, size * 4 + 4096))));
        }
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        r = inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - zs.avail_out;
    }
    inflateEnd(&zs);
    // Z_BUF_ERROR: the input ended before the stream did.
    if (r != Z_STREAM_END || produced != outSize) throw ECodecError("zlib stream is damaged.");
    out.resize(outSize);
    return out;
}

}  // namespace store
