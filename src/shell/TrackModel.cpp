/*
 * Passes every role through except the background, which comes from the row's ranking: 70 and
 * above pick a tinted colour, lower rankings the window colour up to ColumnTime and white beyond.
 */
#include "shell/TrackModel.h"

#include "catalog/TrackRow.h"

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

TTrackModel::TTrackModel(QObject *parent) : QIdentityProxyModel(parent) {}

QVariant TTrackModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::BackgroundRole)
        return QIdentityProxyModel::data(index, role);
    if (!index.isValid())
        return {};
    // Read from the ranking column of the same row, so every cell in a row shares one colour.
    const int ranking = QIdentityProxyModel::data(this->index(index.row(), ColumnRankingBar), Qt::DisplayRole).toInt();
    const QColor colour = RankingBackground(ranking);
    if (colour.isValid())
        return colour;
    if (index.column() <= ColumnTime)
        return windowColor_.isValid() ? windowColor_ : QColor(Qt::white);
    return QColor(Qt::white);
}
