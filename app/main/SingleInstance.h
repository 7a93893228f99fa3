#pragma once
// The address book runs once per folder. Its groups are tables in the
// working directory, and two copies on the same group would each write the
// records they hold in memory over the other's. The first copy started in a
// folder holds a lock named after the folder and listens on a local socket
// of that name; a later start there finds the lock taken, asks the running
// copy through the socket to bring its window forward, and ends. Copies in
// different folders do not meet.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstance : public QObject {
public:
    // The program's instance for `folder` (the working directory).
    explicit SingleInstance(const QString& folder);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process is now the one that runs in the folder;
    // `asked` runs on the event loop whenever a later start asks it to come
    // forward. False when another process runs there: it has been asked to
    // come forward. A lock left by a process that died is taken over.
    bool Claim(std::function<void()> asked);
    // Lets a new copy run in the folder at once: this one has written its
    // group back and is ending (the restart of the settings window starts
    // the new copy before this one has gone).
    void Release();

    // The socket's name for a folder (also the lock file's name, in the
    // temporary folder): the same for every spelling of the folder's path.
    static QString Key(const QString& folder);

private:
    void AskRunningCopy() const;

    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<void()> asked_;
};
