// A stand-in for a media player on the session bus: owns the MPRIS2 name
// given as its first argument and prints every call of
// org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player it receives,
// one a line ("Raise", "Player.Pause"). Prints "ready" once it owns the name.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QObject>
#include <cstdio>

namespace {

void Say(const char *call)
{
    std::printf("%s\n", call);
    std::fflush(stdout);
}

} // namespace

class TRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")

public:
    explicit TRoot(QObject *player) : QDBusAbstractAdaptor(player) {}

public slots:
    void Raise() { Say("Raise"); }
    void Quit() { Say("Quit"); }
};

class TTransport : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")

public:
    explicit TTransport(QObject *player) : QDBusAbstractAdaptor(player) {}

public slots:
    void Play() { Say("Player.Play"); }
    void Pause() { Say("Player.Pause"); }
    void PlayPause() { Say("Player.PlayPause"); }
    void Stop() { Say("Player.Stop"); }
    void Previous() { Say("Player.Previous"); }
    void Next() { Say("Player.Next"); }
};

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 1;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 2;
    QObject player;
    new TRoot(&player);
    new TTransport(&player);
    if (!bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player, QDBusConnection::ExportAdaptors))
        return 3;
    if (!bus.registerService(QString::fromLocal8Bit(argv[1])))
        return 4;
    Say("ready");
    return application.exec();
}

#include "FakeMprisPlayer.moc"
