#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Track rankings and the album ranking derived from them. A track's ranking
// is a whole percentage 0..100, 0 meaning not ranked, kept in the album's
// description file under the track's file name.

// TrackStars of a ranking: 0 for 0, 1 for 1..29, 2 for 30..49, 3 for 50..69,
// 4 for 70..89, 5 for 90..100.
int TrackStars(int trackRanking);

struct TTrackRanking {
    int TrackRanking = 0; // 0..100
    int TrackStars = 0;   // 0..5

    bool operator==(const TTrackRanking &) const = default;
};

// The ranking of the track file stored in folder + "tonaris.tnv" with its
// stars. A stored value above 100 (a hand-edited file) reads as 100, one
// below 0 as 0 (not ranked).
TTrackRanking ReadTrackRanking(const QString &folder, const QString &trackFile);

// Stores the ranking of the track file and reads it back as
// ReadTrackRanking does. Throws TError("Unable to write to " + path) when the
// album's file cannot be written, before anything changed.
TTrackRanking StoreTrackRanking(const QString &folder, const QString &trackFile, int trackRanking);

// A ranking as the user writes it: a whole percentage from 0 to 100, digits
// only, with or without a "%" after it ("75", "75%", "0"). Nothing for any
// other text (empty, a sign, a fraction, blanks, more than 100).
std::optional<int> ParseTrackRanking(const QString &text);

// What one ranked track adds to the album sum: r + 3 below 90, r + 12 from 90
// on, nothing for an unranked track.
int RankingWeight(int trackRanking);

// How many of trackCount tracks must be ranked for the album ranking to
// count: (n div 5) * 4 above five tracks, n div 2 for five or fewer.
int RequiredRankedCount(int trackCount);

// The album figures, accumulated over the tracks in the order they are
// listed; reset before an album is loaded.
struct TAlbumRankingFigures {
    int RankedCount = 0;
    int RankingSum = 0;

    void Reset() { *this = {}; }
    void Add(int trackRanking);

    bool operator==(const TAlbumRankingFigures &) const = default;
};

// RankingSum div RankedCount when enough of the trackCount tracks are ranked
// and the sum is not 0; otherwise 0.
int AlbumRanking(int trackCount, const TAlbumRankingFigures &figures);

// One of the five star places of the info panel.
enum class TStarImage {
    Hidden,
    Full, // picture index 0 of the star list
    Half, // picture index 1 of the star list
};

// What the info panel shows for an album ranking: five star places from left
// to right and whether the text "brak" is visible.
struct TAlbumRankingDisplay {
    int AlbumRanking = 0;
    std::array<TStarImage, 5> Stars{TStarImage::Hidden, TStarImage::Hidden, TStarImage::Hidden, TStarImage::Hidden,
                                    TStarImage::Hidden};
    bool NoRankingVisible = true; // the text "brak"

    // Picture index of a star place: 0 full, 1 half, -1 hidden.
    int PictureIndex(int place) const;

    bool operator==(const TAlbumRankingDisplay &) const = default;
};

// The stars and "brak" for an album ranking: "brak" exactly when it is 0;
// the stars from the ranking table (0..34 none, 35..42 first half, ...,
// 79 and more all five full), where the last matching row wins.
TAlbumRankingDisplay AlbumRankingDisplay(int albumRanking);

// ShowAlbumRanking: the album ranking of trackCount listed tracks with their
// figures, and its display.
TAlbumRankingDisplay ShowAlbumRanking(int trackCount, const TAlbumRankingFigures &figures);
