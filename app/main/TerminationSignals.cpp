#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The pipe's writing end for the handler; one set of handlers per process.
volatile sig_atomic_t writeEnd = -1;

}  // namespace

void TerminationSignals::Handler(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a byte the loop has not read: nothing lost.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

TerminationSignals::TerminationSignals(std::function<void()> end) : end_(std::move(end)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their default action
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Arrived(); });
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    for (const int signal : kSignals) std::signal(signal, SIG_DFL);
    writeEnd = -1;
    delete notifier_;
    for (const int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

void TerminationSignals::Arrived() {
    char bytes[64];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    end_();
}
