/*
 * Tracks which bus names of one player are present and sends MPRIS2 calls to one of them without
 * waiting for replies. The constructor installs a wildcard owner-change watcher, then asks once,
 * asynchronously, for the current names. Both sources feed Appeared and Vanished, which keep
 * present_ and target_. PresentChanged is emitted only when the set turns non-empty or empty.
 */
#include "playback/MprisClient.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString RootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

TMprisClient::TMprisClient(const QString &busName, const QDBusConnection &bus, QObject *parent)
    : QObject(parent), busName_(busName), bus_(bus)
{
    // With no name or no connection, nothing is watched and the client stays absent.
    if (busName_.isEmpty() || !bus_.isConnected())
        return;
    // The watcher first, then the names present: a name that comes in
    // between is seen by one or the other. The trailing "*" also watches
    // the names of further copies (busName + ".instance<pid>").
    watcher_ =
        new QDBusServiceWatcher(busName_ + QLatin1Char('*'), bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &name, const QString &, const QString &newOwner) {
                // An empty new owner means the name was released.
                if (newOwner.isEmpty())
                    Vanished(name);
                else
                    Appeared(name);
            });
    const QDBusMessage listNames =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    auto *pending = new QDBusPendingCallWatcher(bus_.asyncCall(listNames), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QStringList> reply = *call;
        // A failed ListNames leaves presence to the watcher alone.
        if (!reply.isError()) {
            for (const QString &name : reply.value()) {
                // ListNames returns every name on the bus; only this player's name and names below
                // it pass.
                if (Matches(name))
                    Appeared(name);
            }
        }
        call->deleteLater();
    });
}

TMprisClient::~TMprisClient() = default;

bool TMprisClient::Matches(const QString &name) const
{
    // Example: for "org.mpris.MediaPlayer2.vlc", "org.mpris.MediaPlayer2.vlc.instance42" matches
    // but "org.mpris.MediaPlayer2.vlcx" does not.
    return name == busName_ || name.startsWith(busName_ + QLatin1Char('.'));
}

void TMprisClient::Appeared(const QString &name)
{
    // A name reported by both the watcher and the list counts once.
    if (!Matches(name) || present_.contains(name))
        return;
    const bool was = Present();
    present_.insert(name);
    // The first name to appear stays the target until it goes.
    if (target_.isEmpty())
        target_ = name;
    if (!was)
        emit PresentChanged(true);
}

void TMprisClient::Vanished(const QString &name)
{
    if (!present_.remove(name))
        return;
    if (target_ == name)
        target_ = present_.isEmpty() ? QString() : *present_.cbegin();
    if (present_.isEmpty())
        emit PresentChanged(false);
}

bool TMprisClient::Send(const QString &interface, const QString &method)
{
    if (target_.isEmpty())
        return false;
    // send queues the call without waiting for a reply; true only means it was queued.
    return bus_.send(QDBusMessage::createMethodCall(target_, ObjectPath, interface, method));
}

bool TMprisClient::PlayerCommand(const QString &method)
{
    return Send(PlayerInterface, method);
}

bool TMprisClient::Raise()
{
    return Send(RootInterface, QStringLiteral("Raise"));
}
