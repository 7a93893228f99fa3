// The copies of the 2.6 tables in the backup folder.
#include "OriginalTables.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "BackupTables.h"
#include "store/FileSystem.h"

namespace fs = std::filesystem;

namespace update {
namespace {

// A file opened through the engine's file layer, closed on every path.
class File {
public:
    File(const std::string& path, int flags) : fd_(store::CurrentFileSystem()->Open(path, flags, 0666)) {}
    ~File() {
        if (fd_ >= 0) store::CurrentFileSystem()->Close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool Open() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // Closes the file; false (errno set) when the close reports a failure.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return store::CurrentFileSystem()->Close(fd) == 0;
    }

private:
    int fd_;
};

[[noreturn]] void Fail(const std::string& what, const std::string& file) {
    throw std::runtime_error("Die Originaldatei " + file + " konnte nicht nach " + kBackupFolder + " kopiert werden: " +
                             what);
}

std::string Cause() { return std::strerror(errno); }

// The whole of a file; false when it cannot be read.
bool ReadAll(const std::string& path, std::string& bytes) {
    File file(path, O_RDONLY);
    if (!file.Open()) return false;
    const int64_t size = store::CurrentFileSystem()->Size(file.Fd());
    if (size < 0) return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = store::CurrentFileSystem()->PRead(file.Fd(), bytes.data() + done, bytes.size() - done,
                                                            static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The files of the table as the engine names them, data file first.
std::vector<std::string> TableFiles(const std::string& name) {
    std::vector<std::string> files;
    for (const std::string& extension : BackupExtensions()) {
        std::error_code ec;
        if (fs::is_regular_file(name + extension, ec)) files.push_back(name + extension);
    }
    return files;
}

std::string InFolder(const std::string& file) { return std::string(kBackupFolder) + "/" + file; }

// Where the copy of the table's files goes: the first stem under which the
// backup folder holds nothing that is not the same bytes (a stop between
// two files of an earlier run leaves some of them there).
std::string TargetStem(const std::string& name, const std::vector<std::string>& files,
                       const std::vector<std::string>& contents) {
    for (int n = 1;; ++n) {
        const std::string stem = n == 1 ? name : name + " (" + std::to_string(n) + ")";
        bool fits = true;
        for (const std::string& extension : BackupExtensions()) {
            const std::string target = InFolder(stem + extension);
            std::error_code ec;
            if (!fs::exists(target, ec)) continue;
            size_t i = 0;
            while (i < files.size() && files[i] != name + extension) ++i;
            std::string there;
            fits = fits && i < files.size() && ReadAll(target, there) && there == contents[i];
        }
        if (fits) return stem;
    }
}

void WriteCopy(const std::string& temporary, const std::string& bytes, const std::string& original) {
    File file(temporary, O_WRONLY | O_CREAT | O_TRUNC);
    if (!file.Open()) Fail(Cause(), original);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = store::CurrentFileSystem()->PWrite(file.Fd(), bytes.data() + done, bytes.size() - done,
                                                             static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Fail(n < 0 ? Cause() : "the disk took no more", original);
        done += static_cast<size_t>(n);
    }
    if (store::CurrentFileSystem()->SyncData(file.Fd()) != 0) Fail(Cause(), original);
    if (!file.Close()) Fail(Cause(), original);
}

}  // namespace

std::string KeepOriginalTable(const std::string& name) {
    const std::vector<std::string> files = TableFiles(name);
    std::vector<std::string> contents(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        if (!ReadAll(files[i], contents[i])) Fail(Cause(), files[i]);
    const std::string stem = TargetStem(name, files, contents);
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string target = InFolder(stem + files[i].substr(name.size()));
        std::error_code ec;
        if (fs::exists(target, ec)) continue;  // the same bytes, from an earlier run
        const std::string temporary = InFolder("." + stem + files[i].substr(name.size()) + ".tmp");
        try {
            WriteCopy(temporary, contents[i], files[i]);
        } catch (...) {
            store::CurrentFileSystem()->Remove(temporary);
            throw;
        }
        // Compared as the disk gives it back, against the original read
        // again: the copy is the original as it is now.
        std::string copied, original;
        if (!ReadAll(temporary, copied) || !ReadAll(files[i], original) || copied != original) {
            store::CurrentFileSystem()->Remove(temporary);
            Fail("die Kopie stimmt nicht mit dem Original überein", files[i]);
        }
        if (store::CurrentFileSystem()->Rename(temporary, target) != 0) {
            const std::string cause = Cause();
            store::CurrentFileSystem()->Remove(temporary);
            Fail(cause, files[i]);
        }
    }
    if (store::CurrentFileSystem()->SyncFolder(kBackupFolder) != 0) Fail(Cause(), files.empty() ? name : files[0]);
    return stem;
}

}  // namespace update
