/*
 * Keeps one running copy per user. Acquire tries a lock file and, while it holds the lock, listens
 * on a local socket beside it. When the lock is taken, it connects to that socket as a client and
 * writes a raise line, plus an open line if it has a folder. The listening copy reads each
 * connection's lines as they arrive and turns them into RaiseRequested and FolderRequested. Lock
 * and socket paths both derive from name_ and folder_, which are fixed at construction.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

const QString TSingleInstance::ProgramLockName = QStringLiteral("net.Marlow_Tonaris_2004");

namespace {
const QByteArray RaiseMessage = QByteArrayLiteral("raise\n");
// "open " and the folder's UTF-8 bytes percent-encoded, one line.
const QByteArray OpenPrefix = QByteArrayLiteral("open ");

QString DefaultFolder()
{
    // When Qt knows no runtime folder, the temp folder is used instead.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}
} // namespace

TSingleInstance::TSingleInstance(QString name, QString folder, QObject *parent)
    : QObject(parent), name_(std::move(name)), folder_(folder.isEmpty() ? DefaultFolder() : std::move(folder))
{
    connect(&server_, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
}

TSingleInstance::~TSingleInstance()
{
    server_.close();
    if (lock_)
        lock_->unlock();
}

QString TSingleInstance::LockPath() const
{
    return QDir(folder_).filePath(name_ + QStringLiteral(".lock"));
}

QString TSingleInstance::SocketPath() const
{
    return QDir(folder_).filePath(name_ + QStringLiteral(".socket"));
}

bool TSingleInstance::Acquire(const QString &folder)
{
    // A second call on the primary copy does not lock or listen again.
    if (primary_)
        return true;
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(LockPath());
    // A lock is held as long as its process lives, however long that is; a
    // lock left by a process that died is taken over.
    lock_->setStaleLockTime(0);
    // A zero timeout makes the attempt immediate. On failure the lock object is dropped so the
    // destructor unlocks nothing, and the copy holding the lock is contacted.
    if (!lock_->tryLock(0)) {
        lock_.reset();
        SendRequest(SocketPath(), folder);
        return false;
    }
    primary_ = true;
    // Holding the lock, a socket file left behind by a crashed copy can go.
    QLocalServer::removeServer(SocketPath());
    // Only the same user may connect to the socket.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(SocketPath());
    return true;
}

bool TSingleInstance::SendRaiseRequest(const QString &socketPath, int timeoutMs)
{
    return SendRequest(socketPath, {}, timeoutMs);
}

bool TSingleInstance::SendRequest(const QString &socketPath, const QString &folder, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(RaiseMessage);
    if (!folder.isEmpty())
        socket.write(OpenPrefix + folder.toUtf8().toPercentEncoding() + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    // The wait is skipped when the socket already closed.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}

void TSingleInstance::OnNewConnection()
{
    while (QLocalSocket *socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // guarded turns null once deleteLater has destroyed the socket, so the reader stops
        // instead of touching it.
        QPointer<QLocalSocket> guarded(socket);
        auto readRequest = [this, guarded]() {
            if (!guarded)
                return;
            while (guarded && guarded->canReadLine()) {
                const QByteArray line = guarded->readLine();
                // Lines of any other form are dropped without a reply.
                if (line == RaiseMessage) {
                    emit RaiseRequested();
                } else if (line.startsWith(OpenPrefix) && line.endsWith('\n')) {
                    const QByteArray folder = line.mid(OpenPrefix.size()).chopped(1);
                    if (!folder.isEmpty())
                        emit FolderRequested(QString::fromUtf8(QByteArray::fromPercentEncoding(folder)));
                }
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        // Data that arrived before readyRead was connected would not signal again, so it is read
        // now.
        readRequest();
    }
}
