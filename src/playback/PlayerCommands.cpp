#include "playback/PlayerCommands.h"

#include "Bin.h"
#include "BinBackend.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "playback/PlayerModel.h"
#include "platform/HiveRegistry.h"
#include "app/RecentAlbums.h"
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "commands/FrameHost.h"
#include "app/MarlowInfo.h"
#include "app/PlayCounts.h"

#include <QAction>
#include <QMenu>
#include <QThread>
#include <QWidget>

namespace {

std::function<void(int)> waitOverride;

void Wait(int ms)
{
    if (waitOverride)
        waitOverride(ms);
    else
        QThread::msleep(ulong(ms));
}

QByteArray Narrow(const QString &text)
{
    return text.toUtf8();
}

} // namespace

void TPlayerCommands::SetWait(std::function<void(int)> wait)
{
    waitOverride = std::move(wait);
}

void TPlayerCommands::CreateCommands(TCommands &commands)
{
    using Id = TCommandId;
    TMarlowInfo &info = host_.Info();
    const TSettings &settings = info.Settings;
    const TTrackList *view = &host_.Tracks();
    const auto always = [] { return true; };
    const auto owner = [this] { return TWindowHandle(host_.Window()->winId()); };
    const auto transport = [this, &settings] {
        return PlayerModel::CanUseTransport(settings.Player, PlayerWindowExists(settings.Player));
    };

    commands.Add(Id::StartPlayer, QStringLiteral("Uruchom zewnętrzny odtwarzacz"), 23, [this] { RunPlayer({}); },
                 always);
    commands.Add(Id::PlayAlbum, QStringLiteral("Odtwórz album"), 24, [this] { PlayAlbum(); },
                 [view, &settings] { return PlayerModel::CanPlayAlbum(settings.Player, view->RowCount()); });
    commands.Add(Id::AddAlbum, QStringLiteral("Dodaj album"), 25, [this] { AddAlbum(); },
                 [view, &settings] { return PlayerModel::CanAddAlbum(settings.Player, view->RowCount()); });
    commands.Add(Id::PlaySelected, QStringLiteral("Odtwórz zaznaczony"), 28,
                 [&info, owner] {
                     gPlaySong(owner(), Narrow(info.Settings.PlayerPath).constData(),
                               Narrow(info.Path.CurrentFolder).constData(),
                               Narrow(info.Temp.Grid.CurrentTrackFile).constData(), info.Settings.Player);
                 },
                 [view, &settings] { return PlayerModel::CanPlaySelected(settings.Player, view->HasSelection()); });
    commands.Add(Id::AddSelected, QStringLiteral("Dodaj zaznaczony"), 29,
                 [&info, owner] {
                     gAddSong(owner(), Narrow(info.Settings.PlayerPath).constData(),
                              Narrow(info.Path.CurrentFolder).constData(),
                              Narrow(info.Temp.Grid.CurrentTrackFile).constData(), info.Settings.Player);
                 },
                 [view, &settings] { return PlayerModel::CanAddSelected(settings.Player, view->HasSelection()); });
    commands.Add(Id::Play, QStringLiteral("Odtwórz"), 30, [&settings] { gPlay(settings.Player); }, transport);
    commands.Add(Id::Pause, QStringLiteral("Pauza"), 31, [&settings] { gPause(settings.Player); }, transport);
    commands.Add(Id::Stop, QStringLiteral("Stop"), 32, [&settings] { gStop(settings.Player); }, transport);
    commands.Add(Id::PreviousTrack, QStringLiteral("Poprzedni utwór"), 33, [&settings] { gPrev(settings.Player); },
                 transport);
    commands.Add(Id::NextTrack, QStringLiteral("Następny utwór"), 34, [&settings] { gNext(settings.Player); },
                 transport);
    commands.Add(Id::PlayerSetup, QStringLiteral("Konfiguracja programu odtwarzającego"), 35,
                 [&settings, owner] {
                     gConfig(owner(), Narrow(settings.PlayerPath).constData(), settings.Player);
                 },
                 always);
    commands.Add(Id::RecentAlbums, QStringLiteral("Ostatnio odtwarzane albumy"), 3, [] {}, always);
    commands.Action(Id::PreviousTrack)->setIconText(QStringLiteral("Poprzedni"));
    commands.Action(Id::NextTrack)->setIconText(QStringLiteral("Następny"));

    // The rated commands share their captions between the two submenus;
    // their object names tell them apart.
    const Id play[] = {Id::PlayRated50, Id::PlayRated60, Id::PlayRated70, Id::PlayRated80, Id::PlayRated90};
    const Id add[] = {Id::AddRated50, Id::AddRated60, Id::AddRated70, Id::AddRated80, Id::AddRated90};
    for (int i = 0; i < 5; ++i) {
        const int threshold = 50 + 10 * i;
        const QString caption = QStringLiteral("%1% i więcej").arg(threshold);
        commands.Add(play[i], caption, 0, [this, threshold] { SendRated(threshold, false); },
                     [view, &settings] { return PlayerModel::CanPlayAlbum(settings.Player, view->RowCount()); })
            ->setObjectName(QStringLiteral("Odtwórz utwory ocenione %1").arg(threshold));
        commands.Add(add[i], caption, 0, [this, threshold] { SendRated(threshold, true); },
                     [view, &settings] { return PlayerModel::CanAddAlbum(settings.Player, view->RowCount()); })
            ->setObjectName(QStringLiteral("Dodaj utwory ocenione %1").arg(threshold));
    }
}

