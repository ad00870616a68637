// The formats of today's collections (MP4 with AAC or Apple Lossless, Opus,
// WavPack, AIFF) against other programs' reading of the same fixtures: the
// stream facts against ffprobe's and mediainfo's figures (pinned here, and
// compared with the tools themselves where they are installed), and every
// tag the binding writes read back by mutagen.

#include "audio/AudioLibrary.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace {

QString Fixture(const QString &name)
{
    return TestSupport::DataPath(QStringLiteral("audio/") + name);
}

QString CopyTo(const QTemporaryDir &dir, const QString &source, const QString &name)
{
    const QString target = dir.filePath(name);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(source, target)) << qPrintable(source);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// What a program prints on its standard output; empty when it cannot run.
QByteArray Output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// ---------------------------------------------------------------------------
// Stream facts

// The figures of ffprobe 5.1 (the first audio stream: codec_name, profile,
// sample_rate, channels, bits_per_raw_sample or bits_per_sample; the
// format's duration; the bytes of the stream's packets, summed) and of
// mediainfo 23.04 (the sample rate it gives for Opus is the encoder's input
// rate), with the encoder profile the binding shows for each.
struct TPeerCase {
    const char *file;
    const char *codec;     // ffprobe codec_name
    const char *ffprofile; // ffprobe profile ("" for none)
    double duration;       // s
    int sampleRate;        // Hz
    int channels;
    int bits;              // 0 where ffprobe gives none
    long long packetBytes; // the audio packets' bytes
    int mediainfoRate;     // Hz, mediainfo's SamplingRate
    const char *profile;   // the binding's "Profil"
};

const TPeerCase PeerCases[] = {
    {"ffmpeg-aac.m4a", "aac", "LC", 1.5, 22050, 1, 0, 6538, 22050, "AAC LC"},
    {"ffmpeg-alac.m4a", "alac", "", 1.0, 8000, 1, 16, 3094, 8000, "ALAC 16 bit / 8 kHz"},
    {"opusenc-16k.opus", "opus", "", 1.5065, 48000, 1, 0, 2714, 44100, "Opus 44.1 kHz"},
    {"wavpack-hh.wv", "wavpack", "", 1.0, 8000, 1, 16, 4030, 0, "16 bit / 8 kHz"},
    {"wavpack-hybrid.wv", "wavpack", "", 1.5, 22050, 1, 16, 9488, 22050, "Hybrid 16 bit / 22.05 kHz"},
    {"ffmpeg-pcm16.aiff", "pcm_s16be", "", 0.5, 8000, 1, 16, 8000, 8000, "PCM 16 bit"},
    {"ffmpeg-sowt.aif", "pcm_s16le", "", 0.5, 8000, 1, 16, 8000, 8000, "PCM 16 bit"},
};

TEST(AudioLibraryPeers, StreamFactsAreThoseFfprobeAndMediainfoGive)
{
    TAudioLibrary audio;
    for (const TPeerCase &c : PeerCases) {
        SCOPED_TRACE(c.file);
        const QString path = Fixture(QString::fromLatin1(c.file));
        const QString format = FormatKey(path);
        const TTrackInfo &info = audio.Read(path, format);
        EXPECT_EQ(audio.DllReadTime(path, format), static_cast<int>(c.duration));
        EXPECT_EQ(info.SampleRate, c.sampleRate);
        EXPECT_EQ(info.Channels, c.channels);
        // The audio's average in whole kbit/s: within rounding and the
        // container's framing of the packets' own average.
        const double packetsKbps = c.packetBytes * 8 / c.duration / 1000;
        EXPECT_LE(std::abs(audio.DllReadBitrate(path, format) - packetsKbps), 1.0) << packetsKbps;
        EXPECT_EQ(audio.DllReadProfil(path, format), QString::fromLatin1(c.profile));
        EXPECT_DOUBLE_EQ(audio.DllReadSize(path, format), QFileInfo(path).size() / 1048576.0);
    }
}

