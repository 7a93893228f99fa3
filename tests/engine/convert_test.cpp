// The conversion of older file versions at open: tables written as each
// older version lays them out (OldVersionTables, which calls nothing of the
// engine) open as version 2.0 tables with every record, ID, value, BLOB
// value and index; encrypted ones with their password, their bytes checked
// against known answers before and after; a read-only open and a damaged
// file change nothing.
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "OldVersionTables.h"
#include "TestSupport.h"
#include "store/Codec.h"

namespace {

using namespace testing_support;
using old_tables::OldTable;
using store::TCompressionLevel;
using store::TFieldType;
namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;
using Notes = std::array<std::string, 2>;

const std::string kLongNote = [] {
    std::string s;
    for (int i = 0; i < 400; ++i) s += "Zeile " + std::to_string(i) + "\r\n";
    return s;
}();
const std::string kShortNote("kurz\0zwei", 9);
const Notes kNotes = {kLongNote, kShortNote};

// Name, Ort, Zahl, Betrag, Notiz (memo); IDs 2, 5, 9 with lastAutoInc 12;
// a user index on Ort descending, Name. Records 2 and 9 hold the notes.
OldTable People(double version, TCompressionLevel compression, const Notes& notes = kNotes) {
    OldTable t;
    t.version = version;
    t.compression = compression;
    t.lastAutoInc = 12;
    t.changeStamp = 20;
    t.fields = {{"Name", TFieldType::ftString, 20},
                {"Ort", TFieldType::ftString, 15},
                {"Zahl", TFieldType::ftInteger},
                {"Betrag", TFieldType::ftFloat},
                {"Notiz", TFieldType::ftMemo}};
    t.records = {{2, {"Anna", "Bonn", "7", "2.5", notes[0]}},
                 {5, {"Bert", std::nullopt, "-3", std::nullopt, std::nullopt}},
                 {9, {"Cora", "Aachen", std::nullopt, "1e6", notes[1]}}};
    t.indexes = {{"OrtName", {1, 0}, true}};
    return t;
}

std::map<std::string, std::vector<uint8_t>> FilesOf(const TempDir& dir) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::directory_iterator(dir.Path())) files[e.path().filename().string()] = ReadFile(e.path().string());
    return files;
}

std::unique_ptr<store::TStoreTable> OpenedTable(const TempDir& dir, const std::string& password = "") {
    auto t = MakeTable(dir, "Alt");
    t->SetPassword(password);
    t->Open();
    return t;
}

