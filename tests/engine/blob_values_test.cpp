// BLOB values: written and read back through the fields in each mode this
// build encodes, the block allocation and the free list, the graphic
// stream's header, the compression change, the files after the last record
// goes, and damaged BLOB files, which are refused with the value's error.
#include <random>

#include "BlobIndex.h"
#include "TestSupport.h"
#include "store/BlobField.h"

namespace {

using namespace testing_support;
using store::TCompressionLevel;
using store::TFieldType;

struct BlobTable {
    TempDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<store::TStoreTable> table;
    void Create(TCompressionLevel mode, int blockSize = 512) {
        table = MakeTable(dir, "b", clock);
        table->FieldDefs.Add("Name", TFieldType::ftString, 20);
        table->FieldDefs.Add("Notiz", TFieldType::ftMemo);
        table->FieldDefs.Add("Bild", TFieldType::ftGraphic);
        table->SetBLOBCompression(mode);
        table->SetBLOBBlockSize(blockSize);
        table->CreateTable();
        table->Open();
    }
    void Reopen() {
        table = MakeTable(dir, "b", clock);
        table->Open();
    }
    void Add(const std::string& name, const std::string& notiz) {
        table->Insert();
        table->FieldByName("Name").SetAsString(name);
        table->FieldByName("Notiz").SetAsString(notiz);
        table->Post();
    }
    void Go(const std::string& name) { ASSERT_TRUE(table->Locate("Name", store::TVariant::String(name), 0)); }
    store::TStoreTable::BlobValueInfo Info(const std::string& name) {
        Go(name);
        return table->GetBlobValueInfo(table->PhysRecNo(), "Notiz");
    }
};

std::string Text(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    static const char* words[] = {"Anna ", "Müller ", "Bonn\r\n", "Tel. 0228 ", "Hauptstraße 5 "};
    std::string out;
    while (out.size() < n) out += words[rng() % 5];
    out.resize(n);
    return out;
}

TEST(BlobValues, MemoTextsRoundTripInEveryMode) {
    // 3 MB spans four chunks of the default PPMd mode and two of max.
    const std::vector<size_t> sizes = {1, 511, 512, 513, 1000, 100000, 3u << 20};
    for (TCompressionLevel mode : {TCompressionLevel::clNone, TCompressionLevel::clFastest, TCompressionLevel::clDefault,
                                   TCompressionLevel::clMax}) {
        SCOPED_TRACE(static_cast<int>(mode));
        BlobTable t;
        t.Create(mode);
        for (size_t i = 0; i < sizes.size(); ++i) t.Add("r" + std::to_string(i), Text(sizes[i], static_cast<unsigned>(i)));
        t.Add("leer", "");
        EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), "");
        EXPECT_TRUE(t.table->FieldByName("Notiz").IsNull());
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < sizes.size(); ++i) {
                t.Go("r" + std::to_string(i));
                EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), Text(sizes[i], static_cast<unsigned>(i))) << i;
                EXPECT_FALSE(t.table->FieldByName("Notiz").IsNull());
            }
            t.Go("leer");
            EXPECT_TRUE(t.table->FieldByName("Notiz").IsNull());
            EXPECT_EQ(t.Info("leer").partCount, 0);
            t.Reopen();
        }
        const auto info = t.Info("r4");
        EXPECT_EQ(info.dataSize, 1000);
        EXPECT_EQ(info.crc.size(), 8u);
        if (mode == TCompressionLevel::clNone) {
            EXPECT_EQ(info.storedSize, 1000);
        } else {
            EXPECT_LT(t.Info("r5").storedSize, 100000 / 2);
        }
    }
}

