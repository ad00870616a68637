#pragma once

#include "app/Application.h"
#include "app/Progress.h"

#include <QString>
#include <functional>

class QLabel;
class QPixmap;
class QSystemTrayIcon;
class QTreeView;
class QWidget;
class THiveRegistry;
class TCommands;
class TPictureLibrary;

// What the command sets of the feature areas need of the main window: the
// application object, the frame's state and the operations on its views
// (library tree, track list, info panel), which the frame carries out on its
// own widgets. The listed tracks are the application object's track list;
// a command never reaches for a view. TMainForm implements it; a long
// operation reports through the TProgress it inherits.
class TFrameHost : public TProgress {
public:
    // The pages of the view panel.
    enum TPage { PageStart = 0, PageLibrary = 1, PagePlaylist = 2 };

    virtual TApplication &App() = 0;
    TMarlowInfo &Info() { return App().Info(); }
    TAudioLibrary &AudioLibrary() { return App().AudioLibrary(); }
    THiveRegistry &Registry() { return App().Registry(); }
    // The tracks listed now.
    TTrackListing &Tracks() { return App().Tracks(); }

    // The window dialogs are modal to.
    virtual QWidget *Window() = 0;
    virtual TCommands &Commands() = 0;
    virtual const TPictureLibrary &Pictures() const = 0;

    virtual void ShowPage(TPage page) = 0;
    virtual TPage CurrentPage() const = 0;
    virtual void ResetViews(bool rebuildTrees, bool clearAlbum) = 0;
    virtual QString StatusText() const = 0;
    // The tray icon; null when the window has none.
    virtual QSystemTrayIcon *TrayIcon() const = 0;
    // Widgets of other windows that the busy state disables with the frame.
    virtual void AddBusyWidget(QWidget *widget) = 0;
    // The playlist page's tree (the frame takes it over) and how it is
    // built again when ResetViews rebuilds the trees.
    virtual void SetPlaylistTree(QTreeView *tree, std::function<void()> build) = 0;

    // ---- The library tree

    // Selected node: -1 none, 0 artist, 1 album; and its text.
    virtual int SelectedTreeLevel() const = 0;
    virtual QString SelectedTreeText() const = 0;
    // Selects the first node matching (artist, album text) as the user
    // would (which lists the album); true when a node was selected.
    virtual bool SelectTreeNode(const QString &artist, const QString &albumText) = 0;
    // Changes the text of the selected node and moves it to its sorted place.
    virtual void SetSelectedTreeText(const QString &text) = 0;
    // Lists the selected album again.
    virtual void ShowSelectedAlbumAgain() = 0;
    // Run while an album is listed, after the album facts are shown: the
    // place of the mini cover.
    virtual void SetCoverThumbnailSource(std::function<void()> show) = 0;

    // ---- The track list

    // The album's totals and the progress to 0, the list's hint cleared.
    virtual void ResetAlbumTotals() = 0;
    // Repaints the track list and gives it the keyboard focus.
    virtual void FocusTrackList() = 0;
    // Whether the track list shows the column.
    virtual bool TrackColumnShown(int column) const = 0;
    // A row became the selected row in the playlist view, before its hint
    // is built.
    virtual void SetPlaylistRowSelected(std::function<void()> handler) = 0;
    // A row of the track list was double-clicked while the list has rows.
    virtual void SetRowDoubleClicked(std::function<void()> handler) = 0;

    // ---- The info panel

    virtual void ShowAlbumInfo() = 0;
    // The album ranking stars over the listed rows (RankedCount, RankingSum).
    virtual void ShowAlbumRanking() = 0;
    virtual void SetPlayCountHints(const QString &artistText, const QString &albumText) = 0;
    virtual void ShowPlaylistInfo(const QString &name, int tracks, int seconds) = 0;
    // The mini cover: its label (for its menu), whether a cover is shown,
    // and the picture (null for none).
    virtual QLabel *CoverLabel() const = 0;
    virtual bool CoverVisible() const = 0;
    virtual void SetCoverThumbnail(const QPixmap &picture) = 0;
};
