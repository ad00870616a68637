#pragma once

#include "catalog/TrackRow.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QVector>

// The rows of the track list: one TTrackRow per listed file (cell texts of
// TrackRow.h, ranking and star level). Columns 3 and 4 answer their numbers
// (DisplayRole) and are drawn by the ranking bar and star delegates; every
// row has a background by its ranking.
class TTrackModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TTrackModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stable; columns 3 and 4 compare as numbers, the others as text.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void Clear();
    void AppendRow(const TTrackRow &row);
    const TTrackRow &Row(int row) const { return rows_[row]; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Cell text as shown (columns 3 and 4: the number as text).
    QString CellText(int row, int column) const;
    // Sets the ranking and star level of a row (ranking commands).
    void SetRowRanking(int row, int ranking, int stars);
    // Sets one cell's text (columns other than 3 and 4: the editing commands
    // and the tag editor).
    void SetCellText(int row, int column, const QString &text);
    void RemoveRow(int row);

    // The column's own background below ranking 70 (the system's window
    // colour, QPalette::Base, for columns 0 to 2, white for the others).
    void SetWindowColor(const QColor &color) { windowColor_ = color; }

private:
    QVector<TTrackRow> rows_;
    QColor windowColor_;
};
