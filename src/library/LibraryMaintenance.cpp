#include "library/LibraryMaintenance.h"

#include "app/MarlowInfo.h"
#include "commands/Commands.h"
#include "commands/FrameHost.h"
#include "platform/HiveRegistry.h"
#include "widgets/FileDialogs.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QSystemTrayIcon>

namespace {

const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");

// The balloon's outlets on this desktop: the freedesktop notification
// service on the session bus and the main window's tray icon.
class TDesktopBalloonOutlets : public TBalloonOutlets {
public:
    explicit TDesktopBalloonOutlets(TFrameHost &host) : host_(host) {}

    bool NotificationService() const override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || bus.interface() == nullptr)
            return false;
        if (bus.interface()->isServiceRegistered(NotificationsService).value())
            return true;
        const QDBusReply<QStringList> activatable = bus.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
        return activatable.isValid() && activatable.value().contains(NotificationsService);
    }

    bool Notify(const QString &title, const QString &text, int milliseconds) override
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(NotificationsService, QStringLiteral("/org/freedesktop/Notifications"),
                                           NotificationsService, QStringLiteral("Notify"));
        call << QStringLiteral("Tonaris") << uint(0) << QStringLiteral("dialog-information") << title << text
             << QStringList() << QVariantMap() << milliseconds;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    bool TrayAvailable() const override
    {
        return host_.TrayIcon() != nullptr && QSystemTrayIcon::isSystemTrayAvailable();
    }

    QRect IconGeometry() const override
    {
        QSystemTrayIcon *tray = host_.TrayIcon();
        return tray != nullptr && tray->isVisible() ? tray->geometry() : QRect();
    }

    void ShowAtIcon(const QString &title, const QString &text, int milliseconds) override
    {
        if (QSystemTrayIcon *tray = host_.TrayIcon())
            tray->showMessage(title, text, QSystemTrayIcon::Information, milliseconds);
    }

private:
    TFrameHost &host_;
};

} // namespace

TLibraryMaintenance::TLibraryMaintenance(TFrameHost &host)
    : main_(host), desktopOutlets_(std::make_unique<TDesktopBalloonOutlets>(host)), balloon_(*desktopOutlets_),
      question_(host.Window()), manual_(new TManualSearch(host.Info(), host.Window())),
      cleanup_(host.App(), host, *this, question_, host.Registry()),
      import_(host.App(), host, *this, *manual_, cleanup_), search_(new TSearch(host.Info(), import_, host.Window()))
{
    setObjectName(QStringLiteral("LibraryMaintenance"));
    // The folder chooser starts in the folder chosen before, else in the
    // user's music folder.
    search_->SetFolderChooser([](QWidget *parent, const QString &chosenBefore) {
        return FileDialogs::ChooseFolder(parent, QStringLiteral("Podaj lokalizację:"),
                                         FileDialogs::StartFolder(chosenBefore));
    });
    balloonTimer_.setInterval(TTrayBalloon::PollIntervalMs);
    connect(&balloonTimer_, &QTimer::timeout, this, [this] {
        if (balloon_.Poll() != TTrayBalloon::TRoute::Waiting)
            balloonTimer_.stop();
    });
}

void TLibraryMaintenance::SetBalloonOutlets(TBalloonOutlets &outlets)
{
    balloonTimer_.stop();
    balloon_.SetOutlets(outlets);
}

TLibraryMaintenance::~TLibraryMaintenance() = default;

void TLibraryMaintenance::CreateCommands(TCommands &commands)
{
    using Id = TCommandId;
    const auto always = [] { return true; };
    commands.Add(
        Id::AddAlbums, QStringLiteral("Dodaj albumy"), 36, [this] { AddAlbums(); }, always);
    commands.Add(
        Id::DeleteLibrary, QStringLiteral("Usuń bibliotekę"), 37, [this] { DeleteLibrary(); }, always);
    commands.Add(
        Id::RemoveStatistics, QStringLiteral("Usuń statystyki"), 38, [this] { RemoveStatistics(); }, always);
    commands.Add(
        Id::RemoveStaleEntries, QStringLiteral("Usuń nieistniejące wpisy z biblioteki"), 39,
        [this] { RemoveStaleEntries(); }, always);
    commands.Add(
        Id::RemoveFromLibrary, QStringLiteral("Usuń z biblioteki"), 13, [this] { RemoveFromLibrary(); }, always);
}

void TLibraryMaintenance::SettingsToControls(const TSettings &settings)
{
    // The add-albums window's folder field.
    search_->SettingsToControls(settings);
}

void TLibraryMaintenance::ControlsToSettings(TSettings &settings)
{
    search_->ControlsToSettings(settings);
}

void TLibraryMaintenance::AddAlbums()
{
    search_->Open();
}

void TLibraryMaintenance::DeleteLibrary()
{
    cleanup_.DeleteLibrary();
}

void TLibraryMaintenance::RemoveStatistics()
{
    cleanup_.RemoveStatistics();
}

void TLibraryMaintenance::RemoveStaleEntries()
{
    cleanup_.RemoveStaleEntries();
}

void TLibraryMaintenance::RemoveFromLibrary()
{
    cleanup_.RemoveFromLibrary(main_.Views().SelectedTreeLevel(), main_.Views().SelectedTreeText());
}

void TLibraryMaintenance::ResetAlbumTotals()
{
    main_.Views().ResetAlbumTotals();
}

void TLibraryMaintenance::ResetViews(bool rebuildTrees, bool clearAlbum)
{
    main_.ResetViews(rebuildTrees, clearAlbum);
}

QString TLibraryMaintenance::StatusText() const
{
    return main_.StatusText();
}

void TLibraryMaintenance::ShowStartPage()
{
    main_.ShowPage(TFrameHost::PageStart);
}

void TLibraryMaintenance::DeleteSelectedNode(bool)
{
    // The tree is made from the index, which no longer holds the node (nor,
    // with withParent, its artist): rebuilding it takes the node away and
    // brings the artist and album counts up to date. The album listed was
    // the node's (or one of the artist's) and goes with it: the track list,
    // the info panel and the folder in the status bar are cleared.
    main_.ResetViews(true, true);
    main_.Info().Path.CurrentFolder.clear();
}

void TLibraryMaintenance::SetTrayIconActive(bool active)
{
    if (QSystemTrayIcon *tray = main_.TrayIcon())
        tray->setVisible(active);
}

void TLibraryMaintenance::ShowTrayBalloon(const QString &title, const QString &text, int milliseconds)
{
    // The balloon breaks its lines at "\r"; desktop notifications at "\n".
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The icon was just shown (SetTrayIconActive): the tray may not have
    // placed it yet, so the balloon waits for it.
    if (balloon_.Show(title, shown, milliseconds) == TTrayBalloon::TRoute::Waiting)
        balloonTimer_.start();
    else
        balloonTimer_.stop();
}
