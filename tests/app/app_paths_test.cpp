// Where the address book keeps its files in its two forms, and its command
// line: the portable folder beside the program, the installed form's
// settings and data folders under the XDG folders, the first language,
// --data and the setting "Datenordner".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "CommandLine.h"
#include "CoreTestFolder.h"
#include "AppPaths.h"
#include "Settings.h"

namespace fs = std::filesystem;
using core_test::Folder;

namespace {

// An environment of exactly these variables.
address::EnvironmentLookup Env(std::map<std::string, std::string> vars) {
    // The map lives in a shared_ptr captured by the returned lookup, so every copy of the lookup
    // keeps the map alive, and with it the c_str pointers it hands out.
    auto held = std::make_shared<std::map<std::string, std::string>>(std::move(vars));
    return [held](const char* name) -> const char* {
        const auto it = held->find(name);
        // An unknown name gives nullptr, as getenv does for an unset variable.
        return it == held->end() ? nullptr : it->second.c_str();
    };
}

// The current folder is put back when a test ends.
struct KeepCurrentFolder {
    // The current folder is taken when the guard is made and set back by its destructor, so a test
    // that enters another folder does not move later tests.
    fs::path before = fs::current_path();
    ~KeepCurrentFolder() { fs::current_path(before); }
};

}  // namespace

// A folder runs portable when it holds the settings file or a visible .lng file. The program file
// alone, unrelated files or a hidden .lng file do not count.
TEST(AppPaths, TheFormFollowsWhatLiesBesideTheProgram) {
    Folder f;
    f.Write("mit-ini/Dovrin.ini", "[Dovrin]\r\n");
    f.Write("mit-sprache/English.lng", "");
    f.Write("leer/marbelt", "");
    f.Write("fremd/notes.txt", "");
    f.Write("versteckt/.English.lng", "");
    EXPECT_TRUE(address::RunsPortable(f.File("mit-ini")));
    EXPECT_TRUE(address::RunsPortable(f.File("mit-sprache")));
    EXPECT_FALSE(address::RunsPortable(f.File("leer")));
    EXPECT_FALSE(address::RunsPortable(f.File("fremd")));
    EXPECT_FALSE(address::RunsPortable(f.File("versteckt")));
}

// A portable folder the user cannot write to runs installed: its settings
// could not be written there.
TEST(AppPaths, AReadOnlyFolderRunsInstalled) {
    // File modes do not stop root, so for root the refused write this test needs cannot happen.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes to read-only folders; the read-only case needs a plain user";
    Folder f;
    f.Write("mit-sprache/English.lng", "");
    ::chmod(f.File("mit-sprache").c_str(), 0555);
    // EXPECT rather than ASSERT lets the test go on to set the mode back to 0755.
    EXPECT_FALSE(address::RunsPortable(f.File("mit-sprache")));
    ::chmod(f.File("mit-sprache").c_str(), 0755);
}

// LC_ALL goes before LC_MESSAGES, which goes before LANG, and an empty value counts as unset. Only
// a language code of exactly de picks German, whatever the country, codeset or modifier; anything
// else, or nothing, picks English.
TEST(AppPaths, TheFirstLanguageFollowsTheLocaleForMessages) {
    const struct {
        std::map<std::string, std::string> env;
        const char* language;
    } cases[] = {
        {{}, "English.lng"},
        {{{"LANG", "de_DE.UTF-8"}}, "Deutsch.lng"},
        {{{"LANG", "de"}}, "Deutsch.lng"},
        {{{"LANG", "de_AT@euro"}}, "Deutsch.lng"},
        {{{"LANG", "de_CH"}}, "Deutsch.lng"},
        {{{"LANG", "en_GB.UTF-8"}}, "English.lng"},
        {{{"LANG", "C.UTF-8"}}, "English.lng"},
        {{{"LANG", "dsb_DE.UTF-8"}}, "English.lng"},  // Lower Sorbian, not German
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, "Deutsch.lng"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, "English.lng"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}}, "English.lng"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}}, "Deutsch.lng"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, "Deutsch.lng"},  // empty counts as unset
    };
    for (const auto& c : cases) {
        std::string named;
        // The variables are joined into one label, so a failing case names the environment it had.
        for (const auto& [k, v] : c.env) named += k + "=" + v + " ";
        EXPECT_EQ(address::FirstLanguageForLocale(Env(c.env)), c.language) << named;
    }
}

