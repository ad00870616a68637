// The audio binding on the shared real-world samples, against facts other
// tools obtained (ffprobe, mediainfo, mutagen, exiftool, mpcdec, the source
// libraries' own tests; see the samples' README and facts.json), and on
// every broken, cut and mislabelled input we can make of them.

#include "audio/AudioLibrary.h"
#include "audio/AudioTestSupport.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace {

const QStringList AllFormats = {"mp3", "wma", "ogg", "mpc", "mpp", "mp+", "ape", "wav", "vqf", "aac", "ofr", "flac"};

struct TSampleCase {
    const char *file;
    QString title, artist, album, year, genre, track, comment; // a comment ending in "..." is a prefix
    QString profile;
    double seconds;             // the independent length
    int bitrateMin, bitrateMax; // kbit/s; -1 when no independent figure exists
    bool id3v1, id3v2, ape;     // tag blocks found by the byte scan
};

// Length: the binding gives whole seconds; it must be within 1 s of the
// length the tools report (for the cut and header-only files that is what
// the header claims, which every tool reports too; for ADTS it is the length
// of the samples ffmpeg decodes, as every tool only estimates it).
//
// Bitrate: the range spans the audio-stream rates mediainfo and mutagen give
// (ffprobe's overall rate counts the tags and is used only where a file has
// none), widened by 2 kbit/s or 8 %, whichever is more: the tools and TagLib
// count a VBR stream's bytes differently (the Xing byte count against the
// sum of the frames) and in a file of a few seconds one frame is a few
// percent. Where the tools disagree more, the case says which figure holds.
const TSampleCase SampleCases[] = {
    // MP3
    {"mp3/ape-id3v2.mp3", "Title", "", "", "", "", "", "", "CBR", 2.073, 30, 34, false, true, true},
    {"mp3/sample.mp3", "Title", "Artist", "Album", "2009", "Genre 1;Genre 2;Genre 3", "1", "yepa", "LAME 3.99r -V2",
     2.038, 32, 38, true, true, false},
    {"mp3/silence-44-s-v1.mp3", "Silence", "piman", "Quod Libet Test Data", "2004", "Darkwave", "2", "", "CBR", 3.768,
     30, 34, true, false, false},
    {"mp3/xing.mp3", "", "", "", "", "", "", "", "CBR", 2.052, 30, 34, false, false, false},
    // Cut after 4 KB; the LAME header claims 72243 frames.
    {"mp3/lame_vbr.mp3", "", "", "", "", "", "", "", "LAME 3.99r -V5", 1887.164, 64, 76, false, true, false},
    // WMA: the profile is the codec description exiftool reports.
    {"wma/real_example.wma", "Wake Up, Get Up, Get Out There", "Shoji Meguro", "Persona 5: Sounds of Rebellion", "",
     "Alternative", "1", "", "128 kbps, 44 kHz, stereo 1-pass CBR", 96.502, 118, 138, false, false, false},
    {"wma/sample.wma", "WMA title", "WMA artist", "WMA album", "2005", "Brit Pop", "05", "WMA comment",
     "96 kbps, 44 kHz, stereo 1-pass CBR", 4.153, 88, 104, false, false, false},
    {"wma/silence-1.wma", "test", "", "", "", "", "", "", "64 kbps, 48 kHz, stereo 2-pass CBR", 3.712, 62, 66, false,
     false, false},
    {"wma/silence-2.wma", "test", "", "", "", "", "", "", "192 kbps, 44 kHz, 2 channel 24 bit 2-pass VBR", 3.684, 36,
     41, false, false, false},
    {"wma/silence-3.wma", "test", "", "", "", "", "", "", "VBR Quality 100, 44 kHz, 2 channel 16 bit 1-pass VBR", 3.684,
     53, 63, false, false, false},
    // Ogg: the profile is the libvorbis quality of ogginfo's nominal bitrate
    // (112 kbit/s stereo = q3, 48 kbit/s mono = q0). The bitrate is the
    // audio's average: for 3.7 s of silence about 1 kbit/s (TagLib's own test
    // asserts 1; ffprobe's 9.4 counts 3.9 KB of header pages, the others give
    // the nominal rate); for sample.ogg between the nominal 48 and ffprobe's
    // overall 60.2.
    {"ogg/empty.ogg", "", "", "", "", "", "", "", "q3", 3.685, 0, 4, false, false, false},
    {"ogg/test.ogg", "", "", "", "", "", "", "", "q3", 3.685, 0, 4, false, false, false},
    {"ogg/sample.ogg", "OGG title", "OGG artist", "OGG album", "1234", "Acid Punk", "06", "OGG comment", "q0", 5.232,
     46, 61, false, false, false},
    // Musepack: the profile names the SV7 profile nibble (exiftool
    // MPC:Quality) or the SV8 "EI" profile (10 = Standard, 8 = Thumb,
    // 5 = quality 0, 1 = Experimental).
    {"mpc/SV7.mpc", "", "", "", "", "", "", "", "Standard", 7.646, 121, 142, false, false, false},
    {"mpc/SV8.mpc", "", "", "", "", "", "", "", "Standard", 7.646, 116, 137, false, false, false},
    {"mpc/apev2-no-header.sv7.mpc", "God Inside", "Faze Action", "Broad Souls", "2004", "Electronic", "9",
     "London\u2019s smartest funk soul brothers...", "Experimental", 0.274, 267, 329, false, false, true},
    // A 0.5-s file whose APE tag is 40 % of it: the tools count the tag, so
    // there is no independent audio rate.
    {"mpc/bach-goldberg-variatians-05.sv8.mpc", "Goldberg Variations, BWV 988: Variatio 4 a 1 Clav.",
     "Johann Sebastian Bach", "Open Goldberg Variations", "2012", "", "5", "", "Standard", 0.5, -1, -1, false, false,
     true},
    // Three frames: every tool gives another length and rate.
    {"mpc/click.mpc", "", "", "", "", "", "", "", "Standard", 0.078, -1, -1, false, false, false},
    {"mpc/sample.mpc", "MPC title", "MPC artist", "MPC album", "1234", "Acid Punk", "06", "MPC comment", "Thumb", 5.238,
     85, 100, false, false, true},
    {"mpc/sample_v8.mpc", "Mpc Title", "Mpc Artist", "Mpc Album", "2016", "Pop", "1", "Mpc Comment", "Standard", 5.232,
     121, 142, false, false, true},
    {"mpc/sv8_header.mpc", "", "", "", "", "", "", "", "--quality 0", 1.497, 0, 3, false, false, false},
    {"mpp/sample.mpp", "MPC title", "MPC artist", "MPC album", "1234", "Acid Punk", "06", "MPC comment", "Thumb", 5.238,
     85, 100, false, false, true},
    {"mpp/bach-goldberg-variatians-05.sv8.mpp", "Goldberg Variations, BWV 988: Variatio 4 a 1 Clav.",
     "Johann Sebastian Bach", "Open Goldberg Variations", "2012", "", "5", "", "Standard", 0.5, -1, -1, false, false,
     true},
    // SV4 and SV5: only ATL's test gives facts (7654 ms, 112 kbit/s).
    {"mp+/SV4.mp+", "", "", "", "", "", "", "", "SV4", 7.654, 103, 121, false, false, false},
    {"mp+/SV5.mp+", "", "", "", "", "", "", "", "SV5", 7.654, 103, 121, false, false, false},
    {"mp+/click.mp+", "", "", "", "", "", "", "", "Standard", 0.078, -1, -1, false, false, false},
    // Monkey's Audio: the level mediainfo names (exiftool CompressionLevel).
    // Header-only files have no audio bytes: rate 0 (TagLib's test agrees).
    {"ape/3.ape", "0 5", "", "", "1859", "", "", "", "Normal", 0.323, 73, 86, false, false, true},
    {"ape/mac-390-hdr.ape", "", "", "", "", "", "", "", "Extra High", 15.630, 0, 2, false, false, false},
    {"ape/mac-396.ape", "", "", "", "", "", "", "", "Normal", 3.685, 0, 2, false, false, false},
    {"ape/mac-399-id3v2.ape", "TitleXXXX", "ArtistXXXX", "AlbumXXXX", "", "", "", "", "High", 3.550, 176, 208, false,
     true, false},
    {"ape/mac-399-tagged.ape", QString(2048, u'x'), QString(2048, u'x'), QString(2048, u'x'), "", "", "", "", "High",
     3.550, 176, 208, true, false, true},
    {"ape/mac-399.ape", "", "", "", "", "", "", "", "High", 3.550, 176, 208, false, false, false},
    // WAV
    {"wav/alaw.wav", "", "", "", "", "", "", "", "A-law 8 bit", 3.550, 118, 138, false, false, false},
    {"wav/audacityTags.wav", "yeah", "artist", "", "", "", "", "", "PCM 16 bit", 0.323, 324, 381, false, true, false},
    {"wav/riff_adobe_audition.wav", "The Magic Flute", "Wolfgang Amadeus Mozart", "La clemenzo di Tito", "2018",
     "Blues", "", "Comments here!", "PCM 24 bit", 0.274, 2119, 2489, false, false, false},
    {"wav/silence-2s-PCM-16000-08-ID3v23.wav", "Silence", "piman / jzig", "Quod Libet Test Data", "2004", "Silence",
     "02", "", "PCM 8 bit", 2.000, 235, 277, false, true, false},
    {"wav/silence-2s-PCM-16000-08-notags.wav", "", "", "", "", "", "", "", "PCM 8 bit", 2.000, 235, 277, false, false,
     false},
    {"wav/uint8we.wav", "", "", "", "2003", "", "", "kabal@CAPELLA", "PCM 8 bit", 2.937, 118, 138, false, false, false},
    // TwinVQ: the text chunks, and COMM's 20 kbit/s at 22 kHz mono.
    {"vqf/empty.vqf", "", "", "", "", "", "", "", "22 kHz mono", 120.140, 18, 22, false, false, false},
    {"vqf/vqf.vqf", "Test !!", "Artist", "Bob", "2016", "Rock", "22", "this is a comment", "22 kHz mono", 120.140, 18,
     22, false, false, false},
    // AAC: lengths from the samples ffmpeg decodes (adts_CBR88_8s 339968,
    // empty 162816, empty1s 12288, adts-mpeg4 256000, sample 322560 a
    // channel). Rates: mutagen and ATL for adts_CBR88_8s; ffprobe's overall
    // rate for the untagged ones (mutagen's differ by half); for sample.aac the
    // file's bytes over the decoded 7.314 s.
    {"aac/adts_CBR88_8s.aac", "", "", "", "", "", "", "", "LC", 7.709, 80, 95, false, false, false},
    {"aac/empty.aac", "", "", "", "", "", "", "", "LC", 3.692, 2, 8, false, false, false},
    {"aac/empty1s.aac", "", "", "", "", "", "", "", "LC", 1.115, 0, 3, false, false, false},
    {"aac/adts-mpeg4.aac", "", "", "", "", "", "", "", "LC", 16.000, 17, 25, false, false, false},
    {"aac/sample.aac", "AAC title", "AAC artist", "AAC album", "1234", "Acid Punk", "6", "AAC comment", "LC", 7.314,
     150, 170, true, true, false},
    // ADIF: mediainfo "ADIF LTP", 128 kbit/s, 0.256 s.
    {"aac/adif.aac", "", "", "", "", "", "", "", "LTP", 0.255, 118, 138, false, false, false},
    // OptimFROG: mutagen's length and encoder version; rate = bytes over it.
    {"ofr/empty.ofr", "", "", "", "", "", "", "", "OptimFROG 4.520", 3.685, 0, 1, false, false, false},
    {"ofr/silence-2s-44100-16.ofr", "", "", "", "", "", "", "", "OptimFROG 5.100", 2.000, 31, 36, false, false, false},
    {"ofr/silence-2s-44100-16.apev2-derived.ofr", "Silence", "piman", "Quod Libet Test Data", "2004", "Darkwave", "2",
     "APEv2 tag added by python3-mutagen...", "OptimFROG 5.100", 2.000, 31, 36, false, false, true},
    // FLAC: metaflac's bits and rate.
    {"flac/52-overwritten-metadata.flac", "Songs of Rejoicing", "Giora Feidman", "The Magic of the Klezmer", "1990",
     "Klezmer", "01", "", "16 bit / 44.1 kHz", 236.600, 0, 1, false, false, false},
    {"flac/multiple-vc.flac", "", "Artist 1", "", "", "", "", "", "16 bit / 44.1 kHz", 3.685, 0, 3, false, false,
     false},
    {"flac/no-tags.flac", "", "", "", "", "", "", "", "16 bit / 44.1 kHz", 3.685, 0, 3, false, false, false},
    {"flac/silence-44-s.flac", "Silence", "piman / jzig", "Quod Libet Test Data", "2004", "Silence", "02", "",
     "16 bit / 44.1 kHz", 3.685, 93, 110, false, false, false},
    {"flac/sinewave.flac", "", "", "", "", "", "", "", "16 bit / 44.1 kHz", 3.550, 134, 157, false, false, false},
};

