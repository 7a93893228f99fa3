#pragma once
// Where the address book keeps what it reads and writes, in its two forms.
//
// Portable: the settings file Dovrin.ini and the language files lie beside
// the program, and the groups, the log and the password file live in the
// folder it is started from. A folder that holds Dovrin.ini or a language
// file beside the program, and that the program may write to, runs this way.
//
// Installed (a package put the program into /usr/bin): the settings file is
// $XDG_CONFIG_HOME/pellar/Dovrin.ini (~/.config/pellar/), the language files
// are read from the folder they were installed to (../share/pellar/lang
// beside the program's folder), and the groups, the log and the password
// file live in $XDG_DATA_HOME/pellar/ (~/.local/share/pellar/). Nothing is
// written to the program's folder or to the folder the program was started
// from.
//
// In both forms `--data DIR`, or else the setting "Datenordner", names
// another data folder. The program makes the data folder and changes into
// it at start, so every file it names by a bare name lands there.
#include <functional>
#include <optional>
#include <string>

namespace address {

enum class AppForm { Portable, Installed };

// Reads an environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;
EnvironmentLookup ProcessEnvironment();

// The settings key that names the data folder (the folder's path as the
// file system spells it).
inline constexpr const char* kDataFolderKey = "Datenordner";

struct AppPaths {
    AppForm form = AppForm::Portable;
    std::string programFolder;   // the running program's folder
    std::string settingsFolder;  // holds Dovrin.ini
    std::string languageFolder;  // holds the language files
    std::string dataFolder;      // absolute: groups, log, password file
    // The data folder came from the command line (`--data DIR`); a restart
    // names it again.
    bool dataNamed = false;
    // The language file a first start takes (when it lies in the language
    // folder): German for the portable form as ever; in the installed form
    // English unless the user's locale is German.
    std::string firstLanguageFile = "Deutsch.lng";

    // Everything in `folder`, the data in the working directory: the
    // portable form as the tests set it up.
    static AppPaths Portable(const std::string& folder);
};

// Whether the program in `programFolder` runs portable: Dovrin.ini or a
// language file lies beside it and the folder can be written.
bool RunsPortable(const std::string& programFolder);

// The folder the installed language files lie in for a program in
// `programFolder`: ../share/pellar/lang beside it when that holds a
// language file (so an unpacked package works where it lies), else the
// folder the build was configured to install them to.
std::string InstalledLanguageFolder(const std::string& programFolder);

// The language file a first start in the installed form takes: "Deutsch.lng"
// when the locale for messages (LC_ALL, else LC_MESSAGES, else LANG) is
// German, else "English.lng".
std::string FirstLanguageForLocale(const EnvironmentLookup& env);

// $XDG_CONFIG_HOME and $XDG_DATA_HOME, or their defaults under $HOME; a
// relative value counts as unset, as the XDG base directory rules say.
std::string ConfigHome(const EnvironmentLookup& env);
std::string DataHome(const EnvironmentLookup& env);

// Settles the folders for a program in `programFolder`, started in
// `startFolder`, with `--data` given as `dataOption` (relative to
// `startFolder`). Reads the setting "Datenordner" from the settings file it
// finds; writes nothing.
AppPaths ResolveAppPaths(const std::string& programFolder, const std::string& startFolder,
                         const std::optional<std::string>& dataOption, const EnvironmentLookup& env);

// Makes the settings folder and the data folder where they are missing
// (new folders readable by the user alone) and changes into the data folder.
// Raises std::runtime_error naming the folder and the system's reason.
void EnterDataFolder(const AppPaths& paths);

// Makes `folder` and the folders above it where missing, new ones with mode
// 0700. Raises std::runtime_error naming the folder and the reason.
void MakeFolders(const std::string& folder);

// `path` made absolute against `base`, "." and ".." resolved by name.
std::string AbsolutePath(const std::string& path, const std::string& base);

// The running program's folder (from /proc/self/exe), without a display.
std::string RunningProgramFolder();

}  // namespace address
