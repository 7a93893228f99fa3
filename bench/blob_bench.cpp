// blob_bench: BLOB values through the engine against the plain libraries.
// Writes N memo values of 2 KB of address-like text into a table and reads
// them back, for each compression mode this version has, and codes the same
// values through the library alone (liblzo2's LZO1X-1 and safe decompressor,
// a memory copy for none) and through zlib at level 6 for comparison; the
// PPMd modes (default, max) against xz's LZMA at preset 6. The
// PPMd coder of the codec layer runs on the same values on its own (order 5
// with 20 MB, order 16 with 50 MB, a fresh model per value as the engine's
// chunks have), beside xz's LZMA (liblzma, preset 6) as the nearest widely
// used strong coder, and once more on one value of 1 MB of mixed text.
//
//   blob_bench [N]        (10000 by default)
//
// Output, one line per step and mode:
//   step mode engine_MBps library_MBps ratio
// with ratio = engine time / library time (1.5 means the engine needs 1.5
// times the library's time). The engine's write time ends with its final
// FlushTable (the write-behind log written out, then fdatasync of the data
// and BLOB data files), real work of storing the values that the library's
// figure has no counterpart for; stderr says how much of it that flush took,
// and the peak resident memory.
#include <lzma.h>
#include <lzo/lzo1x.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Ppmd.h"
#include "Timer.h"
#include "store/StoreTable.h"

