/*
 * Holds the listed tracks as a vector of TTrackRow and serves them through Qt's table-model calls,
 * so views and the TTrackList commands read the same rows. Every change to the rows is wrapped in
 * the matching Qt begin/end call or dataChanged signal, which keeps views and persistent indexes
 * in step. The selection is a persistent index, so Qt carries it along when rows are sorted or
 * removed. The unlisted-files message is kept beside the rows and announced by its own signal.
 */
#include "app/TrackListing.h"

#include "catalog/AudioFiles.h"
#include "platform/PolishOrder.h"

#include <algorithm>
#include <numeric>
#include <vector>

TTrackListing::TTrackListing(QObject *parent) : QAbstractTableModel(parent) {}

int TTrackListing::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root (an invalid parent) has rows, and no row has children.
    return parent.isValid() ? 0 : RowCount();
}

int TTrackListing::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TrackColumnCount;
}

QVariant TTrackListing::data(const QModelIndex &index, int role) const
{
    // An invalid index or a row past the end gives an empty QVariant, which a view draws as
    // nothing.
    if (!index.isValid() || index.row() >= RowCount())
        return {};
    const TTrackRow &row = rows_[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The two ranking columns give their integers rather than text, so the window's delegates
        // can draw a bar and stars from the numbers.
        if (column == ColumnRankingBar)
            return row.Ranking;
        if (column == ColumnRankingStars)
            return row.Stars;
        return row.Cells[column];
    case Qt::TextAlignmentRole:
        // Alignment comes from the column table and is the same for every row of a column.
        return QVariant::fromValue(TrackColumn(column).Alignment);
    default:
        return {};
    }
}

QVariant TTrackListing::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and unknown sections go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= TrackColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromUtf8(TrackColumn(section).Header);
    // Every column starts ascending on its first header click.
    case Qt::InitialSortOrderRole:
        return int(Qt::AscendingOrder);
    default:
        return {};
    }
}

void TTrackListing::sort(int column, Qt::SortOrder order)
{
    // With fewer than two rows there is nothing to reorder; an unknown column is ignored without
    // notifying views.
    if (column < 0 || column >= TrackColumnCount || rows_.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // A permutation of row numbers is sorted instead of the rows, so the old-to-new mapping needed
    // for persistent indexes comes out of the sort.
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
            c = ComparePolish(x.Cells[column], y.Cells[column]);
        // Equal keys give false both ways, so stable_sort keeps their current order; descending
        // flips the test, e.g. rankings 5 and 3 sort as 3, 5 ascending and 5, 3 descending.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    };
    std::stable_sort(permutation.begin(), permutation.end(), less);

    QVector<TTrackRow> sorted;
    sorted.reserve(rows_.size());
    // newRowOf maps each old row to its new row; e.g. permutation {2, 0, 1} gives newRowOf {1, 2,
    // 0}.
    std::vector<int> newRowOf(rows_.size());
    for (int i = 0; i < int(permutation.size()); ++i) {
        sorted.append(rows_[permutation[i]]);
        newRowOf[permutation[i]] = i;
    }
    rows_ = std::move(sorted);

    // Persistent indexes, selected_ among them, must be remapped between layoutAboutToBeChanged
    // and layoutChanged, or they would keep the old row numbers.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &index : from)
        to.append(this->index(newRowOf[index.row()], index.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TTrackListing::SelectedRow() const
{
    return selected_.isValid() ? selected_.row() : -1;
}

void TTrackListing::SetSelectedRow(int row)
{
    // Column 0 is enough, since only the row of selected_ is ever read.
    selected_ = row >= 0 && row < RowCount() ? QPersistentModelIndex(index(row, 0)) : QPersistentModelIndex();
}

void TTrackListing::Clear()
{
    selected_ = QPersistentModelIndex();
    // The unlisted files are cleared even when there are no rows, so the message never outlives
    // the list it belonged to.
    SetUnlistedFiles({}, {});
    // An empty list skips the reset, sparing views a needless refresh.
    if (rows_.isEmpty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void TTrackListing::SetUnlistedFiles(const QString &folder, const QStringList &unlisted)
{
    const QString text = ::UnlistedFilesText(folder, unlisted);
    // Setting the same files and message again emits nothing, so listeners react only to real
    // changes.
    if (unlisted == unlisted_ && text == unlistedText_)
        return;
    unlisted_ = unlisted;
    unlistedText_ = text;
    emit UnlistedFilesChanged();
}

void TTrackListing::AppendRow(const TTrackRow &row)
{
    // Rows are only appended; inserting at RowCount reports that one new row to views.
    const int at = RowCount();
    beginInsertRows({}, at, at);
    rows_.append(row);
    endInsertRows();
}

QString TTrackListing::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= TrackColumnCount)
        return {};
    // The ranking columns come back as decimal text, e.g. a ranking of 7 gives "7".
    if (column == ColumnRankingBar)
        return QString::number(rows_[row].Ranking);
    if (column == ColumnRankingStars)
        return QString::number(rows_[row].Stars);
    return rows_[row].Cells[column];
}

void TTrackListing::SetRowRanking(int row, int ranking, int stars)
{
    if (row < 0 || row >= RowCount())
        return;
    rows_[row].Ranking = ranking;
    rows_[row].Stars = stars;
    // The whole row is reported changed, covering both ranking columns at once.
    emit dataChanged(index(row, 0), index(row, TrackColumnCount - 1));
}

void TTrackListing::SetCellText(int row, int column, const QString &text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= TrackColumnCount)
        return;
    rows_[row].Cells[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

void TTrackListing::RemoveRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    // A selected_ on this row becomes invalid, so SelectedRow then gives -1; a selection below it
    // moves up by one.
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}
