#include "shell/TrackView.h"

#include "Bin.h"
#include "catalog/Rankings.h"
#include "platform/Shell.h"
#include "audio/AudioLibrary.h"
#include "shell/BrowserHost.h"
#include "shell/MarlowInfo.h"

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

QColor RankingBackground(int ranking)
{
    if (ranking >= 100)
        return QColor(255, 235, 255);
    if (ranking >= 90)
        return QColor(231, 254, 205);
    if (ranking >= 80)
        return QColor(254, 252, 216);
    if (ranking >= 70)
        return QColor(243, 247, 248);
    return {};
}

// Colours of the ranking bar.
struct TBarLook {
    int Style = 1;
    bool ShowText = true;
    QColor Color;
    QColor BorderColor{0x80, 0x80, 0x80};
};

} // namespace

// ---------------------------------------------------------------------------
// Model
// ---------------------------------------------------------------------------

TTrackModel::TTrackModel(QObject *parent) : QAbstractTableModel(parent) {}

int TTrackModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int TTrackModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TrackColumnCount;
}

QVariant TTrackModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= RowCount())
        return {};
    const TTrackRow &row = rows_[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (column == ColumnRankingBar)
            return row.Ranking;
        if (column == ColumnRankingStars)
            return row.Stars;
        return row.Cells[column];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(TrackColumn(column).Alignment);
    case Qt::BackgroundRole: {
        const QColor colour = RankingBackground(row.Ranking);
        if (colour.isValid())
            return colour;
        if (column <= ColumnTime)
            return windowColor_.isValid() ? windowColor_ : QColor(Qt::white);
        return QColor(Qt::white);
    }
    default:
        return {};
    }
}

QVariant TTrackModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= TrackColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromUtf8(TrackColumn(section).Header);
    case Qt::InitialSortOrderRole:
        return int(Qt::AscendingOrder);
    default:
        return {};
    }
}

void TTrackModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= TrackColumnCount || rows_.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> permutation(rows_.size());
    std::iota(permutation.begin(), permutation.end(), 0);
    auto less = [&](int a, int b) {
        const TTrackRow &x = rows_[a];
        const TTrackRow &y = rows_[b];
        int c = 0;
        if (column == ColumnRankingBar)
            c = x.Ranking - y.Ranking;
        else if (column == ColumnRankingStars)
            c = x.Stars - y.Stars;
        else
            c = x.Cells[column].compare(y.Cells[column], Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    };
    std::stable_sort(permutation.begin(), permutation.end(), less);

    QVector<TTrackRow> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRowOf(rows_.size());
    for (int i = 0; i < int(permutation.size()); ++i) {
        sorted.append(rows_[permutation[i]]);
        newRowOf[permutation[i]] = i;
    }
    rows_ = std::move(sorted);

    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &index : from)
        to.append(this->index(newRowOf[index.row()], index.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TTrackModel::Clear()
{
    if (rows_.isEmpty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void TTrackModel::AppendRow(const TTrackRow &row)
{
    const int at = RowCount();
    beginInsertRows({}, at, at);
    rows_.append(row);
    endInsertRows();
}

QString TTrackModel::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= TrackColumnCount)
        return {};
    if (column == ColumnRankingBar)
        return QString::number(rows_[row].Ranking);
    if (column == ColumnRankingStars)
        return QString::number(rows_[row].Stars);
    return rows_[row].Cells[column];
}

void TTrackModel::SetRowRanking(int row, int ranking, int stars)
{
    if (row < 0 || row >= RowCount())
        return;
    rows_[row].Ranking = ranking;
    rows_[row].Stars = stars;
    emit dataChanged(index(row, 0), index(row, TrackColumnCount - 1));
}

// ---------------------------------------------------------------------------
// Delegates
// ---------------------------------------------------------------------------

// Every cell: the style's background and text; in the framed line style a
// light edge at the top and left of the cell.
class TTrackCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool Framed = false;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        PaintContent(painter, option, index);
        if (Framed) {
            painter->save();
            painter->setPen(option.palette.color(QPalette::Light));
            painter->drawLine(option.rect.topLeft(), option.rect.topRight());
            painter->drawLine(option.rect.topLeft(), option.rect.bottomLeft());
            painter->restore();
        }
    }

protected:
    virtual void PaintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyledItemDelegate::paint(painter, option, index);
    }

    // The cell's background (ranking colour or selection) without text.
    void PaintBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        opt.features &= ~QStyleOptionViewItem::HasDisplay;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
};

