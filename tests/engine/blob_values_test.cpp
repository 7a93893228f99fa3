// BLOB values: written and read back through the fields in each mode this
// build encodes, the block allocation and the free list, the graphic
// stream's header, the compression change, the files after the last record
// goes, and damaged BLOB files, which are refused with the value's error.
#include <functional>
#include <random>

#include "BlobIndex.h"
#include "TestSupport.h"
#include "store/Codec.h"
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

// The BLOB index image as stem.bif holds it, edited byte by byte and written
// back in the file's form (length, LZO1X-1 stream).
void EditBlobIndexImage(const std::string& path, const std::function<void(std::vector<uint8_t>&)>& edit) {
    const std::vector<uint8_t> file = ReadFile(path);
    std::vector<uint8_t> image = store::LzoDecompress(file.data() + 4, file.size() - 4, static_cast<size_t>(I32(file, 0)));
    edit(image);
    const std::vector<uint8_t> packed = store::LzoCompress(image.data(), image.size());
    std::vector<uint8_t> out(4);
    const auto length = static_cast<uint32_t>(image.size());
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    out.insert(out.end(), packed.begin(), packed.end());
    WriteFile(path, out);
}

void SetI32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// In the image: the row count of the file header, and the first BLOB header
// (record "a", field Notiz) with its part count, stored size and data size.
constexpr size_t kRowCountAt = 12;
constexpr size_t kPartCountAt = 24, kStoredSizeAt = 32, kDataSizeAt = 36;

// A value is NULL or bytes that pass their CRC text: a damaged value is
// refused with its own error when it is read, in every mode (an empty or
// inconsistent header of a set field is not read as an empty value); runs
// that overlap, and counts that would give the rows other records' headers,
// make the open fail. Nothing on disk changes on a read.
TEST(BlobValues, DamagedBlobFilesAreRefused) {
    struct Damage {
        const char* name;
        std::function<void(std::vector<uint8_t>& bdf, store::BlobIndex& bif)> apply;
        std::function<void(std::vector<uint8_t>& image)> editImage;
        // "<bif>" stands for the BLOB index file, "<mode>" for the mode's
        // number; null: the open fails.
        const char* readError;
    };
    const char* damagedIndex = "Error in TStoreTable.stReadBLOBValue - damaged BLOB index file <bif>.";
    const char* undecodable = "Error in TStoreTable.stReadBLOBValue - decompressing error, mode=<mode>.";
    const std::vector<Damage> damages = {
        {"a wrong CRC text", [](auto&, auto& bif) { bif.rows[0][0].crc = "AAAAAA=="; }, nullptr,
         "Error in TStoreTable.stReadBLOBValue - crc error"},
        {"a data size one too large", [](auto&, auto& bif) { bif.rows[0][0].dataSize += 1; }, nullptr, undecodable},
        {"a data size of 2^31 - 1", [](auto&, auto& bif) { bif.rows[0][0].dataSize = 2147483647; }, nullptr, undecodable},
        {"a run past the file", [](auto&, auto& bif) { bif.rows[0][0].parts[0].firstBlock = 1000; }, nullptr,
         "Stream-Read-Fehler"},
        {"a run one block short", [](auto&, auto& bif) { bif.rows[0][0].parts[0].blockCount -= 1; }, nullptr, damagedIndex},
        {"a part count of 0", nullptr, [](auto& image) { SetI32(image, kPartCountAt, 0); }, damagedIndex},
        {"a stored size of 0", nullptr, [](auto& image) { SetI32(image, kStoredSizeAt, 0); }, damagedIndex},
        {"a part count and stored size of 0", nullptr,
         [](auto& image) {
             SetI32(image, kPartCountAt, 0);
             SetI32(image, kStoredSizeAt, 0);
         },
         damagedIndex},
        {"a data size of 0", nullptr, [](auto& image) { SetI32(image, kDataSizeAt, 0); }, damagedIndex},
        {"a row count one short", nullptr, [](auto& image) { SetI32(image, kRowCountAt, 1); }, nullptr},
        {"a row count of 0", nullptr, [](auto& image) { SetI32(image, kRowCountAt, 0); }, nullptr},
        {"overlapping runs", [](auto&, auto& bif) { bif.rows[1][0].parts[0].firstBlock = bif.rows[0][0].parts[0].firstBlock; },
         nullptr, nullptr},
        {"a free run past the file", [](auto&, auto& bif) { bif.freeParts.push_back({50, 2}); }, nullptr, nullptr},
        {"free runs over the part lists", nullptr, [](auto& image) { SetI32(image, 4, 6); }, nullptr},
    };
    auto fill = [](std::string text, const std::string& stem, TCompressionLevel mode) {
        for (const auto& [mark, by] : {std::pair<std::string, std::string>{"<bif>", stem + ".bif"},
                                       {"<mode>", std::to_string(static_cast<int>(mode))}})
            if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), by);
        return text;
    };
    for (TCompressionLevel mode : {TCompressionLevel::clNone, TCompressionLevel::clFastest, TCompressionLevel::clDefault,
                                   TCompressionLevel::clMax}) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(d.name) + ", mode " + std::to_string(static_cast<int>(mode)));
            BlobTable t;
            t.Create(mode);
            t.Add("a", Text(3000, 1));
            t.Add("b", Text(3000, 2));
            t.table.reset();
            const std::string stem = t.dir.Stem("b");
            std::vector<uint8_t> bdf = ReadFile(stem + ".bdf");
            if (d.apply) {
                store::BlobIndex bif = store::BlobIndex::Load(stem + ".bif", 2.0);
                d.apply(bdf, bif);
                WriteFile(stem + ".bdf", bdf);
                bif.Save(stem + ".bif");
            }
            if (d.editImage) EditBlobIndexImage(stem + ".bif", d.editImage);
            const auto bifBytes = ReadFile(stem + ".bif");
            t.table = MakeTable(t.dir, "b", t.clock);
            if (!d.readError) {
                EXPECT_EQ(Message([&] { t.table->Open(); }), "Error in TStoreTable.OpenTable - damaged BLOB index file " + stem + ".bif.");
                continue;
            }
            // Read-only, then writable twice: a writable close writes the
            // BLOB index again, and the damage must stay what it is (never
            // a NULL field's header the next open would take as NULL).
            for (int pass = 0; pass < 3; ++pass) {
                t.table = MakeTable(t.dir, "b", t.clock);
                t.table->SetReadOnly(pass == 0);
                t.table->Open();
                EXPECT_TRUE(t.table->OpenNotes().empty());
                t.Go("a");
                EXPECT_FALSE(t.table->FieldByName("Notiz").IsNull());
                EXPECT_EQ(Message([&] { t.table->FieldByName("Notiz").AsString(); }), fill(d.readError, stem, mode));
                t.Go("b");
                EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), Text(3000, 2));
                t.table.reset();
                if (pass == 0) {
                    EXPECT_EQ(ReadFile(stem + ".bdf"), bdf);
                    EXPECT_EQ(ReadFile(stem + ".bif"), bifBytes);
                }
            }
        }
    }
}

