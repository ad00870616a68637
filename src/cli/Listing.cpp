/*
 * Turns what the core lists into terminal text and JSON. The path checks throw TError and
 * otherwise return paths normalized by TFolderWalk::NormalizeRoot. Table aligns rows of cells into
 * columns, and TrackTable and the commands' listings feed it. The star helpers render track and
 * album rankings, and TrackJson writes one row as JSON. None of the functions keep state:
 * TrackTable builds a header row and one row per track, then hands them all to Table.
 */
#include "cli/Listing.h"

#include "app/TrackList.h"
#include "library/FolderWalk.h"
#include "platform/Error.h"

#include <QFileInfo>

#include <algorithm>

namespace Listing {

QString ExistingFolder(const QString &path)
{
    // The empty path is rejected before the file system is asked. The error message shows the path
    // as it was given.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        throw TError(QStringLiteral("nie ma takiego folderu: ") + path);
    return TFolderWalk::NormalizeRoot(path);
}

TFileInFolder ExistingFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw TError(QStringLiteral("nie ma takiego pliku: ") + path);
    TFileInFolder file;
    // The folder is normalized the same way ExistingFolder does it. Path joins Folder and FileName
    // with no separator added, so it depends on the normalized folder ending in one.
    file.Folder = TFolderWalk::NormalizeRoot(info.absolutePath());
    file.FileName = info.fileName();
    file.Path = file.Folder + file.FileName;
    return file;
}

// Uses two passes: the first finds each column's widest cell, and the second pads the cells. Rows
// may differ in length, and widths grows as longer rows appear.
QString Table(const QList<QStringList> &rows)
{
    QList<int> widths;
    for (const QStringList &row : rows)
        for (int column = 0; column < row.size(); ++column) {
            if (widths.size() <= column)
                widths.append(0);
            widths[column] = std::max(widths[column], int(row[column].size()));
        }
    QString text;
    for (const QStringList &row : rows) {
        QString line;
        for (int column = 0; column < row.size(); ++column) {
            line += row[column];
            if (column + 1 < row.size())
                line += QString(widths[column] - row[column].size() + 2, QLatin1Char(' '));
        }
        // Every row ends with a newline. No rows give an empty string.
        text += line + QLatin1Char('\n');
    }
    return text;
}

QString TrackStarsText(int stars)
{
    // Out-of-range values are clamped, so 7 shows as 5 and -1 as 0. The text is always five
    // characters: filled stars (U+2605) followed by hollow stars (U+2606), so 3 gives three filled
    // and two hollow.
    const int shown = std::clamp(stars, 0, 5);
    return QString(shown, QChar(0x2605)) + QString(5 - shown, QChar(0x2606));
}

QString AlbumRankingText(const TAlbumRankingDisplay &display)
{
    // NoRankingVisible wins over whatever AlbumRanking holds.
    if (display.NoRankingVisible)
        return QStringLiteral("brak");
    QString stars;
    // Each Full image adds a filled star and each Half image adds "½". Other images add nothing,
    // so Full, Half gives "★½".
    for (const TStarImage star : display.Stars) {
        if (star == TStarImage::Full)
            stars += QChar(0x2605);
        else if (star == TStarImage::Half)
            stars += QChar(0x00BD);
    }
    // With no Full or Half images, only the number is shown.
    return stars.isEmpty() ? QString::number(display.AlbumRanking)
                           : QString::number(display.AlbumRanking) + QLatin1Char(' ') + stars;
}

double AlbumStars(const TAlbumRankingDisplay &display)
{
    // Full counts 1 and Half counts 0.5, so Full, Full, Half gives 2.5.
    double stars = 0;
    for (const TStarImage star : display.Stars)
        stars += star == TStarImage::Full ? 1.0 : star == TStarImage::Half ? 0.5 : 0.0;
    return stars;
}

QString CellText(const TTrackRow &row, int column)
{
    // column must be a valid index into Cells. trimmed() removes the leading and trailing blanks.
    return row.Cells[column].trimmed();
}

QString TrackTable(const TTrackList &tracks, bool fullPaths)
{
    // Header text comes from TrackColumn's Header, read as UTF-8.
    const auto header = [](int column) { return QString::fromUtf8(TrackColumn(column).Header); };
    QList<QStringList> rows;
    rows.append({header(ColumnNumber), header(ColumnTitle), header(ColumnTime), header(ColumnRankingBar),
                 header(ColumnBitrate), header(ColumnFormat), header(ColumnSize),
                 fullPaths ? QStringLiteral("Ścieżka") : header(ColumnFileName)});
    for (int r = 0; r < tracks.RowCount(); ++r) {
        const TTrackRow &row = tracks.Row(r);
        rows.append({CellText(row, ColumnNumber), CellText(row, ColumnTitle), CellText(row, ColumnTime),
                     QStringLiteral("%1% ").arg(row.Ranking, 3) + TrackStarsText(row.Stars),
                     CellText(row, ColumnBitrate), CellText(row, ColumnFormat), CellText(row, ColumnSize),
                     fullPaths ? row.Path : row.Cells[ColumnFileName]});
    }
    return Table(rows);
}

QJsonObject TrackJson(const TTrackRow &row)
{
    return {
        {QStringLiteral("number"), CellText(row, ColumnNumber)},
        {QStringLiteral("title"), row.Cells[ColumnTitle].mid(1)},
        {QStringLiteral("length"), CellText(row, ColumnTime)},
        {QStringLiteral("seconds"), row.Seconds},
        {QStringLiteral("bitrate"), row.Bitrate},
        {QStringLiteral("format"), CellText(row, ColumnFormat)},
        {QStringLiteral("size"), row.Megabytes},
        {QStringLiteral("ranking"), row.Ranking},
        {QStringLiteral("stars"), row.Stars},
        {QStringLiteral("file"), row.Cells[ColumnFileName]},
        {QStringLiteral("path"), row.Path},
        {QStringLiteral("tags"), QJsonObject{{QStringLiteral("artist"), row.Cells[ColumnArtist].mid(1)},
                                             {QStringLiteral("album"), row.Cells[ColumnAlbum].mid(1)},
                                             {QStringLiteral("year"), row.Cells[ColumnYear].mid(1)},
                                             {QStringLiteral("genre"), row.Cells[ColumnGenre].mid(1)}}},
    };
}

} // namespace Listing
