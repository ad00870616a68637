/*
 * Drives the playlist page: a tree of playlist names read from the playlist folder, the listing of
 * the selected playlist's entries in the shared track list, and seven commands that create,
 * rename, fill, empty and delete playlists or jump to an entry's album. A change in the tree's
 * selection, or triggering the playlist view, lists the selected playlist. Selecting a track row
 * reads its entry back into the current album and entry fields, which the remove and go-to-album
 * commands then use. Whenever the tree's names change, OfferTreeNames copies them into names_ and
 * the name dialog.
 */
#include "playback/PlaylistCommands.h"

#include "app/MarlowInfo.h"
#include "catalog/PlaylistFile.h"
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "commands/FrameHost.h"
#include "commands/MenuLayout.h"
#include "library/ImportDialogs.h"
#include "playback/PlaylistModel.h"
#include "playback/PlaylistNameDialog.h"
#include "playback/PlaylistTree.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

namespace {

// These overrides are shared by every instance and are not owned. A null override means each
// instance uses its own dialog or question.
TPlaylistNameDialog *namesOverride = nullptr;
TQuestion *questionOverride = nullptr;

// A question titled "Tonaris" with a question icon, Yes and No.
class TYesNoQuestion : public TQuestion {
public:
    explicit TYesNoQuestion(QWidget *parent) : parent_(parent) {}
    bool AskYesNo(const QString &text) override
    {
        // No is the default button, so pressing Enter declines.
        return QMessageBox::question(parent_, QStringLiteral("Tonaris"), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }

private:
    QWidget *parent_;
};

} // namespace

TPlaylistCommands::TPlaylistCommands(TFrameHost &host, TValueDialog &editDialog)
    : host_(host), tree_(new TPlaylistTree), nameDialog_(std::make_unique<TEditPlaylistNameDialog>(editDialog)),
      question_(std::make_unique<TYesNoQuestion>(host.Window()))
{
    // Registers the tree with the host together with a rebuild callback, then wires the tree's
    // selection to ShowPlaylist and a playlist row selection to FindPlaylistEntry, each run
    // through RunGuarded.
    host_.SetPlaylistTree(tree_, [this] { BuildPlaylistTree(); });
    QObject::connect(tree_, &TPlaylistTree::SelectionChanged, tree_,
                     [this] { CommandGuard::RunGuarded([this] { ShowPlaylist(); }); });
    host_.Views().SetPlaylistRowSelected([this] { CommandGuard::RunGuarded([this] { FindPlaylistEntry(); }); });
}

TPlaylistCommands::~TPlaylistCommands() = default;

void TPlaylistCommands::SetPrompts(TPlaylistNameDialog *names, TQuestion *question)
{
    namesOverride = names;
    questionOverride = question;
}

TPlaylistNameDialog &TPlaylistCommands::NameDialog()
{
    // An override from SetPrompts takes precedence over this instance's own dialog.
    return namesOverride ? *namesOverride : *nameDialog_;
}

TQuestion &TPlaylistCommands::Question()
{
    return questionOverride ? *questionOverride : *question_;
}

QString TPlaylistCommands::PlaylistFolder() const
{
    return host_.Info().Path.PlaylistFolder;
}

void TPlaylistCommands::CreateCommands(TCommands &commands)
{
    using Id = TCommandId;
    // The enable lambdas capture info by reference and read PlaylistView every time they are
    // asked, so switching views changes which commands are enabled without rebuilding them.
    TMarlowInfo &info = host_.Info();
    const TTrackList *view = &host_.Tracks();
    const auto always = [] { return true; };
    commands.Add(
        Id::NewPlaylist, QStringLiteral("Nowa playlista"), 40, [this] { NewPlaylist(); }, always);
    commands.Add(
        Id::RenamePlaylist, QStringLiteral("Zmień nazwę playlisty"), 41, [this] { RenamePlaylist(); },
        [this, &info] { return PlaylistRules::CanRename(info.PlaylistView, tree_->HasSelection()); });
    commands.Add(
        Id::AddToPlaylist, QStringLiteral("Dodaj utwór do playlisty"), 42, [this] { AddToPlaylist(); },
        [view, &info] { return PlaylistRules::CanAddTrack(info.PlaylistView, view->HasSelection()); });
    commands.Add(
        Id::RemoveFromPlaylist, QStringLiteral("Usuń utwór z playlisty"), 43, [this] { RemoveFromPlaylist(); },
        [view, &info] { return PlaylistRules::CanRemoveTrack(info.PlaylistView, view->HasSelection()); });
    commands.Add(
        Id::ClearPlaylist, QStringLiteral("Wyczyść playlistę"), 44, [this] { ClearPlaylist(); },
        [view, &info] { return PlaylistRules::CanClear(info.PlaylistView, view->RowCount()); });
    commands.Add(
        Id::DeletePlaylist, QStringLiteral("Usuń playlistę"), 45, [this] { DeletePlaylist(); },
        [this, &info] { return PlaylistRules::CanDelete(info.PlaylistView, tree_->HasSelection()); });
    // Going to an album needs only a selected row, in either view.
    commands.Add(
        Id::GoToAlbum, QStringLiteral("Przejdź do albumu"), 46, [this] { GoToAlbum(); },
        [view] { return view->HasSelection(); });
}

void TPlaylistCommands::MenusCreated(TCommands &commands)
{
    // The popup is parented to the tree, so Qt deletes it together with the tree.
    auto *popup = new QMenu(tree_);
    popup->setObjectName(QStringLiteral("PlaylistMenu"));
    MenuLayout::Fill(popup, MenuLayout::PlaylistMenu(), commands);
    tree_->SetPopupMenu(popup);
    // Entering the playlist view lists the selected playlist again.
    QObject::connect(commands.Action(TCommandId::PlaylistView), &QAction::triggered, tree_,
                     [this] { CommandGuard::RunGuarded([this] { ShowPlaylist(); }); });
}

void TPlaylistCommands::FirstActivation()
{
    BuildPlaylistTree();
}

void TPlaylistCommands::BuildPlaylistTree()
{
    // The names are reread from the folder rather than patched, then offered to the name dialog.
    tree_->SetNames(ListPlaylistNames(PlaylistFolder()));
    OfferTreeNames();
}

void TPlaylistCommands::OfferTreeNames()
{
    // names_ keeps a copy, so NameList returns exactly what the dialog was last given.
    names_ = tree_->Names();
    NameDialog().SetPlaylistNames(names_);
}

void TPlaylistCommands::ShowPlaylist()
{
    if (!tree_->HasSelection())
        return;
    TMarlowInfo &info = host_.Info();
    const QString name = tree_->SelectedName();
    const TShownAlbum &shown = info.Temp.LastShownAlbum;
    // An empty artist combined with the same node text marks this playlist as already listed, so
    // selecting it again does not reload it. RemoveFromPlaylist clears the marker to force a
    // reload.
    if (shown.Artist.isEmpty() && shown.NodeText == name)
        return;

    // The entries are read before any view is cleared, so a read that throws leaves the previous
    // listing in place.
    const QList<TPlaylistEntry> entries = TPlaylistFile(TPlaylistFile::PathOf(PlaylistFolder(), name)).ListAllEntries();
    TApplication &app = host_.App();
    TTrackListing &tracks = app.Tracks();
    host_.Views().ResetAlbumTotals();
    tracks.Clear();
    app.SetReadProfile(host_.Views().TrackColumnShown(ColumnProfil));
    // CurrentFolder is set to each entry's folder while its row is added. On any exception it is
    // cleared and the exception is rethrown, so a partial listing leaves no stale folder behind.
    try {
        for (const TPlaylistEntry &entry : entries) {
            info.Path.CurrentFolder = entry.Folder;
            app.AddTrackRow(host_, entry.Folder, entry.FileName, true);
        }
    } catch (...) {
        info.Path.CurrentFolder.clear();
        throw;
    }
    // This sets the marker that the early return above tests.
    info.Temp.LastShownAlbum.Artist.clear();
    info.Temp.LastShownAlbum.NodeText = name;
    // Cleared after the loop so the last entry's folder does not remain as the current album
    // folder.
    info.Path.CurrentFolder.clear();
    info.Album.TrackCount = tracks.RowCount();
    host_.Views().ShowPlaylistInfo(name, tracks.RowCount(), info.Album.AlbumTime);
}

void TPlaylistCommands::FindPlaylistEntry()
{
    if (!tree_->HasSelection())
        return;
    TMarlowInfo &info = host_.Info();
    const TPlaylistFile file(TPlaylistFile::PathOf(PlaylistFolder(), tree_->SelectedName()));
    // When no entry matches the current track file, the album and entry fields keep their previous
    // values.
    const std::optional<TPlaylistEntry> entry = file.FindPlaylistEntry(info.Temp.Grid.CurrentTrackFile);
    if (!entry)
        return;
    info.Album.CurrentArtist = entry->Artist;
    info.Album.CurrentYear = entry->Year;
    info.Album.CurrentAlbum = entry->Album;
    info.Temp.Grid.PlaylistEntryFolder = entry->Folder;
    info.Temp.Grid.PlaylistEntryFile = entry->FileName;
}

void TPlaylistCommands::NewPlaylist()
{
    const std::optional<QString> name = NameDialog().AskPlaylist();
    if (!name)
        return;
    TPlaylistStore(PlaylistFolder()).NewPlaylist(*name);
    // The tree is rebuilt from the folder instead of having the new name inserted.
    BuildPlaylistTree();
}

void TPlaylistCommands::RenamePlaylist()
{
    if (!tree_->HasSelection())
        return;
    const QString oldName = tree_->SelectedName();
    const std::optional<QString> newName = NameDialog().AskNewName(QStringLiteral("Nowa nazwa playlisty"), oldName);
    if (!newName)
        return;
    // A false result from the store ends the command, leaving the tree and the listing unchanged.
    if (!TPlaylistStore(PlaylistFolder()).RenamePlaylist(oldName, *newName))
        return;
    tree_->RenameSelected(*newName);
    OfferTreeNames();
    // The listed playlist keeps its rows under its new name.
    TMarlowInfo &info = host_.Info();
    TShownAlbum &shown = info.Temp.LastShownAlbum;
    // The marker and the info line change only when the renamed playlist is the one listed; its
    // rows stay as they are.
    if (shown.Artist.isEmpty() && shown.NodeText == oldName) {
        shown.NodeText = *newName;
        host_.Views().ShowPlaylistInfo(*newName, host_.Tracks().RowCount(), info.Album.AlbumTime);
    }
}

void TPlaylistCommands::AddToPlaylist()
{
    const std::optional<QString> name = NameDialog().AskPlaylist();
    if (!name)
        return;
    const TMarlowInfo &info = host_.Info();
    // The track is described by the current album fields, CurrentFolder and the grid's current
    // track file, as last set by whichever view was active.
    TPlaylistStore(PlaylistFolder())
        .AddTrack(*name, info.Album.CurrentArtist, info.Album.CurrentYear, info.Album.CurrentAlbum,
                  info.Path.CurrentFolder, info.Temp.Grid.CurrentTrackFile);
}

void TPlaylistCommands::RemoveFromPlaylist()
{
    TMarlowInfo &info = host_.Info();
    const TGrid &grid = info.Temp.Grid;
    // Nothing happens without a selected playlist or when the user answers No. The question names
    // the entry file that FindPlaylistEntry stored.
    if (!tree_->HasSelection() || !Question().AskYesNo(QStringLiteral("Czy na pewno usunąć utwór ") +
                                                       grid.PlaylistEntryFile + QStringLiteral(" z playlisty?")))
        return;
    TPlaylistStore(PlaylistFolder())
        .RemoveTrack(tree_->SelectedName(), info.Album.CurrentArtist, info.Album.CurrentYear, info.Album.CurrentAlbum,
                     grid.PlaylistEntryFolder, grid.PlaylistEntryFile);
    // Clearing the marker defeats ShowPlaylist's already-listed check, so the playlist is listed
    // again without the removed track.
    info.Temp.LastShownAlbum.Clear();
    ShowPlaylist();
}

void TPlaylistCommands::ClearPlaylist()
{
    if (!tree_->HasSelection())
        return;
    const QString name = tree_->SelectedName();
    if (!Question().AskYesNo(QStringLiteral("Czy na pewno mam wyczyścić playlistę ") + name + QLatin1Char('?')))
        return;
    TPlaylistStore(PlaylistFolder()).ClearPlaylist(name);
    host_.ResetViews(false, true);
}

void TPlaylistCommands::DeletePlaylist()
{
    if (!tree_->HasSelection())
        return;
    const QString name = tree_->SelectedName();
    if (!Question().AskYesNo(QStringLiteral("Czy na pewno mam usunąć playlistę ") + name + QLatin1Char('?')))
        return;
    TPlaylistStore(PlaylistFolder()).DeletePlaylist(name);
    // The node is removed from the tree directly instead of rereading the folder, then the
    // remaining names are offered again.
    tree_->RemoveSelected();
    OfferTreeNames();
    host_.ResetViews(false, true);
}

void TPlaylistCommands::GoToAlbum()
{
    TMarlowInfo &info = host_.Info();
    // Artist and album are copied first, so the node selected at the end is the one current when
    // the command started.
    const QString artist = info.Album.CurrentArtist;
    const QString album = info.Album.CurrentAlbum;
    QAction *viewPanel = host_.Commands().Action(TCommandId::ViewPanelBar);
    if (!viewPanel->isChecked())
        viewPanel->trigger();
    // The playlist view is left before the library page is shown and the views are reset.
    info.PlaylistView = false;
    host_.ShowPage(TFrameHost::PageLibrary);
    host_.ResetViews(false, true);
    host_.Views().SelectTreeNode(artist, album);
}
