// Moving the leftover backup tables into the backup folder.
#include "BackupTables.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace update {
namespace {

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether `file` has a copy of the same bytes in the backup folder.
bool CopiedIntact(const fs::path& file) {
    const fs::path copy = fs::path(kBackupFolder) / file.filename();
    std::error_code ec;
    if (!fs::is_regular_file(copy, ec) || fs::file_size(copy, ec) != fs::file_size(file, ec) || ec) return false;
    return Contents(copy) == Contents(file);
}

// A file name as a pattern that matches that name alone.
std::string Literal(const std::string& name) {
    std::string pattern;
    for (char c : name) {
        if (c == '*' || c == '?' || c == '[' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}  // namespace

const std::vector<std::string>& BackupExtensions() {
    static const std::vector<std::string> extensions = {".dat", ".idx", ".bif", ".bdf"};
    return extensions;
}

bool IsBackupTableName(const std::string& name) {
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    static const std::string suffix = "_backup";
    if (end <= suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char c = name[end - suffix.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != suffix[i]) return false;
    }
    return true;
}

std::vector<std::string> BackupFiles(const std::string& extension) {
    std::vector<std::string> names;
    for (const std::string& file : address::ExpandPattern("*_backup*" + extension)) {
        const std::string name = fs::path(file).filename().string();
        if (IsBackupTableName(name.substr(0, name.size() - extension.size()))) names.push_back(name);
    }
    return names;
}

std::string BackupFolderRefusal() {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(kBackupFolder, ec);
    if (!fs::exists(status) || fs::is_directory(kBackupFolder, ec)) return "";
    return std::strerror(ENOTDIR);
}

void CreateBackupFolder() {
    std::error_code ec;
    if (fs::is_directory(kBackupFolder, ec)) return;
    // A file of that name: said as what it is, before anything is copied.
    if (const std::string refusal = BackupFolderRefusal(); !refusal.empty())
        throw std::runtime_error(std::string("E/A-Fehler: ") + kBackupFolder + ": " + refusal);
    if (::mkdir(kBackupFolder, 0777) != 0)
        throw std::runtime_error(std::string("E/A-Fehler: ") + kBackupFolder + ": " + std::strerror(errno));
}

bool CopyBackupFiles(const address::OverwriteQuestion& ask) {
    for (const std::string& extension : BackupExtensions()) {
        std::vector<std::string> patterns;
        for (const std::string& file : BackupFiles(extension)) patterns.push_back(Literal(file));
        if (patterns.empty()) continue;
        if (address::CopyFilesToDir(patterns, kBackupFolder, ask) != address::kCopyOk) return false;
    }
    return true;
}

void DeleteCopiedBackupFiles(const std::string& extension) {
    for (const std::string& file : BackupFiles(extension)) {
        std::error_code ec;
        if (CopiedIntact(file)) fs::remove(file, ec);
    }
}

}  // namespace update
