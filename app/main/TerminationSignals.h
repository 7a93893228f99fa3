#pragma once
// The signals that ask a program to end (SIGTERM at logout or shutdown,
// SIGHUP when the terminal goes, SIGINT for Ctrl+C) end the address book in
// order, as its "Schließen" button does, instead of killing it with the
// group's last changes in memory. A handler may do almost nothing, certainly
// not call Qt, so it only writes a byte into a pipe; the event loop sees the
// byte through a socket notifier and runs the program's own ending there.
#include <QObject>
#include <functional>

class QSocketNotifier;

class TerminationSignals : public QObject {
public:
    // From now on the three signals run `end` on the event loop.
    explicit TerminationSignals(std::function<void()> end);
    // The signals get their default action back.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    static void Handler(int signal);
    void Arrived();

    std::function<void()> end_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};
