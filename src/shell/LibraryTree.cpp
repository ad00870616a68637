/*
 * Shows the library as a two-level tree of artists and their albums and turns a selection into a
 * listing of that album in the track view and info panel. BuildLibraryTree fills the model from
 * the library index. Selection changes then reach ShowSelectedNode, which either pre-reads an
 * artist's files or lists an album through ListSelectedAlbum inside a long operation. While an
 * album lists, listing_ turns further selections into pending_, and the scope guard replays them
 * once the listing ends. Nodes can also be addressed by one absolute index over artists and albums
 * in display order, and the view draws its own dotted branch lines and opens menus for the
 * selected node.
 */
#include "shell/LibraryTree.h"

#include "shell/LibraryTreeDelegate.h"
#include "shell/LibraryTreeModel.h"

#include "platform/LongOperation.h"

#include "app/Application.h"
#include "app/MarlowInfo.h"
#include "app/PlayCounts.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "catalog/AlbumFile.h"
#include "catalog/AudioFiles.h"
#include "catalog/LibraryIndex.h"
#include "catalog/LibraryOutline.h"
#include "commands/CommandGuard.h"
#include "shell/InfoPanel.h"
#include "shell/TrackView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <algorithm>
#include <exception>

namespace {

// Pixels per tree level; drawBranches also uses it to place its dotted lines.
constexpr int TreeIndentation = 19;

} // namespace

// ---------------------------------------------------------------------------

TLibraryTree::TLibraryTree(TApplication &app, TProgress &progress, QWidget *parent)
    : QTreeView(parent), app_(app), progress_(progress), model_(new TLibraryTreeModel(this)),
      style_(new TLibraryTreeStyle)
{
    setObjectName(QStringLiteral("TreeView1"));
    // Heard as the heading above it on the library page.
    setAccessibleName(QStringLiteral("Drzewo biblioteki"));
    setModel(model_);
    // The style is parented to the tree so it is deleted with it; the destructor detaches it
    // first.
    style_->setParent(this);
    setStyle(style_);
    delegate_ = new TLibraryTreeDelegate(this);
    setItemDelegate(delegate_);

    setHeaderHidden(true);
    setIndentation(TreeIndentation);
    // All rows share one height, letting the view skip measuring each row.
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Hover tracking feeds the delegate's hot tracking.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover, true);
    // Only the family changes; the point size of the current font is kept.
    setFont(QFont(QStringLiteral("Tahoma"), font().pointSize()));

    // The selection stays visible when the tree loses the focus.
    QPalette colours = palette();
    // The inactive highlight colours copy the active ones.
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    // The lambda ignores the changed ranges; ShowSelectedNode reads the selection itself.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
}

// style_ is a child object and is destroyed only after this body, so the view drops it here first.
TLibraryTree::~TLibraryTree()
{
    // The proxy style must outlive every use the widget makes of it.
    setStyle(nullptr);
}

void TLibraryTree::SetNodeIcons(const QIcon &album, const QIcon &artist)
{
    model_->SetIcons(album, artist);
}

void TLibraryTree::BuildLibraryTree()
{
    const QList<TOutlineArtist> outline = LibraryOutline(TLibraryIndex(app_.Info().Path.LibraryIndexPath));
    QList<TLibraryTreeModel::TArtistNode> artists;
    artists.reserve(outline.size());
    int albumCount = 0;
    for (const TOutlineArtist &artist : outline) {
        TLibraryTreeModel::TArtistNode node;
        node.Text = artist.Name;
        node.Albums.reserve(artist.Albums.size());
        for (const TOutlineAlbum &album : artist.Albums)
            node.Albums.append(album.NodeText);
        // albumCount sums the albums of every artist for the status counts.
        albumCount += int(node.Albums.size());
        artists.append(std::move(node));
    }

    // The selection is cleared before the content is replaced, so no index into the old content
    // stays selected.
    clearSelection();
    model_->SetContent(std::move(artists));
    progress_.SetLibraryCounts(int(outline.size()), albumCount);
}

QModelIndex TLibraryTree::SelectedNode() const
{
    // With single selection by rows, the first selected index is the node; an empty selection
    // gives an invalid index.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QModelIndex() : selected.front();
}