// The pinned figures are the tools' own: where ffprobe and mediainfo are
// installed, they are asked again.
TEST(AudioLibraryPeers, PinnedFiguresAreWhatTheToolsSay)
{
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    const QString mediainfo = QStandardPaths::findExecutable(QStringLiteral("mediainfo"));
    if (ffprobe.isEmpty() && mediainfo.isEmpty())
        GTEST_SKIP() << "neither ffprobe (Debian package ffmpeg) nor mediainfo is installed; the pinned figures stand";
    for (const TPeerCase &c : PeerCases) {
        SCOPED_TRACE(c.file);
        const QString path = Fixture(QString::fromLatin1(c.file));
        if (!ffprobe.isEmpty()) {
            const QJsonObject probe =
                QJsonDocument::fromJson(Output(ffprobe, {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                         "format=duration:stream=codec_name,profile,sample_rate,"
                                                         "channels,bits_per_raw_sample,bits_per_sample:packet=size",
                                                         "-of", "json", path}))
                    .object();
            ASSERT_FALSE(probe.isEmpty());
            const QJsonObject stream = probe.value("streams").toArray().at(0).toObject();
            EXPECT_EQ(stream.value("codec_name").toString(), QString::fromLatin1(c.codec));
            if (*c.ffprofile) {
                EXPECT_EQ(stream.value("profile").toString(), QString::fromLatin1(c.ffprofile));
            }
            EXPECT_EQ(stream.value("sample_rate").toString().toInt(), c.sampleRate);
            EXPECT_EQ(stream.value("channels").toInt(), c.channels);
            const int bits = stream.value("bits_per_raw_sample").toString().toInt();
            EXPECT_EQ(bits > 0 ? bits : stream.value("bits_per_sample").toInt(), c.bits);
            EXPECT_DOUBLE_EQ(probe.value("format").toObject().value("duration").toString().toDouble(), c.duration);
            long long bytes = 0;
            for (const QJsonValue &packet : probe.value("packets").toArray())
                bytes += packet.toObject().value("size").toString().toLongLong();
            EXPECT_EQ(bytes, c.packetBytes);
        }
        if (!mediainfo.isEmpty() && c.mediainfoRate > 0) {
            EXPECT_EQ(Output(mediainfo, {"--Inform=Audio;%SamplingRate%", path}).trimmed().toInt(), c.mediainfoRate);
        }
    }
}

// ---------------------------------------------------------------------------
// Tag writes read back by mutagen

