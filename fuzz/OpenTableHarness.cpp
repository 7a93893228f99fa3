#include "OpenTableHarness.h"

#include <signal.h>
#include <unistd.h>

#include <lzo/lzo1x.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "BlobIndex.h"
#include "FileFormat.h"
#include "HarnessPosts.h"
#include "RecordSurvival.h"
#include "store/Errors.h"
#include "store/StoreTable.h"

namespace fuzzing {

namespace {

constexpr const char* kTableName = "t";
constexpr const char* kExtensions[] = {".dat", ".idx", ".bif", ".bdf"};

uint32_t Load24(const uint8_t* p) { return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16); }

void Store24(std::vector<uint8_t>& out, size_t at, size_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
    out[at + 2] = static_cast<uint8_t>(value >> 16);
}

// One scratch directory per process, $TMPDIR/fuzz_open_table/<pid>. A
// process that crashes (which is what the fuzzer is after) leaves its
// directory behind, so each new one first removes those of dead processes.
class ScratchDir {
public:
    ScratchDir() {
        namespace fs = std::filesystem;
        const char* base = std::getenv("TMPDIR");
        const fs::path root = fs::path(base && *base ? base : "/tmp") / "fuzz_open_table";
        std::error_code ec;
        fs::create_directories(root, ec);
        for (const auto& entry : fs::directory_iterator(root, ec)) {
            const std::string name = entry.path().filename().string();
            char* end = nullptr;
            const long pid = std::strtol(name.c_str(), &end, 10);
            if (pid > 0 && *end == '\0' && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                fs::remove_all(entry.path(), ec);
        }
        path_ = (root / std::to_string(::getpid())).string();
        fs::remove_all(path_, ec);
        if (!fs::create_directories(path_, ec)) throw std::runtime_error("cannot create the scratch directory " + path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

const std::string& Scratch() {
    static const ScratchDir dir;
    return dir.Path();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteTable(const std::string& stem, const HarnessInput& in) {
    for (const char* ext : kExtensions) std::remove((stem + ext).c_str());
    WriteFile(stem + ".dat", in.dat);
    if (in.flags & kFlagWithIdx) WriteFile(stem + ".idx", in.idx);
    if (in.flags & kFlagWithBlobs) {
        WriteFile(stem + ".bif", (in.flags & kFlagPackBif) ? PackBlobIndexImage(in.bif) : in.bif);
        WriteFile(stem + ".bdf", in.bdf);
    }
}

bool IsDateType(store::TFieldType type) {
    return type == store::TFieldType::ftDate || type == store::TFieldType::ftTime ||
           type == store::TFieldType::ftDateTime;
}

// Walks the open table from first to last and reads every field that has a
// text; returns the number of records seen, -1 for a walk that went wrong
// and was tolerated.
int Walk(store::TStoreTable& table, const HarnessOptions& options) {
    const int expected = table.RecordCount();
    int seen = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        if (++seen > expected) {
            if (options.tolerateWalkMismatch) return -1;
            throw HarnessFailure("the walk goes on past the record count " + std::to_string(expected));
        }
        for (int i = 0; i < table.FieldCount(); ++i) {
            const store::TField& field = table.Fields(i);
            // A damaged BLOB value is refused on its own (a CRC or
            // decompressing error, a read past the file); the walk goes on.
            if (store::IsBlobType(field.DataType())) {
                try {
                    (void)field.AsBytes();
                } catch (const store::Exception&) {
                }
                continue;
            }
            if (options.skipDateTexts && IsDateType(field.DataType())) continue;
            (void)field.AsString();
        }
    }
    if (seen != expected) {
        if (options.tolerateWalkMismatch) return -1;
        throw HarnessFailure("the walk saw " + std::to_string(seen) + " of " + std::to_string(expected) + " records");
    }
    return seen;
}

}  // namespace

std::string PackBlobIndexImage(const std::string& image) {
    static const bool ready = lzo_init() == LZO_E_OK;
    if (!ready) throw std::runtime_error("LZO cannot be initialised");
    std::vector<uint8_t> packed(image.size() + image.size() / 16 + 64 + 3);
    std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint packedSize = packed.size();
    if (lzo1x_1_compress(reinterpret_cast<const uint8_t*>(image.data()), image.size(), packed.data(), &packedSize,
                         work.data()) != LZO_E_OK)
        throw std::runtime_error("LZO compression failed");
    std::string out(4, '\0');
    const auto length = static_cast<uint32_t>(image.size());
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(length >> (8 * i));
    out.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    return out;
}

std::string UnpackBlobIndexImage(const std::string& file) {
    static const bool ready = lzo_init() == LZO_E_OK;
    if (!ready || file.size() < 4) return {};
    const auto* p = reinterpret_cast<const uint8_t*>(file.data());
    const uint32_t length = p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    if (length > (1u << 24)) return {};
    std::string image(length, '\0');
    lzo_uint size = length;
    if (lzo1x_decompress_safe(p + 4, file.size() - 4, reinterpret_cast<uint8_t*>(image.data()), &size, nullptr) !=
            LZO_E_OK ||
        size != length)
        return {};
    return image;
}

HarnessInput DecodeInput(const uint8_t* data, size_t size) {
    HarnessInput in;
    if (size < kInputHeaderSize) return in;
    in.flags = data[0];
    const size_t datLen = Load24(data + 1), idxLen = Load24(data + 4), bifLen = Load24(data + 7);
    in.selector = data[10];
    const size_t textLen = data[11];
    size_t pos = kInputHeaderSize;
    auto take = [&](size_t n) {
        n = std::min(n, size - pos);
        std::string part(reinterpret_cast<const char*>(data + pos), n);
        pos += n;
        return part;
    };
    in.searchText = take(textLen);
    in.dat = take(datLen);
    in.idx = take(idxLen);
    in.bif = take(bifLen);
    in.bdf = take(size - pos);
    return in;
}

std::vector<uint8_t> EncodeInput(const HarnessInput& in) {
    constexpr size_t kMaxPart = size_t{1} << 24;
    if (in.searchText.size() > 255 || in.dat.size() >= kMaxPart || in.idx.size() >= kMaxPart ||
        in.bif.size() >= kMaxPart)
        throw std::length_error("a part is too long for the input layout");
    std::vector<uint8_t> out(kInputHeaderSize);
    out[0] = in.flags;
    Store24(out, 1, in.dat.size());
    Store24(out, 4, in.idx.size());
    Store24(out, 7, in.bif.size());
    out[10] = in.selector;
    out[11] = static_cast<uint8_t>(in.searchText.size());
    for (const std::string* part : {&in.searchText, &in.dat, &in.idx, &in.bif, &in.bdf})
        out.insert(out.end(), part->begin(), part->end());
    return out;
}

namespace {

std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The rows of the table's BLOB index as the engine reads it before the run,
// when they are fewer than the records the header counts (a delete the open
// finishes, FILE_FORMAT.md); -1 otherwise.
int64_t RowsInBlobIndex(const HarnessInput& in) {
    if (!(in.flags & kFlagWithBlobs) || in.dat.size() < static_cast<size_t>(store::kTableHeaderSize)) return -1;
    const store::TableHeaderType header =
        store::TableHeaderType::Decode(*reinterpret_cast<const uint8_t(*)[store::kTableHeaderSize]>(in.dat.data()));
    const std::string scratch = Scratch() + "/rows.bif";
    WriteFile(scratch, (in.flags & kFlagPackBif) ? PackBlobIndexImage(in.bif) : in.bif);
    int64_t rows = -1;
    try {
        rows = static_cast<int64_t>(store::BlobIndex::Load(scratch, header.version).rows.size());
    } catch (const std::exception&) {
    }
    std::remove(scratch.c_str());
    return rows >= 0 && rows < header.recordCount ? rows : -1;
}

// A read-only run changes no file at all.
void CheckUnchanged(const std::string& stem, const HarnessInput& in) {
    const std::string bif = (in.flags & kFlagPackBif) ? PackBlobIndexImage(in.bif) : in.bif;
    const std::pair<const char*, const std::string*> files[] = {
        {".dat", &in.dat}, {".idx", &in.idx}, {".bif", &bif}, {".bdf", &in.bdf}};
    for (const auto& [ext, bytes] : files) {
        if (!std::filesystem::exists(stem + ext)) continue;
        if (ReadBack(stem + ext) != *bytes) throw HarnessFailure(std::string("a read-only open changed t") + ext);
    }
}

// Opens, walks, locates, runs the posts of a writable open, and closes.
// Returns false when the engine refused the table at some step.
bool Exercise(const std::string& dir, const HarnessInput& in, bool readOnly, const HarnessOptions& options,
              HarnessReport& report, PostsDone& posts) {
    try {
        store::TStoreTable table;
        table.SetDatabaseName(dir);
        table.SetTableName(kTableName);
        table.SetReadOnly(readOnly);
        table.Open();
        report.opened = true;
        if ((in.flags & kFlagWalkIndex) && table.IndexCount() > 0) table.OpenIndex(in.selector % table.IndexCount());
        report.records = Walk(table, options);
        // A walk that went wrong under tolerance says nothing about the
        // record count; the checks after it would only repeat it.
        if (report.records < 0) return false;
        if (table.FieldCount() > 0) {
            store::TLocateOptions locate = 0;
            if (in.flags & kFlagCaseInsensitive) locate |= store::loCaseInsensitive;
            if (in.flags & kFlagPartialKey) locate |= store::loPartialKey;
            const store::TField& field = table.Fields(in.selector % table.FieldCount());
            table.Locate(field.FieldName(), store::TVariant::String(in.searchText), locate);
        }
        if (!readOnly) posts = RunPosts(table, in.searchText, in.selector);
        table.Close();
        return true;
    } catch (const store::Exception&) {
        // A damaged table may be refused at any step; that is all.
        return false;
    }
}

}  // namespace

HarnessReport RunOpenTable(const uint8_t* data, size_t size, const HarnessOptions& options) {
    HarnessReport report;
    const HarnessInput in = DecodeInput(data, size);
    const std::string& dir = Scratch();
    const std::string stem = dir + "/" + kTableName;
    WriteTable(stem, in);
    const bool readOnly = (in.flags & kFlagReadOnly) != 0;
    PostsDone posts;
    const bool done = Exercise(dir, in, readOnly, options, report, posts);
    if (readOnly) {
        CheckUnchanged(stem, in);
        return report;
    }
    // Whatever the engine did with the table, refused or not, every record
    // of the data file is still there but those the posts changed. A table
    // of an older version was converted: its records are compared by their
    // fields, as the images were laid out anew.
    const std::string after = ReadBack(stem + ".dat");
    const bool converted = VersionChanged(in.dat, after);
    const std::string lost = FirstLostRecord(ReadDataFileRecords(in.dat, in.dat, converted, RowsInBlobIndex(in)),
                                             ReadDataFileRecords(after, in.dat, converted), posts.changed);
    if (!lost.empty()) throw HarnessFailure(lost);
    if (!done) return report;
    // The engine has just written the table back itself: it must take it
    // again, with every record.
    store::TStoreTable again;
    again.SetDatabaseName(dir);
    again.SetTableName(kTableName);
    try {
        again.Open();
    } catch (const store::Exception& e) {
        throw HarnessFailure(std::string("a table the engine wrote back does not open again: ") + e.what());
    }
    const int expected = report.records + posts.inserted - posts.deleted;
    if (again.RecordCount() != expected)
        throw HarnessFailure("the table written back holds " + std::to_string(again.RecordCount()) + " records, not " +
                             std::to_string(expected));
    if (!again.OpenNotes().empty())
        throw HarnessFailure("a table the engine wrote back opens with a note: " + again.OpenNotes()[0]);
    again.Close();
    report.reopened = true;
    return report;
}

}  // namespace fuzzing
