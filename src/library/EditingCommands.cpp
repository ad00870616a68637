/*
 * Registers the six editing commands with their enabling rules and answers the attribute-editing
 * model's requests by forwarding them to the host's tree views and track list. The edit dialog is
 * created here with the host window as parent and handed to the model. Command bodies run through
 * `editing_`, and view changes flow back through the overrides below.
 */
#include "library/EditingCommands.h"

#include "app/MarlowInfo.h"
#include "audio/GenreTable.h"
#include "catalog/TrackRow.h"
#include "commands/Commands.h"
#include "commands/FrameHost.h"
#include "library/Edit.h"

// Members initialise in declaration order, so `edit_` and `question_` exist before `editing_`
// receives references to them.
TEditingCommands::TEditingCommands(TFrameHost &host)
    : host_(host), edit_(new TEdit(host.Info(), host.Window())), question_(host.Window()),
      editing_(host.App(), *this, *edit_, question_)
{}

TEditingCommands::~TEditingCommands() = default;

void TEditingCommands::CreateCommands(TCommands &commands)
{
    using Id = TCommandId;
    // These predicates are shared by the commands: the track ones need a selected row, the album
    // ones need listed rows.
    const auto track = [this] { return CanEditTrack(); };
    const auto album = [this] { return CanEditAlbum(); };
    commands.Add(
        Id::RenameTrack, QStringLiteral("Zmień nazwę utworu"), 7, [this] { editing_.RenameTrack(); }, track);
    commands.Add(
        Id::AlbumName, QStringLiteral("Nazwa albumu"), 9, [this] { editing_.ChangeAlbumTitle(); }, album);
    commands.Add(
        Id::ReleaseYear, QStringLiteral("Rok wydania"), 10, [this] { editing_.ChangeReleaseYear(); }, album);
    commands.Add(
        Id::Artist, QStringLiteral("Wykonawca"), 11, [this] { editing_.ChangeArtist(); }, album);
    commands.Add(
        Id::Genre, QStringLiteral("Gatunek muzyczny"), 12, [this] { editing_.ChangeGenre(); }, album);
    commands.Add(
        Id::DeleteTrack, QStringLiteral("Usuń utwór z komputera"), 13, [this] { editing_.DeleteTrack(); }, track);
}

void TEditingCommands::FirstActivation()
{
    // Genre names are filled into the dialog once, at first activation, not at construction.
    edit_->SetGenreNames(GenreNames());
}

bool TEditingCommands::CanEditTrack() const
{
    return host_.Tracks().HasSelection();
}

bool TEditingCommands::CanEditAlbum() const
{
    // Album commands stay disabled whenever the playlist view is shown, even with rows listed.
    return host_.Tracks().HasRows() && !host_.Info().PlaylistView;
}

int TEditingCommands::SelectedLevel() const
{
    return host_.Views().SelectedTreeLevel();
}

QString TEditingCommands::SelectedNodeText() const
{
    return host_.Views().SelectedTreeText();
}

void TEditingCommands::FocusTrackView()
{
    host_.Views().FocusTrackList();
}

void TEditingCommands::SetAlbumNodeText(const QString &text)
{
    // At tree level 1 the selected node's text is replaced in place; at any other level the views
    // are reset instead.
    if (host_.Views().SelectedTreeLevel() == 1)
        host_.Views().SetSelectedTreeText(text);
    else
        host_.ResetViews(true, false);
}

void TEditingCommands::ShowAlbumInfo()
{
    host_.Views().ShowAlbumInfo();
}

void TEditingCommands::RebuildTreesAndSelect(const QString &text)
{
    host_.ResetViews(true, false);
    // After the rebuild the node is selected by its text, with an empty second argument.
    host_.Views().SelectTreeNode(text, QString());
}

void TEditingCommands::ReloadAfterDelete()
{
    // The album is shown again only in the library view with a level-1 node selected; otherwise
    // just the selected row is removed.
    if (!host_.Info().PlaylistView && host_.Views().SelectedTreeLevel() == 1) {
        host_.Views().ShowSelectedAlbumAgain();
    } else {
        // The list shows a playlist (or an album whose node is no longer
        // selected): the deleted track's row goes.
        host_.Tracks().RemoveRow(host_.Tracks().SelectedRow());
    }
}