// The free list is walked from its last run; runs freed since the BLOB index
// was last written wait for the next write of it.
TEST(BlobValues, FreedBlocksAreReusedOnceTheIndexHoldsThemFree) {
    BlobTable t;
    t.Create(TCompressionLevel::clNone);
    t.Add("a", Text(1000, 1));
    EXPECT_EQ(t.Info("a").partCount, 1);
    EXPECT_EQ(t.table->BLOBBlocksInUse(), 2);
    t.table->Edit();
    t.table->FieldByName("Notiz").Clear();
    t.table->Post();
    EXPECT_EQ(t.table->BLOBFreePartCount(), 1);
    t.table->FlushTable();
    t.table->Edit();
    t.table->FieldByName("Notiz").SetAsString(Text(300, 2));
    t.table->Post();
    t.table->FlushTable();
    EXPECT_EQ(t.table->BLOBBlocksInUse(), 2);
    EXPECT_EQ(t.table->BLOBFreePartCount(), 1);
    auto bif = store::BlobIndex::Load(t.dir.Stem("b") + ".bif", 2.0);
    ASSERT_EQ(bif.rows[0][0].parts.size(), 1u);
    EXPECT_EQ(bif.rows[0][0].parts[0].firstBlock, 0);
    EXPECT_EQ(bif.rows[0][0].parts[0].blockCount, 1);
    ASSERT_EQ(bif.freeParts.size(), 1u);
    EXPECT_EQ(bif.freeParts[0].firstBlock, 1);
    EXPECT_EQ(bif.freeParts[0].blockCount, 1);
    // Block 1 is free on disk and is taken; block 0, freed by this write,
    // waits, so the write after it needs a new block.
    for (unsigned seed : {3u, 4u}) {
        t.table->Edit();
        t.table->FieldByName("Notiz").SetAsString(Text(300, seed));
        t.table->Post();
    }
    EXPECT_EQ(t.table->BLOBBlocksInUse(), 3);
    t.table->FlushTable();
    bif = store::BlobIndex::Load(t.dir.Stem("b") + ".bif", 2.0);
    EXPECT_EQ(bif.rows[0][0].parts[0].firstBlock, 2);
    EXPECT_EQ(bif.freeParts.size(), 2u);
    t.Reopen();
    EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), Text(300, 4));
}

TEST(BlobValues, AGraphicStreamIsStoredWithoutItsHeader) {
    BlobTable t;
    t.Create(TCompressionLevel::clFastest);
    std::vector<uint8_t> bitmap = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 255};
    t.table->Insert();
    t.table->FieldByName("Name").SetAsString("g");
    dynamic_cast<store::TGraphicField&>(t.table->FieldByName("Bild")).LoadFromBitmap(bitmap);
    t.table->Post();
    t.Reopen();
    t.Go("g");
    EXPECT_EQ(t.table->FieldByName("Bild").AsBytes(), bitmap);
    EXPECT_EQ(t.table->GetBlobValueInfo(t.table->PhysRecNo(), "Bild").dataSize, static_cast<int32_t>(bitmap.size()));
}

TEST(BlobValues, ChangingTheCompressionKeepsEveryValue) {
    BlobTable t;
    t.Create(TCompressionLevel::clNone);
    for (int i = 0; i < 20; ++i) t.Add("r" + std::to_string(i), Text(200 + 997 * static_cast<size_t>(i), static_cast<unsigned>(i)));
    t.table->SetBLOBCompression(TCompressionLevel::clFastest);
    t.Reopen();
    EXPECT_EQ(t.table->BLOBCompression(), TCompressionLevel::clFastest);
    for (int i = 0; i < 20; ++i) {
        t.Go("r" + std::to_string(i));
        EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), Text(200 + 997 * static_cast<size_t>(i), static_cast<unsigned>(i)));
    }
    EXPECT_LT(t.Info("r19").storedSize, t.Info("r19").dataSize);
}

TEST(BlobValues, OnATableWithoutRecordsTheCompressionChangesTheProperty) {
    BlobTable t;
    t.Create(TCompressionLevel::clNone);
    t.table->SetBLOBCompression(TCompressionLevel::clFastest);
    EXPECT_EQ(t.table->BLOBCompression(), TCompressionLevel::clFastest);
    t.Reopen();
    EXPECT_EQ(t.table->BLOBCompression(), TCompressionLevel::clNone);
}

// Each change rewrites every value in the new mode: through both PPMd modes
// and back, the values stay byte for byte and the stored sizes follow the
// mode (PPMd codes this text far smaller than LZO).
TEST(BlobValues, ChangingIntoAndOutOfThePpmdModesKeepsEveryValue) {
    BlobTable t;
    t.Create(TCompressionLevel::clFastest);
    for (int i = 0; i < 6; ++i) t.Add("r" + std::to_string(i), Text(300 + 20011 * static_cast<size_t>(i), static_cast<unsigned>(i)));
    const int32_t lzoSize = t.Info("r5").storedSize;
    for (TCompressionLevel mode : {TCompressionLevel::clDefault, TCompressionLevel::clMax, TCompressionLevel::clNone}) {
        SCOPED_TRACE(static_cast<int>(mode));
        t.table->SetBLOBCompression(mode);
        t.Reopen();
        EXPECT_EQ(t.table->BLOBCompression(), mode);
        for (int i = 0; i < 6; ++i) {
            t.Go("r" + std::to_string(i));
            EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), Text(300 + 20011 * static_cast<size_t>(i), static_cast<unsigned>(i)));
        }
        if (mode != TCompressionLevel::clNone) {
            EXPECT_LT(t.Info("r5").storedSize, lzoSize / 2);
        }
    }
}