// Files the samples mark BROKEN, with what the binding must still give.
struct TBrokenCase {
    const char *file;
    QString title, artist, album, track;
    bool zeroLength;
};

const TBrokenCase BrokenCases[] = {
    // The tag is whole, the first frame is cut off: mediainfo still reads
    // the tag.
    {"mp3/too-short.mp3", "Track 10", "Hieroglyph", "Hieroglyph", "10", true},
    {"wma/CWE-835.wma", "", "", "", "", false},
    {"ogg/segfault.oga", "", "", "", "", true},
    {"mpc/segfault.mpc", "", "", "", "", true},
    {"mpc/zerodiv.mpc", "", "", "", "", true},
    {"ape/zerodiv.ape", "", "", "", "", true},
    {"wav/invalid-chunk.wav", "", "", "", "", true},
    {"wav/segfault.wav", "", "", "", "", true},
    {"aac/adts-sf-escape.aac", "", "", "", "", true},
    {"flac/106-invalid-streaminfo.flac", "", "", "", "", false},
};

void ReadEverything(TAudioLibrary &audio, const QString &path, const QString &format)
{
    audio.DllReadTitle(path, format);
    audio.DllReadArtist(path, format);
    audio.DllReadAlbum(path, format);
    audio.DllReadYear(path, format);
    audio.DllReadGenre(path, format);
    audio.DllReadComment(path, format);
    audio.DllReadTrack(path, format);
    audio.DllReadProfil(path, format);
    EXPECT_GE(audio.DllReadTime(path, format), 0);
    EXPECT_GE(audio.DllReadBitrate(path, format), 0);
    EXPECT_DOUBLE_EQ(audio.DllReadSize(path, format), QFileInfo(path).size() / 1048576.0);
    audio.DllExistsTag(0, path);
    audio.DllExistsTag(1, path);
    audio.DllExistsTag(2, path);
}

