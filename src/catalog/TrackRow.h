#pragma once

#include <QLocale>
#include <QString>
#include <array>

// One row of the track list and how its texts are derived. Pure functions,
// no window: the album view, the playlist view and the printout share them.

// Track list columns, by index.
enum TTrackColumn {
    ColumnNumber = 0,
    ColumnTitle = 1,
    ColumnTime = 2,
    ColumnRankingBar = 3,
    ColumnRankingStars = 4,
    ColumnBitrate = 5,
    ColumnFormat = 6,
    ColumnSize = 7,
    ColumnProfil = 8,
    ColumnFileName = 9,
    ColumnGenre = 10,
    ColumnArtist = 11,
    ColumnAlbum = 12,
    ColumnYear = 13,
    TrackColumnCount = 14,
};

struct TTrackColumnInfo {
    const char *Header; // UTF-8
    int Width;
    Qt::Alignment Alignment;
};
const TTrackColumnInfo &TrackColumn(int column);

struct TTrackRow {
    // Texts of the columns 0..13 as shown; 3 and 4 stay empty (the numbers
    // below are drawn).
    std::array<QString, TrackColumnCount> Cells;
    int Ranking = 0; // 0..100, column 3
    int Stars = 0;   // 0..5, column 4
    QString Path;    // the file's full path
    // The facts behind the length, bitrate and size texts.
    int Seconds = 0;
    int Bitrate = 0; // kbit/s
    double Megabytes = 0.0;
};

// A length in seconds as text: hours, minutes and seconds from one hour on
// ("1:02:05"), minutes and seconds below ("3:07").
QString DurationText(int seconds);

// Length of the extension with its dot: 5 for "flac", "opus" and "aiff", 3
// for "wv", otherwise 4 (every format key is its file's extension, see
// FormatKey).
int ExtensionLength(const QString &formatKey);
// The first (length - E) characters.
QString FileWithoutExtension(const QString &fileName, const QString &formatKey);
// The first charId characters (empty for 0 or less).
QString FileNumberPart(const QString &fileName, int charId);
// The characters from position charNameSong (from 1) to the end, less the
// last E characters; empty when the position lies beyond the name.
QString FileNamePart(const QString &fileName, int charNameSong, const QString &formatKey);

struct TTitleAndNumber {
    QString Title;
    QString Number;
};
// Title and track number of a row. With showId3 the tags are used and, for
// an empty title tag, noneId3 decides (0 the name without extension, 1 the
// name and number parts of the file name, 2 an empty title); without it the
// file name parts. A number "0" becomes empty.
TTitleAndNumber DeriveTitleAndNumber(bool showId3, int noneId3, int charId, int charNameSong, const QString &fileName,
                                     const QString &formatKey, const QString &titleTag, const QString &trackTag);

// Cell texts.
QString NumberCell(const QString &number);                             // " " + number
QString TitleCell(const QString &title);                               // " " + title
QString TimeCell(const QString &timeText);                             // Time(...) + " "
QString BitrateCell(int kbps);                                         // n + " kb/s "
QString FormatCell(const QString &formatKey);                          // " " + key
QString SizeCell(double megabytes, const QLocale &locale = QLocale()); // "0.00" + " MB "
QString TagCell(const QString &tag);                                   // " " + tag
