#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

// The program runs once per user. The named lock stands for the system
// mutex: a lock file "<name>.lock" in the user's runtime folder, held for the
// whole run. The copy that holds it listens on the local socket
// "<name>.socket" beside it; a second copy finds the lock taken, asks the
// running copy over that socket to restore and raise its window (and to open
// a folder it was given), and ends.
class TSingleInstance : public QObject {
    Q_OBJECT

public:
    // The lock name of the program.
    static const QString ProgramLockName; // "net.Marlow_Tonaris_2004"

    // folder: where the lock and the socket live; empty means the runtime
    // folder ($XDG_RUNTIME_DIR, else a private folder in the temp folder).
    explicit TSingleInstance(QString name = ProgramLockName, QString folder = {}, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // True when this copy took the lock (it is the only running copy) and
    // now answers raise requests. False when another copy holds it; that copy
    // has then been asked to raise its window. Neither case writes anything
    // but the lock and the socket. A folder given is passed on to the
    // running copy after the raise request.
    bool Acquire(const QString &folder = {});

    bool IsPrimary() const { return primary_; }
    QString LockPath() const;
    QString SocketPath() const;

    // Asks the copy listening at socketPath to raise its window; true when
    // the request was delivered.
    static bool SendRaiseRequest(const QString &socketPath, int timeoutMs = 2000);
    // The same with a folder to open after raising.
    static bool SendRequest(const QString &socketPath, const QString &folder, int timeoutMs = 2000);

signals:
    // A second copy asked this one to restore and raise its window.
    void RaiseRequested();
    // A second copy was started on a folder (after its raise request).
    void FolderRequested(const QString &folder);

private:
    void OnNewConnection();

    QString name_;
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    bool primary_ = false;
};
