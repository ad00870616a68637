#pragma once

#include <QString>

namespace TagLib {
class IOStream;
}

// Facts of a raw AAC stream: ADTS frames, or the single header of an ADIF file.
struct TAacStreamInfo {
    bool Valid = false;
    bool Adif = false;
    int SampleRate = 0;
    int Channels = 0;
    long long LengthMs = 0;
    int Bitrate = 0; // kbit/s, from the bytes of the frames and the length
    QString Profile; // "Main", "LC", "SSR" or "LTP"
};

// Reads the AAC stream that lies in [begin, end) of the stream; the caller
// leaves the tags outside that range. Every frame length is checked against
// end. At most ScanLimit bytes of frames are walked: the length of a longer
// stream is extrapolated from the frames seen, which is exact for constant
// bitrate and within a fraction of a percent for variable bitrate over that
// many frames.
TAacStreamInfo ReadAacStream(TagLib::IOStream &stream, long long begin, long long end);

namespace AacReader {
constexpr long long ScanLimit = 4LL * 1024 * 1024;
}