// The ID and every value of each record in physRecNo order, read through
// the cursor (BLOB values with their CRC text checked).
std::vector<std::string> Contents(store::TStoreTable& t,
                                  const std::vector<std::string>& fields = {"Name", "Ort", "Zahl", "Betrag", "Notiz"}) {
    std::vector<std::string> rows;
    for (int32_t p = 0; p < t.TableRecordCount(); ++p) {
        int32_t id;
        std::memcpy(&id, t.RecordImage(p) + t.IdOffset(), 4);
        EXPECT_TRUE(t.Locate("id", store::TVariant::Integer(id), 0));
        std::string row = std::to_string(id);
        for (const std::string& f : fields) {
            const store::TField& field = t.FieldByName(f);
            row += "|";
            if (field.IsNull()) row += "NULL";
            else if (f == "Betrag") row += std::to_string(field.AsFloat());
            else row += field.AsString();
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> ExpectedRows(const Notes& notes = kNotes) {
    return {"2|Anna|Bonn|7|" + std::to_string(2.5) + "|" + notes[0], "5|Bert|NULL|-3|NULL|NULL",
            "9|Cora|Aachen|NULL|" + std::to_string(1e6) + "|" + notes[1]};
}

struct VersionCase {
    const char* name;
    double version;
    TCompressionLevel compression;
};

// A table whose values stay PPMd streams (1.251 on, mode default or max)
// holds "A" as both notes, the one value whose PPMd stream is known to the
// writer; the others hold a long and a short note.
Notes NotesFor(const VersionCase& c) {
    const bool ppmd = c.compression == TCompressionLevel::clDefault || c.compression == TCompressionLevel::clMax;
    return c.version >= 1.251 && ppmd ? Notes{"A", "A"} : kNotes;
}

class ConvertVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ConvertVersion, OpensAsVersion2WithEveryRecordValueAndIndex) {
    const VersionCase c = GetParam();
    const Notes notes = NotesFor(c);
    const std::vector<std::string> expectedRows = ExpectedRows(notes);
    TempDir dir;
    old_tables::WriteOldTable(dir.Stem("Alt"), People(c.version, c.compression, notes));
    auto t = OpenedTable(dir);
    EXPECT_DOUBLE_EQ(t->FileVersion(), 2.0);
    EXPECT_EQ(t->LastAutoInc(), 12);
    EXPECT_EQ(Contents(*t), expectedRows);
    const size_t recordLength = static_cast<size_t>(t->RecordLength());
    ASSERT_EQ(t->OpenNotes().size(), 1u);
    EXPECT_NE(t->OpenNotes()[0].find("was converted from file version"), std::string::npos);
    // The automatic indexes (made anew below 1.19) and the table's own.
    std::vector<std::string> indexes;
    for (int i = 0; i < t->IndexCount(); ++i) indexes.push_back(t->GetIndexInfo(i).name);
    EXPECT_EQ(indexes, (std::vector<std::string>{"@id", "@Name", "@Ort", "@Zahl", "@Betrag", "OrtName"}));
    EXPECT_EQ(t->GetIndexOrder(5), (std::vector<int32_t>{0, 2, 1}));  // Bonn, Aachen, NULL
    ASSERT_TRUE(t->Locate("Name", store::TVariant::String("Cora"), 0));
    EXPECT_EQ(t->FieldByName("id").AsInteger(), 9);
    t->Close();
    t->CloseTable();

    const auto dat = ReadFile(dir.Stem("Alt") + ".dat");
    EXPECT_DOUBLE_EQ(F64(dat, 0x28), 2.0);
    EXPECT_EQ(I32(dat, 0), 12);
    EXPECT_EQ(dat.size(), 56u + 5 * 32 + 3 * recordLength);
    // The BLOB index: length + LZO1X-1 image, its file header at version 2.0.
    const auto bif = ReadFile(dir.Stem("Alt") + ".bif");
    const std::vector<uint8_t> image = store::LzoDecompress(bif.data() + 4, bif.size() - 4, static_cast<size_t>(I32(bif, 0)));
    EXPECT_DOUBLE_EQ(F64(image, 16), 2.0);
    EXPECT_EQ(I32(image, 12), 3);

    auto again = OpenedTable(dir);
    EXPECT_TRUE(again->OpenNotes().empty());
    EXPECT_EQ(Contents(*again), expectedRows);
}

// Each step of the format: no automatic indexes and BLOB null flags not
// kept (< 1.19), 8 bytes of null flags (< 1.24), old index headers and a bare
// BLOB index (< 1.249), a zlib BLOB index (1.25), zlib values (< 1.251),
// rewritten in the table's mode, PPMd too.
INSTANTIATE_TEST_SUITE_P(
    Versions, ConvertVersion,
    ::testing::Values(VersionCase{"v1_10_no_automatic_indexes", 1.10, TCompressionLevel::clFastest},
                      VersionCase{"v1_19_null_flags_of_8_bytes", 1.19, TCompressionLevel::clFastest},
                      VersionCase{"v1_24_bare_blob_index", 1.24, TCompressionLevel::clFastest},
                      VersionCase{"v1_249_packed_index_headers", 1.249, TCompressionLevel::clFastest},
                      VersionCase{"v1_25_zlib_blob_index", 1.25, TCompressionLevel::clFastest},
                      VersionCase{"v1_251_current_value_methods", 1.251, TCompressionLevel::clFastest},
                      VersionCase{"v1_5", 1.5, TCompressionLevel::clFastest},
                      VersionCase{"v1_5_uncompressed", 1.5, TCompressionLevel::clNone},
                      VersionCase{"v1_2_zlib_values_into_ppmd", 1.2, TCompressionLevel::clDefault},
                      VersionCase{"v1_5_ppmd_values", 1.5, TCompressionLevel::clMax},
                      VersionCase{"v1_5_ppmd_default_values", 1.5, TCompressionLevel::clDefault},
                      VersionCase{"v1_999_just_below_2", 1.998, TCompressionLevel::clNone}),
    [](const auto& info) { return std::string(info.param.name); });

// Known answers under the password "Geheim" for the buffers of Secret()
// below, computed by make_known_answers.py (beside this file) with tools
// that share no code with the engine: the key is the RIPEMD-256 digest of
// the password from PHP's hash(), each AES-256 block from
// python3-cryptography, the chaining written out in Python; the deflate
// streams from Python's zlib, the LZO1X-1 streams from python3-lzo.
struct KnownCipherText {
    const char* what;
    const char* plain;
    const char* cipher;
};
const KnownCipherText kGeheim[] = {
    {"field data Anna, 7", "416e6e61000000000000000000000000000000000007000000",
     "89ad1f7884040e6de72b2101ddfeedb723378d12470bfbe1f3"},
    {"field data Bert, NULL", "42657274000000000000000000000000000000000000000000",
     "5cfd0137810a15b51b9dae0c11c598d5b89e116da3abde5c74"},
    {"zlib kurz 0 zwei", "789ccb2e2daa62a82a4fcd040011ee038c", "96086b0a302f51a17c4932763d98f93dd9"},
    {"zlib Zeile 1, Zeile 2", "789c8b4acdcc495530e4e58a02338c78b900335004c4",
     "190253405bc5117d09f08813cc0f29af933118189580"},
    {"LZO1X-1 kurz 0 zwei", "1a6b75727a007a776569110000", "ee7c871430de04c5693f5dfbe8"},
    {"LZO1X-1 Zeile 1, Zeile 2", "235a65696c6520310d0a5a65696c6520320d0a110000",
     "56268ee66311c38fa3efcf8dde290ad2d4bffb7f7c6c"},
};

Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const Bytes& bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : bytes) hex += {digits[b >> 4], digits[b & 15]};
    return hex;
}

