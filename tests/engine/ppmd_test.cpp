// The PPMd streams of the codec layer: the reference vectors byte for byte
// (coded and decoded back, the model restarts included), the complete stored
// form of a value of both modes, the parameter word, the chunk framing,
// round trips of generated inputs and damaged streams, which must end in the
// codec's error and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>

#include "Ppmd.h"
#include "TestBytes.h"
#include "store/Codec.h"

namespace {

using testing_support::RandomBytes;

using Bytes = std::vector<uint8_t>;
using store::ECodecError;
namespace ppmd = store::ppmd;

// The order 5 / 20 MB pair behind the o5m20 reference files and clDefault, and the order 16 / 50
// MB pair behind o16m50 and clMax.
const ppmd::Parameters kDefault{5, 20};
const ppmd::Parameters kMax{16, 50};
// Chunk length in bytes (800 × 1024); FramesEachChunkWithItsLengthAndWord picks its sizes on both
// sides of it.
constexpr size_t kDefaultChunk = 819200;

std::filesystem::path VectorDir() { return std::filesystem::path(STORE_FIXTURES_DIR) / "ppmd"; }

// A missing file reads back as an empty vector, so callers assert non-empty where the file must
// exist.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The decoder is told the decoded length up front; the stream itself is given with its full size.
Bytes Decoded(ppmd::Parameters parameters, const Bytes& stream, size_t size) {
    Bytes out;
    ppmd::DecodeStream(parameters, stream.data(), stream.size(), size, out);
    return out;
}

Bytes AddressText(size_t n) { return testing_support::AddressText(n, 11); }

struct Vector {
    const char* name;
    ppmd::Parameters parameters;
    const char* suffix;
};

// Makes gtest print a failing parameter as, for example, "random_64k.o16m50" instead of raw bytes.
void PrintTo(const Vector& v, std::ostream* os) { *os << v.name << "." << v.suffix; }

class PpmdVector : public testing::TestWithParam<Vector> {};

// Every input under both parameter sets; restart_o5 and restart_o16 run the
// model memory out once each, at order 5 / 20 MB and order 16 / 50 MB.
std::vector<Vector> AllVectors() {
    std::vector<Vector> vectors;
    for (const char* name : {"empty", "one_byte", "german_cp1252", "repeat_10k", "random_64k", "records_4k",
                             "mixed_text_300k", "zeros_100k", "ramp_16k", "restart_o5", "restart_o16", "text_1m"}) {
        vectors.push_back({name, kDefault, "o5m20"});
        vectors.push_back({name, kMax, "o16m50"});
    }
    return vectors;
}

// The test name joins vector and suffix, for example restart_o16_o5m20.
INSTANTIATE_TEST_SUITE_P(Reference, PpmdVector, testing::ValuesIn(AllVectors()),
                         [](const auto& info) { return std::string(info.param.name) + "_" + info.param.suffix; });

TEST_P(PpmdVector, CodesAndDecodesTheReferenceStream) {
    const Vector& v = GetParam();
    // Without the fixture directory every vector is skipped rather than compared against empty
    // files.
    if (!std::filesystem::is_directory(VectorDir())) GTEST_SKIP() << "no PPMd reference vectors at " << VectorDir();
    const Bytes input = ReadFile(VectorDir() / (std::string(v.name) + ".in"));
    const Bytes reference = ReadFile(VectorDir() / (std::string(v.name) + "." + v.suffix + ".ppmd"));
    // Even the "empty" input has a non-empty reference stream, so an empty read here means the
    // file is missing.
    ASSERT_FALSE(reference.empty());
    // Encoding must reproduce the reference byte for byte, not merely round-trip.
    EXPECT_EQ(ppmd::EncodeStream(v.parameters, input.data(), input.size()), reference);
    EXPECT_EQ(Decoded(v.parameters, reference, input.size()), input);
}

// A value longer than a default chunk, stored whole by each PPMd mode:
// lengths, words and streams exactly as the reference frames them.
TEST(PpmdChunks, AValueIsStoredAsTheReferenceStoresIt) {
    if (!std::filesystem::is_directory(VectorDir())) GTEST_SKIP() << "no PPMd reference vectors at " << VectorDir();
    const Bytes input = ReadFile(VectorDir() / "text_1m.in");
    // Each compression level is paired with the chunked reference file made in that mode.
    for (const auto& [mode, file] : {std::pair{store::TCompressionLevel::clDefault, "text_1m.clDefault.chunks"},
                                     std::pair{store::TCompressionLevel::clMax, "text_1m.clMax.chunks"}}) {
        SCOPED_TRACE(file);
        const Bytes reference = ReadFile(VectorDir() / file);
        ASSERT_FALSE(reference.empty());
        EXPECT_EQ(store::EncodeBlobValue(mode, input.data(), input.size()), reference);
        EXPECT_EQ(store::DecodeBlobValue(mode, reference.data(), reference.size(), input.size()), input);
    }
}

TEST(PpmdWord, NamesOrderAndMemory) {
    EXPECT_EQ(ppmd::ParameterWord(kDefault), 0x6134u);
    EXPECT_EQ(ppmd::ParameterWord(kMax), 0x631Fu);
    const ppmd::Parameters parsed = ppmd::ParseParameterWord(0x631F);
    EXPECT_EQ(parsed.order, 16);
    EXPECT_EQ(parsed.megabytes, 50);
    // Each word differs from a valid one: 0x5134, 0x7134 and 0x16134 change high bits of 0x6134,
    // 0x6130 its low nibble, and the last puts 200 into the bits above the low nibble.
    for (uint32_t word : {0x5134u, 0x16134u, 0x7134u, 0x6130u, 0x6000u + 200u * 16 + 4})
        EXPECT_THROW(ppmd::ParseParameterWord(word), ECodecError) << std::hex << word;
}

TEST(PpmdStream, RoundTripsGeneratedInputs) {
    // Every byte value 0 to 255, three times over: 768 bytes.
    Bytes allValues;
    for (int round = 0; round < 3; ++round)
        for (int v = 0; v < 256; ++v) allValues.push_back(static_cast<uint8_t>(v));
    // Covers an empty input, a single byte, random data, text, byte ramps and one repeated byte.
    const Bytes inputs[] = {Bytes{}, Bytes{0x41}, RandomBytes(70000, 3), AddressText(200000), allValues,
                            Bytes(50000, 0x20)};
    for (const ppmd::Parameters parameters : {kDefault, kMax})
        for (const Bytes& input : inputs) {
            const Bytes stream = ppmd::EncodeStream(parameters, input.data(), input.size());
            EXPECT_EQ(Decoded(parameters, stream, input.size()), input) << input.size() << " bytes";
        }
}

TEST(PpmdChunks, FramesEachChunkWithItsLengthAndWord) {
    // Sizes around the chunk boundary: 819199 and 819200 give one chunk, 819201 gives two, 1638405
    // gives three.
    for (const size_t size : {size_t{1}, kDefaultChunk - 1, kDefaultChunk, kDefaultChunk + 1, 2 * kDefaultChunk + 5}) {
        const Bytes input = AddressText(size);
        const Bytes stored = ppmd::EncodeChunks(kDefault, kDefaultChunk, input.data(), input.size());
        size_t at = 0;
        size_t chunks = 0;
        // A chunk header is 4 length bytes plus the 4-byte word, so fewer than 8 left ends the
        // walk; the check after the loop catches leftover bytes.
        while (at + 8 <= stored.size()) {
            // Little-endian length; since the walk advances by 4 + length, the length counts the
            // word and the stream after it.
            const uint32_t length = stored[at] | stored[at + 1] << 8 | stored[at + 2] << 16 | stored[at + 3] << 24;
            // The little-endian form of ParameterWord(kDefault), 0x6134.
            EXPECT_EQ(Bytes(stored.begin() + at + 4, stored.begin() + at + 8), (Bytes{0x34, 0x61, 0, 0}));
            at += 4 + length;
            ++chunks;
        }
        EXPECT_EQ(at, stored.size());
        // Ceiling division: (size + 819199) / 819200.
        EXPECT_EQ(chunks, (size + kDefaultChunk - 1) / kDefaultChunk) << size;
        EXPECT_EQ(ppmd::DecodeChunks(kDefaultChunk, stored.data(), stored.size(), size), input) << size;
    }
}

TEST(PpmdChunks, DamagedValuesRaiseTheCodecError) {
    const Bytes input = AddressText(30000);
    const Bytes stored = ppmd::EncodeChunks(kDefault, kDefaultChunk, input.data(), input.size());
    std::vector<Bytes> damaged;
    // Cuts give an empty value, a partial length, a header with one stream byte, half the value
    // and all but the last byte.
    for (size_t cut : {size_t{0}, size_t{3}, size_t{9}, stored.size() / 2, stored.size() - 1})
        damaged.emplace_back(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(cut));
    // Flips hit the length field (0, 3), the word (4, 5), the start and middle of the stream and
    // its next-to-last byte.
    for (size_t at : {size_t{0}, size_t{3}, size_t{4}, size_t{5}, size_t{8}, size_t{20}, stored.size() / 2,
                      stored.size() - 2}) {
        Bytes flipped = stored;
        // XOR with the non-zero 0x5A always changes the byte.
        flipped[at] ^= 0x5A;
        damaged.push_back(flipped);
    }
    Bytes trailing = stored;
    trailing.push_back(0);
    damaged.push_back(trailing);
    // Each damaged value must either raise ECodecError or decode to exactly the input; any other
    // exception escapes and fails the test.
    for (const Bytes& value : damaged) {
        bool same = false;
        try {
            same = ppmd::DecodeChunks(kDefaultChunk, value.data(), value.size(), input.size()) == input;
        } catch (const ECodecError&) {
            continue;
        }
        // A flip the coder cannot see must still give back the value.
        EXPECT_TRUE(same) << "damage went unnoticed and changed the value";
    }
    // A claimed size one short, one over, or 16777216 must be rejected even though the stored
    // bytes are intact.
    for (const size_t claimed : {input.size() - 1, input.size() + 1, size_t{1} << 24})
        EXPECT_THROW(ppmd::DecodeChunks(kDefaultChunk, stored.data(), stored.size(), claimed), ECodecError) << claimed;
}

}  // namespace
