/*
 * Shows the application's track listing through TTrackModel, with delegates for the ranking bar
 * and star columns, and forwards user actions to the application object. widths_ keeps each
 * column's last real width, because a hidden section reports size 0; CaptureColumnLayout and
 * FitTitleColumn read it for hidden columns. Selecting a row calls SelectTrack and then builds
 * hint_ from the application's album and grid fields; viewportEvent shows it as the tooltip, and
 * TrackMouse drops it once the pointer strays. BeginFill and EndFill nest to suspend painting
 * during bulk additions.
 */
#include "shell/TrackView.h"

#include "catalog/AlbumListing.h"
#include "shell/TrackDelegates.h"
#include "widgets/SettingColor.h"

#include "Bin.h"
#include "app/Application.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "catalog/Rankings.h"
#include "platform/Shell.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QtMath>
#include <algorithm>
#include <numeric>

namespace {

constexpr int HeaderHeight = 20;
// How long the row tip stays shown.
constexpr int HintShowTime = 20000;
// The row tip is shown only this close to where the row was selected.
constexpr int HintDistance = 5;

} // namespace

// ---------------------------------------------------------------------------
// View
// ---------------------------------------------------------------------------

TTrackView::TTrackView(TApplication &app, TProgress &progress, QWidget *parent)
    : QTableView(parent), app_(app), progress_(progress), listing_(app.Tracks()), model_(new TTrackModel(this)),
      cellDelegate_(new TTrackCellDelegate(this)), barDelegate_(new TRankingBarDelegate(this)),
      starDelegate_(new TStarDelegate(this))
{
    setObjectName(QStringLiteral("GridView"));
    setAccessibleName(QStringLiteral("Lista utworów"));
    // The system's window colour is the ground of lists and text fields,
    // which is QPalette::Base (QPalette::Window is the dialog ground).
    model_->SetWindowColor(palette().color(QPalette::Base));
    model_->setSourceModel(&listing_);
    setModel(model_);
    setItemDelegate(cellDelegate_);
    // These two columns use their own delegates; every other column falls back to the plain cell
    // delegate.
    setItemDelegateForColumn(ColumnRankingBar, barDelegate_);
    setItemDelegateForColumn(ColumnRankingStars, starDelegate_);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    setMouseTracking(true);
    setCornerButtonEnabled(false);
    // Tab leaves the list for the next control instead of moving from cell
    // to cell.
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The selection stays visible when the list loses the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    // 17 pixels matches grid style 0, which SetGridStyle applies again at the end of construction.
    rows->setDefaultSectionSize(17);

    QHeaderView *header = horizontalHeader();
    header->setFixedHeight(HeaderHeight);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setMinimumSectionSize(1);
    for (int column = 0; column < TrackColumnCount; ++column) {
        header->resizeSection(column, TrackColumn(column).Width);
        // widths_ is seeded with the same widths so hidden columns have a value before any resize.
        widths_[column] = TrackColumn(column).Width;
    }
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // A size of 0, which hiding a section reports, is ignored, so the last shown width
        // survives.
        if (size > 0 && column >= 0 && column < TrackColumnCount)
            widths_[column] = size;
    });

    // Column 0 starts marked as the ascending sort column; a click marks a
    // column ascending, a second click reverses it.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(ColumnNumber, Qt::AscendingOrder);
    // The proxy forwards the sort to the listing, so the rows themselves reorder.
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { model_->sort(column, order); });

    // A new listing comes in name order: the sort mark goes back to the
    // first column, as at the start (the list is empty, nothing is sorted).
    connect(&listing_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { addTrackRowCalls_ += last - first + 1; });
    connect(&listing_, &QAbstractItemModel::modelReset, this,
            [header] { header->setSortIndicator(ColumnNumber, Qt::AscendingOrder); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { OnCurrentRowChanged(current); });
    SetGridStyle(0);
    SetBarColors(-16777203, 0x808080);
}

TTrackView::~TTrackView() = default;

void TTrackView::ResetAlbumTotals()
{
    // Recomputes album totals through the application with progress reporting and drops the
    // current row hint.
    app_.ResetAlbumTotals(progress_);
    hint_.clear();
}

