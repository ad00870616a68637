/*
 * Turns track rankings into stars and album figures into an album ranking and its star display.
 * Track values go through TAlbumFile and are clamped to 0..100 on reading.
 * TAlbumRankingFigures::Add sums weighted rankings of ranked tracks, and AlbumRanking averages
 * them once enough tracks are ranked. AlbumRankingDisplay maps that average through StarTable to
 * five star places, and ShowAlbumRanking chains the two.
 */
#include "catalog/Rankings.h"

#include "catalog/AlbumFile.h"

#include <algorithm>
#include <climits>

int TrackStars(int trackRanking)
{
    if (trackRanking <= 0)
        return 0;
    if (trackRanking < 30)
        return 1;
    if (trackRanking < 50)
        return 2;
    if (trackRanking < 70)
        return 3;
    if (trackRanking < 90)
        return 4;
    return 5;
}

TTrackRanking ReadTrackRanking(const QString &folder, const QString &trackFile)
{
    // A stored 140 reads as 100 with five stars, and a stored -3 reads as 0 with no stars.
    const int ranking = std::clamp<int32_t>(TAlbumFile(folder).ReadRanking(trackFile), 0, 100);
    return {ranking, TrackStars(ranking)};
}

TTrackRanking StoreTrackRanking(const QString &folder, const QString &trackFile, int trackRanking)
{
    TAlbumFile(folder).WriteRanking(trackFile, trackRanking);
    // Returning the read-back value instead of the argument makes the result match what any later
    // read gives.
    return ReadTrackRanking(folder, trackFile);
}

std::optional<int> ParseTrackRanking(const QString &text)
{
    const QStringView digits = text.endsWith(QLatin1Char('%')) ? QStringView(text).chopped(1) : QStringView(text);
    // At most three digits keeps the value within 999, so the loop cannot overflow; "100%" passes,
    // while "0100" is refused although its value is 100.
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    int value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > 100)
        return std::nullopt;
    return value;
}

int RankingWeight(int trackRanking)
{
    if (trackRanking == 0)
        return 0;
    // 89 weighs 92 but 90 weighs 102, so top-ranked tracks pull the album average up.
    return trackRanking < 90 ? trackRanking + 3 : trackRanking + 12;
}

int RequiredRankedCount(int trackCount)
{
    // 12 tracks need 8 ranked (12 / 5 = 2, times 4); 5 tracks need 2; 1 track needs 0, yet with
    // none ranked the sum stays 0 and AlbumRanking still gives 0.
    return trackCount > 5 ? trackCount / 5 * 4 : trackCount / 2;
}

void TAlbumRankingFigures::Add(int trackRanking)
{
    if (trackRanking == 0)
        return;
    RankedCount += 1;
    RankingSum += RankingWeight(trackRanking);
}

int AlbumRanking(int trackCount, const TAlbumRankingFigures &figures)
{
    const bool counts = figures.RankedCount >= RequiredRankedCount(trackCount);
    // A sum other than 0 means at least one ranked track, so the division is safe.
    if (!counts || figures.RankingSum == 0 || figures.RankedCount == 0)
        return 0;
    // Integer division truncates: 8 ranked tracks summing 643 give 80.
    return figures.RankingSum / figures.RankedCount;
}

int TAlbumRankingDisplay::PictureIndex(int place) const
{
    // at() throws std::out_of_range for a place outside 0..4.
    switch (Stars.at(place)) {
    case TStarImage::Full:
        return 0;
    case TStarImage::Half:
        return 1;
    case TStarImage::Hidden:
        break;
    }
    return -1;
}

namespace {

// The star table: a row gives the full stars from the left and whether a
// half star follows them.
struct TStarRow {
    int From;
    int To;
    int FullStars;
    bool HalfStar;
};

constexpr TStarRow StarTable[] = {
    {0, 34, 0, false},  {35, 42, 0, true}, {43, 48, 1, false},      {49, 54, 1, true},
    {55, 58, 2, false}, {59, 62, 2, true}, {63, 66, 3, false},      {67, 70, 3, true},
    {71, 74, 4, false}, {75, 78, 4, true}, {79, INT_MAX, 5, false},
};

} // namespace

TAlbumRankingDisplay AlbumRankingDisplay(int albumRanking)
{
    TAlbumRankingDisplay display;
    display.AlbumRanking = albumRanking;
    display.NoRankingVisible = albumRanking == 0;
    // Every row is tried in order and the last one that matches decides.
    const TStarRow *match = nullptr;
    // The rows are contiguous and do not overlap, so at most one matches; a negative ranking
    // matches none and leaves every place hidden. Example: 60 hits row 59..62, giving two full
    // stars and a half star at place 2.
    for (const TStarRow &row : StarTable) {
        if (albumRanking >= row.From && albumRanking <= row.To)
            match = &row;
    }
    if (match) {
        for (int place = 0; place < match->FullStars; ++place)
            display.Stars[place] = TStarImage::Full;
        if (match->HalfStar)
            display.Stars[match->FullStars] = TStarImage::Half;
    }
    return display;
}

TAlbumRankingDisplay ShowAlbumRanking(int trackCount, const TAlbumRankingFigures &figures)
{
    return AlbumRankingDisplay(AlbumRanking(trackCount, figures));
}
