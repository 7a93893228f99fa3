// The system's file layer: POSIX calls, retried on EINTR where the system
// may interrupt them. The one writer's lock is an open file description
// lock on a byte far beyond any table's end: it belongs to the open file,
// not to the process, so two table objects of one process exclude each
// other as two programs do, and it is independent of the flock sharing
// locks the readers hold.
#include "store/FileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace store {
namespace {

constexpr off_t kWriterLockByte = 0x7FFFFFFF00000000LL;

class PosixFileSystem : public TFileSystem {
public:
    int Open(const std::string& path, int flags, mode_t mode) override {
        int fd;
        do fd = ::open(path.c_str(), flags, mode);
        while (fd < 0 && errno == EINTR);
        return fd;
    }
    int Close(int fd) override { return ::close(fd); }
    int64_t Size(int fd) override {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
    }
    bool IsRegular(int fd) override {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    }
    ssize_t PRead(int fd, void* buffer, size_t n, int64_t offset) override {
        ssize_t r;
        do r = ::pread(fd, buffer, n, offset);
        while (r < 0 && errno == EINTR);
        return r;
    }
    ssize_t PWrite(int fd, const void* buffer, size_t n, int64_t offset) override {
        ssize_t w;
        do w = ::pwrite(fd, buffer, n, offset);
        while (w < 0 && errno == EINTR);
        return w;
    }
    int Truncate(int fd, int64_t size) override { return ::ftruncate(fd, size); }
    int SyncData(int fd) override { return ::fdatasync(fd); }
    int SyncFolder(const std::string& folder) override {
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -1;
        const int r = ::fsync(fd);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return r;
    }
    int Rename(const std::string& from, const std::string& to) override { return ::rename(from.c_str(), to.c_str()); }
    int Link(const std::string& from, const std::string& to) override { return ::link(from.c_str(), to.c_str()); }
    int Remove(const std::string& path) override { return ::unlink(path.c_str()); }
    int LockFile(int fd, Lock lock) override {
        switch (lock) {
            case Lock::Shared: return ::flock(fd, LOCK_SH | LOCK_NB);
            case Lock::Exclusive: return ::flock(fd, LOCK_EX | LOCK_NB);
            case Lock::Unlock: return ::flock(fd, LOCK_UN);
            case Lock::Writer: {
                struct flock range {};
                range.l_type = F_WRLCK;
                range.l_whence = SEEK_SET;
                range.l_start = kWriterLockByte;
                range.l_len = 1;
                return ::fcntl(fd, F_OFD_SETLK, &range);
            }
            case Lock::ProbeWriter: {
                struct flock range {};
                range.l_type = F_WRLCK;
                range.l_whence = SEEK_SET;
                range.l_start = kWriterLockByte;
                range.l_len = 1;
                if (::fcntl(fd, F_OFD_GETLK, &range) != 0) return -1;
                if (range.l_type == F_UNLCK) return 0;
                errno = EWOULDBLOCK;
                return -1;
            }
        }
        errno = EINVAL;
        return -1;
    }
};

}  // namespace

bool TFileSystem::SameFile(int fd, const std::string& path) {
    struct stat open {}, named {};
    if (::fstat(fd, &open) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

namespace {

std::mutex& CurrentMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<TFileSystem>& Current() {
    static std::shared_ptr<TFileSystem> current = SystemFileSystem();
    return current;
}

}  // namespace

std::shared_ptr<TFileSystem> SystemFileSystem() {
    static auto system = std::make_shared<PosixFileSystem>();
    return system;
}

std::shared_ptr<TFileSystem> CurrentFileSystem() {
    std::lock_guard<std::mutex> hold(CurrentMutex());
    return Current();
}

void SetFileSystem(std::shared_ptr<TFileSystem> fileSystem) {
    std::lock_guard<std::mutex> hold(CurrentMutex());
    Current() = fileSystem ? std::move(fileSystem) : SystemFileSystem();
}

}  // namespace store
