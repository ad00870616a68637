#include "shell/TrackModel.h"

#include "platform/PolishOrder.h"

#include <QtMath>
#include <algorithm>
#include <numeric>

namespace {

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

} // namespace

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
            c = ComparePolish(x.Cells[column], y.Cells[column]);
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


void TTrackModel::SetCellText(int row, int column, const QString &text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= TrackColumnCount)
        return;
    rows_[row].Cells[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

void TTrackModel::RemoveRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}