// A Python that has mutagen (Debian: python3-mutagen), or empty.
QString PythonWithMutagen()
{
    QStringList candidates{QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    for (const QString &python : candidates) {
        if (QFileInfo(python).isExecutable() &&
            QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import mutagen")}) == 0)
            return python;
    }
    return {};
}

// The tags and the length of a file as mutagen reads them
// (tests/data/mutagen-tags.py).
QJsonObject MutagenTags(const QString &python, const QString &path)
{
    return QJsonDocument::fromJson(Output(python, {TestSupport::DataPath(QStringLiteral("mutagen-tags.py")), path}))
        .object();
}

struct TMutagenCase {
    const char *source;
    const char *name;
    const char *kind;  // the class mutagen reads it with
    const char *track; // the track "09" as mutagen reads it: an MP4 file keeps number/total
};

const TMutagenCase MutagenCases[] = {
    {"ffmpeg-aac.m4a", "aac.m4a", "MP4", "9/9"},         {"ffmpeg-alac.m4a", "alac.m4a", "MP4", "9/0"},
    {"tiny.m4a", "untagged.m4a", "MP4", "9/0"},          {"opusenc-16k.opus", "a.opus", "OggOpus", "09"},
    {"tiny.opus", "untagged.opus", "OggOpus", "09"},     {"wavpack-hh.wv", "a.wv", "WavPack", "09"},
    {"wavpack-hybrid.wv", "hybrid.wv", "WavPack", "09"}, {"tiny.wv", "untagged.wv", "WavPack", "09"},
    {"ffmpeg-pcm16.aiff", "a.aiff", "AIFF", "09"},       {"ffmpeg-sowt.aif", "untagged.aif", "AIFF", "09"},
    {"tiny.aiff", "untagged.aiff", "AIFF", "09"},
};

TEST(AudioLibraryPeers, EveryFieldWrittenIsWhatMutagenReads)
{
    const QString python = PythonWithMutagen();
    if (python.isEmpty())
        GTEST_SKIP() << "python3-mutagen is not installed (scripts/test installs it)";
    QTemporaryDir dir;
    for (const TMutagenCase &c : MutagenCases) {
        SCOPED_TRACE(c.name);
        const QString path = CopyTo(dir, Fixture(QString::fromLatin1(c.source)), QString::fromLatin1(c.name));
        const QString format = FormatKey(path);
        const QJsonObject before = MutagenTags(python, path);
        ASSERT_EQ(before.value("kind").toString(), QString::fromLatin1(c.kind));

        TAudioLibrary audio;
        EXPECT_TRUE(audio.DllWriteTitle(QStringLiteral("Pieśń o ziemi"), path, format));
        EXPECT_TRUE(audio.DllWriteArtist(QStringLiteral("Łukasz Żółć"), path, format));
        EXPECT_TRUE(audio.DllWriteAlbum(QStringLiteral("Ścieżki dźwiękowe"), path, format));
        EXPECT_TRUE(audio.DllWriteYear(QStringLiteral("1987"), path, format));
        EXPECT_TRUE(audio.DllWriteGenre(QStringLiteral("Trash Metal"), path, format));
        EXPECT_TRUE(audio.DllWriteComment(QStringLiteral("Nagrano w Gdańsku"), path, format));
        EXPECT_TRUE(audio.DllWriteTrack(QStringLiteral("09"), path, format));

        const QJsonObject after = MutagenTags(python, path);
        EXPECT_EQ(after.value("kind").toString(), QString::fromLatin1(c.kind));
        EXPECT_EQ(after.value("title").toString(), QStringLiteral("Pieśń o ziemi"));
        EXPECT_EQ(after.value("artist").toString(), QStringLiteral("Łukasz Żółć"));
        EXPECT_EQ(after.value("album").toString(), QStringLiteral("Ścieżki dźwiękowe"));
        EXPECT_EQ(after.value("year").toString(), QStringLiteral("1987"));
        EXPECT_EQ(after.value("genre").toString(), QStringLiteral("Trash Metal"));
        EXPECT_EQ(after.value("comment").toString(), QStringLiteral("Nagrano w Gdańsku"));
        EXPECT_EQ(after.value("track").toString(), QString::fromLatin1(c.track));
        // The audio is as it was.
        EXPECT_DOUBLE_EQ(after.value("length").toDouble(), before.value("length").toDouble());

        // An empty value takes the field out of the file.
        EXPECT_TRUE(audio.DllWriteComment(QString(), path, format));
        EXPECT_TRUE(audio.DllWriteTrack(QString(), path, format));
        const QJsonObject emptied = MutagenTags(python, path);
        EXPECT_EQ(emptied.value("comment").toString(), QString());
        EXPECT_EQ(emptied.value("track").toString(), QString());
        EXPECT_EQ(emptied.value("title").toString(), QStringLiteral("Pieśń o ziemi"));
    }
}

TEST(AudioLibraryPeers, AnMp4TrackIsANumberPairAndAnythingElseIsNotWritten)
{
    const QString python = PythonWithMutagen();
    if (python.isEmpty())
        GTEST_SKIP() << "python3-mutagen is not installed (scripts/test installs it)";
    QTemporaryDir dir;
    const QString path = CopyTo(dir, Fixture(QStringLiteral("ffmpeg-aac.m4a")), QStringLiteral("a.m4a"));
    TAudioLibrary audio;
    const struct {
        const char *written;
        bool taken;
        const char *mutagen; // number/total
        const char *shown;
    } steps[] = {
        {"4", true, "4/9", "4"},                                     // the total stays
        {"5/12", true, "5/12", "5"},                                 // both given
        {"06 of 12", true, "6/12", "6"}, {"B2", false, "6/12", "6"}, // no number: nothing changes
        {"0", true, "0/12", ""},                                     // no number of its own; the total stays
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.written);
        const QByteArray bytes = TestSupport::ReadBytes(path);
        EXPECT_EQ(audio.DllWriteTrack(QString::fromLatin1(step.written), path, QStringLiteral("m4a")), step.taken);
        if (!step.taken) {
            EXPECT_EQ(TestSupport::ReadBytes(path), bytes);
        }
        EXPECT_EQ(MutagenTags(python, path).value("track").toString(), QString::fromLatin1(step.mutagen));
        EXPECT_EQ(audio.DllReadTrack(path, QStringLiteral("m4a")), QString::fromLatin1(step.shown));
    }
}

} // namespace