class TRankingBarDelegate : public TTrackCellDelegate {
public:
    using TTrackCellDelegate::TTrackCellDelegate;

    TBarLook Look;

protected:
    void PaintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        PaintBackground(painter, option, index);
        const int value = qBound(0, index.data(Qt::DisplayRole).toInt(), 100);
        const QRect frame = option.rect.adjusted(2, 2, -3, -3);
        if (frame.width() < 3 || frame.height() < 3)
            return;
        painter->save();
        const QColor color = Look.Color.isValid() ? Look.Color : option.palette.color(QPalette::Active, QPalette::Highlight);
        const QRect inner = frame.adjusted(1, 1, 0, 0);
        const int filled = inner.width() * value / 100;
        if (filled > 0) {
            const QRect bar(inner.left(), inner.top(), filled, inner.height());
            switch (Look.Style) {
            case 0:
                painter->fillRect(bar, color);
                break;
            case 2: {
                // A cylinder: light along the middle, the colour at the edges.
                QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
                gradient.setColorAt(0, color);
                gradient.setColorAt(0.45, color.lighter(165));
                gradient.setColorAt(1, color.darker(120));
                painter->fillRect(bar, gradient);
                break;
            }
            default: {
                // Two colours on a slant across the whole bar.
                QLinearGradient gradient(inner.topLeft(), inner.bottomRight());
                gradient.setColorAt(0, color.lighter(175));
                gradient.setColorAt(1, color);
                painter->fillRect(bar, gradient);
                break;
            }
            }
        }
        painter->setPen(Look.BorderColor);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
        if (Look.ShowText) {
            const bool selected = option.state & QStyle::State_Selected;
            painter->setPen(option.palette.color(selected && filled < inner.width() / 2 ? QPalette::HighlightedText
                                                                                         : QPalette::Text));
            painter->setFont(option.font);
            painter->drawText(frame, Qt::AlignCenter, QString::number(value) + QLatin1Char('%'));
        }
        painter->restore();
    }
};

class TStarDelegate : public TTrackCellDelegate {
public:
    using TTrackCellDelegate::TTrackCellDelegate;

protected:
    void PaintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        PaintBackground(painter, option, index);
        const int stars = qBound(0, index.data(Qt::DisplayRole).toInt(), 5);
        if (stars == 0)
            return;
        const int size = qMin(13, option.rect.height() - 3);
        if (size < 5)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor(0xB0, 0x80, 0x00), 1));
        painter->setBrush(QColor(0xFF, 0xC0, 0x20));
        const double top = option.rect.top() + (option.rect.height() - size) / 2.0;
        for (int i = 0; i < stars; ++i) {
            const QPointF centre(option.rect.left() + 3 + i * (size + 1) + size / 2.0, top + size / 2.0 + 0.5);
            QPainterPath star;
            for (int p = 0; p < 10; ++p) {
                const double radius = (p % 2 == 0) ? size / 2.0 : size / 5.0;
                const double angle = -M_PI / 2 + p * M_PI / 5;
                const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
                if (p == 0)
                    star.moveTo(point);
                else
                    star.lineTo(point);
            }
            star.closeSubpath();
            painter->drawPath(star);
        }
        painter->restore();
    }
};

// ---------------------------------------------------------------------------
// View
// ---------------------------------------------------------------------------

