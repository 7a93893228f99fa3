// The bytes the engine writes: the address group of the worked example, the
// record layout rules and the index file.
#include <gtest/gtest.h>

#include "AddressSchema.h"
#include "BlobIndex.h"
#include "FileFormat.h"
#include "TestSupport.h"

using namespace store;
using namespace testing_support;

namespace {

void CreateAddressTable(TStoreTable& table) {
    address::AddAddressFieldDefs(table.FieldDefs);
    table.CreateTable();
}

}  // namespace

TEST(FileFormat, AddressGroupMatchesTheWorkedExample) {
    TempDir dir;
    auto table = MakeTable(dir, "Default");
    CreateAddressTable(*table);

    const auto dat = ReadFile(dir.Stem("Default") + ".dat");
    ASSERT_EQ(dat.size(), 2168u);  // 56 + 66 * 32: no records yet
    EXPECT_EQ(I32(dat, 0x00), 0);  // lastAutoInc
    EXPECT_EQ(dat[0x04], 2);       // key field name "id"
    EXPECT_EQ(std::string(dat.begin() + 5, dat.begin() + 7), "id");
    EXPECT_EQ(I32(dat, 0x1C), 66);  // fieldCount: the key is not counted
    EXPECT_EQ(I32(dat, 0x20), 0);
    EXPECT_EQ(F64(dat, 0x28), 2.0);
    EXPECT_EQ(dat[0x30], 0);
    EXPECT_EQ(dat[0x31], 0);
    EXPECT_EQ(dat[0x32], 0);
    EXPECT_EQ(I32(dat, 0x34), 0);  // changeStamp
    // First field header at 56: "pvornachname", ftString, width 41.
    EXPECT_EQ(dat[56], 12);
    EXPECT_EQ(std::string(dat.begin() + 57, dat.begin() + 69), "pvornachname");
    EXPECT_EQ(dat[56 + 0x15], 1);
    EXPECT_EQ(I32(dat, 56 + 0x18), 41);
    EXPECT_EQ(dat[56 + 0x1C], 0);
    // The comment field (61st) is 1000 characters wide.
    EXPECT_EQ(I32(dat, 56 + 60 * 32 + 0x18), 1001);
    EXPECT_FALSE(std::filesystem::exists(dir.Stem("Default") + ".bif"));

    EXPECT_EQ(ReadFile(dir.Stem("Default") + ".idx").size(), 2227u);

    table->Open();
    EXPECT_EQ(table->IdOffset(), 4436);
    EXPECT_EQ(table->RecordLength(), 4468);
    EXPECT_EQ(table->DataOffset(), 2168);
    EXPECT_EQ(table->FieldCount(), 67);
    EXPECT_EQ(table->Fields(66).FieldName(), "id");
    EXPECT_EQ(table->Fields(66).DataType(), TFieldType::ftAutoInc);
    for (int i = 0; i < 10; ++i) {
        table->Insert();
        table->FieldByName("pnachname").SetAsString("Name" + std::to_string(i));
        table->Post();
    }
    table->Close();

    const auto full = ReadFile(dir.Stem("Default") + ".dat");
    ASSERT_EQ(full.size(), 46848u);
    EXPECT_EQ(I32(full, 0x00), 10);
    EXPECT_EQ(I32(full, 0x20), 10);
    EXPECT_EQ(I32(full, 0x34), 10);
    // Record 3 (ID 4): its ID at image offset 4436, the null flags after it:
    // every field NULL but the second; CRC text and padding zero.
    const size_t rec = 2168 + 4468 * 3;
    EXPECT_EQ(I32(full, rec + 4436), 4);
    EXPECT_EQ(full[rec + 4440], 0xFD);
    for (size_t b = 4441; b < 4448; ++b) EXPECT_EQ(full[rec + b], 0xFF) << b;
    EXPECT_EQ(full[rec + 4448], 0x03);  // fields 65 and 66
    for (size_t b = 4449; b < 4468; ++b) EXPECT_EQ(full[rec + b], 0) << b;
    EXPECT_EQ(std::string(full.begin() + rec + 41, full.begin() + rec + 46), "Name3");
    EXPECT_EQ(full[rec + 46], 0);

    const auto idx = ReadFile(dir.Stem("Default") + ".idx");
    ASSERT_EQ(idx.size(), 2227u + 268u * 10u);
    EXPECT_EQ(I32(idx, 0), 10);  // the table's change stamp
    EXPECT_EQ(I32(idx, 4), 67);
    EXPECT_EQ(F64(idx, 8), 2.0);
    // The first header is "@id" on the key (-1), ascending, case-sensitive.
    EXPECT_EQ(idx[16], 3);
    EXPECT_EQ(std::string(idx.begin() + 17, idx.begin() + 20), "@id");
    EXPECT_EQ(I32(idx, 16 + 21), 1);
    EXPECT_EQ(I32(idx, 16 + 25), -1);
    EXPECT_EQ(idx[16 + 29], 1);
    EXPECT_EQ(idx[16 + 30], 0);
    // The second is "@pvornachname" on field 0.
    EXPECT_EQ(std::string(idx.begin() + 50, idx.begin() + 63), "@pvornachname");
    EXPECT_EQ(I32(idx, 49 + 25), 0);
    // Order of index 0: physRecNo 0..9.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(I32(idx, 2227 + 4 * i), i);
}