namespace {

using store::TCompressionLevel;

std::vector<std::string> Values(int n) {
    static const char* words[] = {"Herrn ", "Frau ", "Anna ", "Müller ", "Schmidt ", "Hauptstraße ", "12a ", "53111 ",
                                  "Bonn\r\n", "Tel. 0228/4711-", "Fax ", "info@example.de ", "GmbH & Co. KG ",
                                  "Geburtstag 12.03.1961 ", "z. Hd. ", "Bemerkung: ", "Rückruf erbeten ", "\r\n"};
    std::mt19937 rng(42);
    std::vector<std::string> out(static_cast<size_t>(n));
    for (auto& v : out) {
        while (v.size() < 2048) v += words[rng() % (sizeof words / sizeof *words)];
        v.resize(2048);
    }
    return out;
}

double MegaBytes(const std::vector<std::string>& values) { return values.size() * 2048.0 / 1e6; }

struct Times {
    double write = 0, read = 0;
    double finalFlush = 0;  // of write: the engine's last FlushTable
};

Times Engine(const std::vector<std::string>& values, TCompressionLevel mode, const std::string& folder) {
    store::TStoreTable table;
    table.SetDatabaseName(folder);
    table.SetTableName("blobs");
    table.FieldDefs.Add("Notiz", store::TFieldType::ftMemo);
    table.SetBLOBCompression(mode);
    table.CreateTable();
    table.Open();
    Times t;
    bench::Stopwatch write;
    for (const auto& v : values) {
        table.Append();
        table.FieldByName("Notiz").SetAsString(v);
        table.Post();
    }
    const double beforeFlush = write.Seconds();
    table.FlushTable();
    t.write = write.Seconds();
    t.finalFlush = t.write - beforeFlush;
    bench::Stopwatch read;
    size_t total = 0;
    for (table.First(); !table.Eof(); table.Next()) total += table.FieldByName("Notiz").AsString().size();
    t.read = read.Seconds();
    if (total != values.size() * 2048) std::fprintf(stderr, "blob_bench: values came back wrong\n");
    table.Close();
    table.DeleteTable();
    return t;
}

Times Library(const std::vector<std::string>& values, const std::string& mode) {
    std::vector<std::vector<uint8_t>> stored(values.size());
    std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    // The room for the coded values is allocated (and its pages touched)
    // before the clock starts: the figure is the coding alone.
    for (auto& out : stored) out.resize(2048 + 2048 / 16 + 64 + 3 + 64);
    Times t;
    bench::Stopwatch write;
    for (size_t i = 0; i < values.size(); ++i) {
        const auto* in = reinterpret_cast<const uint8_t*>(values[i].data());
        auto& out = stored[i];
        if (mode == "none") {
            std::memcpy(out.data(), in, 2048);
            out.resize(2048);
        } else if (mode == "fastest") {
            lzo_uint n = out.size();
            lzo1x_1_compress(in, 2048, out.data(), &n, work.data());
            out.resize(n);
        } else {
            uLongf n = out.size();
            compress2(out.data(), &n, in, 2048, 6);
            out.resize(n);
        }
    }
    t.write = write.Seconds();
    bench::Stopwatch read;
    std::vector<uint8_t> back(2048);
    for (const auto& s : stored) {
        if (mode == "none") {
            std::memcpy(back.data(), s.data(), 2048);
        } else if (mode == "fastest") {
            lzo_uint n = 2048;
            lzo1x_decompress_safe(s.data(), s.size(), back.data(), &n, nullptr);
        } else {
            uLongf n = 2048;
            uncompress(back.data(), &n, s.data(), s.size());
        }
    }
    t.read = read.Seconds();
    return t;
}

// The coders alone over each value as a whole: PPMd ("ppmd-o5", "ppmd-o16")
// or LZMA ("xz-6"). Counts a value that does not come back in `wrong`.
Times Strong(const std::vector<std::string>& values, const std::string& mode, int& wrong) {
    const store::ppmd::Parameters parameters = mode == "ppmd-o16" ? store::ppmd::Parameters{16, 50}
                                                                  : store::ppmd::Parameters{5, 20};
    std::vector<std::vector<uint8_t>> stored(values.size());
    Times t;
    bench::Stopwatch write;
    for (size_t i = 0; i < values.size(); ++i) {
        const auto* in = reinterpret_cast<const uint8_t*>(values[i].data());
        if (mode == "xz-6") {
            stored[i].resize(lzma_stream_buffer_bound(values[i].size()));
            size_t n = 0;
            if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC32, nullptr, in, values[i].size(), stored[i].data(), &n,
                                        stored[i].size()) != LZMA_OK)
                ++wrong;
            stored[i].resize(n);
        } else {
            stored[i] = store::ppmd::EncodeStream(parameters, in, values[i].size());
        }
    }
    t.write = write.Seconds();
    bench::Stopwatch read;
    for (size_t i = 0; i < values.size(); ++i) {
        std::vector<uint8_t> back;
        if (mode == "xz-6") {
            back.resize(values[i].size());
            uint64_t memlimit = UINT64_MAX;
            size_t inPos = 0, outPos = 0;
            if (lzma_stream_buffer_decode(&memlimit, 0, nullptr, stored[i].data(), &inPos, stored[i].size(),
                                          back.data(), &outPos, back.size()) != LZMA_OK)
                ++wrong;
        } else {
            store::ppmd::DecodeStream(parameters, stored[i].data(), stored[i].size(), values[i].size(), back);
        }
        if (back.size() != values[i].size() || std::memcmp(back.data(), values[i].data(), back.size()) != 0) ++wrong;
    }
    t.read = read.Seconds();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (n < 1 || lzo_init() != LZO_E_OK) return 2;
    const std::vector<std::string> values = Values(n);
    const double mb = MegaBytes(values);
    char pattern[] = "/tmp/blob_bench.XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const std::string folder = pattern;
    struct Row {
        const char* mode;
        TCompressionLevel level;
    };
    for (const Row& row : {Row{"none", TCompressionLevel::clNone}, Row{"fastest", TCompressionLevel::clFastest}}) {
        const Times engine = Engine(values, row.level, folder);
        const Times library = Library(values, row.mode);
        std::printf("write %s %.1f %.1f %.2f\n", row.mode, mb / engine.write, mb / library.write, engine.write / library.write);
        std::printf("read %s %.1f %.1f %.2f\n", row.mode, mb / engine.read, mb / library.read, engine.read / library.read);
        std::fprintf(stderr, "blob_bench: the engine's write %s includes its final FlushTable with fdatasync: %.1f of %.1f ms\n",
                     row.mode, engine.finalFlush * 1e3, engine.write * 1e3);
    }
    const Times zlib = Library(values, "zlib-6");
    std::printf("write zlib-6 - %.1f -\nread zlib-6 - %.1f -\n", mb / zlib.write, mb / zlib.read);
    // The PPMd modes against xz's LZMA at preset 6 on the same values.
    int wrong = 0;
    const Times xz = Strong(values, "xz-6", wrong);
    for (const Row& row : {Row{"default", TCompressionLevel::clDefault}, Row{"max", TCompressionLevel::clMax}}) {
        const Times engine = Engine(values, row.level, folder);
        std::printf("write %s %.1f %.1f %.2f\n", row.mode, mb / engine.write, mb / xz.write, engine.write / xz.write);
        std::printf("read %s %.1f %.1f %.2f\n", row.mode, mb / engine.read, mb / xz.read, engine.read / xz.read);
    }
    // The strong coders alone: each value of 2 KB, then one value of 1 MB.
    std::string big;
    while (big.size() < 1000000) big += values[big.size() / 2048 % values.size()];
    big.resize(1000000);
    for (const char* mode : {"ppmd-o5", "ppmd-o16", "xz-6"}) {
        const Times small = Strong(values, mode, wrong);
        std::printf("write %s - %.1f -\nread %s - %.1f -\n", mode, mb / small.write, mode, mb / small.read);
        const Times large = Strong({big}, mode, wrong);
        std::printf("write-1mb %s - %.1f -\nread-1mb %s - %.1f -\n", mode, 1.0 / large.write, mode, 1.0 / large.read);
    }
    if (wrong) std::fprintf(stderr, "blob_bench: %d values came back wrong from the coders alone\n", wrong);
    std::fflush(stdout);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "blob_bench: peak resident memory %ld KB\n", usage.ru_maxrss);
    std::filesystem::remove_all(folder);
    return 0;
}
