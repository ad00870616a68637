#pragma once

#include <QString>
#include <functional>

class QLabel;
class QPixmap;

// The operations of the main window's album views (the library tree, the
// track list and the info panel) that the command sets use; the views carry
// them out on their own widgets.
class TAlbumViews {
public:
    virtual ~TAlbumViews() = default;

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
