// The codecs on their own: round trips of every mode this build encodes over
// generated inputs, and damaged streams, which must be refused with the
// codec's error and never produce other than the expected number of bytes.
#include <sys/resource.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <string>

#include <random>

#include "TestBytes.h"
#include "TestSupport.h"
#include "store/Codec.h"

namespace {

using testing_support::RandomBytes;

using store::TCompressionLevel;
using testing_support::Message;
using Bytes = std::vector<uint8_t>;

struct Input {
    const char* name;
    Bytes bytes;
};

Bytes AddressText(size_t n) { return testing_support::AddressText(n, 7); }

Bytes AllByteValues() {
    Bytes out;
    for (int round = 0; round < 3; ++round)
        for (int v = 0; v < 256; ++v) out.push_back(static_cast<uint8_t>(v));
    return out;
}

std::vector<Input> Inputs() {
    return {{"empty", {}},
            {"one byte", {0x41}},
            {"random 10k", RandomBytes(10000, 1)},
            {"text 100k", AddressText(100000)},
            {"all byte values", AllByteValues()},
            {"zeros 3M", Bytes(3u << 20, 0)},
            {"random 1M", RandomBytes(1u << 20, 2)}};
}

TEST(Codecs, EveryModeRoundTripsEveryInput) {
    for (TCompressionLevel mode : {TCompressionLevel::clNone, TCompressionLevel::clFastest, TCompressionLevel::clDefault,
                                   TCompressionLevel::clMax}) {
        for (const Input& input : Inputs()) {
            SCOPED_TRACE(std::string(input.name) + ", mode " + std::to_string(static_cast<int>(mode)));
            const Bytes stored = store::EncodeBlobValue(mode, input.bytes.data(), input.bytes.size());
            EXPECT_EQ(store::DecodeBlobValue(mode, stored.data(), stored.size(), input.bytes.size()), input.bytes);
            if (mode == TCompressionLevel::clNone) {
                EXPECT_EQ(stored, input.bytes);
            }
        }
    }
    const Bytes zeros(3u << 20, 0);
    EXPECT_LT(store::LzoCompress(zeros.data(), zeros.size()).size(), zeros.size() / 100);
}

TEST(Codecs, ZlibStreamsOfTheOlderVersionsInflate) {
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.name);
        uLongf size = compressBound(static_cast<uLong>(input.bytes.size()));
        Bytes stream(size);
        ASSERT_EQ(compress2(stream.data(), &size, input.bytes.data(), static_cast<uLong>(input.bytes.size()), 6), Z_OK);
        stream.resize(size);
        EXPECT_EQ(store::ZlibInflate(stream.data(), stream.size(), input.bytes.size()), input.bytes);
    }
}

// Cut streams, streams that give one byte more or less than expected, and
// garbage: each is refused with the codec's error.
TEST(Codecs, DamagedStreamsAreRefused) {
    const Bytes text = AddressText(5000);
    uLongf zsize = compressBound(static_cast<uLong>(text.size()));
    Bytes zstream(zsize);
    ASSERT_EQ(compress2(zstream.data(), &zsize, text.data(), static_cast<uLong>(text.size()), 6), Z_OK);
    zstream.resize(zsize);
    const Bytes lzo = store::LzoCompress(text.data(), text.size());
    const Bytes ppmd = store::EncodeBlobValue(TCompressionLevel::clDefault, text.data(), text.size());
    using Decode = std::function<Bytes(const Bytes&, size_t)>;
    const std::vector<std::pair<Bytes, Decode>> codecs = {
        {lzo, [](const Bytes& s, size_t n) { return store::LzoDecompress(s.data(), s.size(), n); }},
        {zstream, [](const Bytes& s, size_t n) { return store::ZlibInflate(s.data(), s.size(), n); }},
        {text, [](const Bytes& s, size_t n) { return store::DecodeBlobValue(TCompressionLevel::clNone, s.data(), s.size(), n); }},
        {ppmd, [](const Bytes& s, size_t n) {
             return store::DecodeBlobValue(TCompressionLevel::clDefault, s.data(), s.size(), n);
         }}};
    for (size_t c = 0; c < codecs.size(); ++c) {
        SCOPED_TRACE("codec " + std::to_string(c));
        const auto& [stream, decode] = codecs[c];
        auto refused = [&](const Bytes& s, size_t n) {
            try {
                EXPECT_EQ(decode(s, n).size(), n) << "a decoder gave another size than it was asked for";
            } catch (const store::ECodecError&) {
                return true;
            }
            return false;
        };
        for (size_t cut : {size_t{0}, size_t{1}, stream.size() / 2, stream.size() - 1})
            EXPECT_TRUE(refused(Bytes(stream.begin(), stream.begin() + static_cast<long>(cut)), text.size())) << cut;
        if (c != 2) {  // a plain value may be longer than its data size
            EXPECT_TRUE(refused(stream, text.size() - 1));
            EXPECT_TRUE(refused(stream, text.size() + 1));
        }
        for (unsigned seed = 0; seed < 200; ++seed) refused(RandomBytes(64 + seed * 7, seed), 3000);
    }
}

