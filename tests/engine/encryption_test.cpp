// Encrypted tables: the cipher against known answers computed without the
// engine or Crypto++ (make_known_answers.py) and against a computation of
// its own made here from Crypto++'s AES and RIPEMD-256 (ECB blocks chained
// by the format's rule), the stored form of records and BLOB values in the
// files, the password check at open, and changing the encryption of an open
// table, also when a write fails half-way.
#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <cryptopp/ripemd.h>

#include <cstring>
#include <filesystem>

#include "ForwardingFileSystem.h"
#include "RecordCipher.h"
#include "TestSupport.h"
#include "store/Codec.h"
#include "store/FileSystem.h"

namespace {

using namespace testing_support;
using store::TFieldType;
using Bytes = std::vector<uint8_t>;

// The chaining written out over single ECB blocks.
Bytes Reference(const std::string& password, Bytes data) {
    uint8_t key[32];
    CryptoPP::RIPEMD256().CalculateDigest(key, reinterpret_cast<const uint8_t*>(password.data()), password.size());
    CryptoPP::ECB_Mode<CryptoPP::AES>::Encryption ecb(key, sizeof key);
    auto encipherBlock = [&](const uint8_t* in, uint8_t* out) { ecb.ProcessData(out, in, 16); };
    uint8_t f[16], c[16], x[16];
    std::memset(f, 0xFF, 16);
    encipherBlock(f, f);
    size_t at = 0;
    for (; at + 16 <= data.size(); at += 16) {
        for (int i = 0; i < 16; ++i) x[i] = data[at + i] ^ f[i];
        encipherBlock(x, c);
        for (int i = 0; i < 16; ++i) {
            f[i] ^= c[i];
            data[at + i] = c[i];
        }
    }
    encipherBlock(f, c);
    for (size_t i = 0; at + i < data.size(); ++i) data[at + i] ^= c[i];
    return data;
}

std::string Hex(const uint8_t* p, size_t n) {
    std::string out;
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", p[i]);
        out += two;
    }
    return out;
}

Bytes Sample(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
    return b;
}

