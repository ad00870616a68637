/*
 * Builds the player commands and routes each one to a TPlayer backend that Player() creates on
 * first use from the settings Player and PlayerPath, and rebuilds whenever either setting changes.
 * Every enable lambda asks that same backend and the track list each time it runs, so a settings
 * change shows the next time a command is checked. The album commands go through ChosenPlayer, and
 * only after the backend call returns do they raise the play count and record the recent album.
 * The recent-albums submenu is refilled from the registry each time it is about to open, and its
 * entries reopen the album in the library view.
 */
#include "playback/PlayerCommands.h"

#include "app/MarlowInfo.h"
#include "app/PlayCounts.h"
#include "app/RecentAlbums.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "commands/FrameHost.h"
#include "platform/Error.h"
#include "platform/HiveRegistry.h"
#include "playback/BinPlayer.h"
#include "playback/LinuxPlayer.h"
#include "playback/PlayerModel.h"

#include <QAction>
#include <QDBusConnection>
#include <QMenu>
#include <QWidget>

namespace {

// Shared by every TPlayerCommands and set only through SetBus; when empty, Player() gives new
// Linux backends the session bus. It is read only when a backend is made, so a change reaches only
// backends created afterwards.
std::optional<QDBusConnection> busOverride;

// "brak odtwarzacza": every verb that would start something says how to
// choose a player; transport has nothing to reach.
class TNoPlayer : public TPlayer {
public:
    QString Name() const override { return PlayerModel::PlayerName(PlayerNone); }
    bool Chosen() const override { return false; }
    bool CanAdd() const override { return false; }
    void Start() override { Explain(); }
    void PlayFiles(const QStringList &, TFiles) override { Explain(); }
    void AddFiles(const QStringList &, TFiles) override { Explain(); }
    // The transport verbs do nothing instead of throwing, because their enable rule already
    // requires Chosen(), which this backend never reports.
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void Previous() override {}
    void Next() override {}
    void Configure() override { Explain(); }
    bool Running() const override { return false; }

private:
    // Every starting verb ends here with the same text that ChosenPlayer throws, so both paths
    // show one message.
    [[noreturn]] static void Explain() { throw TError(PlayerModel::NoPlayerText()); }
};

} // namespace

TPlayerCommands::TPlayerCommands(TFrameHost &host) : host_(host) {}

void TPlayerCommands::SetBus(std::optional<QDBusConnection> bus)
{
    // A backend already held in player_ keeps the bus it was given until the Player or PlayerPath
    // setting changes and a new backend is built.
    busOverride = std::move(bus);
}

TPlayerCommands::~TPlayerCommands() = default;

void TPlayerCommands::SetWait(std::function<void(int)> wait)
{
    // Forwards to TBinPlayer's static setter, so no backend instance has to exist first.
    TBinPlayer::SetWait(std::move(wait));
}

TPlayer &TPlayerCommands::Player()
{
    const TSettings &settings = host_.Info().Settings;
    // The first call builds because player_ is empty; later calls rebuild only when the kind or
    // the path differs from the pair cached in playerKind_ and playerPath_. A rebuild destroys the
    // previous backend, so a TPlayer reference kept across a settings change must not be used.
    if (!player_ || settings.Player != playerKind_ || settings.PlayerPath != playerPath_) {
        playerKind_ = settings.Player;
        playerPath_ = settings.PlayerPath;
        if (PlayerKind::IsWindowsPlayer(playerKind_)) {
            // The window handle comes from a lambda the backend calls when it needs it, so it
            // reads the host window at that moment, not at creation.
            player_ = std::make_unique<TBinPlayer>(playerKind_, playerPath_,
                                                   [this] { return TWindowHandle(host_.Window()->winId()); });
        } else if (PlayerKind::IsLinuxPlayer(playerKind_)) {
            // The bus is fixed at creation: the SetBus override if one is set, otherwise the
            // session bus.
            player_ = std::make_unique<TLinuxPlayer>(playerKind_, playerPath_,
                                                     busOverride ? *busOverride : QDBusConnection::sessionBus());
        } else {
            // Any kind that is neither a Windows kind (0 to 2) nor in the Linux table, including
            // unknown values, gets the no-player backend.
            player_ = std::make_unique<TNoPlayer>();
        }
    }
    return *player_;
}

// Also covers any real backend whose Chosen() is false, not only TNoPlayer.
TPlayer &TPlayerCommands::ChosenPlayer()
{
    TPlayer &player = Player();
    if (!player.Chosen())
        throw TError(PlayerModel::NoPlayerText());
    return player;
}

