#pragma once
// A file layer that hands every call to the system's: the base of the test
// layers that break one kind of call (a failing write, a file that cannot
// be opened for writing) and leave the rest as they are.
#include "store/FileSystem.h"

namespace testing_support {

class ForwardingFileSystem : public store::TFileSystem {
public:
    int Open(const std::string& path, int flags, mode_t mode) override { return system_->Open(path, flags, mode); }
    int Close(int fd) override { return system_->Close(fd); }
    int64_t Size(int fd) override { return system_->Size(fd); }
    bool IsRegular(int fd) override { return system_->IsRegular(fd); }
    ssize_t PRead(int fd, void* b, size_t n, int64_t at) override { return system_->PRead(fd, b, n, at); }
    ssize_t PWrite(int fd, const void* b, size_t n, int64_t at) override { return system_->PWrite(fd, b, n, at); }
    int Truncate(int fd, int64_t size) override { return system_->Truncate(fd, size); }
    int SyncData(int fd) override { return system_->SyncData(fd); }
    int SyncFolder(const std::string& folder) override { return system_->SyncFolder(folder); }
    int Rename(const std::string& from, const std::string& to) override { return system_->Rename(from, to); }
    int Link(const std::string& from, const std::string& to) override { return system_->Link(from, to); }
    int Remove(const std::string& path) override { return system_->Remove(path); }
    int LockFile(int fd, Lock lock) override { return system_->LockFile(fd, lock); }

protected:
    std::shared_ptr<store::TFileSystem> system_ = store::SystemFileSystem();
};

}  // namespace testing_support