TEST(RecordCipher, TheReferenceRestsOnKnownVectors) {
    uint8_t digest[32];
    CryptoPP::RIPEMD256().CalculateDigest(digest, nullptr, 0);
    EXPECT_EQ(Hex(digest, 32), "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d");
    // FIPS-197, appendix C.3: AES-256.
    uint8_t key[32], block[16];
    for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 16; ++i) block[i] = static_cast<uint8_t>(i * 0x11);
    CryptoPP::ECB_Mode<CryptoPP::AES>::Encryption(key, 32).ProcessData(block, block, 16);
    EXPECT_EQ(Hex(block, 16), "8ea2b7ca516745bfeafc49904b496089");
}

Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Cipher texts of Sample(n) computed by make_known_answers.py (beside this
// file) with tools that share no code with the engine: the key is the
// RIPEMD-256 digest of the password from PHP's hash(), each AES-256 block
// from python3-cryptography, the chaining (F = E(16 x FF), C = E(P xor F),
// F = C xor F, a partial last block xored with E(F)) written out in Python.
TEST(RecordCipher, GivesTheKnownCipherTexts) {
    const struct {
        std::string password;
        size_t size;
        const char* cipher;
    } cases[] = {
        {"geheim", 1, "cb"},
        {"geheim", 15, "cbda268b30dfa5a17367c89fe938e8"},
        {"geheim", 16, "1c88892f2e1877e1e599764cb1c13943"},
        {"geheim", 17, "1c88892f2e1877e1e599764cb1c1394325"},
        {"geheim", 33, "1c88892f2e1877e1e599764cb1c139439f7ffd8625c7941c7be991d3829b6399d7"},
        {"", 48,
         "80d42b4b0cc871e67cbe9e6f6264b72cab21f2697d964276f5dfc3cdb15f132d85758fb81c9390b82f7fc1891537ddf7"},
        {std::string(255, 'x'), 33, "e071f96f09ac695d7cb9f49b270da758a14d3066f9a1771e604cbfd8dee91fa249"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, password of " + std::to_string(c.password.size()));
        const store::RecordCipher cipher(c.password);
        Bytes data = Sample(c.size);
        cipher.Encipher(data.data(), data.size());
        EXPECT_EQ(Hex(data.data(), data.size()), c.cipher);
        cipher.Decipher(data.data(), data.size());
        EXPECT_EQ(data, Sample(c.size));
        // The reference below rests on the same answers.
        EXPECT_EQ(Reference(c.password, Sample(c.size)), FromHex(c.cipher));
    }
}

TEST(RecordCipher, EqualsTheChainingOverAesBlocksAndComesBack) {
    const std::string longPassword(255, 'x');
    const struct {
        std::string password;
        size_t size;
    } cases[] = {{"geheim", 0}, {"geheim", 1}, {"geheim", 15}, {"geheim", 16}, {"geheim", 17},
                 {"", 48}, {longPassword, 33}, {"pw", 4436}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, password of " + std::to_string(c.password.size()));
        const store::RecordCipher cipher(c.password);
        Bytes data = Sample(c.size);
        cipher.Encipher(data.data(), data.size());
        EXPECT_EQ(data, Reference(c.password, Sample(c.size)));
        if (c.size > 0) {
            EXPECT_NE(data, Sample(c.size));
        }
        cipher.Decipher(data.data(), data.size());
        EXPECT_EQ(data, Sample(c.size));
    }
    // A fresh chain for every buffer: the same bytes twice give the same text.
    const store::RecordCipher cipher("geheim");
    Bytes a = Sample(40), b = Sample(40);
    cipher.Encipher(a.data(), a.size());
    cipher.Encipher(b.data(), b.size());
    EXPECT_EQ(a, b);
}

// A table whose field data is 4436 bytes (texts of 4414 and 20 characters):
// 277 whole blocks and 4 bytes.
struct WideTable {
    TempDir dir;
    std::shared_ptr<SteppingClock> clock = std::make_shared<SteppingClock>();
    std::unique_ptr<store::TStoreTable> table;
    std::string Path() const { return dir.Stem("w") + ".dat"; }
    void Create(bool encrypted, const std::string& password) {
        table = MakeTable(dir, "w");
        table->SetTickCounter(clock);
        table->FieldDefs.Add("Name", TFieldType::ftString, 4414);
        table->FieldDefs.Add("Ort", TFieldType::ftString, 20);
        table->SetEncrypted(encrypted);
        table->SetPassword(password);
        table->CreateTable();
        table->Open();
    }
    void Reopen(const std::string& password) {
        table = MakeTable(dir, "w");
        table->SetTickCounter(clock);
        table->SetPassword(password);
        table->Open();
    }
    void Add(const std::string& name, const std::string& ort) {
        table->Insert();
        table->FieldByName("Name").SetAsString(name);
        table->FieldByName("Ort").SetAsString(ort);
        table->Post();
    }
};

// The data file's record n against the plain image the open table holds.
void ExpectStoredForm(store::TStoreTable& t, const Bytes& file, int32_t n, const std::string* password) {
    SCOPED_TRACE("record " + std::to_string(n));
    const size_t length = static_cast<size_t>(t.RecordLength()), idOffset = static_cast<size_t>(t.IdOffset());
    const uint8_t* plain = t.RecordImage(n);
    const uint8_t* stored = file.data() + t.DataOffset() + length * static_cast<size_t>(n);
    const Bytes fieldData(plain, plain + idOffset);
    const Bytes expected = password ? Reference(*password, fieldData) : fieldData;
    EXPECT_EQ(Bytes(stored, stored + idOffset), expected);
    const size_t nullBytes = (t.FieldHeaders().size() + 7) / 8;
    // ID and null flags plain.
    EXPECT_EQ(Bytes(stored + idOffset, stored + idOffset + 4 + nullBytes), Bytes(plain + idOffset, plain + idOffset + 4 + nullBytes));
    if (!password) return;
    const std::string crc = store::CrcText(plain, idOffset);
    const uint8_t* area = stored + idOffset + 4 + nullBytes;
    EXPECT_EQ(area[0], crc.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(area + 1), crc.size()), crc);
}

TEST(EncryptedTable, RecordsAreStoredEncipheredWithIdNullFlagsAndCrcPlain) {
    WideTable w;
    w.Create(true, "pw");
    w.Add("Anna", "Bonn");
    w.Add("Anna", "Bonn");
    w.Add("Bert", "");
    w.table->Close();
    w.table->CloseTable();
    const Bytes file = ReadFile(w.Path());
    EXPECT_EQ(file[0x32], 1);
    w.Reopen("pw");
    ASSERT_EQ(w.table->IdOffset(), 4436);
    const std::string password = "pw";
    for (int32_t n = 0; n < 3; ++n) ExpectStoredForm(*w.table, file, n, &password);
    EXPECT_EQ(Column(*w.table, "Name"), (std::vector<std::string>{"Anna", "Anna", "Bert"}));
    // Equal records, equal cipher text.
    const size_t length = static_cast<size_t>(w.table->RecordLength());
    const auto at = [&](int n) { return file.begin() + static_cast<long>(w.table->DataOffset() + length * n); };
    EXPECT_TRUE(std::equal(at(0), at(0) + 4436, at(1)));
    EXPECT_FALSE(std::equal(at(0), at(0) + 4436, at(2)));
}

TEST(EncryptedTable, OnlyTheRightPasswordOpensItAfterTheTimeTheCheckTakes) {
    const struct {
        bool blobs;
        int blockSize;
        uint64_t minimum;
    } cases[] = {{false, 512, 256}, {false, 700, 256 + 700 % 256}, {true, 512, 256}, {true, 700, 256 + 700 % 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.blockSize) + (c.blobs ? " with BLOB fields" : ""));
        TempDir dir;
        auto clock = std::make_shared<SteppingClock>();
        auto open = [&](const std::string& password) {
            auto t = MakeTable(dir, "t");
            t->SetTickCounter(clock);
            t->SetPassword(password);
            t->SetBLOBBlockSize(c.blockSize);
            return t;
        };
        {
            auto t = open("Geheim 1");
            t->FieldDefs.Add("Name", TFieldType::ftString, 20);
            if (c.blobs) t->FieldDefs.Add("Notiz", TFieldType::ftMemo);
            t->SetEncrypted(true);
            t->CreateTable();
            t->Open();
            t->Insert();
            t->FieldByName("Name").SetAsString("Anna");
            t->Post();
        }
        const Bytes before = ReadFile(dir.Stem("t") + ".dat");
        for (const std::string wrong : {"", "geheim 1", "Geheim 1 "}) {
            auto t = open(wrong);
            // A table with BLOB fields has a block size of its own, which
            // counts; for the others the property does.
            t->SetBLOBBlockSize(c.blobs ? 512 : c.blockSize);
            const uint64_t start = clock->now;
            EXPECT_EQ(Message([&] { t->Open(); }), "Invalid password!");
            EXPECT_GE(clock->now - start, c.minimum);
            EXPECT_LT(clock->now - start, c.minimum + 16);
            EXPECT_FALSE(t->TableOpen());
        }
        EXPECT_EQ(ReadFile(dir.Stem("t") + ".dat"), before);
        auto t = open("Geheim 1");
        t->Open();
        EXPECT_EQ(Column(*t, "Name"), std::vector<std::string>{"Anna"});
    }
}

