// The audio binding over any bytes: the bytes are written as a file of every
// extension the program reads and read through TAudioLibrary (the read
// stream, TagLib and our own readers behind it), and given straight to our
// own readers (TwinVQ, OptimFROG, ADTS, the MP4 sample entry) over a memory
// stream. Nothing may crash, hang or read out of
// bounds; the facts must stay in range, and a second read of the same file
// must answer the same from the cache.

#include "FuzzSupport.h"

#include "audio/AdtsReader.h"
#include "audio/AudioLibrary.h"
#include "audio/Mp4Reader.h"
#include "audio/OptimFrogReader.h"
#include "audio/VqfReader.h"

#include <taglib/tbytevector.h>
#include <taglib/tbytevectorstream.h>

namespace {

const char *const Extensions[] = {"mp3", "wma", "ogg", "mpc", "mpp",  "mp+", "ape", "flac", "wav",
                                  "aac", "vqf", "ofr", "m4a", "opus", "wv",  "aif", "aiff"};

bool SameInfo(const TTrackInfo &a, const TTrackInfo &b)
{
    return a.Title == b.Title && a.Artist == b.Artist && a.Album == b.Album && a.Year == b.Year && a.Genre == b.Genre &&
           a.Comment == b.Comment && a.Track == b.Track && a.Profil == b.Profil && a.Time == b.Time &&
           a.Bitrate == b.Bitrate && a.Size == b.Size && a.HasID3v1 == b.HasID3v1 && a.HasID3v2 == b.HasID3v2 &&
           a.HasAPE == b.HasAPE && a.SampleRate == b.SampleRate && a.Channels == b.Channels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TAudioLibrary audio(64);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString folder = Fuzz::ScratchFolder();

    for (const char *extension : Extensions) {
        const QString path = folder + QStringLiteral("f.") + QLatin1String(extension);
        Fuzz::WriteFile(path, bytes);
        const QString format = FormatKey(path);
        const TTrackInfo info = audio.Read(path, format);
        FUZZ_CHECK(info.Time >= 0, QString::number(info.Time));
        FUZZ_CHECK(info.Bitrate >= 0, QString::number(info.Bitrate));
        FUZZ_CHECK(info.SampleRate >= 0 && info.Channels >= 0, QString::number(info.SampleRate));
        FUZZ_CHECK(info.Size == double(size) / 1048576.0, QString::number(info.Size));
        FUZZ_CHECK(SameInfo(audio.Read(path, format), info), path);
        for (int kind = 0; kind < 3; ++kind)
            audio.DllExistsTag(kind, path);
    }
    audio.Clear();

    const TagLib::ByteVector vector(reinterpret_cast<const char *>(data), static_cast<unsigned int>(size));
    {
        TagLib::ByteVectorStream stream(vector);
        const TVqfInfo vqf = ReadVqf(stream);
        FUZZ_CHECK(vqf.LengthMs >= 0, QString::number(vqf.LengthMs));
    }
    {
        TagLib::ByteVectorStream stream(vector);
        const TOptimFrogInfo ofr = ReadOptimFrog(stream);
        FUZZ_CHECK(ofr.LengthMs >= 0, QString::number(ofr.LengthMs));
    }
    {
        TagLib::ByteVectorStream stream(vector);
        const TAacStreamInfo aac = ReadAacStream(stream, 0, static_cast<long long>(size));
        FUZZ_CHECK(aac.LengthMs >= 0 && aac.Bitrate >= 0, QString::number(aac.LengthMs));
    }
    {
        TagLib::ByteVectorStream stream(vector);
        const TMp4AudioInfo mp4 = ReadMp4Audio(stream);
        FUZZ_CHECK(mp4.MediaBytes >= 0 && mp4.MediaBytes <= static_cast<long long>(size),
                   QString::number(mp4.MediaBytes));
        FUZZ_CHECK(mp4.Channels >= 0 && mp4.Channels <= 8, QString::number(mp4.Channels));
        FUZZ_CHECK(mp4.SampleRate >= 0 && mp4.AudioObjectType >= 0 && mp4.AudioObjectType < 96,
                   QString::number(mp4.AudioObjectType));
        FUZZ_CHECK(mp4.Valid || mp4.Codec.isEmpty(), QString::fromLatin1(mp4.Codec));
    }
    return 0;
}
