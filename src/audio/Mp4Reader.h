#pragma once

#include <QByteArray>

namespace TagLib {
class IOStream;
}

// Facts of the first sound track of an MP4 file (.m4a) that TagLib's MP4
// classes do not give: the type of its sample entry ("mp4a" for AAC and the
// other MPEG audio, "alac" for Apple Lossless); for "mp4a" the decoder
// configuration of its "esds" box: the object type indication (0x40 MPEG-4
// audio, 0x66..0x68 MPEG-2 AAC, 0x69 and 0x6B MP3) and what the
// AudioSpecificConfig gives: the audio object type (2 LC, 5 SBR, 29 PS, ...),
// the channels and the sample rate the decoder puts out (the sample entry
// itself says 2 channels for every AAC stream ffmpeg writes, and the core
// rate of an HE-AAC stream); and the bytes of the media data ("mdat"), from
// which the average bitrate of a lossless stream is reckoned.
//
// Only the boxes on the way are read: the headers of the top-level boxes,
// of the children of "moov" to each "trak", down "mdia" (its "hdlr" names
// the track's kind) and "minf"/"stbl" to "stsd", and the first sample entry.
// Every box must lie inside its parent and the file; at most MaxBoxes
// headers are read at the top level, and as many inside "moov".
struct TMp4AudioInfo {
    bool Valid = false;
    QByteArray Codec;
    int ObjectTypeIndication = 0;
    int AudioObjectType = 0; // 0 when not given
    int Channels = 0;        // 0 when not given
    int SampleRate = 0;      // Hz; 0 when not given
    long long MediaBytes = 0;
};

TMp4AudioInfo ReadMp4Audio(TagLib::IOStream &stream);

// Whether TagLib's MP4 classes may be given the file: they parse the boxes
// of eleven container types (moov, udta, mdia, meta, ilst, stbl, minf, moof,
// traf, trak, stsd) by recursion, a level of the stack for each level of
// nesting, and a file of boxes nested a hundred thousand deep ends the
// process. The walk follows TagLib's own rules (a box's children are read
// until its end, each up to the end of the file; the first box that is not
// whole ends the parse) and answers false when the nesting passes MaxDepth.
// Every step moves on at least 8 bytes, so the walk is bounded by the file.
bool Mp4NestingWithinBounds(TagLib::IOStream &stream);

namespace Mp4Reader {
constexpr int MaxBoxes = 4096;
// Real files nest six deep (moov/trak/mdia/minf/stbl/stsd).
constexpr int MaxDepth = 32;
} // namespace Mp4Reader
