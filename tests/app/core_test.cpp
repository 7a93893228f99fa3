// The address book's plain parts: the settings file, the activity log and
// the group list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "FileNameText.h"
#include "ActivityLog.h"
#include "GroupFiles.h"
#include "LanguageFile.h"
#include "ProfileFile.h"
#include "Settings.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path path;
    Folder() {
        path = fs::temp_directory_path() / ("marbelt-core-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name), std::ios::binary) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST(Settings, MissingFileSectionOrKeyReadsZeroAndValuesAreExact) {
    Folder f;
    address::Settings settings(f.path.string());
    EXPECT_EQ(settings.Read("Style"), "0");
    f.Write("Dovrin.ini", "[Other]\r\nStyle=Flach\r\n");
    EXPECT_EQ(settings.Read("Style"), "0");
    f.Write("Dovrin.ini", "[dovrin]\r\nstyle = flach \r\nDatum=Aus\r\n");
    EXPECT_EQ(settings.Read("Style"), "flach");  // names ignore case, values do not
    EXPECT_EQ(settings.Read("Datum"), "Aus");
}

TEST(Settings, WritesReplaceOrAddKeysAndCreateTheFile) {
    Folder f;
    address::Settings settings(f.path.string() + "/");
    settings.Write("Datum", "An");
    EXPECT_EQ(f.Read("Dovrin.ini"), "[Dovrin]\r\nDatum=An\r\n");
    settings.Write("Log", "An");
    settings.Write("datum", "Aus");
    EXPECT_EQ(f.Read("Dovrin.ini"), "[Dovrin]\r\ndatum=Aus\r\nLog=An\r\n");
    address::ProfileFile other(f.File("Dovrin.ini"));
    other.Write("Extra", "k", "v");
    EXPECT_EQ(settings.Read("Log"), "An");
    EXPECT_EQ(other.Read("extra", "K", "0"), "v");
}

TEST(Settings, LongValuesAreCutTo2047Characters) {
    Folder f;
    f.Write("Dovrin.ini", "[Dovrin]\r\nSprache=" + std::string(3000, 'x') + "\r\n");
    EXPECT_EQ(address::Settings(f.path.string()).Read("Sprache").size(), 2047u);
}

TEST(LanguageFile, TextsComeFromTheFileTheSettingNames) {
    Folder f;
    address::Settings settings(f.path.string());
    address::LanguageFile language(settings);
    EXPECT_EQ(language.Text("err_norename"), "0");
    settings.Write("Sprache", "Deutsch.lng");
    f.Write("Deutsch.lng", "[Pellar_Beschriftung]\r\nerr_norename=Nicht umbenennbar\r\n");
    EXPECT_EQ(language.Text("err_norename"), "Nicht umbenennbar");
    EXPECT_EQ(language.Text("missing"), "0");
}

TEST(ActivityLog, WritesOnlyWithLogExactlyAn) {
    Folder f;
    address::Settings settings(f.path.string());
    address::ActivityLog log(settings, f.File("marbelt.log"), [](std::string& d, std::string& t) {
        d = "09.12.2026";
        t = "17:30:05";
    });
    log.Write("nothing");
    EXPECT_FALSE(fs::exists(f.File("marbelt.log")));
    settings.Write("Log", "an");
    log.Write("nothing");
    EXPECT_FALSE(fs::exists(f.File("marbelt.log")));
    settings.Write("Log", "An");
    log.Write("Programm minimiert");
    log.Write("Gruppe \"M\xFCller\" ge\xF6" "ffnet");
    EXPECT_EQ(f.Read("marbelt.log"),
              "09.12.2026 - 17:30:05 - Programm minimiert\r\n09.12.2026 - 17:30:05 - Gruppe \"M\xFCller\" ge\xF6" "ffnet\r\n");
}

TEST(ActivityLog, AFailingWriteRaises) {
    Folder f;
    address::Settings settings(f.path.string());
    settings.Write("Log", "An");
    fs::create_directories(f.path / "marbelt.log");  // cannot be opened as a file
    address::ActivityLog log(settings, f.File("marbelt.log"), [](std::string& d, std::string& t) { d = t = "x"; });
    EXPECT_THROW(log.Write("entry"), address::LogWriteError);
}

TEST(GroupFiles, ListFollowsTheNamingRules) {
    Folder f;
    for (const char* name : {"Default.dat", "unins003.dat", "Unins003.dat", "a.b.dat", ".hidden.dat", "Kunden.DAT",
                             "notes.txt", "Default.idx", "unins008.dat"})
        f.Write(name, "");
    auto names = address::ListGroups(f.path.string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Default", "Kunden", "Unins003", "a.b"}));
}

// A name the list would leave out is refused like one that is no file
// name, each with its message and its key in both language files.
TEST(GroupFiles, UnsafeNames) {
    const struct {
        std::string name;
        const char* key;
    } bad[] = {{"a/b", "err_name_slash"},       {std::string("a\0b", 3), "err_name_slash"},
               {".", "err_name_ungue"},         {"..", "err_name_ungue"},
               {".versteckt", "err_name_punkt"}, {"unins000", "err_name_deinst"},
               {"unins008", "err_name_deinst"}};
    for (const auto& c : bad) {
        EXPECT_EQ(address::UnsafeGroupNameKey(c.name), c.key) << c.name;
        EXPECT_FALSE(address::UnsafeGroupNameReason(c.name).empty()) << c.name;
    }
    EXPECT_EQ(address::UnsafeGroupNameReason("unins003"),
              "Die Namen unins000 bis unins008 sind dem Deinstallationsprogramm vorbehalten.");
    for (const char* good : {"Kunden", "Freunde 2026", "M\xFCller", "Gr\xC3\xBC\xC3\x9F" "e", "a.b", "Unins000",
                             "unins009", "unins000.alt"}) {
        EXPECT_TRUE(address::UnsafeGroupNameReason(good).empty()) << good;
        EXPECT_EQ(address::UnsafeGroupNameKey(good), "") << good;
    }
    for (const char* file : {"Deutsch.lng", "English.lng"}) {
        std::ifstream in(std::string(MARBELT_LANG_DIR) + "/" + file, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        for (const char* key : {"err_name_slash", "err_name_ungue", "err_name_punkt", "err_name_deinst"})
            EXPECT_NE(text.find(std::string("\r\n") + key + "="), std::string::npos) << file << " " << key;
    }
}

// Names are shown as UTF-8 texts, with the bytes of a name that is none
// escaped, and the shown text gives the file's bytes back.
TEST(GroupFiles, ShownNamesGiveTheFilesBytesBack) {
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"Kunden", "Kunden"},
        {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e"},             // UTF-8 as it is
        {"Gr\xFC\xDF" "e", "Gr\\xFC\\xDF" "e"},                             // Windows-1252 bytes
        {"a\\xFCb", "a\\x5CxFCb"},                                         // a backslash that reads as an escape
        {"C:\\Daten", "C:\\Daten"},                                        // one that does not
        {"Zeile\n2", "Zeile\\x0A2"},                                          // a control character
        {"\xE2\x82", "\\xE2\\x82"},                                          // a character cut short
        {"\xC0\xAF", "\\xC0\\xAF"},                                          // an overlong form
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                                // a surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                          // beyond the BMP
    };
    for (const auto& c : cases) {
        EXPECT_EQ(address::ShownFileName(c.bytes), c.shown) << c.shown;
        EXPECT_EQ(address::FileNameFromShown(c.shown), c.bytes) << c.shown;
    }
    // Every byte string comes back, whatever it holds.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 12, '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 6 == 0 ? "\\x5A"[random() % 4] : random() % 256);
        EXPECT_EQ(address::FileNameFromShown(address::ShownFileName(bytes)), bytes);
    }
}
