#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>

class QDBusServiceWatcher;

// A player's MPRIS2 interface on the session bus
// (org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player at
// /org/mpris/MediaPlayer2).
//
// Whether the player is there is kept in memory: the bus tells when its
// name (or a second copy's name + ".instance<pid>") appears and goes,
// through a service watcher; the names present are asked once, when the
// client is made. No call is made to learn it afterwards. Commands are sent
// without waiting for the answer, to the name that appeared first.
class TMprisClient : public QObject {
    Q_OBJECT

public:
    // busName: the player's well-known name ("org.mpris.MediaPlayer2.vlc");
    // empty: a player without one, never present.
    TMprisClient(const QString &busName, const QDBusConnection &bus, QObject *parent = nullptr);
    ~TMprisClient() override;

    QString BusName() const { return busName_; }
    bool Present() const { return !present_.isEmpty(); }

    // org.mpris.MediaPlayer2.Player: Play, Pause, Stop, Previous, Next.
    // False when the player is not present (nothing is sent).
    bool PlayerCommand(const QString &method);
    // org.mpris.MediaPlayer2.Raise.
    bool Raise();

signals:
    void PresentChanged(bool present);

private:
    bool Matches(const QString &name) const;
    void Appeared(const QString &name);
    void Vanished(const QString &name);
    bool Send(const QString &interface, const QString &method);

    QString busName_;
    QDBusConnection bus_;
    QDBusServiceWatcher *watcher_ = nullptr;
    QSet<QString> present_;
    QString target_; // the name commands go to
};