TTrackView::TTrackView(TBrowserHost &host, QWidget *parent)
    : QTableView(parent), host_(host), model_(new TTrackModel(this)),
      cellDelegate_(new TTrackCellDelegate(this)), barDelegate_(new TRankingBarDelegate(this)),
      starDelegate_(new TStarDelegate(this))
{
    setObjectName(QStringLiteral("GridView"));
    setAccessibleName(objectName());
    // The system's window colour is the ground of lists and text fields,
    // which is QPalette::Base (QPalette::Window is the dialog ground).
    model_->SetWindowColor(palette().color(QPalette::Base));
    setModel(model_);
    setItemDelegate(cellDelegate_);
    setItemDelegateForColumn(ColumnRankingBar, barDelegate_);
    setItemDelegateForColumn(ColumnRankingStars, starDelegate_);

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    setMouseTracking(true);
    setCornerButtonEnabled(false);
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
        widths_[column] = TrackColumn(column).Width;
    }
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (size > 0 && column >= 0 && column < TrackColumnCount)
            widths_[column] = size;
    });

    // Column 0 starts marked as the ascending sort column; a click marks a
    // column ascending, a second click reverses it.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(ColumnNumber, Qt::AscendingOrder);
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { model_->sort(column, order); });

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { OnCurrentRowChanged(current); });
    SetGridStyle(0);
    SetBarColors(-16777203, 0x808080);
}

TTrackView::~TTrackView() = default;

