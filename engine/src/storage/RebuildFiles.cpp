// The hidden stems of a table rebuilt whole and the renames that commit it
// and move it in (the order is explained in RebuildFiles.h and in
// docs/ARCHITECTURE.md, "Write order and crashes").
#include "RebuildFiles.h"

#include <chrono>
#include <thread>

#include "TableFile.h"

namespace store {
namespace {

const char* const kExtensions[] = {".bdf", ".bif", ".idx", ".dat"};

std::string Cannot(const std::string& file) { return "Datei " + file + " kann nicht erstellt werden"; }

}  // namespace

std::string HiddenStem(const std::string& stem, const char* suffix) {
    const size_t slash = stem.find_last_of('/');
    return stem.substr(0, slash + 1) + "." + stem.substr(slash + 1) + "." + suffix;
}

void RemoveTableFilesQuietly(const std::string& stem) {
    for (const char* ext : kExtensions)
        for (const std::string& file : {stem + ext, TableFile::TempName(stem + ext)})
            if (FileExists(file)) CurrentFileSystem()->Remove(file);
}

void LinkTableFiles(const std::string& from, const std::string& to) {
    for (const char* ext : kExtensions) {
        if (!FileExists(from + ext)) continue;
        if (FileExists(to + ext)) TableFile::Remove(to + ext, Cannot(to + ext));
        TableFile::Link(from + ext, to + ext, Cannot(to + ext));
    }
    TableFile::SyncFolderOf(to);
}

void CommitBuiltTable(const std::string& built, const std::string& committed) {
    for (const char* ext : kExtensions)
        if (FileExists(built + ext)) TableFile::Rename(built + ext, committed + ext, Cannot(committed + ext));
}

void MoveCommittedTableIn(const std::string& committed, const std::string& stem, bool dropBlobFiles) {
    for (const char* ext : {".bdf", ".bif", ".idx"})
        if (FileExists(committed + ext)) TableFile::Rename(committed + ext, stem + ext, Cannot(stem + ext));
    TableFile::Rename(committed + ".dat", stem + ".dat", Cannot(stem + ".dat"));
    if (dropBlobFiles)
        for (const char* ext : {".bif", ".bdf"})
            if (FileExists(stem + ext)) TableFile::Remove(stem + ext, Cannot(stem + ext));
}

bool CommittedTableWaits(const std::string& stem) { return FileExists(CommittedStem(stem) + ".dat"); }

namespace {

// Whether a writer holds the lock of the file at `path`; a file that cannot
// be opened for reading while it is there is taken as held.
bool HeldByAWriter(const std::string& path) {
    TableFile file;
    try {
        file.Open(path, TableFile::Mode::Read);
    } catch (const std::exception&) {
        return FileExists(path);
    }
    return file.WriterAtWork();
}

bool AChangeMovesIn(const std::string& stem) {
    if (CommittedTableWaits(stem)) return HeldByAWriter(CommittedStem(stem) + ".dat");
    // The encryption change's data file copy took the name; the BLOB data
    // file's copy follows it.
    if (!FileExists(TableFile::TempName(stem + ".dat")) && FileExists(TableFile::TempName(stem + ".bdf")))
        return HeldByAWriter(stem + ".dat");
    return false;
}

}  // namespace

bool WaitWhileAChangeMovesIn(const std::string& stem, int limitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (AChangeMovesIn(stem)) {
        if (std::chrono::steady_clock::now() >= until) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

std::vector<std::string> AbandonedChangeFiles(const std::string& stem) {
    std::vector<std::string> files;
    auto add = [&](const std::string& file) {
        if (FileExists(file)) files.push_back(file);
    };
    for (const char* ext : kExtensions) {
        add(BuildStem(stem) + ext);
        add(TableFile::TempName(BuildStem(stem) + ext));
        add(TableFile::TempName(CommittedStem(stem) + ext));
        add(TableFile::TempName(stem + ext));
    }
    return files;
}

}  // namespace store
