/*
 * Maps a group name to its engine files and inspects a folder: it builds file names and wildcard
 * patterns from the two extensions, deletes a group's files, lists the stems of data files and
 * checks a proposed name. The list and the name check share IsUninstallerName, so both leave out
 * the same uninstaller stems.
 */
#include "GroupFiles.h"

#include <dirent.h>

#include <cstdio>
#include <filesystem>

namespace address {

std::vector<std::string> GroupFileNames(const std::string& name) {
    // The data file comes first and the index file second, e.g. "Kunden" gives "Kunden.dat" and
    // "Kunden.idx".
    return {name + kGroupDataExtension, name + kGroupIndexExtension};
}

void RemoveGroupFiles(const std::string& name) {
    // The result of std::remove is ignored, so a file that is missing or cannot be removed stays,
    // and the other file is still tried.
    for (const std::string& file : GroupFileNames(name)) std::remove(file.c_str());
}

std::vector<std::string> GroupFilePatterns(const std::string& folder) {
    return {folder + "*" + kGroupDataExtension, folder + "*" + kGroupIndexExtension};
}

namespace {

// The uninstaller's files, which the list leaves out (exact names).
bool IsUninstallerName(const std::string& stem) {
    // Exactly the nine stems "unins000" to "unins008" match; "unins009" or "Unins000" do not.
    for (int i = 0; i <= 8; ++i)
        if (stem == "unins00" + std::to_string(i)) return true;
    return false;
}

}  // namespace

std::vector<std::string> ListGroups(const std::string& folder) {
    std::vector<std::string> names;
    // An empty folder means the current directory; a folder that cannot be opened gives an empty
    // list, not an error.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // A name shorter than four bytes cannot carry the four-byte extension; a leading dot hides
        // the entry, which also drops "." and "..".
        if (name.size() < 4 || name[0] == '.') continue;
        // The last dot starts the extension, so "a.b.dat" is listed as "a.b".
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos) continue;
        std::string ext = name.substr(dot);
        // Lower-casing byte by byte lets "Kunden.DAT" count as the group "Kunden".
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != kGroupDataExtension) continue;
        // The uninstaller stems are skipped only when the extension is spelled exactly ".dat".
        if (name.compare(dot, std::string::npos, kGroupDataExtension) == 0 && IsUninstallerName(name.substr(0, dot)))
            continue;
        names.push_back(name.substr(0, dot));
    }
    ::closedir(dir);
    return names;
}

std::string UnsafeGroupNameReason(const std::string& name) {
    // The checks run in the same order as in UnsafeGroupNameKey, so the reason and its key name
    // the same rule; an empty name passes them all and gives "".
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return "Der Gruppenname darf kein \"/\" enthalten.";
    if (name == "." || name == "..") return "Dieser Gruppenname ist nicht erlaubt.";
    if (!name.empty() && name[0] == '.') return "Der Gruppenname darf nicht mit einem Punkt beginnen.";
    if (IsUninstallerName(name)) return "Die Namen unins000 bis unins008 sind dem Deinstallationsprogramm vorbehalten.";
    return "";
}

std::string UnsafeGroupNameKey(const std::string& name) {
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return "err_name_slash";
    if (name == "." || name == "..") return "err_name_ungue";
    if (!name.empty() && name[0] == '.') return "err_name_punkt";
    if (IsUninstallerName(name)) return "err_name_deinst";
    return "";
}

bool GroupExists(const std::string& folder, const std::string& name) {
    std::error_code ec;
    // The error_code overload turns a missing folder or an unreadable path into false instead of
    // throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(folder.empty() ? "." : folder) / (name + kGroupDataExtension), ec);
}

}  // namespace address
