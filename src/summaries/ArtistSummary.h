#pragma once

#include "summaries/LibrarySummary.h"

#include <QString>

#include <array>

class TAudioLibrary;

// The twelve figures of the album and the artist summary, in the order the
// window shows them.
enum TArtistFigure {
    FigureAlbums,
    FigureTracks,
    FigureAverageBitrate,
    FigureAverageRanking,
    FigureRanked,
    FigureHigh,
    FigureTotalTime,
    FigureAverageAlbumTime,
    FigureAverageTrackTime,
    FigureSize,
    FigureAverageAlbumSize,
    FigureAverageTrackSize,
    ArtistFigureCount
};

// The figures as the summary window shows them: group heading, caption and
// the stable English name a front end that writes the figures for other
// programs gives each (the terminal program's JSON), by TArtistFigure.
struct TArtistFigureRow {
    const char *Group;   // UTF-8
    const char *Caption; // UTF-8
    const char *Key;
};
const std::array<TArtistFigureRow, ArtistFigureCount> &ArtistFigureRows();

struct TArtistSummaryFigures {
    QString Header;
    std::array<QString, ArtistFigureCount> Texts;
};

// The totals the album view collected while listing an album.
struct TListedAlbum {
    QString Artist;
    QString Album;
    QString Folder; // ends in the separator
    int32_t TrackCount = 0;
    int64_t Seconds = 0;
    int64_t BitrateSum = 0;
    double Size = 0.0;
};

// The album summary: the listed totals and every ranking stored in the
// album's description file (also those of files no longer there).
// Averages over no track are written as if the quotient were 0.
TArtistSummaryFigures MakeAlbumSummary(const TListedAlbum &album, const TTimeText &timeText);

// The figures of an artist walk's totals (Albums, Tracks, Seconds,
// BitrateSum, Size, RankingSum, Ranked, High).
TArtistSummaryFigures MakeArtistFigures(const QString &artist, const TSummaryTotals &totals, const TTimeText &timeText);

// The artist walk over the artist's albums in the index, in file order, with
// the progress per album; the controls are given back also after an error.
TSummaryTotals WalkArtist(const QString &indexPath, const QString &artist, TAudioLibrary &audio,
                          TSummaryProgress &progress);