void TTrackView::ClearRows()
{
    listing_.Clear();
    // A new listing comes in name order: the sort mark goes back to the
    // first column, as at the start (the list is empty, nothing is sorted).
    horizontalHeader()->setSortIndicator(ColumnNumber, Qt::AscendingOrder);
}

void TTrackView::BeginFill()
{
    // Only the outermost call switches updates off: Begin, Begin, End leaves painting off until
    // the second End.
    if (fillDepth_++ == 0)
        setUpdatesEnabled(false);
}

void TTrackView::EndFill()
{
    // An unmatched EndFill at depth 0 does nothing.
    if (fillDepth_ > 0 && --fillDepth_ == 0)
        setUpdatesEnabled(true);
}

void TTrackView::AddTrackRow(const QString &folder, const QString &fileName, bool fullPathInFileColumn)
{
    // Profile data is read only while its column is shown.
    app_.SetReadProfile(!isColumnHidden(ColumnProfil));
    app_.AddTrackRow(progress_, folder, fileName, fullPathInFileColumn);
}

bool TTrackView::HasSelection() const
{
    return HasRows() && selectionModel()->hasSelection();
}

int TTrackView::FocusedRow() const
{
    if (!HasRows())
        return -1;
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TTrackView::SelectRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    // Selecting the whole row and making it current triggers OnCurrentRowChanged, as a click
    // would.
    selectionModel()->setCurrentIndex(model_->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TTrackView::CanOpenAlbumFolder() const
{
    // Album folder actions are offered only outside playlist view and with at least one row.
    return HasRows() && !app_.Info().PlaylistView;
}

bool TTrackView::CanShowAlbumProperties() const
{
    return CanOpenAlbumFolder();
}

bool TTrackView::CanShowTrackProperties() const
{
    return HasSelection() && !app_.Info().PlaylistView;
}

bool TTrackView::CanCopyTrackName() const
{
    return HasSelection();
}

void TTrackView::OpenAlbumFolder()
{
    Shell::OpenPath(app_.Info().Path.CurrentFolder);
}

void TTrackView::ShowAlbumProperties()
{
    const QByteArray path = app_.Info().Path.CurrentFolder.toUtf8();
    ShowProperties(window()->winId(), path.constData());
}

void TTrackView::ShowTrackProperties()
{
    const TMarlowInfo &info = app_.Info();
    // The track's path is the current folder joined directly with the current track file name.
    const QByteArray path = (info.Path.CurrentFolder + info.Temp.Grid.CurrentTrackFile).toUtf8();
    ShowProperties(window()->winId(), path.constData());
}

void TTrackView::CopyTrackName()
{
    const int row = FocusedRow();
    if (row < 0)
        return;
    // Copies the title cell's text from its second character on.
    QApplication::clipboard()->setText(listing_.CellText(row, ColumnTitle).mid(1));
}

void TTrackView::SetTrackMenu(QMenu *menu, const TTrackMenuItems &items)
{
    trackMenu_ = menu;
    menuItems_ = items;
}

void TTrackView::UpdateTrackMenuItems()
{
    const bool playlist = app_.Info().PlaylistView;
    auto show = [](QAction *action, bool visible) {
        // Items left null in the set are skipped.
        if (action)
            action->setVisible(visible);
    };
    show(menuItems_.GoToAlbum, playlist);
    show(menuItems_.GoToAlbumSeparator, playlist);
    show(menuItems_.AddToPlaylist, !playlist);
    show(menuItems_.RemoveFromPlaylist, playlist);
    show(menuItems_.Ranking, !playlist);
}

void TTrackView::SetColumnsVisible(const std::array<bool, 14> &visible)
{
    for (int column = 0; column < TrackColumnCount; ++column)
        setColumnHidden(column, !visible[column]);
}

void TTrackView::SetColumnMoving(bool on)
{
    horizontalHeader()->setSectionsMovable(on);
}

void TTrackView::SetFullRowSelect(bool on)
{
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    const QModelIndex current = currentIndex();
    // Reselects the current index under the new behaviour: the whole row when on, only the current
    // cell when off.
    if (current.isValid())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect |
                                              (on ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

void TTrackView::SetGridStyle(int grid)
{
    // Style 0 is a plain grid and 1 a grid with framed cells, both with 17-pixel rows; 2 drops the
    // grid and uses 18-pixel rows; any other value changes nothing, not even gridStyle_.
    switch (grid) {
    case 0:
        verticalHeader()->setDefaultSectionSize(17);
        setShowGrid(true);
        framed_ = false;
        break;
    case 1:
        verticalHeader()->setDefaultSectionSize(17);
        setShowGrid(true);
        framed_ = true;
        break;
    case 2:
        verticalHeader()->setDefaultSectionSize(18);
        setShowGrid(false);
        break;
    default:
        return;
    }
    gridStyle_ = grid;
    // Style 2 leaves framed_ as it was, but without the grid the delegates never frame.
    const bool framed = framed_ && showGrid();
    cellDelegate_->Framed = framed;
    barDelegate_->Framed = framed;
    starDelegate_->Framed = framed;
    viewport()->update();
}

void TTrackView::SetBarStyle(int style)
{
    // Only styles 0 to 2 are accepted; others leave the look unchanged.
    if (style < 0 || style > 2)
        return;
    barDelegate_->Look.Style = style;
    viewport()->update();
}

void TTrackView::SetBarShowText(bool on)
{
    barDelegate_->Look.ShowText = on;
    viewport()->update();
}

void TTrackView::SetBarColors(int32_t color, int32_t borderColor)
{
    barDelegate_->Look.Color = SettingColor(color);
    barDelegate_->Look.BorderColor = SettingColor(borderColor);
    viewport()->update();
}

int TTrackView::BarStyle() const
{
    return barDelegate_->Look.Style;
}

bool TTrackView::BarShowText() const
{
    return barDelegate_->Look.ShowText;
}

void TTrackView::FitTitleColumn()
{
    QHeaderView *header = horizontalHeader();
    const int width = viewport()->width();
    int sum = 0;
    for (int column = 0; column < TrackColumnCount; ++column) {
        if (!header->isSectionHidden(column))
            sum += header->sectionSize(column);
    }
    // A hidden title column is measured by its remembered width.
    const int title = header->isSectionHidden(ColumnTitle) ? widths_[ColumnTitle] : header->sectionSize(ColumnTitle);
    int newWidth = title;
    // Example: with an 800-pixel viewport and visible columns summing 700, the title grows by 95,
    // keeping 5 pixels of slack. If they sum 900 with a 300-pixel title it shrinks to 195; a
    // 200-pixel title would drop to 95, not above 120, so it stays.
    if (width > sum + 5)
        newWidth = title + width - sum - 5;
    else if (title - (sum + 5 - width) > 120)
        newWidth = title - (sum + 5 - width);
    if (newWidth != title) {
        header->resizeSection(ColumnTitle, newWidth);
        widths_[ColumnTitle] = newWidth;
    }
}

void TTrackView::ApplyColumnLayout(const std::array<int32_t, 14> &positions, const std::array<int32_t, 14> &sizes)
{
    QHeaderView *header = horizontalHeader();
    for (int column = 0; column < TrackColumnCount; ++column) {
        // Saved positions are clamped to the valid visual range, and a column is moved only when
        // it sits elsewhere.
        const int to = qBound(0, int(positions[column]), TrackColumnCount - 1);
        const int from = header->visualIndex(column);
        if (from != to)
            header->moveSection(from, to);
    }
    for (int column = 0; column < TrackColumnCount; ++column) {
        // Sizes of 0 or less keep the current width.
        if (sizes[column] > 0) {
            header->resizeSection(column, sizes[column]);
            widths_[column] = sizes[column];
        }
    }
}

void TTrackView::CaptureColumnLayout(std::array<int32_t, 14> &positions, std::array<int32_t, 14> &sizes) const
{
    const QHeaderView *header = horizontalHeader();
    for (int column = 0; column < TrackColumnCount; ++column) {
        positions[column] = header->visualIndex(column);
        // Hidden columns save their remembered width rather than 0.
        sizes[column] = header->isSectionHidden(column) ? widths_[column] : header->sectionSize(column);
    }
}

void TTrackView::OnCurrentRowChanged(const QModelIndex &current)
{
    if (!current.isValid() || !HasRows())
        return;
    TMarlowInfo &info = app_.Info();
    TGrid &grid = info.Temp.Grid;
    const int row = current.row();

    // The old hint is dropped first; the new one is built after SelectTrack, from the album and
    // grid fields of the application's state.
    hint_.clear();
    app_.SelectTrack(row);
    // The last recorded pointer position becomes the anchor against which TrackMouse measures how
    // far the pointer has moved.
    grid.SelectionPosition = grid.MousePosition;

    // Playlist rows additionally emit PlaylistRowSelected before RowSelected.
    if (info.PlaylistView)
        emit PlaylistRowSelected();

    // Lines are joined with carriage returns, which viewportEvent turns into newlines for the
    // tooltip.
    const QChar cr(u'\r');
    hint_ = QStringLiteral("Wykonawca: ") + info.Album.CurrentArtist + cr + QStringLiteral("Album: ") +
            info.Album.CurrentAlbum + cr + QStringLiteral("Rok wydania: ") + info.Album.CurrentYear + cr + cr +
            QStringLiteral("Ścieżka: ") + grid.TrackNumber + cr + QStringLiteral("Nazwa utworu: ") + grid.Title + cr +
            QStringLiteral("Czas trwania: ") + grid.Length + cr + QStringLiteral("Bitrate: ") + grid.Bitrate + cr +
            QStringLiteral("Format: ") + grid.Format + cr + QStringLiteral("Rozmiar: ") + grid.Size;
    emit RowSelected();
}

void TTrackView::TrackMouse(const QPoint &position)
{
    TGrid &grid = app_.Info().Temp.Grid;
    grid.MousePosition = position;
    // Leaving the 5-pixel box on either axis clears the hint: selected at (100, 40), moving to
    // (106, 40) clears it, while (104, 44) keeps it.
    if (qAbs(position.x() - grid.SelectionPosition.x()) > HintDistance ||
        qAbs(position.y() - grid.SelectionPosition.y()) > HintDistance) {
        if (!hint_.isEmpty()) {
            hint_.clear();
            QToolTip::hideText();
        }
    }
}

bool TTrackView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The hint shows only when one exists and the ShowHint option is on; otherwise any tooltip
        // is hidden.
        if (!hint_.isEmpty() && app_.Info().Settings.Options.ShowHint) {
            QString text = hint_;
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // Shown for HintShowTime milliseconds, 20 seconds.
            QToolTip::showText(help->globalPos(), text, viewport(), QRect(), HintShowTime);
        } else {
            QToolTip::hideText();
        }
        // Returning true here means the view's default per-item tooltips never show.
        return true;
    }
    return QTableView::viewportEvent(event);
}

void TTrackView::mousePressEvent(QMouseEvent *event)
{
    // Stored before the base handler runs, because the press can change the current row and
    // OnCurrentRowChanged copies this position as the selection anchor.
    app_.Info().Temp.Grid.MousePosition = event->position().toPoint();
    UpdateTrackMenuItems();
    // A right press never reaches the base handler, so it opens the menu without changing the
    // selection.
    if (event->button() == Qt::RightButton) {
        if (HasRows() && trackMenu_)
            trackMenu_->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TTrackView::mouseMoveEvent(QMouseEvent *event)
{
    TrackMouse(event->position().toPoint());
    QTableView::mouseMoveEvent(event);
}

void TTrackView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Only a left double-click on a non-empty list requests playback, after the base handling.
    if (event->button() == Qt::LeftButton && HasRows())
        emit PlaySelectedRequested();
}

void TTrackView::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse opens the menu on the press; only the keyboard comes here.
    if (event->reason() == QContextMenuEvent::Keyboard && HasRows() && trackMenu_) {
        UpdateTrackMenuItems();
        const QRect cell = visualRect(currentIndex());
        // The menu opens at the centre of the current cell, or at the viewport's top-left corner
        // when there is none.
        trackMenu_->popup(viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(0, 0)));
    }
    event->accept();
}
