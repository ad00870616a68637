#pragma once

#include <QString>
#include <QTreeView>

class QMenu;
class TApplication;
class TProgress;
class TTrackView;
class TInfoPanel;
class TLibraryTreeModel;
class TLibraryTreeStyle;
class TLibraryTreeDelegate;

// The library tree of the library page: artists (level 0) with their albums
// (level 1), read from the library index at Info().Path.LibraryIndexPath.
// objectName "TreeView1".
//
// Album loading: TLibraryTree is the coordinator of the album view. The main
// window hands it the track view and the info panel (SetTrackView,
// SetInfoPanel); a change of the selection runs ShowSelectedNode, which fills
// both and drives the host's status bar and progress bar. Without a track view
// or info panel the album state is still resolved, nothing is listed.
//
// Context menus: the main window builds the artist and album menus from its
// actions and hands them over (SetArtistMenu, SetAlbumMenu). A right press
// over the tree pops up the menu of the level of the node selected at that
// moment (none without a selected node); the press does not change the
// selection.
class TLibraryTree : public QTreeView {
    Q_OBJECT

public:
    // The absolute index of "no node" in SaveTreeSelection / TreeSelected.
    static constexpr int NoSelection = 9999999;

    TLibraryTree(TApplication &app, TProgress &progress, QWidget *parent = nullptr);
    ~TLibraryTree() override;

    void SetTrackView(TTrackView *trackView) { trackView_ = trackView; }
    void SetInfoPanel(TInfoPanel *infoPanel) { infoPanel_ = infoPanel; }
    void SetArtistMenu(QMenu *menu) { artistMenu_ = menu; }
    void SetAlbumMenu(QMenu *menu) { albumMenu_ = menu; }
    // The two node pictures (album node, artist node); empty icons are fine.
    void SetNodeIcons(const QIcon &album, const QIcon &artist);

    // (Re)fills the tree from the library index, keeps it sorted and reports
    // both counts through SetLibraryCounts. Clears the selection.
    void BuildLibraryTree();
    // The handling of a change of the selection; other commands call it
    // directly after clearing LastShownAlbum to list the album again.
    // Errors after the album state is set are re-thrown after the view has
    // been restored (status bar, progress bar, repainting, PruneRankings);
    // the selection signal runs it through the command guard.
    void ShowSelectedNode();
    // Sets CurrentArtist/Album/Year/Folder/Genre from the selected album node.
    void ResolveSelectedAlbum();
    // Selects the first node matching (artist, album text) and focuses the
    // tree; true when a node was selected.
    bool SelectTreeNode(const QString &artist, const QString &albumText);
    // Reads every audio file of the selected artist's albums once.
    void PreReadArtist();

    // "Kopiuj nazwę wykonawcy": the selected node's text; "Kopiuj nazwę
    // albumu": CurrentAlbum.
    void CopyArtistName();
    void CopyAlbumName();

    // "Rozwiń wszystkie gałęzie" / "Zwiń wszystkie gałęzie".
    void ExpandAllNodes();
    void CollapseAllNodes();

    // Selected node: -1 none, 0 artist, 1 album.
    int SelectedLevel() const;
    QString SelectedNodeText() const;
    // The artist of the selected node (its own text for an artist node).
    QString SelectedArtist() const;
    // The menu a right press would open now (nullptr when none).
    QMenu *MenuForSelection() const;

    // Absolute index of the selected node in a depth-first walk from 0
    // (artist, its albums, next artist ...); NoSelection when none.
    int SelectedAbsoluteIndex() const;
    // Selects the node with that absolute index as the user would (which
    // lists the album); NoSelection or an index without a node does nothing.
    void SelectAbsoluteIndex(int index);
    // Clears the selection without loading anything.
    void ClearTreeSelection();

    // Changes the text of the selected node (album title or year edited)
    // and moves it to its sorted place; the selection stays on it.
    void SetSelectedNodeText(const QString &text);

    // Look (ApplyLook step 3).
    void SetHotTracking(bool on);
    void SetAutoExpand(bool on);
    void SetShowLines(bool on);
    bool HotTracking() const { return hotTracking_; }
    bool AutoExpand() const { return autoExpand_; }
    bool ShowLines() const { return showLines_; }
    // Full-row selection, set by ShowSelectedNode from the setting Select.
    bool FullRowSelect() const { return fullRow_; }

    // Node count (artists + albums).
    int NodeCount() const;

signals:
    // After an album has been listed by ShowSelectedNode.
    void AlbumShown();
    // While an album is listed, after ShowAlbumInfo and before the play-count
    // hints: the place of ShowCoverThumbnail (the cover component connects it).
    void CoverThumbnailRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void OnSelectionChanged();
    void SetFullRowSelect(bool on);
    void ListSelectedAlbum(const QString &artist, const QString &text);
    QModelIndex SelectedNode() const;
    QModelIndex NodeAtAbsoluteIndex(int index) const;
    void SelectNode(const QModelIndex &node);

    TApplication &app_;
    TProgress &progress_;
    TLibraryTreeModel *model_;
    TLibraryTreeStyle *style_;
    TLibraryTreeDelegate *delegate_ = nullptr;
    TTrackView *trackView_ = nullptr;
    TInfoPanel *infoPanel_ = nullptr;
    QMenu *artistMenu_ = nullptr;
    QMenu *albumMenu_ = nullptr;
    bool hotTracking_ = true;
    bool autoExpand_ = true;
    bool showLines_ = false;
    bool fullRow_ = false;
    bool listing_ = false;
    bool pending_ = false;
};