int TLibraryTree::SelectedLevel() const
{
    const QModelIndex node = SelectedNode();
    if (!node.isValid())
        return -1;
    // -1 for no selection, 0 for an artist node, 1 for an album node.
    return TLibraryTreeModel::IsAlbum(node) ? 1 : 0;
}

QString TLibraryTree::SelectedNodeText() const
{
    return model_->Text(SelectedNode());
}

QString TLibraryTree::SelectedArtist() const
{
    const QModelIndex node = SelectedNode();
    return model_->Text(TLibraryTreeModel::IsAlbum(node) ? node.parent() : node);
}

// No selection gives nullptr, so no menu opens.
QMenu *TLibraryTree::MenuForSelection() const
{
    switch (SelectedLevel()) {
    case 0:
        return artistMenu_;
    case 1:
        return albumMenu_;
    default:
        return nullptr;
    }
}

void TLibraryTree::OnSelectionChanged()
{
    if (listing_) {
        // A selection made while an album is being listed is handled when
        // the listing ends.
        pending_ = true;
        return;
    }
    CommandGuard::RunGuarded([this] { ShowSelectedNode(); });
}

void TLibraryTree::ShowSelectedNode()
{
    const QModelIndex node = SelectedNode();
    if (!node.isValid())
        return;
    TMarlowInfo &info = app_.Info();
    const auto &options = info.Settings.Options;

    // An artist node gets full-row selection whenever Select is non-zero, and its files are
    // pre-read only when BuforAlbum is set.
    if (!TLibraryTreeModel::IsAlbum(node)) {
        SetFullRowSelect(options.Select != 0);
        progress_.ProcessEvents();
        if (options.BuforAlbum)
            PreReadArtist();
        return;
    }

    const QString artist = model_->Text(node.parent());
    const QString text = model_->Text(node);
    // The album last listed (same artist and node text) is not listed again.
    if (info.Temp.LastShownAlbum.Artist == artist && info.Temp.LastShownAlbum.NodeText == text)
        return;
    // An album gets full-row selection only when Select is 2.
    SetFullRowSelect(options.Select == 2);
    ListSelectedAlbum(artist, text);
}

void TLibraryTree::ListSelectedAlbum(const QString &artist, const QString &text)
{
    TMarlowInfo &info = app_.Info();
    const bool hideStatusBar = !info.Settings.Options.StatusBar;
    // These flags record how far the work got, so the cleanup steps undo only what was started:
    // the status bar comes back only if it was shown, and EndFill runs only after BeginFill.
    // AlbumShown is emitted only if both the listing and the pruning finished.
    bool statusBarShown = false;
    bool filling = false;
    bool listed = false;
    bool pruned = false;
    listing_ = true;
    // A selection made while the album was listing is handled last.
    const auto afterwards = qScopeGuard([this] {
        listing_ = false;
        if (pending_) {
            pending_ = false;
            CommandGuard::RunGuarded([this] { ShowSelectedNode(); });
        }
    });
    LongOperation::Run(
        [&] {
            if (trackView_)
                trackView_->ResetAlbumTotals();
            // The album is resolved before the current folder is read below.
            ResolveSelectedAlbum();
            if (hideStatusBar) {
                progress_.ShowStatusBarTemporarily(true);
                statusBarShown = true;
            }
            progress_.ProcessEvents();

            if (trackView_) {
                trackView_->BeginFill();
                filling = true;
                trackView_->ClearRows();
            }
            progress_.ShowProgress(true);

            const QString folder = info.Path.CurrentFolder;
            if (trackView_) {
                // The profile is read only if the profile column is shown.
                app_.SetReadProfile(trackView_->ColumnShown(ColumnProfil));
                app_.ListAlbumTracks(progress_);
            } else {
                // Without a track view, only the files are counted and the progress jumps to 100.
                info.Album.TrackCount = CountAudioFiles(folder);
                progress_.SetProgress(100);
            }
            // Recorded only once the listing has got this far, so a failed listing is not skipped
            // on the next selection.
            info.Temp.LastShownAlbum.Artist = artist;
            info.Temp.LastShownAlbum.NodeText = text;
            if (infoPanel_) {
                // The ranking uses the track view's row count, 0 without a view.
                infoPanel_->ShowAlbumRanking(trackView_ ? trackView_->RowCount() : 0);
                infoPanel_->ShowAlbumInfo();
            }
            emit CoverThumbnailRequested();
            if (infoPanel_) {
                const TLibraryIndex index(info.Path.LibraryIndexPath);
                infoPanel_->SetPlayCountHints(PlayCounts::ArtistText(index, info.Album.CurrentArtist),
                                              TAlbumFile(folder).AlbumPlayCountText());
            }
            listed = true;
        },
        // Always: the status bar, the progress bar and the track view come
        // back, and rankings of vanished files go.
        {[&] {
             if (statusBarShown)
                 progress_.ShowStatusBarTemporarily(false);
             progress_.ShowProgress(false);
             if (filling)
                 trackView_->EndFill();
         },
         [&] {
             // With no current folder, pruning is skipped but still counts as done.
             if (!info.Path.CurrentFolder.isEmpty())
                 TAlbumFile(info.Path.CurrentFolder).PruneRankings();
             pruned = true;
         },
         [&] {
             // listing_ is cleared before AlbumShown, so a selection made by a handler of that
             // signal is shown at once rather than deferred.
             listing_ = false;
             if (listed && pruned)
                 emit AlbumShown();
         }});
}

