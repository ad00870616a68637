#include "library/EditingCommands.h"

#include "audio/GenreTable.h"
#include "catalog/TrackRow.h"
#include "library/Edit.h"
#include "shell/Commands.h"
#include "shell/FrameHost.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/MarlowInfo.h"
#include "shell/TrackView.h"

TEditingCommands::TEditingCommands(TFrameHost &host)
    : host_(host), edit_(new TEdit(host.Info(), host.Window())), question_(host.Window()),
      editing_(host, *this, *edit_, question_)
{
}

TEditingCommands::~TEditingCommands() = default;

void TEditingCommands::CreateCommands(TCommands &commands)
{
    using Id = TCommandId;
    const auto track = [this] { return CanEditTrack(); };
    const auto album = [this] { return CanEditAlbum(); };
    commands.Add(Id::RenameTrack, QStringLiteral("Zmień nazwę utworu"), 7, [this] { editing_.RenameTrack(); },
                 track);
    commands.Add(Id::AlbumName, QStringLiteral("Nazwa albumu"), 9, [this] { editing_.ChangeAlbumTitle(); }, album);
    commands.Add(Id::ReleaseYear, QStringLiteral("Rok wydania"), 10, [this] { editing_.ChangeReleaseYear(); },
                 album);
    commands.Add(Id::Artist, QStringLiteral("Wykonawca"), 11, [this] { editing_.ChangeArtist(); }, album);
    commands.Add(Id::Genre, QStringLiteral("Gatunek muzyczny"), 12, [this] { editing_.ChangeGenre(); }, album);
    commands.Add(Id::DeleteTrack, QStringLiteral("Usuń utwór z komputera"), 13, [this] { editing_.DeleteTrack(); },
                 track);
}

void TEditingCommands::FirstActivation()
{
    edit_->SetGenreNames(GenreNames());
}

bool TEditingCommands::CanEditTrack() const
{
    return host_.TrackView()->HasSelection();
}

bool TEditingCommands::CanEditAlbum() const
{
    return host_.TrackView()->HasRows() && !host_.Info().PlaylistView;
}

int TEditingCommands::SelectedLevel() const
{
    return host_.LibraryTree()->SelectedLevel();
}

QString TEditingCommands::SelectedNodeText() const
{
    return host_.LibraryTree()->SelectedNodeText();
}

void TEditingCommands::SetFocusedRowFile(const QString &fileName)
{
    TTrackView *view = host_.TrackView();
    view->SetCellText(view->FocusedRow(), ColumnFileName, fileName);
}

void TEditingCommands::SetFocusedRowTitle(const QString &title)
{
    TTrackView *view = host_.TrackView();
    view->SetCellText(view->FocusedRow(), ColumnTitle, TitleCell(title));
}

void TEditingCommands::FocusTrackView()
{
    host_.TrackView()->setFocus();
}

void TEditingCommands::SetAlbumNodeText(const QString &text)
{
    TLibraryTree *tree = host_.LibraryTree();
    if (tree->SelectedLevel() == 1)
        tree->SetSelectedNodeText(text);
    else
        host_.ResetViews(true, false);
}

void TEditingCommands::ShowAlbumInfo()
{
    host_.InfoPanel()->ShowAlbumInfo();
}

void TEditingCommands::RebuildTreesAndSelect(const QString &text)
{
    host_.ResetViews(true, false);
    host_.LibraryTree()->SelectTreeNode(text, QString());
}

void TEditingCommands::ReloadAfterDelete()
{
    TLibraryTree *tree = host_.LibraryTree();
    TTrackView *view = host_.TrackView();
    if (!host_.Info().PlaylistView && tree->SelectedLevel() == 1) {
        host_.Info().Temp.LastShownAlbum.Clear();
        tree->ShowSelectedNode();
    } else {
        // The list shows a playlist (or an album whose node is no longer
        // selected): the deleted track's row goes.
        view->RemoveRow(view->FocusedRow());
    }
}