void TPlayerCommands::CreateCommands(TCommands &commands)
{
    using Id = TCommandId;
    const TTrackList *view = &host_.Tracks();
    const auto always = [] { return true; };
    // The view is captured by pointer and Player() is called on each query, so the check can
    // rebuild the backend when the settings changed.
    const auto canPlay = [this, view] { return Player().Chosen() && view->HasRows(); };
    const auto canAdd = [this, view] { return Player().CanAdd() && view->HasRows(); };
    const auto transport = [this] { return Player().Chosen() && Player().Running(); };

    commands.Add(
        Id::StartPlayer, QStringLiteral("Uruchom zewnętrzny odtwarzacz"), 23, [this] { Player().Start(); }, always);
    commands.Add(
        Id::PlayAlbum, QStringLiteral("Odtwórz album"), 24, [this] { PlayAlbum(); }, canPlay);
    commands.Add(
        Id::AddAlbum, QStringLiteral("Dodaj album"), 25, [this] { AddAlbum(); }, canAdd);
    commands.Add(
        Id::PlaySelected, QStringLiteral("Odtwórz zaznaczony"), 28, [this] { SendSelected(false); },
        [this, view] { return Player().Chosen() && view->HasSelection(); });
    commands.Add(
        Id::AddSelected, QStringLiteral("Dodaj zaznaczony"), 29, [this] { SendSelected(true); },
        [this, view] { return Player().CanAdd() && view->HasSelection(); });
    commands.Add(
        Id::Play, QStringLiteral("Odtwórz"), 30, [this] { Player().Play(); }, transport);
    commands.Add(
        Id::Pause, QStringLiteral("Pauza"), 31, [this] { Player().Pause(); }, transport);
    commands.Add(
        Id::Stop, QStringLiteral("Stop"), 32, [this] { Player().Stop(); }, transport);
    commands.Add(
        Id::PreviousTrack, QStringLiteral("Poprzedni utwór"), 33, [this] { Player().Previous(); }, transport);
    commands.Add(
        Id::NextTrack, QStringLiteral("Następny utwór"), 34, [this] { Player().Next(); }, transport);
    commands.Add(
        Id::PlayerSetup, QStringLiteral("Konfiguracja programu odtwarzającego"), 35, [this] { Player().Configure(); },
        always);
    // Its trigger does nothing; the action only carries the submenu that MenusCreated takes and
    // FillRecentAlbums fills.
    commands.Add(
        Id::RecentAlbums, QStringLiteral("Ostatnio odtwarzane albumy"), 3, [] {}, always);
    commands.Action(Id::PreviousTrack)->setIconText(QStringLiteral("Poprzedni"));
    commands.Action(Id::NextTrack)->setIconText(QStringLiteral("Następny"));

    // The rated commands share their captions between the two submenus;
    // their object names tell them apart.
    const Id play[] = {Id::PlayRated50, Id::PlayRated60, Id::PlayRated70, Id::PlayRated80, Id::PlayRated90};
    const Id add[] = {Id::AddRated50, Id::AddRated60, Id::AddRated70, Id::AddRated80, Id::AddRated90};
    // i runs from 0 to 4 and gives the thresholds 50, 60, 70, 80 and 90 in the order of the play
    // and add arrays; for example, i = 2 gives 70 and the caption "70% i więcej".
    for (int i = 0; i < 5; ++i) {
        const int threshold = 50 + 10 * i;
        const QString caption = QStringLiteral("%1% i więcej").arg(threshold);
        commands
            .Add(
                play[i], caption, 0, [this, threshold] { SendRated(threshold, false); }, canPlay)
            ->setObjectName(QStringLiteral("Odtwórz utwory ocenione %1").arg(threshold));
        commands
            .Add(
                add[i], caption, 0, [this, threshold] { SendRated(threshold, true); }, canAdd)
            ->setObjectName(QStringLiteral("Dodaj utwory ocenione %1").arg(threshold));
    }

    // A double click runs inside RunGuarded, like the menu and submenu handlers.
    host_.Views().SetRowDoubleClicked([this] { CommandGuard::RunGuarded([this] { RowDoubleClicked(); }); });
}

void TPlayerCommands::MenusCreated(TCommands &commands)
{
    // menu<QMenu *>() yields null when the action has no menu; recentMenu_ then stays null and
    // FillRecentAlbums returns at once.
    recentMenu_ = commands.Action(TCommandId::RecentAlbums)->menu<QMenu *>();
    if (!recentMenu_)
        return;
    QObject::connect(recentMenu_, &QMenu::aboutToShow, recentMenu_,
                     [this] { CommandGuard::RunGuarded([this] { FillRecentAlbums(); }); });
}

void TPlayerCommands::PlayAlbum()
{
    // Sends every row's path in list order. If PlayFiles throws, AfterAlbumSent is skipped, so no
    // play count or recent entry changes.
    ChosenPlayer().PlayFiles(host_.Tracks().Paths(), TPlayer::TFiles::Album);
    AfterAlbumSent();
}

