#pragma once
// A file layer that stops its process at one chosen call, so that another
// process can act at exactly that point (a second writer committing while
// this one is in the middle of its open, a reader arriving between two
// renames): the call is announced with a byte on `reached`, and made once
// a byte arrives on `resume`. Counting calls (at = SIZE_MAX) lists them;
// every call of the layer counts, reads and locks included.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ForwardingFileSystem.h"

namespace testing_support {

class PausingFileSystem : public ForwardingFileSystem {
public:
    static constexpr size_t kNever = std::numeric_limits<size_t>::max();
    PausingFileSystem(size_t at, int reached, int resume) : at_(at), reached_(reached), resume_(resume) {}

    // What each call was: its kind and the file's path.
    std::vector<std::string> calls;

    int Open(const std::string& path, int flags, mode_t mode) override {
        Step("open " + path);
        const int fd = system_->Open(path, flags, mode);
        if (fd >= 0) paths_[fd] = path;
        return fd;
    }
    int Close(int fd) override {
        paths_.erase(fd);
        return system_->Close(fd);
    }
    int64_t Size(int fd) override {
        Step("size " + paths_[fd]);
        return system_->Size(fd);
    }
    ssize_t PRead(int fd, void* b, size_t n, int64_t at) override {
        Step("read " + paths_[fd]);
        return system_->PRead(fd, b, n, at);
    }
    ssize_t PWrite(int fd, const void* b, size_t n, int64_t at) override {
        Step("write " + paths_[fd]);
        return system_->PWrite(fd, b, n, at);
    }
    int Truncate(int fd, int64_t size) override {
        Step("truncate " + paths_[fd]);
        return system_->Truncate(fd, size);
    }
    int Rename(const std::string& from, const std::string& to) override {
        Step("rename " + from + " " + to);
        const int r = system_->Rename(from, to);
        if (r == 0)
            for (auto& [fd, path] : paths_)
                if (path == from) path = to;
        return r;
    }
    int Link(const std::string& from, const std::string& to) override {
        Step("link " + from + " " + to);
        return system_->Link(from, to);
    }
    int Remove(const std::string& path) override {
        Step("remove " + path);
        return system_->Remove(path);
    }
    int LockFile(int fd, Lock lock) override {
        static const char* const kinds[] = {"shared", "exclusive", "writer", "unlock", "probe"};
        Step(std::string("lock ") + kinds[static_cast<int>(lock)] + " " + paths_[fd]);
        return system_->LockFile(fd, lock);
    }

private:
    void Step(const std::string& what) {
        const size_t index = calls.size();
        calls.push_back(what);
        if (index != at_) return;
        char byte = 'r';
        if (::write(reached_, &byte, 1) != 1) return;
        while (::read(resume_, &byte, 1) < 0) {
        }
    }

    size_t at_;
    int reached_;
    int resume_;
    std::map<int, std::string> paths_;
};

}  // namespace testing_support
