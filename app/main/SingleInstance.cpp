#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace {

// How long a later start tries to reach the running copy, which may itself
// be starting: it holds the lock a moment before it listens.
constexpr int kAskMs = 3000;

}  // namespace

SingleInstance::SingleInstance(const QString& folder) : key_(Key(folder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::Key(const QString& folder) {
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(QDir(folder).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("marbelt-") + QString::fromLatin1(hash);
}

bool SingleInstance::Claim(std::function<void()> asked) {
    lock_ = std::make_unique<QLockFile>(QDir::temp().filePath(key_ + QStringLiteral(".lock")));
    // Never stale by age: the program may run for weeks. A lock whose
    // process is gone is stale all the same and taken over.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        lock_.reset();
        AskRunningCopy();
        return false;
    }
    asked_ = std::move(asked);
    // A socket file left by a copy that died would stop the listening.
    QLocalServer::removeServer(key_);
    server_ = new QLocalServer(this);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            if (asked_) asked_();
        }
    });
    // Without the socket this copy still runs alone (the lock keeps later
    // starts out); they only cannot bring it forward.
    server_->listen(key_);
    return true;
}

void SingleInstance::Release() {
    if (server_) server_->close();
    delete server_;
    server_ = nullptr;
    lock_.reset();  // unlocks and removes the lock file
}

void SingleInstance::AskRunningCopy() const {
    const QDeadlineTimer deadline(kAskMs);
    QLocalSocket socket;
    while (!deadline.hasExpired()) {
        socket.connectToServer(key_);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write("forward\n");
            socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
            socket.disconnectFromServer();
            return;
        }
        // Not listening yet (or gone): a short pause, then again.
        socket.abort();
        QThread::msleep(50);
    }
}