void TLibraryTree::ResolveSelectedAlbum()
{
    const QModelIndex node = SelectedNode();
    // Artist nodes resolve nothing.
    if (!TLibraryTreeModel::IsAlbum(node))
        return;
    app_.ResolveAlbum(model_->Text(node.parent()), model_->Text(node));
}

// An empty albumText searches case-insensitively for artist as a substring, first in each artist's
// name and then in that artist's album texts, artist by artist; for example "ab" finds an artist
// "Cab". Otherwise the artist must match exactly and the album text is a case-insensitive
// substring. The first hit wins.
bool TLibraryTree::SelectTreeNode(const QString &artist, const QString &albumText)
{
    const QModelIndex selected = SelectedNode();
    // The branch of the artist whose album is selected collapses first.
    if (TLibraryTreeModel::IsAlbum(selected))
        collapse(selected.parent());

    QModelIndex match;
    const int artists = model_->rowCount();
    for (int a = 0; a < artists && !match.isValid(); ++a) {
        const QModelIndex artistNode = model_->index(a, 0);
        const QString artistText = model_->Text(artistNode);
        if (albumText.isEmpty()) {
            if (artistText.contains(artist, Qt::CaseInsensitive)) {
                match = artistNode;
                break;
            }
            const int albums = model_->rowCount(artistNode);
            for (int b = 0; b < albums; ++b) {
                const QModelIndex albumNode = model_->index(b, 0, artistNode);
                if (model_->Text(albumNode).contains(artist, Qt::CaseInsensitive)) {
                    match = albumNode;
                    // Leaves only the album loop; the outer loop stops on the valid match.
                    break;
                }
            }
        } else if (artistText == artist) {
            const int albums = model_->rowCount(artistNode);
            for (int b = 0; b < albums; ++b) {
                const QModelIndex albumNode = model_->index(b, 0, artistNode);
                if (model_->Text(albumNode).contains(albumText, Qt::CaseInsensitive)) {
                    match = albumNode;
                    break;
                }
            }
        }
    }
    if (!match.isValid())
        return false;
    SelectNode(match);
    setFocus();
    return true;
}

void TLibraryTree::SelectNode(const QModelIndex &node)
{
    scrollTo(node);
    // ClearAndSelect makes the node current and selected, which starts the selection handling and,
    // for an album, its listing.
    selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
}

