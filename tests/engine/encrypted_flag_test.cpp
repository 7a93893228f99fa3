// The encrypted flag (header byte 0x32) against the records' CRC areas.
// Measured: one flipped bit made a plain table "encrypted" (it opened under
// any password, its records deciphered into garbage, and an update wrote a
// corrupt record), and the flag cleared on an encrypted table showed cipher
// text as data. Both are refused as a damaged header, with the file left as
// it was; tables that were deciphered open as before.
#include <cstring>

#include "TestSupport.h"
#include "store/Codec.h"

namespace {

using namespace testing_support;
using Bytes = std::vector<uint8_t>;

struct Layout {
    int64_t dataOffset = 0;
    size_t recordLength = 0;
    size_t idOffset = 0;
    size_t crcAt = 0;  // in the image
    size_t Record(int n) const { return static_cast<size_t>(dataOffset) + recordLength * static_cast<size_t>(n); }
};

// The people table with three records, plain or encrypted under "pw".
Layout MakePeople(const TempDir& dir, bool encrypted) {
    auto t = MakeTable(dir, "p");
    t->SetTickCounter(std::make_shared<SteppingClock>());
    t->SetEncrypted(encrypted);
    t->SetPassword("pw");
    CreatePeopleTable(*t);
    t->Open();
    AddPerson(*t, "Anna", "Bonn", 1);
    AddPerson(*t, "Bert", "Celle", 2);
    AddPerson(*t, "Cora", "", 3);
    Layout l;
    l.dataOffset = t->DataOffset();
    l.recordLength = static_cast<size_t>(t->RecordLength());
    l.idOffset = static_cast<size_t>(t->IdOffset());
    l.crcAt = l.idOffset + 4 + (t->FieldHeaders().size() + 7) / 8;
    t->Close();
    t->CloseTable();
    return l;
}

std::string Refusal(const TempDir& dir) {
    return "Error in TStoreTable.OpenTable - damaged table header in file " + dir.Stem("p") + ".dat.";
}

// Every open refuses the table, read-only and writable, under the right
// password and another, and none changes a byte of it.
void ExpectRefused(const TempDir& dir) {
    const Bytes before = ReadFile(dir.Stem("p") + ".dat");
    for (bool readOnly : {true, false}) {
        for (const char* password : {"pw", "other", ""}) {
            SCOPED_TRACE(std::string(readOnly ? "read-only" : "writable") + ", password '" + password + "'");
            auto t = MakeTable(dir, "p");
            t->SetTickCounter(std::make_shared<SteppingClock>());
            t->SetReadOnly(readOnly);
            t->SetPassword(password);
            EXPECT_EQ(Message([&] { t->Open(); }), Refusal(dir));
            EXPECT_EQ(Message([&] { t->OpenTable(); }), Refusal(dir));
        }
    }
    EXPECT_EQ(ReadFile(dir.Stem("p") + ".dat"), before);
}

TEST(EncryptedFlag, SetOnAPlainTableIsADamagedHeader) {
    TempDir dir;
    MakePeople(dir, false);
    Bytes file = ReadFile(dir.Stem("p") + ".dat");
    file[0x32] = 1;
    WriteFile(dir.Stem("p") + ".dat", file);
    ExpectRefused(dir);
}

TEST(EncryptedFlag, ClearedOnAnEncryptedTableIsADamagedHeader) {
    TempDir dir;
    MakePeople(dir, true);
    Bytes file = ReadFile(dir.Stem("p") + ".dat");
    ASSERT_EQ(file[0x32], 1);
    file[0x32] = 0;
    WriteFile(dir.Stem("p") + ".dat", file);
    ExpectRefused(dir);
}

// One record of an encrypted table without its CRC text cannot be what was
// written (the text is what proves the password; an empty one matches any).
TEST(EncryptedFlag, AnEncryptedRecordWithoutItsCrcTextIsADamagedHeader) {
    TempDir dir;
    const Layout l = MakePeople(dir, true);
    Bytes file = ReadFile(dir.Stem("p") + ".dat");
    std::memset(file.data() + l.Record(1) + l.crcAt, 0, 13);
    WriteFile(dir.Stem("p") + ".dat", file);
    ExpectRefused(dir);
}

// A table this engine deciphered has zero CRC areas; one deciphered by an
// engine that kept the texts (and changed since, which leaves a text that
// no longer matches) opens too, and a record written again loses its text.
// Only a table whose every record holds a text and none matches is refused:
// that is an enciphered table whose flag was cleared.
TEST(EncryptedFlag, DecipheredTablesOpen) {
    TempDir dir;
    const Layout l = MakePeople(dir, true);
    {
        auto t = MakeTable(dir, "p");
        t->SetTickCounter(std::make_shared<SteppingClock>());
        t->SetPassword("pw");
        t->OpenTable();
        t->SetEncrypted(false);
        t->CloseTable();
    }
    Bytes file = ReadFile(dir.Stem("p") + ".dat");
    EXPECT_EQ(file[0x32], 0);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(Bytes(13, 0), Bytes(file.begin() + static_cast<long>(l.Record(n) + l.crcAt),
                                                              file.begin() + static_cast<long>(l.Record(n) + l.crcAt + 13)));

    // As another engine leaves it: record 0's text matches its data, the
    // texts of records 1 and 2 are left from before an edit.
    auto putText = [&](int n, const std::string& text) {
        uint8_t* area = file.data() + l.Record(n) + l.crcAt;
        std::memset(area, 0, 13);
        area[0] = static_cast<uint8_t>(text.size());
        std::memcpy(area + 1, text.data(), text.size());
    };
    putText(0, store::CrcText(file.data() + l.Record(0), l.idOffset));
    putText(1, store::CrcText(file.data() + l.Record(0), l.idOffset));
    putText(2, store::CrcText(file.data() + l.Record(0), l.idOffset));
    WriteFile(dir.Stem("p") + ".dat", file);
    {
        auto t = MakeTable(dir, "p");
        t->Open();
        EXPECT_EQ(Column(*t, "Name"), (std::vector<std::string>{"Anna", "Bert", "Cora"}));
        ASSERT_TRUE(t->Locate("Name", store::TVariant::String("Bert"), 0));
        t->Edit();
        t->FieldByName("Ort").SetAsString("Ulm");
        t->Post();
        t->Close();
        t->CloseTable();
    }
    const Bytes written = ReadFile(dir.Stem("p") + ".dat");
    EXPECT_EQ(Bytes(13, 0), Bytes(written.begin() + static_cast<long>(l.Record(1) + l.crcAt),
                                  written.begin() + static_cast<long>(l.Record(1) + l.crcAt + 13)));

    putText(0, store::CrcText(file.data() + l.Record(1), l.idOffset));
    putText(2, store::CrcText(file.data() + l.Record(1), l.idOffset));
    WriteFile(dir.Stem("p") + ".dat", file);
    ExpectRefused(dir);
}

}  // namespace
