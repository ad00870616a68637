/*
 * Turns album and artist totals into the twelve display texts of the summary window, and gathers
 * an artist's totals by walking the index. MakeAlbumSummary works from totals the album view
 * already listed, plus the rankings stored in the album's description file. WalkArtist reads every
 * album folder of an artist through TSummaryTotals::AddAlbumTracks, and MakeArtistFigures formats
 * what it returns. The walk drives a TSummaryProgress and hands the controls back before any error
 * is passed on.
 */
#include "summaries/ArtistSummary.h"

#include "summaries/SummaryArithmetic.h"

#include "audio/AudioLibrary.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"

#include <QFileInfo>
#include <QtMath>

#include <algorithm>
#include <exception>

namespace {

using SummaryArithmetic::Quotient;
using SummaryArithmetic::Ratio;
using SummaryArithmetic::TimeOf;

} // namespace

const std::array<TArtistFigureRow, ArtistFigureCount> &ArtistFigureRows()
{
    // Rows follow the TArtistFigure order, so a figure's enum value indexes both this table and
    // TArtistSummaryFigures::Texts.
    static const std::array<TArtistFigureRow, ArtistFigureCount> rows{{
        {"Ogólne", "Albumów", "albums"},
        {"Ogólne", "Utworów", "tracks"},
        {"Ogólne", "Średni bitrate utworów", "averageBitrate"},
        {"Ranking", "Średni ranking utworów", "averageRanking"},
        {"Ranking", "Utworów ocenionych", "rankedTracks"},
        {"Ranking", "Utworów powyżej 90%", "tracksAbove90"},
        {"Czas", "Łączny czas trwania", "totalLength"},
        {"Czas", "Średni czas albumu", "averageAlbumLength"},
        {"Czas", "Średni czas utworu", "averageTrackLength"},
        {"Rozmiar", "Rozmiar plików", "totalSize"},
        {"Rozmiar", "Średni rozmiar albumu", "averageAlbumSize"},
        {"Rozmiar", "Średni rozmiar utworu", "averageTrackSize"},
    }};
    return rows;
}

TArtistSummaryFigures MakeAlbumSummary(const TListedAlbum &album, const TTimeText &timeText)
{
    int64_t rankingSum = 0;
    int ranked = 0;
    int high = 0;
    // Every stored ranking counts, including those of files no longer in the folder. A ranking of
    // 0 means unranked: it adds nothing to the sum and is left out of the ranked count that the
    // average divides by.
    for (const TStoredRanking &stored : TAlbumFile(album.Folder).ListRankings()) {
        rankingSum += stored.Ranking;
        if (stored.Ranking != 0)
            ++ranked;
        if (stored.Ranking >= 90)
            ++high;
    }

    TArtistSummaryFigures f;
    // The header reads artist (album), for example X (Y).
    f.Header = album.Artist + QStringLiteral(" (") + album.Album + QLatin1Char(')');
    f.Texts[FigureAlbums] = QStringLiteral("1");
    f.Texts[FigureTracks] = QString::number(album.TrackCount);
    f.Texts[FigureAverageBitrate] =
        QString::number(Quotient(album.BitrateSum, album.TrackCount)) + QStringLiteral(" kb/s");
    f.Texts[FigureAverageRanking] = QString::number(Quotient(rankingSum, ranked)) + QLatin1Char('%');
    f.Texts[FigureRanked] = QString::number(ranked);
    f.Texts[FigureHigh] = QString::number(high);
    f.Texts[FigureTotalTime] = TimeOf(timeText, album.Seconds);
    // A single album has no per-album average, so both album averages show the placeholder dashes.
    f.Texts[FigureAverageAlbumTime] = QStringLiteral("-- --");
    f.Texts[FigureAverageTrackTime] = TimeOf(timeText, Quotient(album.Seconds, album.TrackCount));
    f.Texts[FigureSize] = MegabytesText(album.Size);
    f.Texts[FigureAverageAlbumSize] = QStringLiteral("-- --");
    f.Texts[FigureAverageTrackSize] = MegabytesText(Ratio(album.Size, album.TrackCount));
    return f;
}

TArtistSummaryFigures MakeArtistFigures(const QString &artist, const TSummaryTotals &t, const TTimeText &timeText)
{
    TArtistSummaryFigures f;
    f.Header = artist;
    f.Texts[FigureAlbums] = QString::number(t.Albums);
    f.Texts[FigureTracks] = QString::number(t.Tracks);
    f.Texts[FigureAverageBitrate] = QString::number(Quotient(t.BitrateSum, t.Tracks)) + QStringLiteral(" kb/s");
    f.Texts[FigureAverageRanking] = QString::number(Quotient(t.RankingSum, t.Ranked)) + QLatin1Char('%');
    f.Texts[FigureRanked] = QString::number(t.Ranked);
    f.Texts[FigureHigh] = QString::number(t.High);
    f.Texts[FigureTotalTime] = TimeOf(timeText, t.Seconds);
    // Albums counts every indexed album, including those whose folder was missing, so the
    // per-album averages divide by that count.
    f.Texts[FigureAverageAlbumTime] = TimeOf(timeText, Quotient(t.Seconds, t.Albums));
    f.Texts[FigureAverageTrackTime] = TimeOf(timeText, Quotient(t.Seconds, t.Tracks));
    f.Texts[FigureSize] = MegabytesText(t.Size);
    f.Texts[FigureAverageAlbumSize] = MegabytesText(Ratio(t.Size, t.Albums));
    f.Texts[FigureAverageTrackSize] = MegabytesText(Ratio(t.Size, t.Tracks));
    return f;
}

TSummaryTotals WalkArtist(const QString &indexPath, const QString &artist, TAudioLibrary &audio,
                          TSummaryProgress &progress)
{
    TSummaryTotals totals;
    const QList<TIndexEntry> albums = TLibraryIndex(indexPath).ListAlbums(artist);
    progress.ShowProgress(true);
    progress.SetProgress(0);
    progress.SetBusy(true);
    std::exception_ptr failure;
    try {
        // Each album moves the bar by an equal, rounded step: 4 albums give 25, 50, 75 and 100.
        // With no albums the loop does not run and the totals stay zero.
        const double step = albums.isEmpty() ? 0.0 : 100.0 / albums.size();
        double position = 0.0;
        for (const TIndexEntry &entry : albums) {
            position += step;
            progress.SetProgress(qRound(position));
            progress.ProcessEvents();
            // The album is counted before the folder check, so a missing folder adds to Albums but
            // adds no tracks.
            ++totals.Albums;
            if (entry.Folder.isEmpty() || !QFileInfo(entry.Folder).isDir())
                continue;
            totals.AddAlbumTracks(audio, TAlbumFile(entry.Folder));
        }
    } catch (...) {
        // The error is held so the cleanup below still runs; the first failure, from the walk or
        // from the cleanup, is rethrown.
        failure = std::current_exception();
    }
    try {
        progress.ShowProgress(false);
        progress.SetBusy(false);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    return totals;
}
