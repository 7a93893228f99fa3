/*
 * Settles where the address book reads and writes. It decides between the portable and installed
 * forms from the program's folder, takes the XDG folders and the home folder from the environment,
 * and lets `--data` or the settings file name another data folder. ResolveAppPaths only reads.
 * EnterDataFolder, called after it, makes the folders and changes into the data folder.
 */
#include "AppPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "Settings.h"

namespace fs = std::filesystem;

namespace address {

namespace {

std::string WithSlash(const std::string& folder) {
    // HomeFolder never returns an empty string, so BaseFolder always gets a slash between the home
    // folder and the folder below it; "/" stays as it is.
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

bool HoldsLanguageFile(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A name longer than four characters that ends in ".lng" and does not start with a dot
        // counts; a missing or unreadable folder sets `ec` and gives false.
        if (name.size() > 4 && name[0] != '.' && name.compare(name.size() - 4, 4, ".lng") == 0 &&
            it->is_regular_file(ec))
            return true;
    }
    return false;
}

std::string Variable(const EnvironmentLookup& env, const char* name) {
    const char* value = env(name);
    // An unset variable and an empty one are treated alike.
    return value ? value : "";
}

// $HOME, else the home folder the user database names.
std::string HomeFolder(const EnvironmentLookup& env) {
    const std::string home = Variable(env, "HOME");
    if (!home.empty()) return home;
    const passwd* user = ::getpwuid(::getuid());
    // Falls back to "/" when the user database has no entry or gives an empty folder.
    return user && user->pw_dir && *user->pw_dir ? user->pw_dir : "/";
}

// An XDG base folder: the variable when it holds an absolute path, else the
// default below the home folder.
std::string BaseFolder(const EnvironmentLookup& env, const char* variable, const char* underHome) {
    const std::string value = Variable(env, variable);
    // A relative value is ignored and the default under home is used.
    if (!value.empty() && value[0] == '/') return value;
    return WithSlash(HomeFolder(env)) + underHome;
}

// A data folder named in the settings file: "~/" and a relative path are
// taken from the home folder, since the folder a program starts in says
// nothing about where the person keeps their contacts.
std::string SettingsDataFolder(const std::string& value, const EnvironmentLookup& env) {
    if (value == "~") return HomeFolder(env);
    // "~/x" becomes home/x. Other relative values, "~user" among them, are also taken from home;
    // absolute paths are kept.
    if (value.rfind("~/", 0) == 0) return AbsolutePath(value.substr(2), HomeFolder(env));
    return AbsolutePath(value, HomeFolder(env));
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

AppPaths AppPaths::Portable(const std::string& folder) {
    AppPaths paths;
    paths.form = AppForm::Portable;
    paths.programFolder = paths.settingsFolder = paths.languageFolder = folder;
    std::error_code ec;
    // On failure `ec` is set and the data folder is left empty.
    paths.dataFolder = fs::current_path(ec).string();
    return paths;
}

bool RunsPortable(const std::string& programFolder) {
    std::error_code ec;
    const bool besides =
        fs::is_regular_file(fs::path(programFolder) / "Dovrin.ini", ec) || HoldsLanguageFile(programFolder);
    // Both are needed: a copy whose folder cannot be written, such as one in /usr/bin, counts as
    // installed even when Dovrin.ini lies beside it.
    return besides && ::access(programFolder.c_str(), W_OK) == 0;
}

std::string InstalledLanguageFolder(const std::string& programFolder) {
    // lexically_normal resolves ".." by name, so /usr/bin gives /usr/share/pellar/lang without
    // following links.
    const std::string beside = (fs::path(programFolder) / ".." / "share" / "pellar" / "lang").lexically_normal().string();
    if (HoldsLanguageFile(beside)) return beside;
#ifdef PELLAR_INSTALLED_LANG_DIR
    return PELLAR_INSTALLED_LANG_DIR;
#else
    return beside;
#endif
}

std::string FirstLanguageForLocale(const EnvironmentLookup& env) {
    // The first of these that is set decides, as for every program's
    // messages; "de", "de_DE.UTF-8", "de_AT" and "de_CH@euro" are German.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = Variable(env, name);
        if (value.empty()) continue;
        // "de" must stand alone or be followed by '_', '.' or '@', so "deu" is not German. The
        // first variable that is set decides even when it is not German, so LC_ALL=C gives English
        // whatever LANG says.
        const bool german = value.rfind("de", 0) == 0 && (value.size() == 2 || std::strchr("_.@", value[2]));
        return german ? "Deutsch.lng" : "English.lng";
    }
    return "English.lng";
}

std::string ConfigHome(const EnvironmentLookup& env) { return BaseFolder(env, "XDG_CONFIG_HOME", ".config"); }
std::string DataHome(const EnvironmentLookup& env) { return BaseFolder(env, "XDG_DATA_HOME", ".local/share"); }

AppPaths ResolveAppPaths(const std::string& programFolder, const std::string& startFolder,
                         const std::optional<std::string>& dataOption, const EnvironmentLookup& env) {
    AppPaths paths;
    paths.programFolder = programFolder;
    // Only the installed form changes firstLanguageFile; the portable one keeps the default.
    if (RunsPortable(programFolder)) {
        paths.form = AppForm::Portable;
        paths.settingsFolder = paths.languageFolder = programFolder;
        paths.dataFolder = startFolder;
    } else {
        paths.form = AppForm::Installed;
        paths.settingsFolder = (fs::path(ConfigHome(env)) / "pellar").string();
        paths.languageFolder = InstalledLanguageFolder(programFolder);
        paths.dataFolder = (fs::path(DataHome(env)) / "pellar").string();
        paths.firstLanguageFile = FirstLanguageForLocale(env);
    }
    // `--data` wins over the setting and is taken from the start folder. A setting of "0" or an
    // empty one names no folder; any other value is taken from home by SettingsDataFolder.
    if (dataOption) {
        paths.dataFolder = AbsolutePath(*dataOption, startFolder);
        paths.dataNamed = true;
    } else if (const std::string named = Settings(paths.settingsFolder).Read(kDataFolderKey);
               named != "0" && !named.empty()) {
        paths.dataFolder = SettingsDataFolder(named, env);
    }
    return paths;
}

void MakeFolders(const std::string& folder) {
    std::string made;
    const fs::path path = fs::path(folder).lexically_normal();
    // Walks the normalized path part by part, building the prefix in `made`; the root is skipped,
    // and an existing folder is passed over.
    for (const fs::path& part : path) {
        made = (fs::path(made) / part).string();
        if (part == "/" || made.empty()) continue;
        struct stat st {};
        if (::stat(made.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            throw std::runtime_error("Der Ordner " + folder + " kann nicht angelegt werden: " + made +
                                     " ist eine Datei.");
        }
        // EEXIST is tolerated because the folder may be made between stat and mkdir.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("Der Ordner " + folder + " kann nicht angelegt werden: " + std::strerror(errno));
    }
}

void EnterDataFolder(const AppPaths& paths) {
    // The installed form writes its settings file into a folder of its own,
    // which the first start makes; the portable one writes beside itself.
    if (paths.form == AppForm::Installed) MakeFolders(paths.settingsFolder);
    MakeFolders(paths.dataFolder);
    // Folders are made before the change, so chdir fails only for reasons such as missing
    // permission.
    if (::chdir(paths.dataFolder.c_str()) != 0)
        throw std::runtime_error("Der Datenordner " + paths.dataFolder + " kann nicht geöffnet werden: " +
                                 std::strerror(errno));
}

std::string AbsolutePath(const std::string& path, const std::string& base) {
    fs::path p(path);
    if (p.is_relative()) p = fs::path(base) / p;
    std::string text = p.lexically_normal().string();
    // Strips the slash that normalization keeps after a final ".." or a trailing "/", except for
    // the root itself. Example: "../x/" against "/home/a/b" gives "/home/a/x".
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string RunningProgramFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Without the link, "." stands for the current folder.
    if (ec) return ".";
    return self.parent_path().string();
}

}  // namespace address
