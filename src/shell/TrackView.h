#pragma once

#include "app/TrackListing.h"
#include "catalog/TrackRow.h"
#include "shell/TrackModel.h"

#include <QPoint>
#include <QTableView>
#include <QVector>
#include <array>
#include <cstdint>

class QAction;
class QMenu;
class TApplication;
class TProgress;
class TTrackListing;
class TTrackCellDelegate;
class TRankingBarDelegate;
class TStarDelegate;

// The track list of the main window, objectName "GridView".
//
// The album loading (TLibraryTree::ShowSelectedNode) calls ResetAlbumTotals,
// ClearRows, BeginFill, AddTrackRow per file and EndFill. The playlist
// listing uses the same calls.
//
// Track menu: the main window hands over the menu and the actions whose
// visibility depends on the view (SetTrackMenu). At every mouse press on the
// list the visibility is set (UpdateTrackMenuItems); a right press pops the
// menu up while the list has rows.
struct TTrackMenuItems {
    QAction *GoToAlbum = nullptr;          // "Przejdź do albumu", playlist view only
    QAction *GoToAlbumSeparator = nullptr; // the separator after it, playlist view only
    QAction *AddToPlaylist = nullptr;      // "Dodaj utwór do playlisty", library view only
    QAction *RemoveFromPlaylist = nullptr; // "Usuń utwór z playlisty", playlist view only
    QAction *Ranking = nullptr;            // menuAction() of the "Ranking" submenu, library view only
};

class TTrackView : public QTableView {
    Q_OBJECT

public:
    TTrackView(TApplication &app, TProgress &progress, QWidget *parent = nullptr);
    ~TTrackView() override;

    // The listed tracks the view shows (the application object's).
    TTrackListing &Model() { return listing_; }
    const TTrackListing &Model() const { return listing_; }

    // Totals of the album shown and the progress values to 0, progress bar
    // at 0 and hidden, the list's hint cleared.
    void ResetAlbumTotals();
    // Removes every row.
    void ClearRows();
    // Suspends repainting between BeginFill and EndFill.
    void BeginFill();
    void EndFill();
    // Lists one file of folder (ending in the separator): totals, ranking,
    // title/number by ShowID3/NoneID3/CharID/CharNameSong, one row. The
    // playlist view shows the full path (folder + file name) in the file
    // column.
    void AddTrackRow(const QString &folder, const QString &fileName, bool fullPathInFileColumn = false);
    // Number of rows listed since construction (for tests).
    int AddTrackRowCalls() const { return addTrackRowCalls_; }

    // Whether the column is shown.
    bool ColumnShown(int column) const { return !isColumnHidden(column); }

    // Rows and selection.
    int RowCount() const { return listing_.RowCount(); }
    bool HasRows() const { return RowCount() > 0; }
    bool HasSelection() const;
    // The focused row (-1 without rows); the ranking commands work on it.
    int FocusedRow() const;
    void SelectRow(int row);
    QString CellText(int row, int column) const { return listing_.CellText(row, column); }

    // Enabling rules of the commands.
    bool CanOpenAlbumFolder() const;     // rows and not PlaylistView
    bool CanShowAlbumProperties() const; // rows and not PlaylistView
    bool CanShowTrackProperties() const; // a selected row and not PlaylistView
    bool CanCopyTrackName() const;       // a selected row
    // Commands.
    void OpenAlbumFolder();     // "Otwórz folder albumu"
    void ShowAlbumProperties(); // "Właściwości systemowe albumu"
    void ShowTrackProperties(); // "Właściwości systemowe utworu"
    void CopyTrackName();       // "Kopiuj nazwę utworu"

    // The track list's hint (lines separated by CR); empty when cleared.
    QString Hint() const { return hint_; }

    void SetTrackMenu(QMenu *menu, const TTrackMenuItems &items);
    void UpdateTrackMenuItems();

    // Look (ApplyLook steps 2, 5, 6, 7, 8).
    void SetColumnsVisible(const std::array<bool, 14> &visible);
    void SetColumnMoving(bool on);
    void SetFullRowSelect(bool on);
    // 0 row height 17 with grid lines, 1 the same framed, 2 row height 18
    // without grid lines; other values change nothing.
    void SetGridStyle(int grid);
    // 0 solid, 1 two-colour gradient, 2 two-colour cylinder; other values change nothing.
    void SetBarStyle(int style);
    void SetBarShowText(bool on);
    // Colours as 0x00BBGGRR or a system colour (0xFF0000nn).
    void SetBarColors(int32_t color, int32_t borderColor);
    int GridStyle() const { return gridStyle_; }
    int BarStyle() const;
    bool BarShowText() const;
    bool FramedLines() const { return framed_; }
    // Title column fitting when the window is resized (AutoColumnName).
    void FitTitleColumn();

    // Column layout: display position and width of each column 0..13, as the
    // Position settings keep them. Apply moves column i to positions[i] in
    // turn, then sets the widths; Capture reads them back (the width of a
    // hidden column is the width it had when shown).
    void ApplyColumnLayout(const std::array<int32_t, 14> &positions, const std::array<int32_t, 14> &sizes);
    void CaptureColumnLayout(std::array<int32_t, 14> &positions, std::array<int32_t, 14> &sizes) const;

signals:
    // A double click while the list has rows: "Odtwórz zaznaczony".
    void PlaySelectedRequested();
    // A row became the selected row in the playlist view (FindPlaylistEntry);
    // emitted before the hint is built, handled synchronously.
    void PlaylistRowSelected();
    // A row became the selected row (after TGrid and the hint are set).
    void RowSelected();

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void OnCurrentRowChanged(const QModelIndex &current);
    void TrackMouse(const QPoint &position);

    TApplication &app_;
    TProgress &progress_;
    TTrackListing &listing_;
    TTrackModel *model_;
    TTrackCellDelegate *cellDelegate_;
    TRankingBarDelegate *barDelegate_;
    TStarDelegate *starDelegate_;
    QMenu *trackMenu_ = nullptr;
    TTrackMenuItems menuItems_;
    QString hint_;
    std::array<int32_t, 14> widths_{};
    int gridStyle_ = 0;
    bool framed_ = false;
    int fillDepth_ = 0;
    int addTrackRowCalls_ = 0;
};