TEST(BlobValues, TheLastRecordGoneEmptiesTheDataFileAndWritesStartAtBlockZero) {
    BlobTable t;
    t.Create(TCompressionLevel::clNone);
    t.Add("a", Text(2000, 1));
    t.Add("b", Text(2000, 2));
    t.table->FlushTable();
    EXPECT_EQ(ReadFile(t.dir.Stem("b") + ".bdf").size(), 8u * 512);
    t.Go("a");
    t.table->Delete();
    t.Go("b");
    t.table->Delete();
    t.table->FlushTable();
    EXPECT_EQ(ReadFile(t.dir.Stem("b") + ".bdf").size(), 0u);
    EXPECT_EQ(store::BlobIndex::Load(t.dir.Stem("b") + ".bif", 2.0).freeParts.size(), 0u);
    t.Add("c", Text(700, 3));
    EXPECT_EQ(t.Info("c").partCount, 1);
    t.table->FlushTable();
    EXPECT_EQ(store::BlobIndex::Load(t.dir.Stem("b") + ".bif", 2.0).rows[0][0].parts[0].firstBlock, 0);
    t.table->Insert();
    t.table->FieldByName("Notiz").SetAsString(Text(5000, 4));
    t.table->Cancel();  // the reserved row and its value go again
    EXPECT_EQ(t.table->BLOBFreePartCount(), 1);
}

TEST(BlobValues, StreamsOfAReadOnlyTableAndReadStreamsRefuseWrites) {
    BlobTable t;
    t.Create(TCompressionLevel::clNone);
    t.Add("a", "x");
    auto& field = t.table->FieldByName("Notiz");
    {
        auto stream = t.table->CreateBlobStream(field, store::TBlobStreamMode::bmRead);
        EXPECT_EQ(Message([&] { stream->Write("y", 1); }), "Error in TStoreBlobStream.Write - blob stream is read only!");
    }
    t.table = MakeTable(t.dir, "b", t.clock);
    t.table->SetReadOnly(true);
    t.table->Open();
    EXPECT_EQ(Message([&] { t.table->CreateBlobStream(t.table->FieldByName("Notiz"), store::TBlobStreamMode::bmWrite); }),
              "Error in TStoreBlobStream.Create - Dataset is read only!");
    EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), "x");
}

// A damaged value is refused with its own error when it is read; runs that
// overlap make the open fail. Nothing on disk changes on a read.
TEST(BlobValues, DamagedBlobFilesAreRefused) {
    struct Damage {
        const char* name;
        TCompressionLevel mode;
        std::function<void(std::vector<uint8_t>& bdf, store::BlobIndex& bif)> apply;
        const char* readError;  // null: the open fails
    };
    const std::vector<Damage> damages = {
        {"a changed byte", TCompressionLevel::clNone, [](auto& bdf, auto&) { bdf[10] ^= 1; },
         "Error in TStoreTable.stReadBLOBValue - crc error"},
        {"a wrong CRC text", TCompressionLevel::clNone, [](auto&, auto& bif) { bif.rows[0][0].crc = "AAAAAA=="; },
         "Error in TStoreTable.stReadBLOBValue - crc error"},
        {"a damaged LZO stream", TCompressionLevel::clFastest, [](auto& bdf, auto&) { bdf[0] = 0xFF; bdf[1] = 0xFF; },
         "Error in TStoreTable.stReadBLOBValue - decompressing error, mode=1."},
        {"a data size that disagrees", TCompressionLevel::clFastest, [](auto&, auto& bif) { bif.rows[0][0].dataSize += 1; },
         "Error in TStoreTable.stReadBLOBValue - decompressing error, mode=1."},
        {"a huge data size", TCompressionLevel::clFastest, [](auto&, auto& bif) { bif.rows[0][0].dataSize = 2000000000; },
         "Error in TStoreTable.stReadBLOBValue - decompressing error, mode=1."},
        {"a run past the file", TCompressionLevel::clNone, [](auto&, auto& bif) { bif.rows[0][0].parts[0].firstBlock = 1000; },
         "Stream-Read-Fehler"},
        {"overlapping runs", TCompressionLevel::clNone, [](auto&, auto& bif) { bif.rows[1][0].parts[0].firstBlock = 0; }, nullptr},
        {"a free run past the file", TCompressionLevel::clNone, [](auto&, auto& bif) { bif.freeParts.push_back({50, 2}); }, nullptr},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        BlobTable t;
        t.Create(d.mode);
        t.Add("a", Text(3000, 1));
        t.Add("b", Text(3000, 2));
        t.table.reset();
        const std::string stem = t.dir.Stem("b");
        std::vector<uint8_t> bdf = ReadFile(stem + ".bdf");
        store::BlobIndex bif = store::BlobIndex::Load(stem + ".bif", 2.0);
        d.apply(bdf, bif);
        WriteFile(stem + ".bdf", bdf);
        bif.Save(stem + ".bif");
        const auto bifBytes = ReadFile(stem + ".bif");
        t.table = MakeTable(t.dir, "b", t.clock);
        if (!d.readError) {
            EXPECT_EQ(Message([&] { t.table->Open(); }), "Error in TStoreTable.OpenTable - damaged BLOB index file " + stem + ".bif.");
            continue;
        }
        t.table->Open();
        t.Go("a");
        EXPECT_EQ(Message([&] { t.table->FieldByName("Notiz").AsString(); }), d.readError);
        t.Go("b");
        EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), Text(3000, 2));
        t.table.reset();
        EXPECT_EQ(ReadFile(stem + ".bdf"), bdf);
        EXPECT_EQ(ReadFile(stem + ".bif"), bifBytes);
    }
}