Bytes KnownCipher(const std::string& what) {
    for (const auto& k : kGeheim)
        if (what == k.what) return FromHex(k.cipher);
    throw std::runtime_error("no known answer named " + what);
}

// The writer's cipher for Secret(): the known answers, and nothing else.
Bytes EncipherUnderGeheim(const Bytes& plain) {
    for (const auto& k : kGeheim)
        if (ToHex(plain) == k.plain) return FromHex(k.cipher);
    throw std::runtime_error("no known cipher text under \"Geheim\" for " + ToHex(plain));
}

const std::string kTwoLines = "Zeile 1\r\nZeile 2\r\n";

// Name, Zahl and Notiz (memo) as version 1.2 wrote them, encrypted under
// "Geheim": 8 bytes of null flags, the BLOB values as enciphered zlib
// streams. The field data is 25 bytes, a whole block and 9 bytes; records 2
// and 9 hold the same field data.
OldTable Secret() {
    OldTable t;
    t.version = 1.2;
    t.compression = TCompressionLevel::clFastest;
    t.password = "Geheim";
    t.encipher = EncipherUnderGeheim;
    t.lastAutoInc = 12;
    t.changeStamp = 20;
    t.fields = {{"Name", TFieldType::ftString, 20}, {"Zahl", TFieldType::ftInteger}, {"Notiz", TFieldType::ftMemo}};
    t.records = {{2, {"Anna", "7", kShortNote}}, {5, {"Bert", std::nullopt, std::nullopt}}, {9, {"Anna", "7", kTwoLines}}};
    return t;
}

const std::vector<std::string> kSecretFields = {"Name", "Zahl", "Notiz"};
const std::vector<std::string> kSecretRows = {"2|Anna|7|" + kShortNote, "5|Bert|NULL|NULL", "9|Anna|7|" + kTwoLines};