QColor TTrackView::SettingColor(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    if ((bits & 0xFF000000u) == 0xFF000000u) {
        // A system colour: the index of the colour in the low byte.
        const QPalette palette = QApplication::palette();
        switch (bits & 0xFFu) {
        case 0: return palette.color(QPalette::Active, QPalette::Dark);        // scroll bar
        case 1: return palette.color(QPalette::Active, QPalette::Window);      // background
        case 2: case 27: return palette.color(QPalette::Active, QPalette::Highlight); // active caption
        case 5: return palette.color(QPalette::Active, QPalette::Base);        // window
        case 6: return palette.color(QPalette::Active, QPalette::Shadow);      // window frame
        case 7: case 8: return palette.color(QPalette::Active, QPalette::Text);
        case 9: return palette.color(QPalette::Active, QPalette::HighlightedText);
        case 13: return palette.color(QPalette::Active, QPalette::Highlight);
        case 14: return palette.color(QPalette::Active, QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Active, QPalette::Button);      // button face
        case 16: return palette.color(QPalette::Active, QPalette::Mid);        // button shadow
        case 17: return palette.color(QPalette::Disabled, QPalette::Text);     // grey text
        case 18: return palette.color(QPalette::Active, QPalette::ButtonText);
        case 20: return palette.color(QPalette::Active, QPalette::Light);      // button highlight
        case 21: return palette.color(QPalette::Active, QPalette::Shadow);     // 3D dark shadow
        case 22: return palette.color(QPalette::Active, QPalette::Midlight);   // 3D light
        case 23: return palette.color(QPalette::Active, QPalette::ToolTipText);
        case 24: return palette.color(QPalette::Active, QPalette::ToolTipBase);
        default: return palette.color(QPalette::Active, QPalette::Button);
        }
    }
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

void TTrackView::ResetAlbumTotals()
{
    TMarlowInfo &info = host_.Info();
    info.Temp.ProgressStep = 0;
    info.Temp.ProgressPosition = 0;
    host_.SetProgress(0);
    host_.ShowProgress(false);
    info.Album.AlbumSize = 0;
    info.Album.AlbumTime = 0;
    info.Album.TrackCount = 0;
    info.Album.BitrateSum = 0;
    info.Temp.RankedCount = 0;
    info.Album.RankingSum = 0;
    hint_.clear();
}

void TTrackView::ClearRows()
{
    model_->Clear();
}

void TTrackView::BeginFill()
{
    if (fillDepth_++ == 0)
        setUpdatesEnabled(false);
}

void TTrackView::EndFill()
{
    if (fillDepth_ > 0 && --fillDepth_ == 0)
        setUpdatesEnabled(true);
}

void TTrackView::AddTrackRow(const QString &folder, const QString &fileName, bool fullPathInFileColumn)
{
    ++addTrackRowCalls_;
    TMarlowInfo &info = host_.Info();
    TAudioLibrary &audio = host_.AudioLibrary();
    const auto &options = info.Settings.Options;
    const QString path = folder + fileName;
    const QString format = FormatKey(fileName);

    // 1. Progress.
    info.Temp.ProgressPosition += info.Temp.ProgressStep;
    host_.SetProgress(qRound(info.Temp.ProgressPosition));

    // 2. Totals.
    info.Album.AlbumTime += audio.DllReadTime(path, format);
    info.Album.BitrateSum += audio.DllReadBitrate(path, format);
    info.Album.AlbumSize += audio.DllReadSize(path, format);

    // 3. Ranking of the track and the album figures.
    const TTrackRanking ranking = ReadTrackRanking(folder, fileName);
    info.Album.TrackRanking = uint8_t(ranking.TrackRanking);
    info.Album.TrackStars = uint8_t(ranking.TrackStars);
    if (ranking.TrackRanking != 0) {
        info.Temp.RankedCount += 1;
        info.Album.RankingSum += RankingWeight(ranking.TrackRanking);
    }

    // 4. Title and track number.
    QString titleTag;
    QString trackTag;
    if (options.ShowID3) {
        titleTag = audio.DllReadTitle(path, format);
        trackTag = audio.DllReadTrack(path, format);
    }
    const TTitleAndNumber names = DeriveTitleAndNumber(options.ShowID3, options.NoneID3, options.CharID,
                                                       options.CharNameSong, fileName, format, titleTag,
                                                       trackTag);

    // 5. The row.
    TTrackRow row;
    row.Cells[ColumnNumber] = NumberCell(names.Number);
    row.Cells[ColumnTitle] = TitleCell(names.Title);
    row.Cells[ColumnTime] = TimeCell(QString::fromUtf8(Time(audio.DllReadTime(path, format))));
    row.Ranking = ranking.TrackRanking;
    row.Stars = ranking.TrackStars;
    row.Cells[ColumnBitrate] = BitrateCell(audio.DllReadBitrate(path, format));
    row.Cells[ColumnFormat] = FormatCell(format);
    row.Cells[ColumnSize] = SizeCell(audio.DllReadSize(path, format));
    if (!isColumnHidden(ColumnProfil))
        row.Cells[ColumnProfil] = TagCell(audio.DllReadProfil(path, format));
    row.Cells[ColumnFileName] = fullPathInFileColumn ? path : fileName;
    row.Cells[ColumnGenre] = TagCell(audio.DllReadGenre(path, format));
    row.Cells[ColumnArtist] = TagCell(audio.DllReadArtist(path, format));
    row.Cells[ColumnAlbum] = TagCell(audio.DllReadAlbum(path, format));
    row.Cells[ColumnYear] = TagCell(audio.DllReadYear(path, format));
    model_->AppendRow(row);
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
    selectionModel()->setCurrentIndex(model_->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TTrackView::SetRowRanking(int row, int ranking, int stars)
{
    model_->SetRowRanking(row, ranking, stars);
}

bool TTrackView::CanOpenAlbumFolder() const
{
    return HasRows() && !host_.Info().PlaylistView;
}

bool TTrackView::CanShowAlbumProperties() const
{
    return CanOpenAlbumFolder();
}

bool TTrackView::CanShowTrackProperties() const
{
    return HasSelection() && !host_.Info().PlaylistView;
}

bool TTrackView::CanCopyTrackName() const
{
    return HasSelection();
}

void TTrackView::OpenAlbumFolder()
{
    Shell::OpenPath(host_.Info().Path.CurrentFolder);
}

void TTrackView::ShowAlbumProperties()
{
    const QByteArray path = host_.Info().Path.CurrentFolder.toUtf8();
    ShowProperties(window()->winId(), path.constData());
}

void TTrackView::ShowTrackProperties()
{
    const TMarlowInfo &info = host_.Info();
    const QByteArray path = (info.Path.CurrentFolder + info.Temp.Grid.CurrentTrackFile).toUtf8();
    ShowProperties(window()->winId(), path.constData());
}

void TTrackView::CopyTrackName()
{
    const int row = FocusedRow();
    if (row < 0)
        return;
    QApplication::clipboard()->setText(model_->CellText(row, ColumnTitle).mid(1));
}

void TTrackView::SetTrackMenu(QMenu *menu, const TTrackMenuItems &items)
{
    trackMenu_ = menu;
    menuItems_ = items;
}

void TTrackView::UpdateTrackMenuItems()
{
    const bool playlist = host_.Info().PlaylistView;
    auto show = [](QAction *action, bool visible) {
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
    if (current.isValid())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect
                                              | (on ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

void TTrackView::SetGridStyle(int grid)
{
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
    const bool framed = framed_ && showGrid();
    cellDelegate_->Framed = framed;
    barDelegate_->Framed = framed;
    starDelegate_->Framed = framed;
    viewport()->update();
}

void TTrackView::SetBarStyle(int style)
{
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
    const int title = header->isSectionHidden(ColumnTitle) ? widths_[ColumnTitle] : header->sectionSize(ColumnTitle);
    int newWidth = title;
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
        const int to = qBound(0, int(positions[column]), TrackColumnCount - 1);
        const int from = header->visualIndex(column);
        if (from != to)
            header->moveSection(from, to);
    }
    for (int column = 0; column < TrackColumnCount; ++column) {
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
        sizes[column] = header->isSectionHidden(column) ? widths_[column] : header->sectionSize(column);
    }
}

void TTrackView::OnCurrentRowChanged(const QModelIndex &current)
{
    if (!current.isValid() || !HasRows())
        return;
    TMarlowInfo &info = host_.Info();
    TGrid &grid = info.Temp.Grid;
    const int row = current.row();

    hint_.clear();
    grid.TrackNumber = model_->CellText(row, ColumnNumber).mid(1);
    grid.Title = model_->CellText(row, ColumnTitle).mid(1);
    grid.Length = model_->CellText(row, ColumnTime);
    grid.Bitrate = model_->CellText(row, ColumnBitrate);
    grid.Size = model_->CellText(row, ColumnSize);
    grid.Format = model_->CellText(row, ColumnFormat).mid(1);
    grid.CurrentTrackRanking = model_->Row(row).Ranking;
    grid.CurrentTrackFile = model_->CellText(row, ColumnFileName);
    grid.SelectionPosition = grid.MousePosition;

    if (info.PlaylistView)
        emit PlaylistRowSelected();

    const QChar cr(u'\r');
    hint_ = QStringLiteral("Wykonawca: ") + info.Album.CurrentArtist + cr
          + QStringLiteral("Album: ") + info.Album.CurrentAlbum + cr
          + QStringLiteral("Rok wydania: ") + info.Album.CurrentYear + cr + cr
          + QStringLiteral("Ścieżka: ") + grid.TrackNumber + cr
          + QStringLiteral("Nazwa utworu: ") + grid.Title + cr
          + QStringLiteral("Czas trwania: ") + grid.Length + cr
          + QStringLiteral("Bitrate: ") + grid.Bitrate + cr
          + QStringLiteral("Format: ") + grid.Format + cr
          + QStringLiteral("Rozmiar: ") + grid.Size;
    emit RowSelected();
}

void TTrackView::TrackMouse(const QPoint &position)
{
    TGrid &grid = host_.Info().Temp.Grid;
    grid.MousePosition = position;
    if (qAbs(position.x() - grid.SelectionPosition.x()) > HintDistance
        || qAbs(position.y() - grid.SelectionPosition.y()) > HintDistance) {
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
        if (!hint_.isEmpty() && host_.Info().Settings.Options.ShowHint) {
            QString text = hint_;
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            QToolTip::showText(help->globalPos(), text, viewport(), QRect(), HintShowTime);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QTableView::viewportEvent(event);
}

void TTrackView::mousePressEvent(QMouseEvent *event)
{
    host_.Info().Temp.Grid.MousePosition = event->position().toPoint();
    UpdateTrackMenuItems();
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
    if (event->button() == Qt::LeftButton && HasRows())
        emit PlaySelectedRequested();
}

void TTrackView::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse opens the menu on the press; only the keyboard comes here.
    if (event->reason() == QContextMenuEvent::Keyboard && HasRows() && trackMenu_) {
        UpdateTrackMenuItems();
        const QRect cell = visualRect(currentIndex());
        trackMenu_->popup(viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(0, 0)));
    }
    event->accept();
}