void TPlayerCommands::AddAlbum()
{
    TPlayer &player = ChosenPlayer();
    // With no player chosen, ChosenPlayer has already thrown. A chosen player that cannot add ends
    // the command silently, and the play count is left alone.
    if (!player.CanAdd())
        return;
    player.AddFiles(host_.Tracks().Paths(), TPlayer::TFiles::Album);
    AfterAlbumSent();
}

void TPlayerCommands::SendSelected(bool add)
{
    const TTrackList &tracks = host_.Tracks();
    if (!tracks.HasSelection())
        return;
    // Only the one selected row is sent, as a Tracks list, and no album bookkeeping follows.
    const QStringList paths{tracks.Row(tracks.SelectedRow()).Path};
    if (add)
        ChosenPlayer().AddFiles(paths, TPlayer::TFiles::Tracks);
    else
        ChosenPlayer().PlayFiles(paths, TPlayer::TFiles::Tracks);
}

void TPlayerCommands::SendRated(int threshold, bool add)
{
    const TTrackList &tracks = host_.Tracks();
    QList<int> rankings;
    // Rankings are gathered in row order so the indices RatedRows returns map straight back to
    // rows; for example, rankings {0, 75, 40, 90} with threshold 70 give rows 1 and 3.
    for (int row = 0; row < tracks.RowCount(); ++row)
        rankings << tracks.Row(row).Ranking;
    QStringList paths;
    for (int row : PlayerModel::RatedRows(rankings, threshold))
        paths << tracks.Row(row).Path;
    // When no row qualifies, nothing is sent and ChosenPlayer is never reached, so no no-player
    // error appears either.
    if (paths.isEmpty())
        return;
    if (add)
        ChosenPlayer().AddFiles(paths, TPlayer::TFiles::Tracks);
    else
        ChosenPlayer().PlayFiles(paths, TPlayer::TFiles::Tracks);
}

void TPlayerCommands::RowDoubleClicked()
{
    // Called only for its throw: with no player chosen, the double click reports the explanation
    // instead of relying on PlaySelected, whose enable rule is false then.
    ChosenPlayer();
    host_.Commands().Trigger(TCommandId::PlaySelected);
}

void TPlayerCommands::AfterAlbumSent()
{
    const TMarlowInfo &info = host_.Info();
    // ShowPlaylist clears CurrentFolder after listing a playlist, so in the playlist view there is
    // no album folder to count or record.
    if (info.PlaylistView)
        return;
    TAlbumFile album(info.Path.CurrentFolder);
    // The count is raised before the hint text is read, so the shown text already includes this
    // play.
    album.RaisePlayCount();
    host_.Views().SetPlayCountHints(
        PlayCounts::ArtistText(TLibraryIndex(info.Path.LibraryIndexPath), info.Album.CurrentArtist),
        album.AlbumPlayCountText());
    RecordRecentAlbum();
}

void TPlayerCommands::RecordRecentAlbum()
{
    const TMarlowInfo &info = host_.Info();
    // Checked again because this method is public and can be called without going through
    // AfterAlbumSent.
    if (info.PlaylistView)
        return;
    RecentAlbums::RecordRecentAlbum(host_.Registry(), info.Album.CurrentArtist, info.Album.CurrentYear,
                                    info.Album.CurrentAlbum);
}

void TPlayerCommands::FillRecentAlbums()
{
    if (!recentMenu_)
        return;
    // The old entries are dropped on every opening, so the menu always matches the registry.
    recentMenu_->clear();
    for (const QString &text : RecentAlbums::FillRecentAlbums(host_.Registry())) {
        // Names are shown as written: an '&' ("Simon & Garfunkel") marks no
        // shortcut letter.
        QAction *entry = recentMenu_->addAction(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The lambda captures the unescaped text, so the lookup uses the name as stored and not
        // the "&&" caption.
        QObject::connect(entry, &QAction::triggered, recentMenu_,
                         [this, text] { CommandGuard::RunGuarded([this, text] { OpenRecentAlbum(text); }); });
    }
}

void TPlayerCommands::OpenRecentAlbum(const QString &text)
{
    const std::optional<RecentAlbums::TRecentAlbum> entry = RecentAlbums::FindRecentAlbum(host_.Registry(), text);
    // An entry that left the registry after the menu was filled is ignored.
    if (!entry)
        return;
    QAction *viewPanel = host_.Commands().Action(TCommandId::ViewPanelBar);
    // The panel bar is triggered only when unchecked, because triggering a checked action would
    // hide it.
    if (!viewPanel->isChecked())
        viewPanel->trigger();
    // The library view lists the album: the playlist view ends with it.
    TMarlowInfo &info = host_.Info();
    if (info.PlaylistView) {
        info.PlaylistView = false;
        host_.ResetViews(false, true);
    }
    // The library page is shown before the node is selected in its tree.
    host_.ShowPage(TFrameHost::PageLibrary);
    host_.Views().SelectTreeNode(entry->Artist, entry->Caption);
}