bool Holds(const Bytes& file, const Bytes& part) {
    return std::search(file.begin(), file.end(), part.begin(), part.end()) != file.end();
}

TEST(Convert, EncryptedOldTableConvertsWithItsPasswordAndStaysEnciphered) {
    TempDir dir;
    old_tables::WriteOldTable(dir.Stem("Alt"), Secret());
    const auto before = FilesOf(dir);
    auto wrong = MakeTable(dir, "Alt");
    wrong->SetPassword("falsch");
    EXPECT_EQ(Message([&] { wrong->Open(); }), "Invalid password!");
    EXPECT_EQ(FilesOf(dir), before);

    auto t = OpenedTable(dir, "Geheim");
    EXPECT_DOUBLE_EQ(t->FileVersion(), 2.0);
    EXPECT_TRUE(t->Encrypted());
    EXPECT_EQ(Contents(*t, kSecretFields), kSecretRows);
    t.reset();

    // Each record in the 2.0 layout (field data 25 bytes, then the ID, one
    // byte of null flags instead of the 8 of version 1.2, the CRC text, 57
    // bytes in all): the field data enciphered as the known answers say,
    // the ID, the null flags and the CRC text of the plain field data
    // (binascii's CRC-32, little-endian, Base64) plain.
    const Bytes dat = ReadFile(dir.Stem("Alt") + ".dat");
    EXPECT_EQ(dat[0x32], 1);
    const size_t dataOffset = 56 + 3 * 32, recordLength = 57;
    ASSERT_EQ(dat.size(), dataOffset + 3 * recordLength);
    const struct {
        int32_t id;
        const char* fieldData;
        uint8_t nullFlags;
        const char* crcText;
    } records[] = {{2, "field data Anna, 7", 0x00, "0KYhbw=="},
                   {5, "field data Bert, NULL", 0x06, "1GThrg=="},
                   {9, "field data Anna, 7", 0x00, "0KYhbw=="}};
    for (size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE("record " + std::to_string(n));
        const size_t at = dataOffset + n * recordLength;
        EXPECT_EQ(Bytes(dat.begin() + static_cast<long>(at), dat.begin() + static_cast<long>(at + 25)),
                  KnownCipher(records[n].fieldData));
        EXPECT_EQ(I32(dat, at + 25), records[n].id);
        EXPECT_EQ(dat[at + 29], records[n].nullFlags);
        EXPECT_EQ(dat[at + 30], 8);
        EXPECT_EQ(std::string(dat.begin() + static_cast<long>(at + 31), dat.begin() + static_cast<long>(at + 39)),
                  records[n].crcText);
    }
    // The BLOB values rewritten in the table's mode: LZO1X-1 streams,
    // enciphered; no plain text left.
    const Bytes bdf = ReadFile(dir.Stem("Alt") + ".bdf");
    EXPECT_TRUE(Holds(bdf, KnownCipher("LZO1X-1 kurz 0 zwei")));
    EXPECT_TRUE(Holds(bdf, KnownCipher("LZO1X-1 Zeile 1, Zeile 2")));
    EXPECT_FALSE(Holds(bdf, Bytes{'k', 'u', 'r', 'z'}));
    EXPECT_FALSE(Holds(bdf, Bytes{'Z', 'e', 'i', 'l', 'e'}));
    EXPECT_EQ(Contents(*OpenedTable(dir, "Geheim"), kSecretFields), kSecretRows);
}