// Without the XDG variables the folders default to .config and .local/share under HOME, as the XDG
// base directory rules set out.
TEST(AppPaths, XdgFoldersAndTheirDefaults) {
    EXPECT_EQ(address::ConfigHome(Env({{"HOME", "/home/anna"}})), "/home/anna/.config");
    EXPECT_EQ(address::DataHome(Env({{"HOME", "/home/anna"}})), "/home/anna/.local/share");
    EXPECT_EQ(address::ConfigHome(Env({{"HOME", "/home/anna"}, {"XDG_CONFIG_HOME", "/cfg"}})), "/cfg");
    EXPECT_EQ(address::DataHome(Env({{"HOME", "/home/anna"}, {"XDG_DATA_HOME", "/daten"}})), "/daten");
    // A relative value is invalid and ignored, as is an empty one.
    EXPECT_EQ(address::DataHome(Env({{"HOME", "/home/anna"}, {"XDG_DATA_HOME", "daten"}})), "/home/anna/.local/share");
    EXPECT_EQ(address::ConfigHome(Env({{"HOME", "/home/anna"}, {"XDG_CONFIG_HOME", ""}})), "/home/anna/.config");
}

// The program file sits in usr/bin with no settings or language file beside it, so the form is
// installed. The language folder is found under the share folder next to bin, settings and data go
// in a subfolder of the XDG config and data homes, and the first language comes from LANG.
TEST(AppPaths, InstalledFormSettlesFoldersUnderTheXdgFolders) {
    Folder f;
    f.Write("root/usr/bin/marbelt", "");
    f.Write("root/usr/share/pellar/lang/Deutsch.lng", "");
    f.Write("root/usr/share/pellar/lang/English.lng", "");
    const auto env = Env({{"HOME", f.File("home")}, {"LANG", "de_DE.UTF-8"}});
    const address::AppPaths paths = address::ResolveAppPaths(f.File("root/usr/bin"), f.File("start"), std::nullopt, env);
    EXPECT_EQ(paths.form, address::AppForm::Installed);
    EXPECT_EQ(paths.settingsFolder, f.File("home/.config/pellar"));
    EXPECT_EQ(paths.languageFolder, f.File("root/usr/share/pellar/lang"));
    EXPECT_EQ(paths.dataFolder, f.File("home/.local/share/pellar"));
    // dataNamed stays false because no --data was given.
    EXPECT_FALSE(paths.dataNamed);
    EXPECT_EQ(paths.firstLanguageFile, "Deutsch.lng");
    // Resolving writes nothing.
    EXPECT_FALSE(fs::exists(f.File("home")));

    // A portable folder: everything beside the program, the data where it
    // starts; the first start stays German whatever the locale.
    f.Write("portable/English.lng", "");
    // A single English.lng beside the program is enough to make it portable.
    const address::AppPaths portable = address::ResolveAppPaths(f.File("portable"), f.File("start"), std::nullopt,
                                                                Env({{"HOME", f.File("home")}, {"LANG", "en_US"}}));
    EXPECT_EQ(portable.form, address::AppForm::Portable);
    EXPECT_EQ(portable.settingsFolder, f.File("portable"));
    EXPECT_EQ(portable.languageFolder, f.File("portable"));
    EXPECT_EQ(portable.dataFolder, f.File("start"));
    EXPECT_EQ(portable.firstLanguageFile, "Deutsch.lng");
}

TEST(AppPaths, DataOptionAndSettingNameAnotherDataFolder) {
    Folder f;
    f.Write("bin/marbelt", "");
    const auto env = Env({{"HOME", f.File("home")}, {"XDG_CONFIG_HOME", f.File("cfg")}});
    auto resolve = [&](const std::optional<std::string>& data) {
        return address::ResolveAppPaths(f.File("bin"), f.File("start"), data, env);
    };
    // --data, relative to the folder the command was given in.
    address::AppPaths paths = resolve(std::string("../Kontakte/./privat/"));
    EXPECT_EQ(paths.dataFolder, f.File("Kontakte/privat"));
    EXPECT_TRUE(paths.dataNamed);
    // The setting, absolute, or from the home folder.
    address::Settings settings(f.File("cfg/pellar"));
    fs::create_directories(f.File("cfg/pellar"));
    // An absolute value is used as it stands, while ~/ and a relative value are taken from HOME.
    // The value 0 falls back to the default data folder under .local/share, since XDG_DATA_HOME is
    // not set here.
    for (const auto& [value, folder] : std::vector<std::pair<std::string, std::string>>{
             {f.File("Stick/Adressen"), f.File("Stick/Adressen")},
             {"~/Adressen", f.File("home/Adressen")},
             {"Adressen", f.File("home/Adressen")},
             {"0", f.File("home/.local/share/pellar")}}) {
        settings.Write(address::kDataFolderKey, value);
        paths = resolve(std::nullopt);
        EXPECT_EQ(paths.dataFolder, folder) << value;
        // Only --data sets dataNamed; a folder taken from the setting does not.
        EXPECT_FALSE(paths.dataNamed);
    }
    // The command line wins over the setting.
    settings.Write(address::kDataFolderKey, f.File("Stick/Adressen"));
    // The setting names another folder, yet --data decides.
    EXPECT_EQ(resolve(f.File("anders")).dataFolder, f.File("anders"));
}

