// The address book's plain parts: the settings file, the activity log and
// the group list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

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

TEST(GroupFiles, UnsafeNames) {
    for (const char* bad : {"a/b", ".", "..", ".versteckt"}) EXPECT_FALSE(address::UnsafeGroupNameReason(bad).empty()) << bad;
    EXPECT_FALSE(address::UnsafeGroupNameReason(std::string("a\0b", 3)).empty());
    for (const char* good : {"Kunden", "Freunde 2026", "M\xFCller", "a.b"}) EXPECT_TRUE(address::UnsafeGroupNameReason(good).empty()) << good;
}
