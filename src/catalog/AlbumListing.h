#pragma once

#include "catalog/Rankings.h"
#include "catalog/TrackRow.h"

#include <QString>
#include <cstdint>
#include <functional>

class TAudioLibrary;

// One track file as the track list shows it, and the album figures that
// grow as an album's (or a playlist's) tracks are listed. No window: the
// album view, the playlist view, printing and the summaries share it.

// How titles and numbers are derived (the settings ShowID3, NoneID3,
// CharID, CharNameSong) and whether the encoder profile is read (only while
// its column is shown: reading it costs a parse of the stream header).
struct TRowOptions {
    bool ShowId3 = true;
    int NoneId3 = 0;
    int CharId = 0;
    int CharNameSong = 0;
    bool ReadProfile = true;
    // The text of a length in seconds ("3:07"): the companion library's
    // Time, which the program hands in.
    std::function<QString(int)> TimeText;
};

struct TListedTrack {
    TTrackRow Row;
    TTrackRanking Ranking;
    int Seconds = 0;
    int Bitrate = 0; // kbit/s
    double Megabytes = 0.0;
};

// The row of folder + fileName: the tag library's facts, the ranking from
// the album description file in folder, the title and number as options
// say. folder ends with the separator.
TListedTrack ListTrack(TAudioLibrary &audio, const QString &folder, const QString &fileName,
                       const TRowOptions &options);

// The running totals of the listed tracks.
struct TAlbumTotals {
    int32_t Time = 0;       // seconds
    int32_t BitrateSum = 0; // kbit/s
    double Size = 0.0;      // megabytes
    int32_t RankedCount = 0;
    int32_t RankingSum = 0;

    void Add(const TListedTrack &track);
};
