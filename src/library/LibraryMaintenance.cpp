#include "library/LibraryMaintenance.h"

#include "platform/HiveRegistry.h"
#include "shell/LibraryTree.h"
#include "shell/Commands.h"
#include "shell/FrameHost.h"
#include "shell/TrackView.h"

#include <QSystemTrayIcon>

TLibraryMaintenance::TLibraryMaintenance(TFrameHost &host)
    : main_(host), question_(host.Window()), manual_(new TManualSearch(host.Info(), host.Window())),
      cleanup_(host, *this, question_, host.Registry()), import_(host, *this, *manual_, cleanup_),
      search_(new TSearch(host.Info(), import_, host.Window()))
{
    setObjectName(QStringLiteral("LibraryMaintenance"));
}

TLibraryMaintenance::~TLibraryMaintenance() = default;

void TLibraryMaintenance::CreateCommands(TCommands &commands)
{
    using Id = TCommandId;
    const auto always = [] { return true; };
    commands.Add(Id::AddAlbums, QStringLiteral("Dodaj albumy"), 36, [this] { AddAlbums(); }, always);
    commands.Add(Id::DeleteLibrary, QStringLiteral("Usuń bibliotekę"), 37, [this] { DeleteLibrary(); }, always);
    commands.Add(Id::RemoveStatistics, QStringLiteral("Usuń statystyki"), 38, [this] { RemoveStatistics(); },
                 always);
    commands.Add(Id::RemoveStaleEntries, QStringLiteral("Usuń nieistniejące wpisy z biblioteki"), 39,
                 [this] { RemoveStaleEntries(); }, always);
    commands.Add(Id::RemoveFromLibrary, QStringLiteral("Usuń z biblioteki"), 13, [this] { RemoveFromLibrary(); },
                 always);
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
    TLibraryTree *tree = main_.LibraryTree();
    cleanup_.RemoveFromLibrary(tree->SelectedLevel(), tree->SelectedNodeText());
}

void TLibraryMaintenance::ResetAlbumTotals()
{
    main_.TrackView()->ResetAlbumTotals();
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
    // brings the artist and album counts up to date.
    main_.LibraryTree()->BuildLibraryTree();
}

void TLibraryMaintenance::SetTrayIconActive(bool active)
{
    if (QSystemTrayIcon *tray = main_.TrayIcon())
        tray->setVisible(active);
}

void TLibraryMaintenance::ShowTrayBalloon(const QString &title, const QString &text, int milliseconds)
{
    QSystemTrayIcon *tray = main_.TrayIcon();
    if (tray == nullptr)
        return;
    // The balloon breaks its lines at "\r"; desktop notifications at "\n".
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    tray->showMessage(title, shown, QSystemTrayIcon::Information, milliseconds);
}
