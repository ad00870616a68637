#pragma once

#include "commands/AlbumViews.h"

#include <QObject>

class QWidget;
class TApplication;
class TInfoPanel;
class TLibraryTree;
class TProgress;
class TTrackView;

// The album views of the main window: the library tree, and the centre
// panel with the info panel above the track list (and between them, while
// the listed album has audio files that cannot be opened by their names,
// the note "UnlistedFilesNote" naming them). Selecting an album node
// lists its tracks (the application object's track list) into the track
// list and shows its facts in the info panel; the command sets reach the
// views through TAlbumViews only.
class TAlbumBrowser : public QObject, public TAlbumViews {
    Q_OBJECT

public:
    TAlbumBrowser(TApplication &app, TProgress &progress, QWidget *window);

    QWidget *Centre() const { return centre_; }
    TLibraryTree *LibraryTree() const { return libraryTree_; }
    TTrackView *TrackView() const { return trackView_; }
    TInfoPanel *InfoPanel() const { return infoPanel_; }

    // TAlbumViews
    int SelectedTreeLevel() const override;
    QString SelectedTreeText() const override;
    bool SelectTreeNode(const QString &artist, const QString &albumText) override;
    void SetSelectedTreeText(const QString &text) override;
    void ShowSelectedAlbumAgain() override;
    void SetCoverThumbnailSource(std::function<void()> show) override;
    void ResetAlbumTotals() override;
    void FocusTrackList() override;
    bool TrackColumnShown(int column) const override;
    void SetPlaylistRowSelected(std::function<void()> handler) override;
    void SetRowDoubleClicked(std::function<void()> handler) override;
    void ShowAlbumInfo() override;
    void ShowAlbumRanking() override;
    void SetPlayCountHints(const QString &artistText, const QString &albumText) override;
    void ShowPlaylistInfo(const QString &name, int tracks, int seconds) override;
    QLabel *CoverLabel() const override;
    bool CoverVisible() const override;
    void SetCoverThumbnail(const QPixmap &picture) override;

private:
    QLabel *MakeUnlistedNote();

    TApplication &app_;
    QWidget *centre_;
    TInfoPanel *infoPanel_ = nullptr;
    TTrackView *trackView_ = nullptr;
    TLibraryTree *libraryTree_ = nullptr;
    QLabel *unlistedNote_ = nullptr;
};