TEST(EncryptedTable, WithoutRecordsAnyPasswordOpensIt) {
    WideTable w;
    w.Create(true, "pw");
    w.table.reset();
    for (const std::string password : {"", "anders"}) {
        w.Reopen(password);
        EXPECT_TRUE(w.table->TableOpen());
        EXPECT_TRUE(w.table->Encrypted());
    }
}

TEST(EncryptedTable, ADamagedRecordIsAnInvalidPassword) {
    WideTable w;
    w.Create(true, "pw");
    w.Add("Anna", "Bonn");
    const int64_t at = w.table->DataOffset() + 10;
    w.table.reset();
    Bytes file = ReadFile(w.Path());
    file[static_cast<size_t>(at)] ^= 1;
    WriteFile(w.Path(), file);
    EXPECT_EQ(Message([&] { w.Reopen("pw"); }), "Invalid password!");
}

TEST(EncryptedTable, EncryptingAndDecryptingAnOpenTableRewritesEveryRecord) {
    WideTable w;
    w.Create(false, "");
    for (const char* name : {"Anna", "Bert", "Cora"}) w.Add(name, "Bonn");
    ASSERT_TRUE(w.table->Locate("Name", store::TVariant::String("Bert"), 0));
    std::vector<double> progress;
    w.table->OnProgress = [&](store::TStoreTable&, double percent, store::TstProgressProcess kind) {
        EXPECT_EQ(kind, store::TstProgressProcess::ppEncryption);
        progress.push_back(percent);
    };
    w.table->SetPassword("pw");
    w.table->SetEncrypted(true);
    EXPECT_EQ(progress, (std::vector<double>{0, 100.0 / 3, 200.0 / 3}));
    EXPECT_EQ(w.table->FieldByName("Name").AsString(), "Bert");
    EXPECT_TRUE(w.table->Encrypted());
    const std::string first = "pw";
    Bytes file = ReadFile(w.Path());
    EXPECT_EQ(file[0x32], 1);
    for (int32_t n = 0; n < 3; ++n) ExpectStoredForm(*w.table, file, n, &first);
    // Later changes are written enciphered too; the same value again is no change.
    w.Add("Dirk", "");
    w.table->SetEncrypted(true);
    w.table->FlushTable();
    file = ReadFile(w.Path());
    for (int32_t n = 0; n < 4; ++n) ExpectStoredForm(*w.table, file, n, &first);

    // A new password: decrypt with the old one, encrypt with the new one.
    w.table->SetEncrypted(false);
    file = ReadFile(w.Path());
    EXPECT_EQ(file[0x32], 0);
    for (int32_t n = 0; n < 4; ++n) ExpectStoredForm(*w.table, file, n, nullptr);
    w.table->SetPassword("neu");
    w.table->SetEncrypted(true);
    w.table.reset();
    EXPECT_EQ(Message([&] { w.Reopen("pw"); }), "Invalid password!");
    w.Reopen("neu");
    EXPECT_EQ(Column(*w.table, "Name"), (std::vector<std::string>{"Anna", "Bert", "Cora", "Dirk"}));
    const std::string second = "neu";
    file = ReadFile(w.Path());
    for (int32_t n = 0; n < 4; ++n) ExpectStoredForm(*w.table, file, n, &second);
}

