#include "TableFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "store/Errors.h"

namespace store {

std::string Reason(int code) { return std::strerror(code); }

TableFile::~TableFile() { Close(); }

TableFile::TableFile(TableFile&& other) noexcept
    : fs_(std::move(other.fs_)), fd_(std::exchange(other.fd_, -1)), position_(other.position_),
      path_(std::move(other.path_)) {}

TableFile& TableFile::operator=(TableFile&& other) noexcept {
    if (this != &other) {
        Close();
        fs_ = std::move(other.fs_);
        fd_ = std::exchange(other.fd_, -1);
        position_ = other.position_;
        path_ = std::move(other.path_);
    }
    return *this;
}

void TableFile::Fail(bool reading) const {
    const std::string reason = Reason(errno);
    if (reading) throw EReadError(std::string(msg::StreamRead) + ": " + path_ + ": " + reason);
    throw EWriteError(std::string(msg::StreamWrite) + ": " + path_ + ": " + reason);
}

void TableFile::Open(const std::string& path, Mode mode, Share share) {
    Close();
    auto fs = CurrentFileSystem();
    // Without O_NONBLOCK an open of a FIFO waits for a writer that may
    // never come; with it the open returns, and the file is refused below
    // as what it is. On a regular file the flag changes nothing.
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
        case Mode::Read: flags |= O_RDONLY; break;
        case Mode::ReadWrite: flags |= O_RDWR; break;
        case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
        case Mode::Overwrite: flags |= O_RDWR | O_CREAT; break;
    }
    const bool writing = mode == Mode::Create || mode == Mode::Overwrite;
    auto refuse = [&](const std::string& reason) -> void {
        if (writing) throw EFCreateError("Datei " + path + " kann nicht erstellt werden: " + reason);
        throw EFOpenError("Datei " + path + " kann nicht geöffnet werden: " + reason);
    };
    const int fd = fs->Open(path, flags, 0644);
    if (fd < 0) refuse(Reason(errno));
    if (!fs->IsRegular(fd)) {
        struct stat st {};
        const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        fs->Close(fd);
        refuse(folder ? Reason(EISDIR) : "not a regular file");
    }
    const auto lock = (share == Share::Exclusive || writing) ? TFileSystem::Lock::Exclusive : TFileSystem::Lock::Shared;
    if (fs->LockFile(fd, lock) != 0) {
        const int code = errno;
        fs->Close(fd);
        refuse(code == EWOULDBLOCK || code == EAGAIN ? "in use by another program" : Reason(code));
    }
    // A file being created is not shared while it is written; afterwards
    // others may open it again.
    if (writing && share != Share::Exclusive) fs->LockFile(fd, TFileSystem::Lock::Shared);
    fs_ = std::move(fs);
    fd_ = fd;
    position_ = 0;
    path_ = path;
}

void TableFile::Close() {
    if (fd_ >= 0) {
        fs_->Close(fd_);
        fd_ = -1;
    }
}

int64_t TableFile::Size() const {
    if (fd_ < 0) throw EReadError(msg::StreamRead);
    const int64_t size = fs_->Size(fd_);
    if (size < 0) Fail(true);
    return size;
}

void TableFile::ReadExact(void* buffer, int64_t n) {
    auto* p = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < n) {
        const ssize_t r = fs_->PRead(fd_, p + done, static_cast<size_t>(n - done), position_ + done);
        if (r < 0) Fail(true);
        // A file shorter than its headers say is damage, not a failing system.
        if (r == 0) throw EReadError(msg::StreamRead);
        done += r;
    }
    position_ += n;
}

void TableFile::Write(const void* buffer, int64_t n) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    while (done < n) {
        const ssize_t w = fs_->PWrite(fd_, p + done, static_cast<size_t>(n - done), position_ + done);
        if (w == 0) errno = ENOSPC;
        if (w <= 0) Fail(false);
        done += w;
    }
    position_ += n;
}

void TableFile::SetSize(int64_t size) {
    if (fs_->Truncate(fd_, size) != 0) Fail(false);
}

void TableFile::Sync() {
    if (fs_->SyncData(fd_) != 0) Fail(false);
}

bool TableFile::LockWriter() {
    if (fs_->LockFile(fd_, TFileSystem::Lock::Writer) == 0) return true;
    if (errno == EWOULDBLOCK || errno == EAGAIN || errno == EACCES) return false;
    throw EFOpenError("Datei " + path_ + " kann nicht geöffnet werden: " + Reason(errno));
}

bool TableFile::WriterAtWork() const { return fs_->LockFile(fd_, TFileSystem::Lock::ProbeWriter) != 0; }

bool TableFile::StillAt(const std::string& path) const { return fs_->SameFile(fd_, path); }

// The lock is taken on the file the open found; a rename may have put
// another file under the name in between (a rebuild or an encryption change
// of another process moving its new data file in, which it holds locked).
// The lock is then of a file that is no longer the table's: the name is
// opened again.
TableFile TableFile::OpenForWriting(const std::string& path, Share share, const std::string& refusal) {
    for (;;) {
        TableFile file;
        file.Open(path, Mode::ReadWrite, share);
        if (!file.LockWriter()) throw Exception(refusal);
        if (file.StillAt(path)) return file;
    }
}

std::string TableFile::ReadAll(const std::string& path) {
    TableFile f;
    f.Open(path, Mode::Read);
    std::string data(static_cast<size_t>(f.Size()), '\0');
    f.ReadExact(data.data(), static_cast<int64_t>(data.size()));
    return data;
}

void TableFile::Replace(const std::string& path, const std::function<void(TableFile&)>& write) {
    const std::string temp = TempName(path);
    try {
        TableFile f;
        f.Open(temp, Mode::Create);
        write(f);
    } catch (...) {
        CurrentFileSystem()->Remove(temp);
        throw;
    }
    Rename(temp, path, "Datei " + path + " kann nicht erstellt werden");
}

void TableFile::ReplaceAll(const std::string& path, const void* data, size_t n, bool sync) {
    Replace(path, [&](TableFile& f) {
        f.Write(data, static_cast<int64_t>(n));
        if (sync) f.Sync();
    });
}

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void TableFile::Rename(const std::string& from, const std::string& to, const std::string& message) {
    if (CurrentFileSystem()->Rename(from, to) != 0) throw EWriteError(message + ": " + Reason(errno));
    SyncFolderOf(to);
}

void TableFile::MoveTo(const std::string& to, const std::string& message) {
    Rename(path_, to, message);
    path_ = to;
}

void TableFile::Link(const std::string& from, const std::string& to, const std::string& message, const char* end) {
    if (CurrentFileSystem()->Link(from, to) != 0) throw EWriteError(message + ": " + Reason(errno) + end);
}

void TableFile::Remove(const std::string& path, const std::string& message, const char* end) {
    if (CurrentFileSystem()->Remove(path) != 0) throw EWriteError(message + ": " + Reason(errno) + end);
}

// A rename or a new name is durable only when its folder is; a folder that
// cannot be synced (some file systems refuse) costs durability, not the
// change, so the failure is not raised.
void TableFile::SyncFolderOf(const std::string& path) { CurrentFileSystem()->SyncFolder(FolderOf(path)); }

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace store