// The address space the process has now, plus `extra` bytes, as its limit:
// an allocation of a damaged data size fails with bad_alloc under it.
void LimitAddressSpace(size_t extra) {
    std::ifstream status("/proc/self/status");
    size_t kb = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) kb = std::stoul(line.substr(7));
    const rlim_t limit = static_cast<rlim_t>(kb * 1024 + extra);
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_AS, &r);
}

// A data size of 2^31 - 1 in the header of a 200 KB value is refused by
// each decoder with its own error before anything of that size is
// allocated: under an address space 160 MB above what the process has (the
// PPMd model of mode max takes 50 MB of it), the decode ends in the codec's
// error and not in bad_alloc. The PPMd framing bounds it before anything
// is decoded; LZO and zlib grow their output only as the stream produces it.
TEST(CodecsDeathTest, ADamagedDataSizeIsRefusedWithoutBeingAllocated) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Bytes text = AddressText(200000);
    uLongf zsize = compressBound(static_cast<uLong>(text.size()));
    Bytes zstream(zsize);
    ASSERT_EQ(compress2(zstream.data(), &zsize, text.data(), static_cast<uLong>(text.size()), 6), Z_OK);
    zstream.resize(zsize);
    using Decode = std::function<void(size_t)>;
    std::vector<std::pair<std::string, Decode>> decoders;
    for (TCompressionLevel mode : {TCompressionLevel::clNone, TCompressionLevel::clFastest, TCompressionLevel::clDefault,
                                   TCompressionLevel::clMax}) {
        const Bytes stored = store::EncodeBlobValue(mode, text.data(), text.size());
        decoders.emplace_back("mode " + std::to_string(static_cast<int>(mode)), [mode, stored](size_t n) {
            store::DecodeBlobValue(mode, stored.data(), stored.size(), n);
        });
    }
    decoders.emplace_back("zlib", [zstream](size_t n) { store::ZlibInflate(zstream.data(), zstream.size(), n); });
    for (const auto& [name, decode] : decoders) {
        SCOPED_TRACE(name);
        for (const size_t claimed : {size_t{2147483647}, size_t{1} << 30, text.size() * 300}) {
            EXPECT_EXIT(
                {
                    LimitAddressSpace(160u << 20);
                    int code = 3;
                    try {
                        decode(claimed);
                    } catch (const store::ECodecError&) {
                        code = 0;
                    } catch (const std::bad_alloc&) {
                        code = 1;
                    }
                    std::_Exit(code);
                },
                ::testing::ExitedWithCode(0), "")
                << claimed << " bytes claimed";
        }
    }
}

TEST(Codecs, CrcTextIsTheLittleEndianCrc32InBase64) {
    const std::string check = "123456789";
    EXPECT_EQ(store::CrcText(reinterpret_cast<const uint8_t*>(check.data()), check.size()), "Jjn0yw==");
    EXPECT_EQ(store::CrcText(nullptr, 0), "AAAAAA==");
}

// The CRC-32 folds long runs with carry-less multiplication where the
// processor has it: it must give zlib's CRC-32 for every length around the
// 64- and 16-byte steps of the folding, at every alignment, and when a CRC
// is carried on over several calls.
TEST(Codecs, Crc32IsZlibsAtEveryLengthAlignmentAndContinuation) {
    const Bytes bytes = RandomBytes(70000, 11);
    const Bytes text = AddressText(70000);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (size_t n : {1023u, 1024u, 2048u, 2049u, 4095u, 65536u, 69984u}) lengths.push_back(n);
    for (const Bytes* input : {&bytes, &text})
        for (size_t offset = 0; offset < 16; ++offset)
            for (size_t n : lengths) {
                const uint8_t* p = input->data() + offset;
                const uint32_t expected = static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(n)));
                ASSERT_EQ(store::Crc32(0, p, n), expected) << "offset " << offset << ", length " << n;
                const size_t half = n / 3;
                ASSERT_EQ(store::Crc32(store::Crc32(0, p, half), p + half, n - half), expected)
                    << "offset " << offset << ", length " << n << " in two calls";
            }
}

}  // namespace