TEST(EncryptedTable, TheGetterOfAClosedTableReadsTheDataFile) {
    WideTable w;
    auto t = MakeTable(w.dir, "w");
    EXPECT_FALSE(t->Encrypted());  // no data file: the property
    t->SetEncrypted(true);
    EXPECT_TRUE(t->Encrypted());
    w.Create(true, "pw");
    w.table.reset();
    auto other = MakeTable(w.dir, "w");
    EXPECT_TRUE(other->Encrypted());
    w.Create(false, "");
    w.table.reset();
    EXPECT_FALSE(t->Encrypted());
}

// BLOB values: their stored bytes enciphered after compression.
struct MemoTable {
    TempDir dir;
    std::shared_ptr<SteppingClock> clock = std::make_shared<SteppingClock>();
    std::unique_ptr<store::TStoreTable> table;
    void Open(const std::string& password) {
        table = MakeTable(dir, "m");
        table->SetTickCounter(clock);
        table->SetPassword(password);
        table->Open();
    }
    void Create(bool encrypted, const std::string& password, store::TCompressionLevel mode) {
        table = MakeTable(dir, "m");
        table->SetTickCounter(clock);
        table->FieldDefs.Add("Name", TFieldType::ftString, 20);
        table->FieldDefs.Add("Notiz", TFieldType::ftMemo);
        table->SetEncrypted(encrypted);
        table->SetPassword(password);
        table->SetBLOBCompression(mode);
        table->CreateTable();
        table->Open();
    }
    void Add(const std::string& name, const std::string& note) {
        table->Insert();
        table->FieldByName("Name").SetAsString(name);
        table->FieldByName("Notiz").SetAsString(note);
        table->Post();
    }
    std::string BlobFile() const {
        const Bytes b = ReadFile(dir.Stem("m") + ".bdf");
        return std::string(b.begin(), b.end());
    }
};

std::string Note(char c) { return std::string(1500, c) + " Hauptstraße 5, Bonn " + std::string(700, c); }

// A value short enough to hold its stored forms as known answers: under
// "pw", as it stands (mode none) and as liblzo2's LZO1X-1 stream (mode
// fastest), from make_known_answers.py (PHP's RIPEMD-256 for the key,
// python3-cryptography's AES-256, python3-lzo's LZO1X-1).
const std::string kShortNote = "Hauptstrasse 5, 53111 Bonn";
std::string KnownStoredShortNote(store::TCompressionLevel mode) {
    const Bytes b = FromHex(mode == store::TCompressionLevel::clNone
                                ? "60d73cb8b98595624b4ca963c62f0526f8258bccc26b71f50074"
                                : "d742a5a44fc38cb37d1c157e73432e4c59ac019abfe618ab0fa82bab0d61");
    return std::string(b.begin(), b.end());
}

