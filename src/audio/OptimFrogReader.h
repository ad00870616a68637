#pragma once

#include <QString>

namespace TagLib {
class IOStream;
}

// Facts of an OptimFROG (.ofr) file from its "OFR " header: the sample count
// over all channels, the channel layout, the sample rate and the encoder.
struct TOptimFrogInfo {
    bool Valid = false;
    int Channels = 0;
    int SampleRate = 0;
    int BitsPerSample = 0;
    long long LengthMs = 0;
    QString EncoderVersion; // "5.100"
};

TOptimFrogInfo ReadOptimFrog(TagLib::IOStream &stream);