// The writer's own CRC text and LZO1X streams against the answers of
// binascii.crc32 and of python3-lzo (liblzo2's LZO1X-1) for the same bytes
// (make_known_answers.py): LZO1X-1 writes bytes it finds no match in as
// literals only, with the run's length coded as the writer codes it.
TEST(OldVersionWriter, CrcTextAndLzoStreamsAreTheKnownAnswers) {
    const auto text = [](const std::string& s) { return old_tables::CrcText(reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
    EXPECT_EQ(text(""), "AAAAAA==");
    EXPECT_EQ(text("123456789"), "Jjn0yw==");
    // s = s * 1664525 + 1013904223 mod 2^32 from 1, each byte s >> 24.
    const auto generated = [](size_t n) {
        Bytes out;
        uint32_t s = 1;
        for (size_t i = 0; i < n; ++i) {
            s = s * 1664525u + 1013904223u;
            out.push_back(static_cast<uint8_t>(s >> 24));
        }
        return out;
    };
    const Bytes g300 = generated(300);
    EXPECT_EQ(old_tables::CrcText(g300.data(), g300.size()), "Xzmm9A==");

    const std::string shortNote = kShortNote;
    EXPECT_EQ(ToHex(old_tables::LzoLiteralStream(reinterpret_cast<const uint8_t*>(shortNote.data()), shortNote.size())),
              "1a6b75727a007a776569110000");
    const struct {
        size_t size;
        const char* head;
    } runs[] = {{4, "15"},         {238, "ff"},       {239, "00dd"},     {273, "00ff"},       {274, "000001"},
                {300, "00001b"},   {528, "0000ff"},   {529, "00000001"}, {1000, "00000000d9"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.size);
        const Bytes input = generated(r.size);
        Bytes expected = FromHex(r.head);
        expected.insert(expected.end(), input.begin(), input.end());
        expected.insert(expected.end(), {0x11, 0x00, 0x00});
        EXPECT_EQ(ToHex(old_tables::LzoLiteralStream(input.data(), input.size())), ToHex(expected));
    }
}

TEST(Convert, ReadOnlyOpenRefusesAndChangesNothing) {
    TempDir dir;
    old_tables::WriteOldTable(dir.Stem("Alt"), People(1.5, TCompressionLevel::clFastest));
    const auto before = FilesOf(dir);
    auto t = MakeTable(dir, "Alt");
    t->SetReadOnly(true);
    EXPECT_EQ(Message([&] { t->Open(); }), "Error in TStoreTable.ConvertToCurrentTable - table is in read-only mode!");
    EXPECT_FALSE(t->TableOpen());
    EXPECT_FALSE(t->Active());
    EXPECT_EQ(FilesOf(dir), before);
}

struct Refusal {
    const char* name;
    std::function<void(const std::string& stem)> spoil;
    std::string message;  // with <stem> for the table's stem
};

class ConvertRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ConvertRefusal, NamesTheFileAndChangesNothing) {
    const Refusal& c = GetParam();
    TempDir dir;
    const std::string stem = dir.Stem("Alt");
    OldTable old = People(1.2, TCompressionLevel::clFastest);
    old_tables::WriteOldTable(stem, old);
    if (c.spoil) c.spoil(stem);
    const auto before = FilesOf(dir);
    std::string expected = c.message;
    expected.replace(expected.find("<stem>"), 6, stem);
    auto t = MakeTable(dir, "Alt");
    EXPECT_EQ(Message([&] { t->Open(); }), expected);
    EXPECT_FALSE(t->TableOpen());
    EXPECT_EQ(FilesOf(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    DamagedOrUnconvertible, ConvertRefusal,
    ::testing::Values(
        Refusal{"records_cut_off",
                [](const std::string& stem) { fs::resize_file(stem + ".dat", fs::file_size(stem + ".dat") - 10); },
                "Error in TStoreTable.OpenTable - damaged table header in file <stem>.dat."},
        Refusal{"blob_index_damaged",
                [](const std::string& stem) { WriteFile(stem + ".bif", std::vector<uint8_t>(30, 0xEE)); },
                "Error in TStoreTable.OpenTable - damaged BLOB index file <stem>.bif."},
        Refusal{"blob_value_damaged",
                [](const std::string& stem) {
                    auto bdf = ReadFile(stem + ".bdf");
                    bdf[3] ^= 0x55;
                    WriteFile(stem + ".bdf", bdf);
                },
                "Error in TStoreTable.ConvertToCurrentTable - the table <stem> (file version 1.20) could not be "
                "converted: a record or BLOB value cannot be read; the table is left as it was."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
