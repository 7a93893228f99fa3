// The conversion of older file versions at open: tables written as each
// older version lays them out (OldVersionTables) open as version 2.0 tables
// with every record, ID, value, BLOB value and index; encrypted ones with
// their password; a read-only open and a damaged file change nothing.
#include <cstring>
#include <filesystem>
#include <map>

#include "OldVersionTables.h"
#include "TestSupport.h"
#include "store/Codec.h"

namespace {

using namespace testing_support;
using old_tables::OldTable;
using store::TCompressionLevel;
using store::TFieldType;
namespace fs = std::filesystem;

const std::string kLongNote = [] {
    std::string s;
    for (int i = 0; i < 400; ++i) s += "Zeile " + std::to_string(i) + "\r\n";
    return s;
}();

// Name, Ort, Zahl, Betrag, Notiz (memo); IDs 2, 5, 9 with lastAutoInc 12;
// a user index on Ort descending, Name.
OldTable People(double version, TCompressionLevel compression, const std::string& password = "") {
    OldTable t;
    t.version = version;
    t.compression = compression;
    t.password = password;
    t.lastAutoInc = 12;
    t.changeStamp = 20;
    t.fields = {{"Name", TFieldType::ftString, 20},
                {"Ort", TFieldType::ftString, 15},
                {"Zahl", TFieldType::ftInteger},
                {"Betrag", TFieldType::ftFloat},
                {"Notiz", TFieldType::ftMemo}};
    t.records = {{2, {"Anna", "Bonn", "7", "2.5", kLongNote}},
                 {5, {"Bert", std::nullopt, "-3", std::nullopt, std::nullopt}},
                 {9, {"Cora", "Aachen", std::nullopt, "1e6", std::string("kurz\0zwei", 9)}}};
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
std::vector<std::string> Contents(store::TStoreTable& t) {
    std::vector<std::string> rows;
    for (int32_t p = 0; p < t.TableRecordCount(); ++p) {
        int32_t id;
        std::memcpy(&id, t.RecordImage(p) + t.IdOffset(), 4);
        EXPECT_TRUE(t.Locate("id", store::TVariant::Integer(id), 0));
        std::string row = std::to_string(id);
        for (const char* f : {"Name", "Ort", "Zahl", "Betrag", "Notiz"}) {
            const store::TField& field = t.FieldByName(f);
            row += "|";
            if (field.IsNull()) row += "NULL";
            else if (std::string(f) == "Betrag") row += std::to_string(field.AsFloat());
            else row += field.AsString();
        }
        rows.push_back(row);
    }
    return rows;
}

const std::vector<std::string> kExpectedRows = {
    "2|Anna|Bonn|7|" + std::to_string(2.5) + "|" + kLongNote,
    "5|Bert|NULL|-3|NULL|NULL",
    "9|Cora|Aachen|NULL|" + std::to_string(1e6) + "|" + std::string("kurz\0zwei", 9),
};

struct VersionCase {
    const char* name;
    double version;
    TCompressionLevel compression;
};

class ConvertVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ConvertVersion, OpensAsVersion2WithEveryRecordValueAndIndex) {
    const VersionCase c = GetParam();
    TempDir dir;
    old_tables::WriteOldTable(dir.Stem("Alt"), People(c.version, c.compression));
    auto t = OpenedTable(dir);
    EXPECT_DOUBLE_EQ(t->FileVersion(), 2.0);
    EXPECT_EQ(t->LastAutoInc(), 12);
    EXPECT_EQ(Contents(*t), kExpectedRows);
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
    EXPECT_EQ(Contents(*again), kExpectedRows);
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
                      VersionCase{"v1_999_just_below_2", 1.998, TCompressionLevel::clNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Convert, EncryptedOldTableConvertsWithItsPasswordAndStaysEnciphered) {
    TempDir dir;
    old_tables::WriteOldTable(dir.Stem("Alt"), People(1.2, TCompressionLevel::clFastest, "Geheim"));
    const auto before = FilesOf(dir);
    auto wrong = MakeTable(dir, "Alt");
    wrong->SetPassword("falsch");
    EXPECT_EQ(Message([&] { wrong->Open(); }), "Invalid password!");
    EXPECT_EQ(FilesOf(dir), before);

    auto t = OpenedTable(dir, "Geheim");
    EXPECT_DOUBLE_EQ(t->FileVersion(), 2.0);
    EXPECT_TRUE(t->Encrypted());
    EXPECT_EQ(Contents(*t), kExpectedRows);
    t.reset();
    const auto dat = ReadFile(dir.Stem("Alt") + ".dat");
    EXPECT_EQ(dat[0x32], 1);
    // The CRC text of the first record stands where 2.0 puts it: after one
    // byte of null flags (idOffset 49), not after the 8 of version 1.2.
    EXPECT_EQ(dat[56 + 5 * 32 + 49 + 4 + 1], 8);
    const std::string text(dat.begin(), dat.end());
    EXPECT_EQ(text.find("Aachen"), std::string::npos);
    const auto bdf = ReadFile(dir.Stem("Alt") + ".bdf");
    EXPECT_EQ(std::string(bdf.begin(), bdf.end()).find("kurz"), std::string::npos);
    EXPECT_EQ(Contents(*OpenedTable(dir, "Geheim")), kExpectedRows);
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
