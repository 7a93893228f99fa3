// The plain parts behind the settings, password and age features: the
// password cipher, the password file, the age computation and its date
// conversion, the backup copy, the version text and the language loading.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "Encryp.h"
#include "core/Age.h"
#include "core/CopyFiles.h"
#include "core/LanguageFile.h"
#include "core/PasswordFile.h"
#include "core/Settings.h"
#include "core/Version.h"

namespace fs = std::filesystem;

namespace {

// Scratch folder for one test, named from the process id and a random number so parallel runs do
// not share it. The destructor removes it with all its contents, so nothing a test writes outlives
// the test.
struct Folder {
    fs::path path;
    Folder() {
        path = fs::temp_directory_path() /
               ("marbelt-prot-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    // Builds the full path of a name inside the folder without creating anything, so it also
    // serves for paths that must not exist yet.
    std::string File(const std::string& name) const { return (path / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        // Missing parent folders are created first, so names such as "prog/a.dat" work; binary
        // mode keeps "\r\n" byte for byte.
        fs::create_directories((path / name).parent_path());
        std::ofstream(File(name), std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        // Binary read of the whole file; if the file is missing the stream fails and the result is
        // an empty string.
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Reads the pair-th two-digit hex group of a cipher text. Pair 0 is the start value and pair i+1
// is the byte for plain character i, so Hex("10060D1E", 1) gives 0x06.
int Hex(const std::string& s, size_t pair) { return std::stoi(s.substr(2 * pair, 2), nullptr, 16); }

// Nine bytes long, which the cyclic-key test relies on when it wraps the key index with i % 9.
const std::string kKey = "wendalusk";

}  // namespace

// ---------------------------------------------------------------- cipher

TEST(Encryption, KnownCipherTextsWithModulus255) {
    // Each case gives the plain text, the start value that becomes the first hex pair, and the
    // expected upper-case hex text. As traced in the comments, each output byte is ((plain byte +
    // previous output byte) mod 255) XOR key byte, where the previous byte starts as the start
    // value.
    const struct {
        std::string plain;
        int start;
        std::string cipher;
    } cases[] = {
        {"abc", 0x10, "10060D1E"},   // 0x61+0x10=0x71^'w'=06, 0x62+06=68^'e'=0D, 0x63+0D=70^'n'=1E
        {"d", 200, "C85A"},          // (100+200) mod 255 = 45 (mod 256 would give 44) ^ 'w'
        {"\xFF", 0x40, "4037"},      // byte 255: t = p, so x = p ^ k(1)
        {"", 0x33, "33"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TEncryption::Encipher(c.plain, kKey, c.start), c.cipher) << c.plain;
        // A two-digit text such as "33" is refused by Decipher (see "10" among the damaged lines),
        // so the empty case checks only enciphering.
        if (!c.plain.empty()) {
            EXPECT_EQ(TEncryption::Decipher(c.cipher, kKey), c.plain);
        }
    }
}

TEST(Encryption, TheKeyIsUsedCyclically) {
    // Twelve characters against a nine-byte key means characters 9, 10 and 11 reuse key bytes 0, 1
    // and 2.
    const std::string plain = "Zwoelf Zeich";  // 12 characters, key of 9
    const std::string cipher = TEncryption::Encipher(plain, kKey, 0x5C);
    // Two hex digits for the start value plus two per character: 2 + 2 * 12 = 26.
    ASSERT_EQ(cipher.size(), 2u + 2 * plain.size());
    int p = Hex(cipher, 0);
    for (size_t i = 0; i < plain.size(); ++i) {
        const int x = Hex(cipher, i + 1);
        const int k = static_cast<unsigned char>(kKey[i % 9]);  // bytes 1..9, then 1..3 again
        // Removing the key byte with XOR must give plain plus previous byte mod 255. The output
        // byte then becomes the next previous value, which chains every byte to the one before it.
        EXPECT_EQ(x ^ k, (static_cast<unsigned char>(plain[i]) + p) % 255) << i;
        p = x;
    }
    EXPECT_EQ(TEncryption::Decipher(cipher, kKey), plain);
}

TEST(Encryption, EmptyKeyMeansTheBuiltInKey) {
    // Both an empty key and the named key must produce the same output, and the output must differ
    // from the test key's, so an empty key really selects a fixed built-in key.
    EXPECT_EQ(TEncryption::Encipher("Geheim", "", 7), TEncryption::Encipher("Geheim", "RX Tendubo", 7));
    EXPECT_NE(TEncryption::Encipher("Geheim", "", 7), TEncryption::Encipher("Geheim", kKey, 7));
    TEncryption cipher;
    // StartValue is a replaceable function. Fixing it at 7 makes the object's output comparable
    // with the static Encipher; no SetKey is called, so the object also uses the built-in key.
    cipher.StartValue = [] { return 7; };
    cipher.SetInput("Geheim");
    cipher.Execute();
    EXPECT_EQ(cipher.Output(), TEncryption::Encipher("Geheim", "RX Tendubo", 7));
    // Feeding the cipher text back with the decryption action reverses it, which shows the object
    // keeps the same default key across both calls.
    cipher.SetInput(cipher.Output());
    cipher.SetAction(TActionType::atDecryption);
    cipher.Execute();
    EXPECT_EQ(cipher.Output(), "Geheim");
}

TEST(Encryption, EveryByteFrom1To255ComesBack) {
    // Every byte after every value but 255 (the one lost case, below).
    for (int b = 1; b <= 255; ++b)
        for (int start = 0; start < 255; ++start) {
            const std::string one(1, static_cast<char>(b));
            ASSERT_EQ(TEncryption::Decipher(TEncryption::Encipher(one, kKey, start), kKey), one) << b << " " << start;
        }
    std::string all;
    // The bytes run from 255 down to 1, so 255 stands only first, right after the start value.
    // Every later byte is below 255 and comes back even after a previous output of 255, since (b +
    // 255) mod 255 = b.
    for (int b = 255; b >= 1; --b) all += static_cast<char>(b);
    TEncryption cipher;
    const std::string stored = EncipherPassword(cipher, all, kKey);
    // 255 characters give 2 + 510 hex digits.
    EXPECT_EQ(stored.size(), 2u + 2 * 255);
    EXPECT_EQ(TEncryption::Decipher(stored, kKey), all);
}

TEST(Encryption, TwoEncipherementsDifferAndBothDecipher) {
    TEncryption cipher;
    int next = 5;
    // The lambda captures next by reference, so changing next before the second Execute changes
    // the start value without rebuilding the object.
    cipher.StartValue = [&] { return next; };
    cipher.SetKey(kKey);
    cipher.SetInput("abc");
    cipher.Execute();
    const std::string first = cipher.Output();
    next = 9;
    cipher.SetOutput("");
    // The input is still "abc" from the first run; only the start value differs. The two texts
    // therefore have equal length but different bytes, and each deciphers on its own because it
    // carries its start value as its first pair.
    cipher.Execute();
    const std::string second = cipher.Output();
    EXPECT_EQ(first.size(), 8u);
    EXPECT_EQ(second.size(), 8u);
    EXPECT_NE(first, second);
    EXPECT_EQ(TEncryption::Decipher(first, kKey), "abc");
    EXPECT_EQ(TEncryption::Decipher(second, kKey), "abc");
    // The clock-seeded generator gives more than one start value.
    TEncryption clock;
    // Forty draws from a default object must all lie in 0..255 and must not all be equal.
    std::set<int> starts;
    for (int i = 0; i < 40; ++i) {
        const int s = clock.StartValue();
        EXPECT_GE(s, 0);
        EXPECT_LE(s, 255);
        starts.insert(s);
    }
    EXPECT_GT(starts.size(), 1u);
}

TEST(Encryption, EmptyInputGivesEmptyOutput) {
    TEncryption cipher;
    // A stale output is replaced by an empty one when there is no input, in either direction.
    cipher.SetOutput("alt");
    cipher.Execute();
    EXPECT_EQ(cipher.Output(), "");
    cipher.SetAction(TActionType::atDecryption);
    cipher.SetOutput("alt");
    cipher.Execute();
    EXPECT_EQ(cipher.Output(), "");
}

TEST(Encryption, DecipheringAcceptsLowerCaseAndRefusesDamagedLines) {
    // Lower-case hex digits are accepted. The damaged lines are refused with EConvertError: odd
    // lengths, a bare two-digit start value, non-hex characters and a space.
    EXPECT_EQ(TEncryption::Decipher("10060d1e", kKey), "abc");
    for (const char* bad : {"1", "10", "100", "10060", "1006XX", "10 60D", "G0060D1E", "1006-D1E"})
        EXPECT_THROW(TEncryption::Decipher(bad, kKey), EConvertError) << bad;
}

TEST(Encryption, AByte255AfterTheValue255IsLostByThePlainScheme) {
    // Start value 255, byte 255: t = 510 mod 255 = 0, which deciphers to 0.
    const std::string lost = TEncryption::Encipher("\xFF", kKey, 255);
    EXPECT_EQ(TEncryption::Decipher(lost, kKey), std::string(1, '\0'));
    // Setting a password therefore draws another start value.
    TEncryption cipher;
    // Counts calls, proving that EncipherPassword asked the generator before giving up on 255.
    int draws = 0;
    cipher.StartValue = [&] {
        ++draws;
        return 255;
    };
    // Even though StartValue keeps returning 255, the stored text does not begin with "FF" and
    // deciphers back to byte 255.
    const std::string stored = EncipherPassword(cipher, "\xFF", kKey);
    EXPECT_EQ(TEncryption::Decipher(stored, kKey), "\xFF");
    EXPECT_NE(stored.substr(0, 2), "FF");
    EXPECT_GT(draws, 0);
    // A start value that works is kept.
    cipher.StartValue = [] { return 0x10; };
    // With start 0x10 the result equals the first known case, so a usable drawn value is taken
    // unchanged. An empty password is stored as an empty string, not as a bare start value.
    EXPECT_EQ(EncipherPassword(cipher, "abc", kKey), "10060D1E");
    EXPECT_EQ(EncipherPassword(cipher, "", kKey), "");
}

TEST(PasswordFile, OneCrLfLineOfWhichOnlyTheFirstIsRead) {
    // Reading a missing file throws. Writing adds CRLF, and reading returns only the first line
    // without its line end. An empty password writes just CRLF and reads back empty. A folder that
    // does not exist is not created; writing into it throws.
    Folder f;
    const std::string path = f.File("marbelt.kpp");
    EXPECT_FALSE(address::PasswordFileExists(path));
    EXPECT_THROW(address::ReadPasswordLine(path), address::PasswordFileError);
    address::WritePasswordLine("10060D1E", path);
    EXPECT_EQ(f.Read("marbelt.kpp"), "10060D1E\r\n");
    EXPECT_EQ(address::ReadPasswordLine(path), "10060D1E");
    f.Write("marbelt.kpp", "AB12\r\nCDEF\r\n");
    EXPECT_EQ(address::ReadPasswordLine(path), "AB12");
    address::WritePasswordLine("", path);
    EXPECT_EQ(f.Read("marbelt.kpp"), "\r\n");
    EXPECT_EQ(address::ReadPasswordLine(path), "");
    EXPECT_THROW(address::WritePasswordLine("x", f.File("missing/marbelt.kpp")), address::PasswordFileError);
}

// ---------------------------------------------------------------- age

TEST(Age, YearsAndMonthsAfterTheRules) {
    // The words come in the order label, year word, joiner, month word, under-a-month text and
    // future text, as the expected strings show. Trace for 15.03.1980 to 09.12.2026: 46 whole
    // years reach 15.03.2026 and 8 months reach 15.11.2026; the 9th falls before the 15th, so no
    // ninth month. In the same way, 29.02.2000 to 28.02.2026 gives 25 years and 11 months. A zero
    // part is left out, and a birth after today gives the future text.
    const address::AgeWords words{"Alter", "Jahre", "und", "Monate", "unter einem Monat", "in der Zukunft"};
    const struct {
        address::Date birth, today;
        std::string text;
    } cases[] = {
        {{1980, 3, 15}, {2026, 12, 9}, "Alter : 46 Jahre und 8 Monate"},
        {{2025, 12, 9}, {2026, 12, 9}, "Alter : 1 Jahre"},
        {{2026, 11, 20}, {2026, 12, 9}, "Alter : unter einem Monat"},
        {{2026, 1, 31}, {2026, 2, 28}, "Alter : unter einem Monat"},  // 28th before 31st: M = 0
        {{2000, 2, 29}, {2026, 2, 28}, "Alter : 25 Jahre und 11 Monate"},
        {{1990, 12, 9}, {2026, 12, 9}, "Alter : 36 Jahre"},
        {{2026, 3, 9}, {2026, 12, 9}, "Alter : 9 Monate"},
        {{2026, 3, 10}, {2026, 12, 9}, "Alter : 8 Monate"},
        {{2026, 12, 9}, {2026, 12, 9}, "Alter : unter einem Monat"},
        {{2026, 12, 10}, {2026, 12, 9}, "Alter : in der Zukunft"},
        {{2030, 1, 1}, {2026, 12, 9}, "Alter : in der Zukunft"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(address::AgeText(c.birth, c.today, words), c.text)
            << c.birth.day << "." << c.birth.month << "." << c.birth.year;
    // AgeBetween returns the raw numbers behind the text of the first case.
    const address::Age a = address::AgeBetween({1980, 3, 15}, {2026, 12, 9});
    EXPECT_EQ(a.years, 46);
    EXPECT_EQ(a.months, 8);
}

TEST(Age, MissingLanguageTextsReadZero) {
    // "0" is what a missing language text reads as. The numbers and " : " still appear, giving "0
    // : 46 0 0 8 0"; under one month only the label and that word remain.
    const address::AgeWords zero{"0", "0", "0", "0", "0", "0"};
    EXPECT_EQ(address::AgeText({1980, 3, 15}, {2026, 12, 9}, zero), "0 : 46 0 0 8 0");
    EXPECT_EQ(address::AgeText({2026, 12, 1}, {2026, 12, 9}, zero), "0 : 0");
}

TEST(Age, DatesFollowTheShortDateFormat) {
    // The order of the parts and the separator come from the DateFormat. Spaces around the text
    // are trimmed, and one-digit days and months are allowed. A two-digit year becomes 20yy unless
    // that date lies after today, and then 19yy: "09.12.26" equals today and stays 2026, while
    // "10.12.26" is one day later and becomes 1926.
    const address::Date today{2026, 12, 9};
    const address::DateFormat german{address::DateFormat::DMY, '.'};
    const address::DateFormat us{address::DateFormat::MDY, '/'};
    const address::DateFormat iso{address::DateFormat::YMD, '-'};
    const struct {
        std::string text;
        address::DateFormat format;
        address::Date date;
    } good[] = {
        {"15.03.1980", german, {1980, 3, 15}}, {"5.3.1980", german, {1980, 3, 5}},
        {" 15.03.1980 ", german, {1980, 3, 15}}, {"15.03.80", german, {1980, 3, 15}},
        {"01.01.26", german, {2026, 1, 1}},     {"31.12.26", german, {1926, 12, 31}},  // not after today
        {"09.12.26", german, {2026, 12, 9}},   {"10.12.26", german, {1926, 12, 10}},
        {"29.02.2000", german, {2000, 2, 29}},  {"3/15/1980", us, {1980, 3, 15}},
        {"1980-03-15", iso, {1980, 3, 15}},
    };
    for (const auto& g : good) EXPECT_EQ(address::ParseDate(g.text, g.format, today), g.date) << g.text;
    // Refused: empty input, too few or too many parts, the wrong separator, days the month lacks
    // (1900 is no leap year), day 0, month 13, three- or five-digit years, non-digits, an empty
    // part and a three-digit day. Each refusal quotes the input in the German message.
    for (const char* bad : {"", "15.03", "15.03.1980.1", "15/03/1980", "31.02.1980", "29.02.1900", "00.01.1980",
                            "15.13.1980", "15.03.198", "15.03.19800", "x5.03.1980", "15..1980", "150.3.1980"}) {
        try {
            address::ParseDate(bad, german, today);
            ADD_FAILURE() << bad;
        } catch (const address::EDateError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' ist kein gültiges Datum");
        }
    }
    // In month-first order "15" is read as the month, so the text fails.
    EXPECT_THROW(address::ParseDate("15.03.1980", us, today), address::EDateError);
}

// ---------------------------------------------------------------- backup copy

TEST(CopyFilesToDir, CopiesMatchingFilesIntoANewFolder) {
    // The pattern matches file names with the extension in any case (Kunden.DAT) and takes only
    // regular files. The folder sub.dat and its content are never copied, and Bilder.bdf does not
    // match. The target "backup/neu" is created with its missing parent.
    Folder f;
    f.Write("prog/Default.dat", "d1");
    f.Write("prog/Kunden.DAT", "k1");
    f.Write("prog/Default.idx", "i1");
    f.Write("prog/Bilder.bdf", "b");
    f.Write("prog/sub.dat/inner.dat", "not a file of the folder");
    int asked = 0;
    auto ask = [&](const std::string&) {
        ++asked;
        return address::OverwriteAnswer::Yes;
    };
    const std::string target = f.File("backup/neu");
    EXPECT_EQ(address::CopyFilesToDir({f.File("prog/*.dat")}, target, ask), 0);
    // A second call into the now existing folder adds the .idx file. Nothing is replaced, so the
    // question callback is never called.
    EXPECT_EQ(address::CopyFilesToDir({f.File("prog/*.idx")}, target, ask), 0);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(target)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Default.dat", "Kunden.DAT", "Default.idx"}));
    EXPECT_EQ(f.Read("backup/neu/Kunden.DAT"), "k1");
    EXPECT_EQ(asked, 0);
    // A pattern that matches nothing yields a non-zero result.
    EXPECT_NE(address::CopyFilesToDir({f.File("prog/*.xyz")}, target, ask), 0);
}

TEST(CopyFilesToDir, AsksBeforeReplacing) {
    // Per answer: Yes is asked for both existing files, while YesToAll is asked once and replaces
    // the rest silently. No keeps each old file, still copies the new c.dat and returns non-zero.
    // Cancel stops at the first question, so c.dat is not copied either. The first question is
    // always about a.dat.
    const struct {
        address::OverwriteAnswer answer;
        bool ok;
        std::string aDat, bDat;
        int questions;
    } cases[] = {
        {address::OverwriteAnswer::Yes, true, "new a", "new b", 2},
        {address::OverwriteAnswer::YesToAll, true, "new a", "new b", 1},
        {address::OverwriteAnswer::No, false, "old a", "old b", 2},
        {address::OverwriteAnswer::Cancel, false, "old a", "old b", 1},
    };
    for (const auto& c : cases) {
        Folder f;
        f.Write("prog/a.dat", "new a");
        f.Write("prog/b.dat", "new b");
        f.Write("prog/c.dat", "new c");
        f.Write("target/a.dat", "old a");
        f.Write("target/b.dat", "old b");
        std::vector<std::string> asked;
        const int result = address::CopyFilesToDir({f.File("prog/*.dat")}, f.File("target"), [&](const std::string& name) {
            asked.push_back(name);
            return c.answer;
        });
        EXPECT_EQ(result == 0, c.ok) << static_cast<int>(c.answer);
        EXPECT_EQ(f.Read("target/a.dat"), c.aDat);
        EXPECT_EQ(f.Read("target/b.dat"), c.bDat);
        EXPECT_EQ(static_cast<int>(asked.size()), c.questions);
        EXPECT_EQ(asked.front(), "a.dat");
        // c.dat is new in the target; after a cancel the copy stops.
        EXPECT_EQ(fs::exists(f.File("target/c.dat")), c.answer != address::OverwriteAnswer::Cancel);
    }
}

TEST(CopyFilesToDir, ACopyOntoItselfFails) {
    Folder f;
    f.Write("a.dat", "a");
    // The source and target are the same folder. Even with YesToAll the result is non-zero and the
    // file's content is kept.
    EXPECT_NE(address::CopyFilesToDir({f.File("*.dat")}, f.path.string(), [](const std::string&) {
                  return address::OverwriteAnswer::YesToAll;
              }),
              0);
    EXPECT_EQ(f.Read("a.dat"), "a");
}

// ---------------------------------------------------------------- version

TEST(Version, MajorAndMinorOfTheFileVersion) {
    // The version is read from the running program file. VersionText shows only major.minor,
    // printed as whole numbers ("3.10", not "3.1"), and gives an empty text when no version is
    // available.
    const auto version = address::ProgramFileVersion();
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->major, 3);
    EXPECT_EQ(version->minor, 0);
    EXPECT_EQ(version->release, 0);
    EXPECT_EQ(version->build, 198);
    EXPECT_EQ(address::VersionText(version), "Version: 3.0");
    EXPECT_EQ(address::VersionText(address::FileVersion{3, 10, 2, 5}), "Version: 3.10");
    EXPECT_EQ(address::VersionText(std::nullopt), "");
}

// ---------------------------------------------------------------- language

TEST(LanguageFile, ALoadingReadsTheFileNamedAtItsStart) {
    Folder f;
    // Load reads the file named by "Sprache" at that moment, and the returned loading keeps those
    // texts after the setting changes. language.Text, by contrast, reads the file named now. Keys
    // ignore case, a key that is only a prefix of another reads "0", and TextOr gives the caller's
    // own fallback. The observer sees every asked key in order, from both the loading and the
    // language object.
    address::Settings settings(f.path.string());
    address::LanguageFile language(settings);
    std::vector<std::string> seen;
    language.observer = [&](const std::string& key) { seen.push_back(key); };
    f.Write("Deutsch.lng", "[Pellar_Beschriftung]\r\nbut_ok=&OK\r\ntab_gesch\xE4=Gesch\xE4" "ftlich\r\n");
    f.Write("English.lng", "[Pellar_Beschriftung]\r\nbut_ok=&Okay\r\n");
    settings.Write("Sprache", "Deutsch.lng");
    const auto loading = language.Load();
    settings.Write("Sprache", "English.lng");
    EXPECT_EQ(loading.Text("but_ok"), "&OK");
    EXPECT_EQ(loading.Text("TAB_GESCH\xC4"), "Gesch\xE4" "ftlich");  // keys ignore case, umlauts too
    EXPECT_EQ(loading.Text("tab_gesch"), "0");
    EXPECT_EQ(loading.TextOr("err_name_vorh", "eigener Text"), "eigener Text");
    EXPECT_EQ(language.Text("but_ok"), "&Okay");
    EXPECT_EQ(seen, (std::vector<std::string>{"but_ok", "TAB_GESCH\xC4", "tab_gesch", "err_name_vorh", "but_ok"}));
}
