/*
 * Builds the centre panel, which stacks the info panel, a hidden unlisted-files note and the track
 * view, and the library tree, which is made without a parent. It hands both views to the tree and
 * implements TAlbumViews by forwarding each call to the tree, the track view or the info panel.
 * The application object is held by reference and supplies the track listing and the
 * last-shown-album record.
 */
#include "shell/AlbumBrowser.h"

#include "app/Application.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/TrackView.h"
#include "widgets/ControlName.h"
#include "widgets/LinesLabel.h"

#include <QLabel>
#include <QVBoxLayout>

TAlbumBrowser::TAlbumBrowser(TApplication &app, TProgress &progress, QWidget *window)
    : QObject(window), app_(app), centre_(new QWidget(window))
{
    NameControl(centre_, QStringLiteral("CentrePanel"));
    auto *layout = new QVBoxLayout(centre_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    infoPanel_ = new TInfoPanel(app, progress, centre_);
    trackView_ = new TTrackView(app, progress, centre_);
    layout->addWidget(infoPanel_);
    layout->addWidget(MakeUnlistedNote(), 0);
    // The info panel and the note get stretch 0 and the track view stretch 1, so all spare height
    // goes to the track list.
    layout->addWidget(trackView_, 1);

    // The library tree stands on the view panel's library page; until the
    // pages are made it has no parent.
    libraryTree_ = new TLibraryTree(app, progress);
    // Both views are handed to the tree in the constructor, before any node can be selected.
    libraryTree_->SetTrackView(trackView_);
    libraryTree_->SetInfoPanel(infoPanel_);
}

QLabel *TAlbumBrowser::MakeUnlistedNote()
{
    // Above the track list, only while the listed album has files that could
    // not be listed: they are named, never passed over in silence, in lines
    // that keep apart for the accents and descenders of the names.
    unlistedNote_ = new TLinesLabel(QString(), centre_);
    const QString title = QStringLiteral("Pliki spoza listy utworów");
    NameControl(unlistedNote_, QStringLiteral("UnlistedFilesNote"), title);
    unlistedNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    unlistedNote_->setFrameShape(QFrame::StyledPanel);
    unlistedNote_->setMargin(4);
    // The note starts hidden and shows only after an UnlistedFilesChanged signal brings non-empty
    // text.
    unlistedNote_->hide();
    const TTrackListing &tracks = app_.Tracks();
    // The listing is captured by reference, so it must outlive the note. The note is the
    // connection's context object, so the connection is dropped when the note is destroyed.
    connect(&tracks, &TTrackListing::UnlistedFilesChanged, unlistedNote_, [this, &tracks, title] {
        const QString text = tracks.UnlistedFilesText();
        unlistedNote_->setText(text);
        // Heard as its message while it has one, else as what it is for.
        unlistedNote_->setAccessibleName(text.isEmpty() ? title : text);
        unlistedNote_->setVisible(!text.isEmpty());
    });
    return unlistedNote_;
}

int TAlbumBrowser::SelectedTreeLevel() const
{
    return libraryTree_->SelectedLevel();
}

QString TAlbumBrowser::SelectedTreeText() const
{
    return libraryTree_->SelectedNodeText();
}

bool TAlbumBrowser::SelectTreeNode(const QString &artist, const QString &albumText)
{
    return libraryTree_->SelectTreeNode(artist, albumText);
}

void TAlbumBrowser::SetSelectedTreeText(const QString &text)
{
    libraryTree_->SetSelectedNodeText(text);
}

void TAlbumBrowser::ShowSelectedAlbumAgain()
{
    // The last-shown record is cleared before the tree shows its selected node, so the album is
    // not found already recorded as shown.
    app_.Info().Temp.LastShownAlbum.Clear();
    libraryTree_->ShowSelectedNode();
}

void TAlbumBrowser::SetCoverThumbnailSource(std::function<void()> show)
{
    // Each call adds another connection, and earlier callbacks stay connected. The tree is the
    // context, so the callback runs only while the tree exists.
    QObject::connect(libraryTree_, &TLibraryTree::CoverThumbnailRequested, libraryTree_, std::move(show));
}

void TAlbumBrowser::ResetAlbumTotals()
{
    trackView_->ResetAlbumTotals();
}

void TAlbumBrowser::FocusTrackList()
{
    trackView_->viewport()->update();
    trackView_->setFocus();
}

bool TAlbumBrowser::TrackColumnShown(int column) const
{
    return trackView_->ColumnShown(column);
}

void TAlbumBrowser::SetPlaylistRowSelected(std::function<void()> handler)
{
    // As with the cover source, repeated calls add handlers rather than replace them, and the
    // track view is the context.
    QObject::connect(trackView_, &TTrackView::PlaylistRowSelected, trackView_, std::move(handler));
}

void TAlbumBrowser::SetRowDoubleClicked(std::function<void()> handler)
{
    // Double-click handlers also accumulate, one connection per call.
    QObject::connect(trackView_, &TTrackView::PlaySelectedRequested, trackView_, std::move(handler));
}

void TAlbumBrowser::ShowAlbumInfo()
{
    infoPanel_->ShowAlbumInfo();
}

void TAlbumBrowser::ShowAlbumRanking()
{
    // The ranking is given the current row count of the application's track listing.
    infoPanel_->ShowAlbumRanking(app_.Tracks().RowCount());
}

void TAlbumBrowser::SetPlayCountHints(const QString &artistText, const QString &albumText)
{
    infoPanel_->SetPlayCountHints(artistText, albumText);
}

void TAlbumBrowser::ShowPlaylistInfo(const QString &name, int tracks, int seconds)
{
    infoPanel_->ShowPlaylistInfo(name, tracks, seconds);
}

QLabel *TAlbumBrowser::CoverLabel() const
{
    return infoPanel_->CoverLabel();
}

bool TAlbumBrowser::CoverVisible() const
{
    return infoPanel_->CoverVisible();
}

void TAlbumBrowser::SetCoverThumbnail(const QPixmap &picture)
{
    infoPanel_->SetCoverThumbnail(picture);
}