void TLibraryTree::PreReadArtist()
{
    TMarlowInfo &info = app_.Info();
    if (trackView_) {
        trackView_->ResetAlbumTotals();
    } else {
        info.Temp.ProgressStep = 0;
        info.Temp.ProgressPosition = 0;
    }
    progress_.ShowProgress(true);
    progress_.SetBusy(true);
    // The destructor runs on every exit, including the early return on an empty entry list.
    struct TRestore {
        TLibraryTree *tree;
        ~TRestore()
        {
            tree->progress_.ShowProgress(false);
            tree->progress_.SetBusy(false);
            tree->setFocus();
        }
    } restore{this};

    const QStringList entries = TLibraryIndex(info.Path.LibraryIndexPath).ListEntries(SelectedArtist());
    if (entries.isEmpty())
        return;
    // With 4 entries the step is 25, so the bar shows 25, 50, 75 and 100, counted from the
    // position the reset above leaves.
    info.Temp.ProgressStep = 100.0 / entries.size();
    TAudioLibrary &audio = app_.AudioLibrary();
    for (const QString &key : entries) {
        info.Temp.ProgressPosition += info.Temp.ProgressStep;
        progress_.SetProgress(qRound(info.Temp.ProgressPosition));
        progress_.ProcessEvents();
        const auto entry = ParseEntryKey(key);
        // Keys that do not parse, or that have no folder, are skipped, but they still advance the
        // progress.
        if (!entry || entry->Folder.isEmpty())
            continue;
        for (const QString &file : FindAudioFiles(entry->Folder))
            audio.DllReadSize(entry->Folder + file, FormatKey(file));
    }
}

void TLibraryTree::CopyArtistName()
{
    const QModelIndex node = SelectedNode();
    // Copies the selected node's own text, so for an album node it is the album text.
    if (node.isValid())
        QApplication::clipboard()->setText(model_->Text(node));
}

void TLibraryTree::CopyAlbumName()
{
    // Copies the current album from the application info, whichever node is selected.
    QApplication::clipboard()->setText(app_.Info().Album.CurrentAlbum);
}

void TLibraryTree::ExpandAllNodes()
{
    expandAll();
}

void TLibraryTree::CollapseAllNodes()
{
    collapseAll();
}

int TLibraryTree::NodeCount() const
{
    int count = 0;
    // Each artist counts itself plus all its albums, whether expanded or not.
    for (const auto &artist : model_->Artists())
        count += 1 + int(artist.Albums.size());
    return count;
}

// Artists and albums are numbered in display order: with artist A having 2 albums and B having 1,
// A is 0, A's albums 1 and 2, B is 3, and B's album is 4.
int TLibraryTree::SelectedAbsoluteIndex() const
{
    const QModelIndex node = SelectedNode();
    if (!node.isValid())
        return NoSelection;
    const bool album = TLibraryTreeModel::IsAlbum(node);
    const int artistRow = album ? node.parent().row() : node.row();
    int position = 0;
    const auto &artists = model_->Artists();
    for (int a = 0; a < artistRow; ++a)
        position += 1 + int(artists[a].Albums.size());
    // An album adds 1 for its artist plus its own row.
    return album ? position + 1 + node.row() : position;
}

// The inverse of SelectedAbsoluteIndex. In the example above, index 4 skips A (position becomes
// 3), then 4 <= 3 + 1 picks row 4 - 3 - 1 = 0 under B. Negative indexes and indexes past the end
// give an invalid index.
QModelIndex TLibraryTree::NodeAtAbsoluteIndex(int index) const
{
    if (index < 0)
        return {};
    int position = 0;
    const auto &artists = model_->Artists();
    for (int a = 0; a < artists.size(); ++a) {
        if (index == position)
            return model_->index(a, 0);
        const int albums = int(artists[a].Albums.size());
        if (index <= position + albums)
            return model_->index(index - position - 1, 0, model_->index(a, 0));
        position += 1 + albums;
    }
    return {};
}

void TLibraryTree::SelectAbsoluteIndex(int index)
{
    if (index == NoSelection)
        return;
    const QModelIndex node = NodeAtAbsoluteIndex(index);
    if (node.isValid())
        SelectNode(node);
}

void TLibraryTree::ClearTreeSelection()
{
    // Clears the current index along with the selection.
    selectionModel()->clear();
}

void TLibraryTree::SetSelectedNodeText(const QString &text)
{
    const QModelIndex node = SelectedNode();
    if (!node.isValid())
        return;
    TShownAlbum &shown = app_.Info().Temp.LastShownAlbum;
    const QString oldText = model_->Text(node);
    const bool album = TLibraryTreeModel::IsAlbum(node);
    // LastShownAlbum follows a renamed node, so reselecting the renamed shown album does not list
    // it again.
    if (album && shown.Artist == model_->Text(node.parent()) && shown.NodeText == oldText)
        shown.NodeText = text;
    else if (!album && shown.Artist == oldText)
        shown.Artist = text;
    const TTreeOrder order;
    model_->SetText(node, text, order);
}