struct LayoutCase {
    int fields;
    int nullBytes;
    int trailer;
};

class RecordLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RecordLayoutTest, NullFlagsAndTrailerFollowTheFieldCount) {
    const LayoutCase c = GetParam();
    TempDir dir;
    auto table = MakeTable(dir, "t");
    for (int i = 0; i < c.fields; ++i) table->FieldDefs.Add("f" + std::to_string(i), TFieldType::ftInteger);
    table->CreateTable();
    table->Open();
    EXPECT_EQ(table->IdOffset(), 4 * c.fields);
    EXPECT_EQ(table->RecordLength() - table->IdOffset(), c.trailer);
    const RecordLayout l = RecordLayout::Compute(table->FieldHeaders(), 2.0);
    EXPECT_EQ(l.nullBytes, c.nullBytes);
}

INSTANTIATE_TEST_SUITE_P(FieldCounts, RecordLayoutTest,
                         ::testing::Values(LayoutCase{8, 1, 32}, LayoutCase{9, 2, 32}, LayoutCase{121, 16, 33}));

TEST(FileFormat, NamesAreCutAndZeroSizedStringsHoldTheTerminator) {
    TempDir dir;
    auto table = MakeTable(dir, "t");
    std::vector<FieldHeaderType> headers = {{"ABCDEFGHIJKLMNOPQRSTUVWXY", TFieldType::ftBytes, 3, false},
                                            {"empty", TFieldType::ftString, 0, false}};
    table->CreateTable(headers, "id");
    const auto dat = ReadFile(dir.Stem("t") + ".dat");
    EXPECT_EQ(dat[56], 20);
    EXPECT_EQ(std::string(dat.begin() + 57, dat.begin() + 77), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(I32(dat, 88 + 0x18), 1);
}

TEST(FileFormat, TableWithBlobFieldsGetsCompressedBlobIndexAndEmptyDataFile) {
    TempDir dir;
    auto table = MakeTable(dir, "b");
    table->FieldDefs.Add("A", TFieldType::ftString, 10);
    table->FieldDefs.Add("M", TFieldType::ftMemo);
    table->CreateTable();
    const auto bif = ReadFile(dir.Stem("b") + ".bif");
    ASSERT_GE(bif.size(), 5u);
    EXPECT_EQ(I32(bif, 0), 24);  // the uncompressed image: the file header alone
    EXPECT_EQ(ReadFile(dir.Stem("b") + ".bdf").size(), 0u);

    table->Open();
    EXPECT_EQ(table->IndexCount(), 2);  // "@id" and "@A", none on the memo
    EXPECT_EQ(table->GetIndexInfo(1).name, "@A");
    table->Insert();
    table->FieldByName("A").SetAsString("x");
    EXPECT_TRUE(table->FieldByName("M").IsNull());
    table->Post();
    table->Close();
    // One BLOB row per record, each with one empty header.
    const BlobIndex blobs = BlobIndex::Load(dir.Stem("b") + ".bif", 2.0);
    EXPECT_EQ(blobs.blockSize, 512);
    EXPECT_EQ(blobs.fieldsPerRow, 1);
    ASSERT_EQ(blobs.rows.size(), 1u);
    EXPECT_EQ(blobs.rows[0][0].parts.size(), 0u);
    table->Open();
    EXPECT_EQ(table->RecordCount(), 1);
}

