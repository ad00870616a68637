#pragma once

#include <QString>

namespace TagLib {
class IOStream;
}

// Facts of a TwinVQ (.vqf) file from the chunks of its header: "COMM" gives
// channels, bitrate and sample rate, "DSIZ" the size of the audio data, and
// the text chunks "NAME" (title), "AUTH" (artist), "COMT" (comment), plus the
// "ALBM", "DATE", "GENR" and "TRCK" chunks some taggers add.
struct TVqfInfo {
    bool Valid = false;
    int Channels = 0;
    int Bitrate = 0;      // kbit/s
    int SampleRate = 0;   // Hz
    long long LengthMs = 0;
    QString Version;      // "97012000"
    QString Title, Artist, Comment, Album, Year, Genre, Track;
};

TVqfInfo ReadVqf(TagLib::IOStream &stream);