void TPlayerCommands::MenusCreated(TCommands &commands)
{
    recentMenu_ = commands.Action(TCommandId::RecentAlbums)->menu<QMenu *>();
    if (!recentMenu_)
        return;
    QObject::connect(recentMenu_, &QMenu::aboutToShow, recentMenu_,
                     [this] { CommandGuard::RunGuarded([this] { FillRecentAlbums(); }); });
}

bool TPlayerCommands::PlayerWindowExists(int kind) const
{
    const QString windowClass = Bin::PlayerWindowClass(kind);
    return !windowClass.isEmpty() && BinBackend().FindTopLevelWindow(windowClass) != 0;
}

void TPlayerCommands::RunPlayer(const QString &parameters)
{
    BinBackend().Execute(TWindowHandle(host_.Window()->winId()), QStringLiteral("Open"),
                         host_.Info().Settings.PlayerPath, parameters, QString(), Bin::ShowNormal);
}

QStringList TPlayerCommands::ListedPaths() const
{
    return host_.Tracks().Paths();
}

void TPlayerCommands::PlayAlbum()
{
    const int kind = host_.Info().Settings.Player;
    const bool winampRunning = kind == PlayerKind::Winamp && PlayerWindowExists(kind);
    for (const TPlayerStep &step : PlayerModel::PlayAlbumSteps(kind, ListedPaths(), winampRunning)) {
        if (step.Kind == TPlayerStep::Wait)
            Wait(step.Ms);
        else
            RunPlayer(step.Parameters);
    }
    AfterAlbumSent();
}

void TPlayerCommands::AddAlbum()
{
    const int kind = host_.Info().Settings.Player;
    if (!PlayerKind::CanAdd(kind))
        return;
    const bool winampRunning = kind == PlayerKind::Winamp && PlayerWindowExists(kind);
    for (const TPlayerStep &step : PlayerModel::AddAlbumSteps(kind, ListedPaths(), winampRunning)) {
        if (step.Kind == TPlayerStep::Wait)
            Wait(step.Ms);
        else
            RunPlayer(step.Parameters);
    }
    AfterAlbumSent();
}

void TPlayerCommands::SendRated(int threshold, bool add)
{
    const TMarlowInfo &info = host_.Info();
    const TTrackList &tracks = host_.Tracks();
    QList<int> rankings;
    for (int row = 0; row < tracks.RowCount(); ++row)
        rankings << tracks.Row(row).Ranking;
    const TWindowHandle owner = TWindowHandle(host_.Window()->winId());
    const QByteArray player = Narrow(info.Settings.PlayerPath);
    const QByteArray folder = Narrow(info.Path.CurrentFolder);
    for (int row : PlayerModel::RatedRows(rankings, threshold)) {
        const QByteArray file = Narrow(tracks.Row(row).Cells[ColumnFileName]);
        if (add)
            gAddSong(owner, player.constData(), folder.constData(), file.constData(), info.Settings.Player);
        else
            gPlaySong(owner, player.constData(), folder.constData(), file.constData(), info.Settings.Player);
    }
}

void TPlayerCommands::AfterAlbumSent()
{
    const TMarlowInfo &info = host_.Info();
    if (info.PlaylistView)
        return;
    TAlbumFile album(info.Path.CurrentFolder);
    album.RaisePlayCount();
    host_.Views().SetPlayCountHints(
        PlayCounts::ArtistText(TLibraryIndex(info.Path.LibraryIndexPath), info.Album.CurrentArtist),
        album.AlbumPlayCountText());
    RecordRecentAlbum();
}

void TPlayerCommands::RecordRecentAlbum()
{
    const TMarlowInfo &info = host_.Info();
    if (info.PlaylistView)
        return;
    RecentAlbums::RecordRecentAlbum(host_.Registry(), info.Album.CurrentArtist, info.Album.CurrentYear,
                                    info.Album.CurrentAlbum);
}

void TPlayerCommands::FillRecentAlbums()
{
    if (!recentMenu_)
        return;
    recentMenu_->clear();
    for (const QString &text : RecentAlbums::FillRecentAlbums(host_.Registry())) {
        QAction *entry = recentMenu_->addAction(text);
        QObject::connect(entry, &QAction::triggered, recentMenu_, [this, text] {
            CommandGuard::RunGuarded([this, text] { OpenRecentAlbum(text); });
        });
    }
}

void TPlayerCommands::OpenRecentAlbum(const QString &text)
{
    const std::optional<RecentAlbums::TRecentAlbum> entry = RecentAlbums::FindRecentAlbum(host_.Registry(), text);
    if (!entry)
        return;
    QAction *viewPanel = host_.Commands().Action(TCommandId::ViewPanelBar);
    if (!viewPanel->isChecked())
        viewPanel->trigger();
    // The library view lists the album: the playlist view ends with it.
    TMarlowInfo &info = host_.Info();
    if (info.PlaylistView) {
        info.PlaylistView = false;
        host_.ResetViews(false, true);
    }
    host_.ShowPage(TFrameHost::PageLibrary);
    host_.Views().SelectTreeNode(entry->Artist, entry->Caption);
}
