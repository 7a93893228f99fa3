// Every input the fuzzer has crashed the engine with (regressions/) and
// every seed of its corpus goes through the fuzz target's harness once more:
// engine exceptions are expected and absorbed by the harness; anything else
// that leaves it, a HarnessFailure above all, fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#include "OpenTableHarness.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct InputFile {
    std::string kind;  // "regression" or "corpus"
    fs::path path;
};

// Test names and failure messages show the file, not the parameter's bytes.
void PrintTo(const InputFile& file, std::ostream* os) { *os << file.path.string(); }

std::vector<InputFile> ListInputs() {
    std::vector<InputFile> out;
    for (const auto& [kind, dir] : {std::pair<std::string, std::string>{"regression", FUZZ_REGRESSIONS_DIR},
                                    std::pair<std::string, std::string>{"corpus", FUZZ_CORPUS_DIR}}) {
        if (!fs::is_directory(dir)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& f : files) out.push_back({kind, f});
    }
    return out;
}

std::string TestName(const testing::TestParamInfo<InputFile>& info) {
    std::string name = info.param.kind + "_" + info.param.path.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

fuzzing::HarnessReport Replay(const std::vector<uint8_t>& bytes) {
    try {
        return fuzzing::RunOpenTable(bytes.data(), bytes.size());
    } catch (const fuzzing::HarnessFailure& e) {
        ADD_FAILURE() << "the engine broke a rule: " << e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "left the harness with " << typeid(e).name() << ": " << e.what();
    }
    return {};
}

class FuzzInput : public testing::TestWithParam<InputFile> {};

TEST_P(FuzzInput, ReturnsNormally) {
    const std::vector<uint8_t> bytes = ReadBytes(GetParam().path);
    ASSERT_FALSE(bytes.empty()) << GetParam().path << " is empty or unreadable";
    Replay(bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, FuzzInput, testing::ValuesIn(ListInputs()), TestName);

// The seeds are valid tables of the engine; a seed the engine refuses no
// longer leads the fuzzer into the reading code (regenerate them with
// fuzz_make_seeds when the file format changes).
TEST(FuzzCorpus, SeedsOpenWithAllTheirRecords) {
    const std::map<std::string, int> records = {
        {"types.bin", 4},   {"types-no-idx.bin", 4}, {"types-read-only-by-date.bin", 4},
        {"address-3.bin", 3}, {"blobs.bin", 2},      {"blobs-bif-image.bin", 2}, {"empty.bin", 0},
    };
    for (const auto& [name, count] : records) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = ReadBytes(fs::path(FUZZ_CORPUS_DIR) / name);
        ASSERT_FALSE(bytes.empty());
        const fuzzing::HarnessInput input = fuzzing::DecodeInput(bytes.data(), bytes.size());
        const fuzzing::HarnessReport report = Replay(bytes);
        EXPECT_TRUE(report.opened);
        EXPECT_EQ(report.records, count);
        EXPECT_EQ(report.reopened, (input.flags & fuzzing::kFlagReadOnly) == 0);
    }
}

// A data file cut inside its field headers is refused by the engine; the
// harness takes that as the expected outcome and returns.
TEST(FuzzHarness, AbsorbsTheEngineRefusingADamagedTable) {
    const std::vector<uint8_t> seed = ReadBytes(fs::path(FUZZ_CORPUS_DIR) / "types.bin");
    fuzzing::HarnessInput input = fuzzing::DecodeInput(seed.data(), seed.size());
    ASSERT_GT(input.dat.size(), 100u);
    input.dat.resize(100);
    const std::vector<uint8_t> bytes = fuzzing::EncodeInput(input);
    fuzzing::HarnessReport report;
    ASSERT_NO_THROW(report = fuzzing::RunOpenTable(bytes.data(), bytes.size()));
    EXPECT_FALSE(report.opened);
}

TEST(FuzzHarness, InputLayoutRoundTrips) {
    fuzzing::HarnessInput in;
    in.flags = fuzzing::kFlagWithIdx | fuzzing::kFlagWithBlobs;
    in.selector = 7;
    in.searchText = "abc";
    in.dat = std::string(70000, 'd');  // longer than 16 bits
    in.idx = "ii";
    in.bif = "";
    in.bdf = "bdf";
    const std::vector<uint8_t> bytes = fuzzing::EncodeInput(in);
    const fuzzing::HarnessInput out = fuzzing::DecodeInput(bytes.data(), bytes.size());
    EXPECT_EQ(out.flags, in.flags);
    EXPECT_EQ(out.selector, in.selector);
    EXPECT_EQ(out.searchText, in.searchText);
    EXPECT_EQ(out.dat, in.dat);
    EXPECT_EQ(out.idx, in.idx);
    EXPECT_EQ(out.bif, in.bif);
    EXPECT_EQ(out.bdf, in.bdf);
}

// The packed form is what the engine reads: the image's length, then the
// LZO stream; unpacking gives the image back, and damage gives nothing.
TEST(FuzzHarness, BlobIndexImagesPackAsTheEngineWritesThem) {
    std::string image(100, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i % 7);
    const std::string file = fuzzing::PackBlobIndexImage(image);
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(static_cast<uint8_t>(file[0]), 100);
    EXPECT_EQ(file.substr(1, 3), std::string(3, '\0'));
    EXPECT_EQ(fuzzing::UnpackBlobIndexImage(file), image);
    EXPECT_EQ(fuzzing::UnpackBlobIndexImage(file.substr(0, file.size() - 3)), "");
}

TEST(FuzzHarness, ShortInputsGiveEmptyFiles) {
    const uint8_t header[] = {0x02, 0xff, 0xff, 0xff, 5, 0, 0, 0, 0, 0, 0, 3, 'a', 'b'};
    const fuzzing::HarnessInput in = fuzzing::DecodeInput(header, sizeof header);
    EXPECT_EQ(in.flags, 0x02);
    EXPECT_EQ(in.searchText, "ab");  // asked for 3, 2 were left
    EXPECT_TRUE(in.dat.empty());
    EXPECT_TRUE(in.idx.empty());
    EXPECT_TRUE(fuzzing::DecodeInput(header, 5).dat.empty());
}

}  // namespace