QStringList AllSamples()
{
    QStringList files;
    QDirIterator it(TestSupport::SamplesPath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(u".md") && !path.endsWith(u".json"))
            files << path;
    }
    files.sort();
    return files;
}

TEST(AudioLibrarySamples, FactsAgreeWithOtherTools)
{
    SKIP_WITHOUT_SAMPLES();
    TAudioLibrary audio;
    for (const TSampleCase &c : SampleCases) {
        SCOPED_TRACE(c.file);
        const QString path = TestSupport::SamplesPath(QString::fromUtf8(c.file));
        ASSERT_TRUE(QFileInfo::exists(path));
        const QString format = FormatKey(path);
        AudioTestSupport::ExpectTagTexts(audio, path, format, c);
        const QString comment = audio.DllReadComment(path, format);
        if (c.comment.endsWith(u"..."))
            EXPECT_TRUE(comment.startsWith(c.comment.chopped(3))) << qPrintable(comment);
        else
            EXPECT_EQ(comment, c.comment);
        EXPECT_EQ(audio.DllReadProfil(path, format), c.profile);
        EXPECT_LE(std::abs(audio.DllReadTime(path, format) - c.seconds), 1.0) << audio.DllReadTime(path, format);
        if (c.bitrateMin >= 0) {
            const int bitrate = audio.DllReadBitrate(path, format);
            EXPECT_GE(bitrate, c.bitrateMin);
            EXPECT_LE(bitrate, c.bitrateMax);
        }
        AudioTestSupport::ExpectSizeAndTagBlocks(audio, path, format, c);
    }
}

