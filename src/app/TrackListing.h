#pragma once

#include "app/TrackList.h"

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QVector>

// The listed tracks as a table model: one TTrackRow per listed file, the
// cell texts of TrackRow.h as DisplayRole, columns 3 and 4 their numbers
// (drawn by the window's delegates). The selected row follows its row
// through sorts and removals. No window: the album view, the playlist view,
// printing and the terminal program share it.
class TTrackListing : public QAbstractTableModel, public TTrackList {
    Q_OBJECT

public:
    explicit TTrackListing(QObject *parent = nullptr);

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stable; columns 3 and 4 compare as numbers, the others as text in
    // Polish order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // TTrackList
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    const TTrackRow &Row(int row) const override { return rows_[row]; }
    int SelectedRow() const override;
    void SetRowRanking(int row, int ranking, int stars) override;
    void SetCellText(int row, int column, const QString &text) override;
    void RemoveRow(int row) override;

    // Removes every row (and the selection, and the unlisted files).
    void Clear();
    void AppendRow(const TTrackRow &row);
    // Selects a row; -1 or a row outside the list clears the selection.
    void SetSelectedRow(int row);
    // Cell text as shown (columns 3 and 4: the number as text); empty
    // outside the list.
    QString CellText(int row, int column) const;

    // The audio files of the listed album that are not rows because of
    // their names (TAudioFolder::Unlisted), and the message telling the user
    // of them (UnlistedFilesText; empty when there are none).
    void SetUnlistedFiles(const QString &folder, const QStringList &unlisted);
    const QStringList &UnlistedFiles() const { return unlisted_; }
    const QString &UnlistedFilesText() const { return unlistedText_; }

signals:
    // The unlisted files changed (set, or cleared with the rows).
    void UnlistedFilesChanged();

private:
    QVector<TTrackRow> rows_;
    QPersistentModelIndex selected_;
    QStringList unlisted_;
    QString unlistedText_;
};
