/*
 * Finds an address book folder's data files by name patterns and moves them into another folder.
 * MoveDataFiles lists the files, notes which targets are new, copies through CopyFilesToDir with
 * the person's answers, checks and syncs each copy, syncs the new folder, and only then removes
 * the originals. The list of new targets, made before copying, is what a failed move removes
 * again.
 */
#include "DataFolderMove.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "PasswordFile.h"

namespace fs = std::filesystem;

namespace address {

namespace {

// The log's file name in the data folder.
constexpr const char* kLogFile = "marbelt.log";

// The patterns of the data files in `folder`, each matching at least one
// file (the copy refuses a pattern that matches nothing).
std::vector<std::string> DataPatterns(const std::string& folder) {
    // Ten patterns in all: each of the four table extensions with "*" and ".*", the log and the
    // password file.
    std::vector<std::string> patterns;
    const fs::path base(folder);
    // A pattern's leading "*" does not match a leading dot: the hidden files
    // need their own.
    for (const char* extension : {".dat", ".idx", ".bif", ".bdf"})
        for (const char* stem : {"*", ".*"}) patterns.push_back((base / (std::string(stem) + extension)).string());
    patterns.push_back((base / kLogFile).string());
    patterns.push_back((base / kPasswordFile).string());
    std::vector<std::string> used;
    for (const std::string& pattern : patterns)
        if (!ExpandPattern(pattern).empty()) used.push_back(pattern);
    return used;
}

// Fills `buffer` as far as the file goes; the count read, or -1.
ssize_t ReadFull(int fd, char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t r = ::read(fd, buffer + done, size - done);
        if (r < 0) return -1;
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(done);
}

bool SameBytes(const std::string& a, const std::string& b) {
    const int fa = ::open(a.c_str(), O_RDONLY | O_CLOEXEC);
    const int fb = ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = fa >= 0 && fb >= 0;
    // Compares in blocks of 64 KiB. Example: files of 70000 and 70001 bytes agree in the first
    // block and differ in the second, 4464 bytes against 4465. Two empty files are the same; a
    // file that cannot be opened makes them differ.
    std::vector<char> ba(1 << 16), bb(1 << 16);
    while (same) {
        const ssize_t na = ReadFull(fa, ba.data(), ba.size());
        const ssize_t nb = ReadFull(fb, bb.data(), bb.size());
        same = na >= 0 && na == nb && std::equal(ba.begin(), ba.begin() + na, bb.begin());
        // Ends after the block that reaches the end of the first file, or when a read fails.
        if (na <= 0) break;
    }
    if (fa >= 0) ::close(fa);
    if (fb >= 0) ::close(fb);
    return same;
}

// Makes a file's or folder's contents durable.
bool Sync(const std::string& path, bool folder) {
    // fsync through a read-only descriptor; for a folder this makes its entries durable, so the
    // new copies are found after a crash.
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

std::vector<std::string> DataFiles(const std::string& folder) {
    // A set removes files that two patterns match and sorts the rest.
    std::set<std::string> files;
    for (const std::string& pattern : DataPatterns(folder))
        for (const std::string& file : ExpandPattern(pattern)) files.insert(file);
    return {files.begin(), files.end()};
}

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(a, ea), cb = fs::weakly_canonical(b, eb);
    // weakly_canonical resolves links for the part of the path that exists; when that fails, the
    // paths are compared by name.
    if (ea || eb) return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
    return ca == cb;
}

DataMoveResult MoveDataFiles(const std::string& from, const std::string& to, const OverwriteQuestion& ask) {
    DataMoveResult result;
    const std::vector<std::string> files = DataFiles(from);
    result.files = files.size();
    std::error_code ec;
    // An error here is not checked; `to` is made even when there is nothing to move.
    fs::create_directories(to, ec);
    // The copies that replace nothing are taken back on failure; a file the
    // person agreed to replace is gone either way.
    std::vector<std::string> fresh;
    for (const std::string& file : files) {
        const fs::path target = fs::path(to) / fs::path(file).filename();
        // Runs before any copy, so `fresh` holds only targets that did not exist; only those are
        // taken back.
        if (!fs::exists(target, ec)) fresh.push_back(target.string());
    }
    auto takeBack = [&] {
        for (const std::string& copy : fresh) fs::remove(copy, ec);
    };
    // Nothing to move is a Moved result with `files` zero.
    if (files.empty()) return result;

    // DataPatterns is read again because CopyFilesToDir takes patterns, not file names.
    const int copied = CopyFilesToDir(DataPatterns(from), to, ask);
    if (copied == kCopyDeclined || copied == kCopyCancelled) {
        takeBack();
        result.outcome = DataMoveResult::Outcome::Declined;
        return result;
    }
    if (copied != kCopyOk) {
        takeBack();
        result.outcome = DataMoveResult::Outcome::CopyFailed;
        result.file = to;
        return result;
    }
    for (const std::string& file : files) {
        const std::string copy = (fs::path(to) / fs::path(file).filename()).string();
        // Each copy is checked byte for byte against its original, then synced; the first failure
        // takes back the new copies and names the original.
        if (!SameBytes(file, copy) || !Sync(copy, false)) {
            takeBack();
            result.outcome = DataMoveResult::Outcome::CopyFailed;
            result.file = file;
            return result;
        }
    }
    // The folder's entries are made durable before any original is removed.
    if (!Sync(to, true)) {
        takeBack();
        result.outcome = DataMoveResult::Outcome::CopyFailed;
        result.file = to;
        return result;
    }
    for (const std::string& file : files) {
        // Keeps removing after a failure, so `file` names the last original that stayed; every
        // copy is already whole and is kept.
        if (!fs::remove(file, ec) || ec) {
            result.outcome = DataMoveResult::Outcome::NotRemoved;
            result.file = file;
        }
    }
    // Its result is not checked; the originals are already removed.
    Sync(from, true);
    return result;
}

}  // namespace address