// EnterDataFolder makes the settings folder and the data folder, leaves the data folder and the
// parent it had to create open to the owner alone, then changes into the data folder.
TEST(AppPaths, EnteringTheDataFolderMakesItForTheUserAlone) {
    Folder f;
    KeepCurrentFolder keep;
    address::AppPaths paths;
    paths.form = address::AppForm::Installed;
    paths.settingsFolder = f.File("cfg/pellar");
    paths.dataFolder = f.File("data/pellar");
    address::EnterDataFolder(paths);
    EXPECT_EQ(fs::current_path(), fs::path(f.File("data/pellar")));
    EXPECT_TRUE(fs::is_directory(f.File("cfg/pellar")));
    // st starts zeroed, and only the permission bits are compared.
    struct stat st {};
    ASSERT_EQ(::stat(f.File("data/pellar").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(f.File("data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file where a folder should be: the message names the folder.
    f.Write("blockiert", "x");
    paths.dataFolder = f.File("blockiert/pellar");
    try {
        address::EnterDataFolder(paths);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(f.File("blockiert/pellar")), std::string::npos) << e.what();
    }
    EXPECT_EQ(fs::current_path(), fs::path(f.File("data/pellar")));
}

TEST(CommandLine, OptionsOfTheAddressBook) {
    using Action = address::CommandLine::Action;
    // parse puts a program name in front, as argv would have it.
    auto parse = [](std::vector<const char*> args) {
        args.insert(args.begin(), "marbelt");
        return address::ParseCommandLine(static_cast<int>(args.size()), args.data());
    };
    // With no options the window opens.
    EXPECT_EQ(parse({}).action, Action::Window);
    EXPECT_EQ(parse({"--help"}).action, Action::Help);
    EXPECT_EQ(parse({"--version"}).action, Action::Version);
    // --help answers whatever else stands there.
    EXPECT_EQ(parse({"--data", "x", "--help", "--nonsense"}).action, Action::Help);
    // --data takes its value from the next argument or after =, spaces included.
    EXPECT_EQ(parse({"--data", "/d"}).dataFolder, std::optional<std::string>("/d"));
    EXPECT_EQ(parse({"--data=/d e"}).dataFolder, std::optional<std::string>("/d e"));
    // --print-pdf takes a file name, and --group and --data go with it.
    const address::CommandLine print = parse({"--group", "Kunden", "--print-pdf", "k.pdf", "--data", "/d"});
    EXPECT_EQ(print.action, Action::PrintPdf);
    EXPECT_EQ(print.pdfFile, "k.pdf");
    EXPECT_EQ(print.group, std::optional<std::string>("Kunden"));
    EXPECT_EQ(print.dataFolder, std::optional<std::string>("/d"));
    // Qt's own options reach Qt.
    EXPECT_EQ(parse({"-platform", "offscreen", "--style=Fusion", "-stylesheet=a.qss", "-reverse"}).action, Action::Window);
    // These are refused: an unknown option, --data or --print-pdf without a value, an empty
    // --data=, --group without --print-pdf, a bare file name and -platform without its value.
    const std::vector<std::vector<const char*>> wrong = {
        {"--bogus"}, {"--data"}, {"--data="}, {"--print-pdf"}, {"--group", "Kunden"}, {"datei.vcf"}, {"-platform"}};
    for (const auto& args : wrong) {
        EXPECT_THROW(parse(args), address::UsageError) << args.front();
    }
    // The usage text lists --print-pdf with its argument, and the version line ends in a newline.
    EXPECT_NE(address::UsageText().find("--print-pdf FILE"), std::string::npos);
    EXPECT_EQ(address::VersionLine(), "marbelt (Pellar Professional) 3.0.0.198\n");
}
