#pragma once
// The file layer: every open, read, write, truncate, sync, rename, link,
// remove and lock of a table's files goes through this interface, so that a
// test can make any of those calls fail or stop them all at a chosen point,
// as a full disk or a killed process would. The calls keep the system's
// convention: -1 (or a short count) with errno set on failure.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

namespace store {

class TFileSystem {
public:
    // Shared and Exclusive are whole-file sharing locks (readers and writers
    // hold Shared, an exclusive open Exclusive). Writer is the one writer's
    // lock, independent of them: a second writable open cannot take it
    // while readers keep their shared locks beside it. Unlock drops Shared
    // or Exclusive. ProbeWriter takes nothing: it fails like Writer when
    // another open holds the writer's lock (a reader asks whether a writer
    // is at work), and works on a file opened for reading.
    enum class Lock { Shared, Exclusive, Writer, Unlock, ProbeWriter };

    virtual ~TFileSystem() = default;
    virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
    virtual int Close(int fd) = 0;
    virtual int64_t Size(int fd) = 0;  // -1 on failure
    virtual bool IsRegular(int fd) = 0;
    virtual ssize_t PRead(int fd, void* buffer, size_t n, int64_t offset) = 0;
    virtual ssize_t PWrite(int fd, const void* buffer, size_t n, int64_t offset) = 0;
    virtual int Truncate(int fd, int64_t size) = 0;
    // The file's data (fdatasync), or a folder's entries (fsync of the folder).
    virtual int SyncData(int fd) = 0;
    virtual int SyncFolder(const std::string& folder) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Link(const std::string& from, const std::string& to) = 0;
    virtual int Remove(const std::string& path) = 0;
    // Non-blocking; fails with EWOULDBLOCK (or EAGAIN) when another holds it.
    virtual int LockFile(int fd, Lock lock) = 0;
    // Whether the open file is the one `path` names now (a rename may have
    // put another file under the name since it was opened). The default
    // asks the system.
    virtual bool SameFile(int fd, const std::string& path);
};

// The system's calls.
std::shared_ptr<TFileSystem> SystemFileSystem();

// The layer the engine uses, for the whole process; null restores the
// system's. Tests set it around the operations they break.
std::shared_ptr<TFileSystem> CurrentFileSystem();
void SetFileSystem(std::shared_ptr<TFileSystem> fileSystem);

}  // namespace store