// A value whose run reaches past the BLOB data file is damage the open lets
// through (it shows when the value is read). Writing another value must not
// take those blocks, and deleting the damaged value must not free them: either
// would leave a BLOB index the next open refuses.
TEST(BlobValues, ADamagedValuesRunPastTheFileIsNeitherReusedNorFreed) {
    BlobTable t;
    t.Create(TCompressionLevel::clNone);
    t.Add("a", Text(3000, 1));
    t.Add("b", Text(3000, 2));
    t.table.reset();
    const std::string stem = t.dir.Stem("b");
    store::BlobIndex bif = store::BlobIndex::Load(stem + ".bif", 2.0);
    const int32_t fileBlocks = static_cast<int32_t>(ReadFile(stem + ".bdf").size() / 512);
    bif.rows[0][0].parts = {{fileBlocks, 6}};
    bif.Save(stem + ".bif");
    t.table = MakeTable(t.dir, "b", t.clock);
    t.table->Open();
    t.Add("c", Text(3000, 3));
    t.Go("a");
    t.table->Delete();
    t.Reopen();
    EXPECT_EQ(t.table->RecordCount(), 2);
    t.Go("b");
    EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), Text(3000, 2));
    t.Go("c");
    EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), Text(3000, 3));
}

// The rows follow the records: rows a stopped flush left beyond them go,
// and records without a row (a flush of deletes stopped before its header)
// stay, without BLOB values. Both are noted.
TEST(BlobValues, RowsThatDoNotMatchTheRecordsAreAlignedWithANote) {
    for (int extra : {-1, 2}) {
        SCOPED_TRACE(extra);
        BlobTable t;
        t.Create(TCompressionLevel::clNone);
        t.Add("a", "eins");
        t.Add("b", "zwei");
        t.table.reset();
        const std::string stem = t.dir.Stem("b");
        store::BlobIndex bif = store::BlobIndex::Load(stem + ".bif", 2.0);
        if (extra < 0) bif.rows.pop_back();
        for (int i = 0; i < extra; ++i) bif.AddRow();
        bif.Save(stem + ".bif");
        t.Reopen();
        ASSERT_EQ(t.table->OpenNotes().size(), 1u);
        EXPECT_EQ(t.table->OpenNotes()[0],
                  extra < 0 ? "BLOB index file " + stem + ".bif held 1 rows for 2 records, left by a write that did not "
                                                          "finish; the records without a row have no BLOB values"
                            : "BLOB index file " + stem + ".bif held 2 rows of records a write that did not finish "
                                                          "left out; they were left out");
        EXPECT_EQ(Column(*t.table, "Name"), (std::vector<std::string>{"a", "b"}));
        t.Go("a");
        EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), "eins");
        t.Go("b");
        EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), extra < 0 ? "" : "zwei");
    }
}

}  // namespace
