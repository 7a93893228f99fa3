#pragma once
// A file layer that counts the mutating calls of an operation (creating,
// writing, cutting, renaming, linking, removing a file), and in a second
// run either stops at one of them, as a killed process would (that call
// and every later one pretend success and change nothing), or makes it
// fail as a full disk would.
#include <fcntl.h>

#include <cerrno>
#include <string>

#include "ForwardingFileSystem.h"

namespace update_test {

class BreakingFiles : public testing_support::ForwardingFileSystem {
public:
    enum class Mode { Count, Stop, Fail };
    BreakingFiles(Mode mode, size_t at, std::string scratch) : mode_(mode), at_(at), scratch_(std::move(scratch)) {}
    size_t Calls() const { return calls_; }

    int Open(const std::string& path, int flags, mode_t mode) override {
        if (flags & (O_CREAT | O_TRUNC)) {
            if (Fails()) return -1;
            if (Stopped()) return system_->Open(scratch_, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        }
        return system_->Open(path, flags, mode);
    }
    ssize_t PWrite(int fd, const void* b, size_t n, int64_t at) override {
        if (Fails()) return -1;
        if (Stopped()) return static_cast<ssize_t>(n);
        return system_->PWrite(fd, b, n, at);
    }
    int Truncate(int fd, int64_t size) override { return Mutate([&] { return system_->Truncate(fd, size); }); }
    int Rename(const std::string& from, const std::string& to) override {
        return Mutate([&] { return system_->Rename(from, to); });
    }
    int Link(const std::string& from, const std::string& to) override {
        return Mutate([&] { return system_->Link(from, to); });
    }
    int Remove(const std::string& path) override { return Mutate([&] { return system_->Remove(path); }); }

private:
    template <typename Call>
    int Mutate(Call call) {
        if (Fails()) return -1;
        if (Stopped()) return 0;
        return call();
    }
    // Counts a mutating call; true when it is the one to fail.
    bool Fails() {
        const size_t call = calls_++;
        if (mode_ == Mode::Stop && call >= at_) stopped_ = true;
        if (mode_ != Mode::Fail || call != at_) return false;
        errno = ENOSPC;
        return true;
    }
    bool Stopped() const { return stopped_; }

    Mode mode_;
    size_t at_;
    std::string scratch_;
    size_t calls_ = 0;
    bool stopped_ = false;
};

}  // namespace update_test