// A value written onto a NULL field sets the record's flag; a flush stopped
// after the record and before the BLOB index leaves the field's header as a
// NULL field's, all zero. The field reads as NULL, as before the write, and
// the open says so.
TEST(BlobValues, ASetFieldWhoseHeaderIsStillANullFieldsReadsAsNull) {
    BlobTable t;
    t.Create(TCompressionLevel::clFastest);
    t.Add("a", Text(3000, 1));
    t.Add("b", Text(3000, 2));
    t.table.reset();
    const std::string stem = t.dir.Stem("b");
    store::BlobIndex bif = store::BlobIndex::Load(stem + ".bif", 2.0);
    bif.rows[0][0] = {};
    bif.Save(stem + ".bif");
    t.table = MakeTable(t.dir, "b", t.clock);
    t.table->Open();
    EXPECT_EQ(t.table->OpenNotes(), (std::vector<std::string>{
                                        "BLOB index file " + stem + ".bif held no value for 1 BLOB fields their records "
                                        "mark as set, left by a write that did not finish; they are NULL"}));
    t.Go("a");
    EXPECT_TRUE(t.table->FieldByName("Notiz").IsNull());
    EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), "");
    t.Go("b");
    EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), Text(3000, 2));
    // The writable open's close wrote the record with the flag.
    t.Reopen();
    EXPECT_TRUE(t.table->OpenNotes().empty());
    t.Go("a");
    EXPECT_TRUE(t.table->FieldByName("Notiz").IsNull());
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
// and records without a row (a flush of deletes stopped between its BLOB
// index and its header) go too, finishing the delete whose BLOB index freed
// their values. Both are noted.
TEST(BlobValues, RowsThatDoNotMatchTheRecordsAreAlignedWithANote) {
    for (int extra : {-1, -2, 2}) {
        SCOPED_TRACE(extra);
        BlobTable t;
        t.Create(TCompressionLevel::clNone);
        t.Add("a", "eins");
        t.Add("b", "zwei");
        t.table.reset();
        const std::string stem = t.dir.Stem("b");
        store::BlobIndex bif = store::BlobIndex::Load(stem + ".bif", 2.0);
        for (int i = 0; i < -extra; ++i) bif.rows.pop_back();
        for (int i = 0; i < extra; ++i) bif.AddRow();
        bif.Save(stem + ".bif");
        t.Reopen();
        ASSERT_EQ(t.table->OpenNotes().size(), 1u);
        EXPECT_EQ(t.table->OpenNotes()[0],
                  extra < 0 ? "BLOB index file " + stem + ".bif held " + std::to_string(2 + extra) +
                                  " rows for 2 records, left by a delete that did not finish; the " +
                                  std::to_string(-extra) + " records without a row were deleted"
                            : "BLOB index file " + stem + ".bif held 2 rows of records a write that did not finish "
                                                          "left out; they were left out");
        const std::vector<std::string> names = extra == -1   ? std::vector<std::string>{"a"}
                                               : extra == -2 ? std::vector<std::string>{}
                                                             : std::vector<std::string>{"a", "b"};
        EXPECT_EQ(Column(*t.table, "Name"), names);
        if (extra != -2) {
            t.Go("a");
            EXPECT_EQ(t.table->FieldByName("Notiz").AsString(), "eins");
        }
        // The writable open's close writes the shorter table.
        t.Reopen();
        EXPECT_TRUE(t.table->OpenNotes().empty());
        EXPECT_EQ(t.table->RecordCount(), extra < 0 ? 2 + extra : 2);
    }
}

}  // namespace
