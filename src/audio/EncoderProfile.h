#pragma once

#include <QByteArray>
#include <QString>

namespace TagLib {
class IOStream;
}

// The encoder profile texts of the track list's "Profil" column, each read
// from the headers of its format. Every function returns an empty text when
// the header tells nothing.
namespace EncoderProfile {

// Size of an ID3v2 tag at the start of the stream (header, body and footer),
// 0 when there is none.
long long LeadingId3v2Size(TagLib::IOStream &stream);

// MP3: the LAME preset or mode from the Xing/Info header of the first frame
// at firstFrame: "LAME 3.100 -V2", "LAME 3.99r CBR", "LAME 3.100 ABR 128",
// "LAME 3.97 standard"; without a LAME header "VBR" (Xing, VBRI) or "CBR"
// (Info header, or no header at all).
QString Mpeg(TagLib::IOStream &stream, long long firstFrame);

// Musepack: the profile of the stream header (SV7 profile nibble, SV8 "EI"
// packet): "Telephone" .. "BrainDead", "--quality 9" and the like;
// "SV4".."SV6" for the old streams, which carry no profile.
QString Musepack(TagLib::IOStream &stream, int streamVersion);

// The name of a Musepack profile on the SV7 scale (10 = "Standard"); SV8
// gives quality + 5 on the same scale, fractions included.
QString MusepackProfileName(double profile);

// Monkey's Audio: the compression level of the "MAC " header: "Fast",
// "Normal", "High", "Extra High", "Insane".
QString MonkeysAudio(TagLib::IOStream &stream);
QString MonkeysAudioLevelName(int level);

// Ogg Vorbis: the quality level the nominal bitrate stands for ("q5") when it
// is one of libvorbis' levels for the rate and channels, "CBR 128" for a
// managed stream with equal limits, otherwise "~112 kb/s". Rates in bit/s.
QString Vorbis(int nominal, int minimum, int maximum, int channels, int sampleRate);

// FLAC: "16 bit / 44.1 kHz".
QString Flac(int bitsPerSample, int sampleRate);

// WAV: the sample format and width: "PCM 16 bit", "A-law 8 bit".
QString Wave(int formatTag, int bitsPerSample);

// MP4: the codec of an "mp4a" sample entry by its object type indication
// and audio object type (Mp4Reader.h): "AAC LC", "AAC Main", "HE-AAC",
// "HE-AACv2", "AAC" for another type; "MP3" for MPEG audio layer 3.
QString Mp4Audio(int objectTypeIndication, int audioObjectType);

// Apple Lossless in MP4: "ALAC 16 bit / 44.1 kHz".
QString Alac(int bitsPerSample, int sampleRate);

// Opus: the sample rate of the encoder's input, which the header keeps (the
// stream itself always decodes at 48 kHz): "Opus 44.1 kHz"; "Opus" when the
// header gives none.
QString Opus(int inputSampleRate);

// WavPack: "16 bit / 44.1 kHz" as FLAC for a lossless file, "Hybrid 16 bit
// / 44.1 kHz" for the lossy part of a hybrid file.
QString WavPack(bool lossless, int bitsPerSample, int sampleRate);

// AIFF and AIFF-C: the sample format by the AIFF-C compression type (none
// for AIFF) and the sample width: "PCM 16 bit" (also the little-endian
// "sowt"), "Float 32 bit", "A-law", "µ-law"; the file's own
// compression name for another type.
QString Aiff(const QByteArray &compressionType, const QString &compressionName, int bitsPerSample);

} // namespace EncoderProfile