void TLibraryTree::SetHotTracking(bool on)
{
    hotTracking_ = on;
    delegate_->HotTracking = on;
    viewport()->update();
}

void TLibraryTree::SetAutoExpand(bool on)
{
    autoExpand_ = on;
}

void TLibraryTree::SetShowLines(bool on)
{
    showLines_ = on;
    viewport()->update();
}

void TLibraryTree::SetFullRowSelect(bool on)
{
    // Returns early when unchanged, so no repaint is needed.
    if (fullRow_ == on)
        return;
    fullRow_ = on;
    style_->FullRow = on;
    viewport()->update();
}

void TLibraryTree::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Auto-expanding needs both a selected node and autoExpand_.
    QTreeView::selectionChanged(selected, deselected);
    // Automatic expanding follows the selection, not the focus (entering the
    // tree makes its first node current without selecting it): the branch of
    // the newly selected node opens, the branch of the node left closes.
    if (!autoExpand_ || selected.isEmpty())
        return;
    const QModelIndex current = selected.indexes().first();
    const QModelIndex previous = deselected.isEmpty() ? QModelIndex() : deselected.indexes().first();
    const QModelIndex currentTop = TLibraryTreeModel::IsAlbum(current) ? current.parent() : current;
    const QModelIndex previousTop = TLibraryTreeModel::IsAlbum(previous) ? previous.parent() : previous;
    // Moving from an album of artist A to one of artist B collapses A; within one artist nothing
    // collapses.
    if (previousTop.isValid() && previousTop != currentTop)
        collapse(previousTop);
    // Only an artist node is expanded; an album's own branch is already open.
    if (!TLibraryTreeModel::IsAlbum(current))
        expand(current);
}

void TLibraryTree::mousePressEvent(QMouseEvent *event)
{
    // A right press does not reach the base class, so it changes neither the selection nor the
    // current node.
    if (event->button() == Qt::RightButton) {
        // The menu follows the node selected now; the press selects nothing.
        if (QMenu *menu = MenuForSelection())
            menu->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TLibraryTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the platform's own expanding.
    QTreeView::mouseDoubleClickEvent(event);
}

void TLibraryTree::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse opens the menu on the press; only the keyboard comes here.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // Without a visible rect for the selected node, the menu opens at the viewport's top-left.
        if (QMenu *menu = MenuForSelection()) {
            const QRect rect = visualRect(SelectedNode());
            menu->popup(viewport()->mapToGlobal(rect.isValid() ? rect.center() : QPoint(0, 0)));
        }
    }
    event->accept();
}

void TLibraryTree::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    if (showLines_ && index.isValid()) {
        painter->save();
        // Dotted lines in the palette's Mid colour, drawn before the base class adds its own
        // branch drawing.
        QPen pen(palette().color(QPalette::Mid), 1, Qt::DotLine);
        painter->setPen(pen);
        const int middleY = rect.center().y();
        const bool album = TLibraryTreeModel::IsAlbum(index);
        const QModelIndex artist = album ? index.parent() : index;
        // The last artist's vertical line stops at its middle, and the first artist's line starts
        // there.
        const bool lastArtist = artist.row() == model_->rowCount() - 1;
        const int rootX = rect.left() + TreeIndentation / 2;
        if (album) {
            // The artists' line passes by; the album's own line joins its sibling line.
            if (!lastArtist)
                painter->drawLine(rootX, rect.top(), rootX, rect.bottom());
            // With an indentation of 19, the album line runs 19 + 9 = 28 pixels from the left
            // edge, and the artists' line runs at 9.
            const int x = rect.left() + TreeIndentation + TreeIndentation / 2;
            const bool lastAlbum = index.row() == model_->rowCount(artist) - 1;
            // The last album's line stops at its middle, giving the corner of its branch.
            painter->drawLine(x, rect.top(), x, lastAlbum ? middleY : rect.bottom());
            painter->drawLine(x, middleY, rect.right(), middleY);
        } else {
            painter->drawLine(rootX, artist.row() == 0 ? middleY : rect.top(), rootX,
                              lastArtist ? middleY : rect.bottom());
            painter->drawLine(rootX, middleY, rect.right(), middleY);
        }
        painter->restore();
    }
    QTreeView::drawBranches(painter, rect, index);
}
