/*
 * Registers the frame's commands with a TCommands set, each with an id, a caption, a number, an
 * action and an enabled test. The four bar toggles are adopted from existing actions instead of
 * being created. Actions reach the form, its track view and its library tree through pointers
 * taken once when CreateCommands runs.
 */
#include "shell/FrameCommands.h"

#include "commands/Commands.h"
#include "shell/LibraryTree.h"
#include "shell/MainForm.h"
#include "shell/TrackView.h"

#include <QAction>
#include <QDockWidget>
#include <QToolBar>

void TFrameCommands::CreateCommands(TCommands &commands)
{
    using Id = TCommandId;
    // Enabled test shared by every command that is available at all times.
    const auto always = [] { return true; };
    TMainForm &form = form_;
    // The views are fetched once and captured by pointer, and the form by reference, so all of
    // them must outlive the registered commands.
    TTrackView *tracks = form.TrackView();
    TLibraryTree *tree = form.LibraryTree();

    // " Plik "
    commands.Add(
        Id::OpenAlbumFolder, QStringLiteral("Otwórz folder albumu"), 1, [tracks] { tracks->OpenAlbumFolder(); },
        [tracks] { return tracks->CanOpenAlbumFolder(); });
    commands.Add(
        Id::AlbumProperties, QStringLiteral("Właściwości systemowe albumu"), 4,
        [tracks] { tracks->ShowAlbumProperties(); }, [tracks] { return tracks->CanShowAlbumProperties(); });
    commands.Add(
        Id::TrackProperties, QStringLiteral("Właściwości systemowe utworu"), 4,
        [tracks] { tracks->ShowTrackProperties(); }, [tracks] { return tracks->CanShowTrackProperties(); });
    // Exit goes through the form's close(), so the window's normal close handling runs.
    commands.Add(
        Id::Exit, QStringLiteral("Zakończ pracę programu"), 5, [&form] { form.close(); }, always);

    // " Widok "
    commands.Add(
        Id::LibraryView, QStringLiteral("Biblioteka albumów"), 14, [&form] { form.OpenLibraryView(); }, always);
    commands.Add(
        Id::PlaylistView, QStringLiteral("Playlista"), 15, [&form] { form.OpenPlaylistView(); }, always);
    commands.Add(
        Id::ExpandAll, QStringLiteral("Rozwiń wszystkie gałęzie"), 17, [tree] { tree->ExpandAllNodes(); }, always);
    commands.Add(
        Id::CollapseAll, QStringLiteral("Zwiń wszystkie gałęzie"), 18, [tree] { tree->CollapseAllNodes(); }, always);
    // The four bar toggles: checked while their bar is visible, also when a
    // bar is closed with its own button; each stores the new state at once.
    commands.Adopt(Id::ViewPanelBar, form.ViewPanel()->toggleViewAction(), always);
    commands.Adopt(Id::ToolBar, form.ToolBar()->toggleViewAction(), always);
    commands.Adopt(Id::PlaybackBar, form.PlaybackBar()->toggleViewAction(), always);
    // A status bar has no toggleViewAction of its own, so the form supplies the action that
    // toggles it.
    commands.Adopt(Id::StatusBar, form.StatusBarToggle(), always);

    // Tree and track list menus, view panel, tray.
    commands.Add(
        Id::CopyArtistName, QStringLiteral("Kopiuj nazwę wykonawcy"), 16, [tree] { tree->CopyArtistName(); },
        [tree] { return tree->SelectedLevel() == 0; });
    // Like the artist command above, this one is enabled at only one tree level: 0 for artists, 1
    // here for albums.
    commands.Add(
        Id::CopyAlbumName, QStringLiteral("Kopiuj nazwę albumu"), 16, [tree] { tree->CopyAlbumName(); },
        [tree] { return tree->SelectedLevel() == 1; });
    commands.Add(
        Id::CopyTrackName, QStringLiteral("Kopiuj nazwę utworu"), 16, [tracks] { tracks->CopyTrackName(); },
        [tracks] { return tracks->CanCopyTrackName(); });
    commands.Add(
        Id::GoBack, QStringLiteral("Powrót"), 50, [&form] { form.GoBack(); }, always);
    // The tray command restores the window and raises it.
    commands.Add(
        Id::ShowWindow, QStringLiteral("Pokaż okno programu"), 0, [&form] { form.RestoreAndRaise(); }, always);
}
