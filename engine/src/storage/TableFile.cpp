#include "TableFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "store/Errors.h"

namespace store {

TableFile::~TableFile() { Close(); }

TableFile::TableFile(TableFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), position_(other.position_), path_(std::move(other.path_)) {}

TableFile& TableFile::operator=(TableFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        position_ = other.position_;
        path_ = std::move(other.path_);
    }
    return *this;
}

void TableFile::Open(const std::string& path, Mode mode, Share share) {
    Close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case Mode::Read: flags |= O_RDONLY; break;
        case Mode::ReadWrite: flags |= O_RDWR; break;
        case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
        case Mode::Overwrite: flags |= O_RDWR | O_CREAT; break;
    }
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        if (mode == Mode::Create || mode == Mode::Overwrite) throw EFCreateError("Datei " + path + " kann nicht erstellt werden");
        throw EFOpenError("Datei " + path + " kann nicht geöffnet werden");
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EFOpenError("Datei " + path + " kann nicht geöffnet werden");
    }
    const bool writing = mode == Mode::Create || mode == Mode::Overwrite;
    const int lock = (share == Share::Exclusive || writing) ? LOCK_EX : LOCK_SH;
    if (::flock(fd, lock | LOCK_NB) != 0) {
        ::close(fd);
        throw EFOpenError("Datei " + path + " kann nicht geöffnet werden");
    }
    // A file being created is not shared while it is written; afterwards
    // others may open it again.
    if (writing && share != Share::Exclusive) ::flock(fd, LOCK_SH);
    fd_ = fd;
    position_ = 0;
    path_ = path;
}

void TableFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

int64_t TableFile::Size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) throw EReadError(msg::StreamRead);
    return st.st_size;
}

void TableFile::ReadExact(void* buffer, int64_t n) {
    auto* p = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd_, p + done, static_cast<size_t>(n - done), position_ + done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) throw EReadError(msg::StreamRead);
        done += r;
    }
    position_ += n;
}

void TableFile::Write(const void* buffer, int64_t n) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    while (done < n) {
        ssize_t w = ::pwrite(fd_, p + done, static_cast<size_t>(n - done), position_ + done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) throw EWriteError(msg::StreamWrite);
        done += w;
    }
    position_ += n;
}

void TableFile::SetSize(int64_t size) {
    if (::ftruncate(fd_, size) != 0) throw EWriteError(msg::StreamWrite);
}

std::string TableFile::ReadAll(const std::string& path) {
    TableFile f;
    f.Open(path, Mode::Read);
    std::string data(static_cast<size_t>(f.Size()), '\0');
    f.ReadExact(data.data(), static_cast<int64_t>(data.size()));
    return data;
}

// The file is overwritten in place and then cut to length rather than
// truncated first: a truncate to zero makes the file system write the data
// out at close, which would make every index save a synchronous one.
void TableFile::WriteAll(const std::string& path, const void* data, size_t n) {
    TableFile f;
    f.Open(path, Mode::Overwrite);
    f.Write(data, static_cast<int64_t>(n));
    if (f.Size() != static_cast<int64_t>(n)) f.SetSize(static_cast<int64_t>(n));
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace store
