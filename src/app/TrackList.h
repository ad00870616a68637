#pragma once

#include "catalog/TrackRow.h"

#include <QString>
#include <QStringList>

// The tracks listed now (an album's or a playlist's), as the commands see
// them: the rows in the order shown, the selected row, their files and
// rankings. The commands ask this, never a view's cells.
class TTrackList {
public:
    virtual ~TTrackList() = default;

    virtual int RowCount() const = 0;
    bool HasRows() const { return RowCount() > 0; }
    // The row; row must be in 0..RowCount()-1.
    virtual const TTrackRow &Row(int row) const = 0;
    // The selected row, -1 when none.
    virtual int SelectedRow() const = 0;
    bool HasSelection() const { return SelectedRow() >= 0; }

    // The full paths of the listed files, in the order shown.
    QStringList Paths() const
    {
        QStringList paths;
        paths.reserve(RowCount());
        for (int row = 0; row < RowCount(); ++row)
            paths << Row(row).Path;
        return paths;
    }

    // The first row of the file (its full path, compared exactly); -1 when
    // no row lists it.
    int RowOfPath(const QString &path) const
    {
        for (int row = 0; row < RowCount(); ++row)
            if (Row(row).Path == path)
                return row;
        return -1;
    }

    // The ranking and star level of a row, a text cell of a row (columns
    // other than 3 and 4), and removing a row.
    virtual void SetRowRanking(int row, int ranking, int stars) = 0;
    virtual void SetCellText(int row, int column, const QString &text) = 0;
    virtual void RemoveRow(int row) = 0;
};
