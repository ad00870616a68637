#pragma once

#include <QString>

// The tag and stream facts of one audio file, as the track list shows them.
// A fact the file does not give is an empty text or 0.
struct TTrackInfo {
    QString Title;
    QString Artist;
    QString Album;
    QString Year;
    QString Genre; // a genre name; numeric ID3v1 references are resolved
    QString Comment;
    QString Track;      // the track number as stored ("05" stays "05", "3/12" gives "3"); empty when absent
    QString Profil;     // encoder profile ("LAME 3.100 -V2", "Standard", "Extra High", ...)
    int Time = 0;       // length in whole seconds (cut, not rounded)
    int Bitrate = 0;    // whole kbit/s
    double Size = 0;    // megabytes: bytes / 1048576
    int SampleRate = 0; // Hz, the rate the stream decodes at (48000 for every Opus stream)
    int Channels = 0;
    bool HasID3v1 = false;
    bool HasID3v2 = false;
    bool HasAPE = false;
};