TEST(AudioLibrarySamples, BrokenFilesGiveWhatTheyHoldAndNoMore)
{
    SKIP_WITHOUT_SAMPLES();
    TAudioLibrary audio;
    for (const TBrokenCase &c : BrokenCases) {
        SCOPED_TRACE(c.file);
        const QString path = TestSupport::SamplesPath(QString::fromUtf8(c.file));
        ASSERT_TRUE(QFileInfo::exists(path));
        const QString format = FormatKey(path);
        ReadEverything(audio, path, format);
        EXPECT_EQ(audio.DllReadTitle(path, format), c.title);
        EXPECT_EQ(audio.DllReadArtist(path, format), c.artist);
        EXPECT_EQ(audio.DllReadAlbum(path, format), c.album);
        EXPECT_EQ(audio.DllReadTrack(path, format), c.track);
        if (c.zeroLength) {
            EXPECT_EQ(audio.DllReadTime(path, format), 0);
            EXPECT_EQ(audio.DllReadBitrate(path, format), 0);
        }
    }
}

TEST(AudioLibrarySamples, EverySampleReadAsEveryFormatEndsQuietly)
{
    SKIP_WITHOUT_SAMPLES();
    // A file whose name lies about its format meets every parser.
    TAudioLibrary audio(16);
    for (const QString &path : AllSamples()) {
        SCOPED_TRACE(qPrintable(path));
        for (const QString &format : AllFormats)
            ReadEverything(audio, path, format);
    }
}