TEST(EncryptedTable, BlobValuesAreEncipheredAndReadBack) {
    for (auto mode : {store::TCompressionLevel::clNone, store::TCompressionLevel::clFastest}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::string stored = KnownStoredShortNote(mode);
        const std::vector<std::string> notes = {Note('a'), Note('b'), kShortNote};
        for (bool encryptLater : {false, true}) {
            SCOPED_TRACE(encryptLater ? "encrypted while open" : "created encrypted");
            MemoTable m;
            m.Create(!encryptLater, "pw", mode);
            m.Add("Anna", Note('a'));
            m.Add("Bert", Note('b'));
            m.Add("Cora", kShortNote);
            if (encryptLater) m.table->SetEncrypted(true);
            m.table.reset();
            EXPECT_EQ(m.BlobFile().find("Hauptstra"), std::string::npos);
            // The stored bytes of the short value are the cipher's known answer.
            EXPECT_NE(m.BlobFile().find(stored), std::string::npos);
            m.Open("pw");
            EXPECT_EQ(Column(*m.table, "Notiz"), notes);
            m.table->SetEncrypted(false);
            EXPECT_EQ(Column(*m.table, "Notiz"), notes);
            m.table.reset();
            EXPECT_EQ(m.BlobFile().find(stored), std::string::npos);
            if (mode == store::TCompressionLevel::clNone) {
                EXPECT_NE(m.BlobFile().find("Hauptstraße"), std::string::npos);
                EXPECT_NE(m.BlobFile().find(kShortNote), std::string::npos);
            }
            m.Open("");
            EXPECT_EQ(Column(*m.table, "Notiz"), notes);
        }
    }
}

TEST(EncryptedTable, BlobValuesNeedAPassword) {
    MemoTable m;
    m.Create(true, "", store::TCompressionLevel::clNone);
    EXPECT_EQ(Message([&] { m.Add("Anna", "Text"); }), "Error in TStoreTable.stWriteBLOBValue - no password specified.");
}

// Fails the n-th write to a copy an encryption change writes (stem.dat.tmp,
// stem.bdf.tmp) or the rename of the data file's copy, which makes the
// change; counts them.
class FailingCopies : public testing_support::ForwardingFileSystem {
public:
    explicit FailingCopies(int failAt) : failAt_(failAt) {}
    int seen = 0;
    int Open(const std::string& path, int flags, mode_t mode) override {
        const int fd = system_->Open(path, flags, mode);
        if (fd >= 0) copy_[fd] = path.ends_with(".dat.tmp") || path.ends_with(".bdf.tmp");
        return fd;
    }
    ssize_t PWrite(int fd, const void* b, size_t n, int64_t at) override {
        if (copy_[fd] && !committed_ && Fails()) return -1;
        return system_->PWrite(fd, b, n, at);
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (!from.ends_with(".dat.tmp")) return system_->Rename(from, to);
        if (Fails()) return -1;
        committed_ = true;
        return system_->Rename(from, to);
    }

private:
    bool Fails() {
        if (seen++ != failAt_) return false;
        errno = ENOSPC;
        return true;
    }
    int failAt_;
    std::map<int, bool> copy_;
    bool committed_ = false;
};

// A change of encryption that fails at any of its writes leaves the table
// wholly as it was: in memory, on disk, and at the next open.
TEST(EncryptedTable, AFailedChangeLeavesTheTableWhollyInItsOldForm) {
    for (bool startEncrypted : {false, true}) {
        for (int failAt = 0;; ++failAt) {
            SCOPED_TRACE((startEncrypted ? "decrypting, failure " : "encrypting, failure ") + std::to_string(failAt));
            MemoTable m;
            m.Create(startEncrypted, "pw", store::TCompressionLevel::clFastest);
            for (int i = 0; i < 12; ++i) m.Add("N" + std::to_string(i), Note(static_cast<char>('a' + i % 26)));
            m.table->FlushTable();
            const Bytes data = ReadFile(m.dir.Stem("m") + ".dat");
            const std::string blobs = m.BlobFile();
            auto fs = std::make_shared<FailingCopies>(failAt);
            store::SetFileSystem(fs);
            const std::string error = Message([&] { m.table->SetEncrypted(!startEncrypted); });
            store::SetFileSystem(nullptr);
            if (error == "(no exception)") {
                EXPECT_GT(failAt, 2);  // the copies are written, and renamed
                EXPECT_EQ(m.table->Encrypted(), !startEncrypted);
                break;
            }
            EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
            EXPECT_EQ(m.table->Encrypted(), startEncrypted);
            EXPECT_EQ(ReadFile(m.dir.Stem("m") + ".dat"), data);
            EXPECT_EQ(m.BlobFile(), blobs);
            for (const auto& entry : std::filesystem::directory_iterator(m.dir.Path()))
                EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
            m.Add("Neu", Note('z'));
            m.table.reset();
            m.Open("pw");
            EXPECT_EQ(m.table->Encrypted(), startEncrypted);
            EXPECT_EQ(m.table->RecordCount(), 13);
            EXPECT_EQ(Column(*m.table, "Notiz")[11], Note(static_cast<char>('a' + 11)));
        }
    }
}

}  // namespace
