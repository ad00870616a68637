#pragma once

#include "catalog/Rankings.h"
#include "catalog/TrackRow.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class TTrackList;

// How the terminal program writes what the core lists: tables of text
// columns, track rows with the track view's facts, rankings as stars, paths
// as the library keeps them.
namespace Listing {

// A folder as the import writes it into the index: absolute, cleaned, with
// the separator at its end (TFolderWalk::NormalizeRoot). Throws TError when
// it is not an existing folder.
QString ExistingFolder(const QString &path);
// A file's absolute path and its folder in the same form. Throws TError when
// it is not an existing file.
struct TFileInFolder {
    QString Path;
    QString Folder;
    QString FileName;
};
TFileInFolder ExistingFile(const QString &path);

// Rows of cells in columns as wide as their longest cell, two blanks apart;
// the last column is not padded.
QString Table(const QList<QStringList> &rows);

// "★★★★☆" for a track's 0..5 stars.
QString TrackStarsText(int stars);
// The album ranking as the info panel shows it: "brak" when it shows "brak",
// otherwise the ranking with its stars ("83 ★★★★★", "53 ★½").
QString AlbumRankingText(const TAlbumRankingDisplay &display);
// The album's stars as a number of stars, halves included (0 to 5).
double AlbumStars(const TAlbumRankingDisplay &display);

// The track table of the listed rows: number, title, length, ranking,
// bitrate, format, size, file name, under the track view's headers.
QString TrackTable(const TTrackList &tracks, bool fullPaths);
// One row as JSON (the keys of the manual page).
QJsonObject TrackJson(const TTrackRow &row);

// A cell's text without the blanks the track view pads it with.
QString CellText(const TTrackRow &row, int column);

} // namespace Listing