TEST(AudioLibrarySamples, CutCopiesOfEveryFileEndQuietly)
{
    QTemporaryDir dir;
    QStringList files = AllSamples();
    for (const QString &name : QDir(TestSupport::DataPath(QStringLiteral("audio"))).entryList(QDir::Files))
        files << TestSupport::DataPath(QStringLiteral("audio/") + name);
    TAudioLibrary audio(16);
    int cuts = 0;
    for (const QString &source : files) {
        const QByteArray bytes = TestSupport::ReadBytes(source);
        const qsizetype size = bytes.size();
        const QString format = FormatKey(source);
        const QString path = dir.filePath(QStringLiteral("cut.") + QFileInfo(source).suffix());
        const qsizetype lengths[] = {0,    1,        3,        4,          8,          10,         11,        16,
                                     31,   32,       64,       100,        128,        200,        512,       1024,
                                     4096, size / 3, size / 2, size - 129, size - 128, size - 127, size - 33, size - 1};
        for (const qsizetype length : lengths) {
            if (length < 0 || length >= size)
                continue;
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 cut at %2").arg(source).arg(length)));
            TestSupport::WriteBytes(path, bytes.left(length));
            audio.Clear();
            ReadEverything(audio, path, format);
            ++cuts;
        }
    }
    if (AudioTestSupport::SamplesMissing())
        GTEST_SKIP() << qPrintable(AudioTestSupport::SamplesMissingMessage()) << ": only the fixtures were cut";
    EXPECT_GT(cuts, 1000);
}

} // namespace
