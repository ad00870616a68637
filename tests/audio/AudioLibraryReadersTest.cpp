// The binding's own readers (ADTS, TwinVQ, OptimFROG) and the encoder
// profile texts, on headers built byte by byte: what each field gives, and
// that a length field pointing past the end is never followed.

#include "audio/AdtsReader.h"
#include "audio/AudioTestSupport.h"
#include "audio/EncoderProfile.h"
#include "audio/OptimFrogReader.h"
#include "audio/VqfReader.h"

#include <gtest/gtest.h>

#include <taglib/tbytevector.h>
#include <taglib/tbytevectorstream.h>

#include <QByteArray>
#include <QtEndian>

namespace {

TagLib::ByteVector Bytes(const QByteArray &data)
{
    return TagLib::ByteVector(data.constData(), static_cast<unsigned int>(data.size()));
}

QByteArray BigEndian(quint32 value)
{
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

QByteArray LittleEndian(quint32 value, int size = 4)
{
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out.left(size);
}

// ---------------------------------------------------------------------------
// MP3: the LAME header of the first frame

struct TLameHeader {
    const char *id = "Xing"; // "Xing" or "Info"
    const char *encoder = "LAME3.100";
    int method = 4; // 1 CBR, 2 ABR, 3..5 VBR
    int abrBitrate = 0;
    int preset = 0;
    int quality = -1; // -1: no quality field
};

// An MPEG-1 Layer III frame, 128 kbit/s, 44.1 kHz, stereo (32 bytes of side
// information), with a Xing/Info header and a LAME extension.
QByteArray LameFrame(const TLameHeader &h)
{
    QByteArray frame = QByteArray::fromHex("FFFB9064") + QByteArray(32, '\0');
    frame += h.id;
    const quint32 flags = 0x1 | 0x2 | 0x4 | (h.quality >= 0 ? 0x8 : 0);
    frame += BigEndian(flags) + BigEndian(100) + BigEndian(40000) + QByteArray(100, '\0');
    if (h.quality >= 0)
        frame += BigEndian(static_cast<quint32>(h.quality));
    QByteArray lame(36, '\0');
    lame.replace(0, 9, QByteArray(h.encoder).leftJustified(9, '\0', true));
    lame[9] = static_cast<char>(h.method);
    lame[20] = static_cast<char>(h.abrBitrate);
    lame[26] = static_cast<char>((h.preset >> 8) & 0x07);
    lame[27] = static_cast<char>(h.preset & 0xFF);
    frame += lame;
    return frame.leftJustified(417, '\0');
}

QString MpegProfile(const QByteArray &data, long long firstFrame = 0)
{
    TagLib::ByteVectorStream stream(Bytes(data));
    return EncoderProfile::Mpeg(stream, firstFrame);
}

TEST(AudioLibraryProfiles, LameHeaderGivesPresetOrMode)
{
    struct {
        TLameHeader header;
        const char *profile;
    } cases[] = {
        {{"Xing", "LAME3.100", 4, 32, 480, 80}, "LAME 3.100 -V2"},
        {{"Xing", "LAME3.99r", 4, 32, 0, 57}, "LAME 3.99r -V4"},
        {{"Xing", "LAME3.100", 4, 32, 500, 100}, "LAME 3.100 -V0"},
        {{"Xing", "LAME3.97 ", 3, 0, 1001, -1}, "LAME 3.97 standard"},
        {{"Xing", "LAME3.97 ", 3, 0, 1003, -1}, "LAME 3.97 insane"},
        {{"Xing", "LAME3.100", 4, 0, 0, -1}, "LAME 3.100 VBR"},
        {{"Xing", "LAME3.100", 2, 128, 128, -1}, "LAME 3.100 ABR 128"},
        {{"Info", "LAME3.100", 1, 192, 0, -1}, "LAME 3.100 CBR"},
        {{"Info", "LAME3.100", 8, 192, 0, -1}, "LAME 3.100 CBR"},
        {{"Xing", "", 0, 0, 0, -1}, "VBR"},
        {{"Info", "", 0, 0, 0, -1}, "CBR"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MpegProfile(LameFrame(c.header)), QString::fromUtf8(c.profile)) << c.profile;
}

TEST(AudioLibraryProfiles, MpegFramesWithoutALameHeader)
{
    // No VBR header: a constant bitrate file.
    EXPECT_EQ(MpegProfile(QByteArray::fromHex("FFFB9064").leftJustified(417, '\0')), QStringLiteral("CBR"));
    // Fraunhofer's VBRI header 32 bytes after the frame header.
    QByteArray vbri = QByteArray::fromHex("FFFB9064") + QByteArray(32, '\0') + "VBRI";
    EXPECT_EQ(MpegProfile(vbri.leftJustified(417, '\0')), QStringLiteral("VBR"));
    // MPEG-2 mono: 9 bytes of side information.
    QByteArray mpeg2 = QByteArray::fromHex("FFF380C4") + QByteArray(9, '\0') + "Xing" + BigEndian(0);
    EXPECT_EQ(MpegProfile(mpeg2 + QByteArray(40, '\0')), QStringLiteral("VBR"));
    // Past the first frame or no frame at all: nothing is known.
    EXPECT_EQ(MpegProfile(QByteArray(400, 'x')), QString());
    EXPECT_EQ(MpegProfile(QByteArray::fromHex("FFFB")), QString());
    EXPECT_EQ(MpegProfile(LameFrame({}), 5000), QString());
    EXPECT_EQ(MpegProfile(LameFrame({}), -1), QString());
    // A header cut inside the LAME extension gives the Xing mode.
    EXPECT_EQ(MpegProfile(LameFrame({}).left(4 + 32 + 120 + 10)), QStringLiteral("VBR"));
}

TEST(AudioLibraryProfiles, MusepackProfileNames)
{
    const struct {
        double profile;
        const char *name;
    } cases[] = {
        {0, ""},
        {1, "Experimental"},
        {2, ""},
        {5, "--quality 0"},
        {6, "--quality 1"},
        {7, "Telephone"},
        {8, "Thumb"},
        {9, "Radio"},
        {10, "Standard"},
        {11, "Xtreme"},
        {12, "Insane"},
        {13, "BrainDead"},
        {14, "--quality 9"},
        {15, "--quality 10"},
        {10.5, "--quality 5.5"},
        {15.875, "--quality 10.9"},
        {16, ""},
        {-1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EncoderProfile::MusepackProfileName(c.profile), QString::fromUtf8(c.name)) << c.profile;
}

QString MusepackProfile(const QByteArray &data, int version = 0)
{
    TagLib::ByteVectorStream stream(Bytes(data));
    return EncoderProfile::Musepack(stream, version);
}

TEST(AudioLibraryProfiles, MusepackStreamHeaders)
{
    // SV7: the profile nibble is bits 20..23 of the word after the frame count.
    const QByteArray sv7 = QByteArray("MP+\x17", 4) + LittleEndian(100) + LittleEndian(8u << 20) + QByteArray(20, '\0');
    EXPECT_EQ(MusepackProfile(sv7), QStringLiteral("Thumb"));
    // Behind an ID3v2 tag of 20 bytes.
    const QByteArray id3 = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x14", 10) + QByteArray(20, '\0');
    EXPECT_EQ(MusepackProfile(id3 + sv7), QStringLiteral("Thumb"));
    // SV8: packets, the "EI" one holds the profile times 8 in its top 7 bits.
    const QByteArray sh = QByteArray("SH\x05", 3) + QByteArray(2, '\0');
    const QByteArray ei = QByteArray("EI\x07", 3) + QByteArray(1, char(80 << 1)) + QByteArray("\x01\x1e\x01", 3);
    EXPECT_EQ(MusepackProfile("MPCK" + sh + ei), QStringLiteral("Standard"));
    const QByteArray ei84 = QByteArray("EI\x07", 3) + QByteArray(1, char(84 << 1)) + QByteArray("\x01\x1e\x01", 3);
    EXPECT_EQ(MusepackProfile("MPCK" + sh + ei84), QStringLiteral("--quality 5.5"));
    // A two-byte size (0x81 0x00 = 128) that runs past the end, audio before
    // the "EI" packet, a packet size smaller than its own header.
    EXPECT_EQ(MusepackProfile("MPCK" + QByteArray("SH\x81\x00", 4) + QByteArray(10, '\0')), QString());
    EXPECT_EQ(MusepackProfile("MPCK" + QByteArray("AP\x05", 3) + QByteArray(2, '\0') + ei), QString());
    EXPECT_EQ(MusepackProfile("MPCK" + QByteArray("SH\x01", 3) + QByteArray(20, '\0')), QString());
    // Old streams carry no profile.
    EXPECT_EQ(MusepackProfile(QByteArray(32, '\x11'), 5), QStringLiteral("SV5"));
    EXPECT_EQ(MusepackProfile(QByteArray(32, '\x11'), 0), QString());
}

QString MonkeysProfile(const QByteArray &data)
{
    TagLib::ByteVectorStream stream(Bytes(data));
    return EncoderProfile::MonkeysAudio(stream);
}

TEST(AudioLibraryProfiles, MonkeysAudioCompressionLevel)
{
    // Before 3.98 the level follows the version.
    EXPECT_EQ(MonkeysProfile(QByteArray("MAC ") + LittleEndian(3960, 2) + LittleEndian(4000, 2) + QByteArray(40, '\0')),
              QStringLiteral("Extra High"));
    // From 3.98 on a descriptor of the given size comes first.
    const QByteArray descriptor =
        QByteArray("MAC ") + LittleEndian(3990, 2) + LittleEndian(0, 2) + LittleEndian(52) + QByteArray(40, '\0');
    EXPECT_EQ(MonkeysProfile(descriptor + LittleEndian(5000, 2) + QByteArray(20, '\0')), QStringLiteral("Insane"));
    EXPECT_EQ(MonkeysProfile(descriptor + LittleEndian(1000, 2)), QStringLiteral("Fast"));
    EXPECT_EQ(MonkeysProfile(descriptor), QString()); // cut before the level
    QByteArray huge = descriptor;
    huge.replace(8, 4, LittleEndian(1u << 30));
    EXPECT_EQ(MonkeysProfile(huge + LittleEndian(2000, 2)), QString());
    EXPECT_EQ(MonkeysProfile(QByteArray("MAC ") + LittleEndian(3960, 2) + LittleEndian(2500, 2)), QString());
    EXPECT_EQ(MonkeysProfile("fLaC"), QString());
    for (int level : {1000, 2000, 3000, 4000, 5000})
        EXPECT_FALSE(EncoderProfile::MonkeysAudioLevelName(level).isEmpty()) << level;
}

TEST(AudioLibraryProfiles, VorbisFlacAndWaveTexts)
{
    EXPECT_EQ(EncoderProfile::Vorbis(112000, 0, 0, 2, 44100), QStringLiteral("q3"));
    EXPECT_EQ(EncoderProfile::Vorbis(160000, 0, 0, 2, 48000), QStringLiteral("q5"));
    EXPECT_EQ(EncoderProfile::Vorbis(45000, 0, 0, 2, 44100), QStringLiteral("q-1"));
    EXPECT_EQ(EncoderProfile::Vorbis(499821, 0, 0, 2, 44100), QStringLiteral("q10"));
    EXPECT_EQ(EncoderProfile::Vorbis(48000, 0, 0, 1, 44100), QStringLiteral("q0"));
    EXPECT_EQ(EncoderProfile::Vorbis(66666, 0, 0, 2, 22050), QStringLiteral("~67 kb/s"));
    EXPECT_EQ(EncoderProfile::Vorbis(128000, 128000, 128000, 2, 44100), QStringLiteral("CBR 128"));
    EXPECT_EQ(EncoderProfile::Vorbis(0, 0, 0, 2, 44100), QString());
    EXPECT_EQ(EncoderProfile::Flac(16, 44100), QStringLiteral("16 bit / 44.1 kHz"));
    EXPECT_EQ(EncoderProfile::Flac(24, 96000), QStringLiteral("24 bit / 96 kHz"));
    EXPECT_EQ(EncoderProfile::Flac(16, 22050), QStringLiteral("16 bit / 22.05 kHz"));
    EXPECT_EQ(EncoderProfile::Flac(0, 44100), QString());
    EXPECT_EQ(EncoderProfile::Wave(1, 16), QStringLiteral("PCM 16 bit"));
    EXPECT_EQ(EncoderProfile::Wave(3, 32), QStringLiteral("Float 32 bit"));
    EXPECT_EQ(EncoderProfile::Wave(6, 8), QStringLiteral("A-law 8 bit"));
    EXPECT_EQ(EncoderProfile::Wave(0x55, 0), QStringLiteral("MP3"));
    EXPECT_EQ(EncoderProfile::Wave(0x1234, 16), QString());
}

// ---------------------------------------------------------------------------
// TwinVQ

QByteArray Chunk(const char *id, const QByteArray &body)
{
    return AudioTestSupport::VqfChunk(id, body);
}

QByteArray Vqf(const QByteArray &chunks, qint64 headerSize = -1, const QByteArray &audio = QByteArray(2000, '\x55'))
{
    return AudioTestSupport::VqfFile(chunks, headerSize, audio);
}

TVqfInfo ReadVqfBytes(const QByteArray &data)
{
    TagLib::ByteVectorStream stream(Bytes(data));
    return ReadVqf(stream);
}

const QByteArray Comm = AudioTestSupport::VqfComm();

TEST(AudioLibraryVqf, HeaderChunksGiveTextsAndStream)
{
    const QByteArray chunks = Comm + Chunk("NAME", "Tytu\xb3") + Chunk("AUTH", "Wykonawca ") + Chunk("COMT", "Uwaga") +
                              Chunk("ALBM", "Album") + Chunk("DATE", "1999") + Chunk("GENR", "Jazz") +
                              Chunk("TRCK", "4") + Chunk("XYZW", "unknown") + Chunk("DSIZ", BigEndian(60000));
    const TVqfInfo info = ReadVqfBytes(Vqf(chunks, -1, QByteArray(60000, '\x55')));
    ASSERT_TRUE(info.Valid);
    EXPECT_EQ(info.Channels, 2);
    EXPECT_EQ(info.Bitrate, 48);
    EXPECT_EQ(info.SampleRate, 44100);
    EXPECT_EQ(info.LengthMs, 60000LL * 8 / 48); // 10 s
    EXPECT_EQ(info.Version, QStringLiteral("97012000"));
    EXPECT_EQ(info.Title, QStringLiteral("Tytuł")); // Windows-1250
    EXPECT_EQ(info.Artist, QStringLiteral("Wykonawca"));
    EXPECT_EQ(info.Comment, QStringLiteral("Uwaga"));
    EXPECT_EQ(info.Album, QStringLiteral("Album"));
    EXPECT_EQ(info.Year, QStringLiteral("1999"));
    EXPECT_EQ(info.Genre, QStringLiteral("Jazz"));
    EXPECT_EQ(info.Track, QStringLiteral("4"));
    // UTF-8 text chunks are read as UTF-8.
    EXPECT_EQ(ReadVqfBytes(Vqf(Comm + Chunk("NAME", QStringLiteral("Łódź").toUtf8()))).Title, QStringLiteral("Łódź"));
}

TEST(AudioLibraryVqf, LengthFieldsArePinnedToTheFile)
{
    // DSIZ larger than the file: the length of the bytes there are.
    const TVqfInfo cut = ReadVqfBytes(Vqf(Comm + Chunk("DSIZ", BigEndian(0x7FFFFFFF)), -1, QByteArray(4800, '\x55')));
    ASSERT_TRUE(cut.Valid);
    EXPECT_LE(cut.LengthMs, 4810LL * 8 / 48);
    // A header size past the end of the file.
    EXPECT_FALSE(ReadVqfBytes(Vqf(Comm, 0x7FFFFFFF)).Valid);
    EXPECT_FALSE(ReadVqfBytes(Vqf(Comm, 0xFFFFFFFF)).Valid);
    // A chunk running past the header ends the walk: here before COMM.
    const QByteArray runaway = QByteArray("NAME") + BigEndian(0x7FFFFFF0) + "abc";
    EXPECT_FALSE(ReadVqfBytes(Vqf(runaway + Comm, runaway.size() + Comm.size())).Valid);
    // Thousands of empty chunks end the walk too.
    QByteArray many;
    for (int i = 0; i < 5000; ++i)
        many += Chunk("PADD", QByteArray());
    EXPECT_FALSE(ReadVqfBytes(Vqf(many + Comm)).Valid);
    // No COMM, a zero bitrate, a mono/stereo mode of 7: nothing to go by.
    EXPECT_FALSE(ReadVqfBytes(Vqf(Chunk("NAME", "x"))).Valid);
    EXPECT_FALSE(ReadVqfBytes(Vqf(Chunk("COMM", BigEndian(0) + BigEndian(0) + BigEndian(22) + BigEndian(0)))).Valid);
    EXPECT_FALSE(ReadVqfBytes(Vqf(Chunk("COMM", BigEndian(7) + BigEndian(20) + BigEndian(22) + BigEndian(0)))).Valid);
    // A COMM chunk too short for its fields.
    EXPECT_FALSE(ReadVqfBytes(Vqf(Chunk("COMM", BigEndian(0)))).Valid);
    EXPECT_FALSE(ReadVqfBytes("TWIN").Valid);
    EXPECT_FALSE(ReadVqfBytes(QByteArray()).Valid);
}

// ---------------------------------------------------------------------------
// OptimFROG

QByteArray OfrHeader(quint32 samplesLow, quint16 samplesHigh, quint8 type, quint8 channelConfig, quint32 rate,
                     quint16 encoder = 0x2582)
{
    return QByteArray("OFR ") + LittleEndian(15) + LittleEndian(samplesLow) + LittleEndian(samplesHigh, 2) +
           QByteArray(1, char(type)) + QByteArray(1, char(channelConfig)) + LittleEndian(rate) +
           LittleEndian(encoder, 2) + QByteArray(1, '\x0a');
}

TOptimFrogInfo ReadOfrBytes(const QByteArray &data)
{
    TagLib::ByteVectorStream stream(Bytes(data));
    return ReadOptimFrog(stream);
}

TEST(AudioLibraryOptimFrog, HeaderGivesLengthAndEncoder)
{
    const TOptimFrogInfo info = ReadOfrBytes(OfrHeader(176400, 0, 3, 1, 44100) + QByteArray(100, '\0'));
    ASSERT_TRUE(info.Valid);
    EXPECT_EQ(info.Channels, 2);
    EXPECT_EQ(info.SampleRate, 44100);
    EXPECT_EQ(info.BitsPerSample, 16);
    EXPECT_EQ(info.LengthMs, 2000);
    EXPECT_EQ(info.EncoderVersion, QStringLiteral("5.100"));
    // The sample count's high word: 2^32 + 0 samples of mono 48 kHz.
    const TOptimFrogInfo longFile = ReadOfrBytes(OfrHeader(0, 1, 4, 0, 48000, 0x0140));
    EXPECT_EQ(longFile.LengthMs, (1LL << 32) * 1000 / 48000);
    EXPECT_EQ(longFile.EncoderVersion, QStringLiteral("4.520"));

    EXPECT_FALSE(ReadOfrBytes(OfrHeader(176400, 0, 3, 1, 0)).Valid);       // rate 0
    EXPECT_FALSE(ReadOfrBytes(OfrHeader(176400, 0, 3, 200, 44100)).Valid); // 201 channels
    EXPECT_FALSE(ReadOfrBytes(OfrHeader(176400, 0, 3, 1, 44100).left(19)).Valid);
    EXPECT_FALSE(ReadOfrBytes(QByteArray("OFR ") + LittleEndian(2) + QByteArray(20, '\0')).Valid);
    EXPECT_FALSE(ReadOfrBytes("MAC ").Valid);
}

// ---------------------------------------------------------------------------
// ADTS

using AudioTestSupport::AdtsFrame;

TAacStreamInfo ReadAdtsBytes(const QByteArray &data, long long begin = 0, long long end = -1)
{
    TagLib::ByteVectorStream stream(Bytes(data));
    return ReadAacStream(stream, begin, end < 0 ? data.size() : end);
}

TEST(AudioLibraryAdts, FramesGiveLengthBitrateAndProfile)
{
    QByteArray stream = QByteArray(100, 'j'); // junk before the first frame is skipped
    for (int i = 0; i < 431; ++i)
        stream += AdtsFrame(300);
    const TAacStreamInfo info = ReadAdtsBytes(stream);
    ASSERT_TRUE(info.Valid);
    EXPECT_EQ(info.SampleRate, 44100);
    EXPECT_EQ(info.Channels, 2);
    EXPECT_EQ(info.Profile, QStringLiteral("LC"));
    EXPECT_EQ(info.LengthMs, 431LL * 1024 * 1000 / 44100);
    EXPECT_EQ(info.Bitrate, qRound(300 * 8 * 44100 / 1024.0 / 1000)); // 103 kbit/s

    // A cut-off last frame is not counted.
    EXPECT_EQ(ReadAdtsBytes(stream.chopped(10)).LengthMs, 430LL * 1024 * 1000 / 44100);
    // Trailing bytes that are no frame end the stream.
    EXPECT_EQ(ReadAdtsBytes(stream + QByteArray("TAG") + QByteArray(125, ' ')).LengthMs, info.LengthMs);
    // The range the caller gives is kept: here it leaves out the last frame.
    EXPECT_EQ(ReadAdtsBytes(stream, 0, stream.size() - 300).LengthMs, 430LL * 1024 * 1000 / 44100);
    // The other profiles.
    EXPECT_EQ(ReadAdtsBytes(AdtsFrame(200, 3, 0) + AdtsFrame(200, 3, 0)).Profile, QStringLiteral("Main"));
    EXPECT_EQ(ReadAdtsBytes(AdtsFrame(200, 3, 3) + AdtsFrame(200, 3, 3)).Profile, QStringLiteral("LTP"));
}

TEST(AudioLibraryAdts, ALongStreamIsExtrapolatedFromItsFirstMegabytes)
{
    // 6 MiB of constant-size frames: past the scan limit, the estimate of a
    // constant bitrate stream is exact to a frame.
    const QByteArray frame = AdtsFrame(1000);
    QByteArray stream;
    const int frames = 6 * 1024 * 1024 / 1000;
    stream.reserve(frames * 1000);
    for (int i = 0; i < frames; ++i)
        stream += frame;
    ASSERT_GT(stream.size(), AacReader::ScanLimit);
    const TAacStreamInfo info = ReadAdtsBytes(stream);
    ASSERT_TRUE(info.Valid);
    EXPECT_NEAR(static_cast<double>(info.LengthMs), frames * 1024.0 * 1000 / 44100, 1024.0 * 1000 / 44100);
}

TEST(AudioLibraryAdts, BadHeadersAreNoStream)
{
    EXPECT_FALSE(ReadAdtsBytes(AdtsFrame(300, 13) + AdtsFrame(300, 13)).Valid); // reserved rate
    EXPECT_FALSE(ReadAdtsBytes(AdtsFrame(300, 15) + AdtsFrame(300, 15)).Valid); // escape rate
    // A frame length shorter than the header: alone (as the last frame it
    // needs no successor) and followed by more.
    EXPECT_FALSE(ReadAdtsBytes(AdtsFrame(5)).Valid);
    EXPECT_FALSE(ReadAdtsBytes(AdtsFrame(6)).Valid);
    EXPECT_FALSE(ReadAdtsBytes(AdtsFrame(5) + AdtsFrame(5) + QByteArray(50, 0)).Valid);
    EXPECT_TRUE(ReadAdtsBytes(AdtsFrame(7)).Valid); // the shortest frame there is
    EXPECT_FALSE(ReadAdtsBytes(QByteArray(70000, '\xFF')).Valid);
    EXPECT_FALSE(ReadAdtsBytes(QByteArray(6, '\xFF')).Valid);
    EXPECT_FALSE(ReadAdtsBytes(QByteArray()).Valid);
    // A frame whose successor does not follow where it says is a false sync.
    QByteArray falseSync = AdtsFrame(300);
    falseSync += QByteArray(300, 'z');
    EXPECT_FALSE(ReadAdtsBytes(falseSync).Valid);
    // A frame length past the end of the stream.
    EXPECT_FALSE(ReadAdtsBytes(AdtsFrame(300).left(100)).Valid);
    // Junk of more than 64 KB before the first frame: not searched through.
    EXPECT_FALSE(ReadAdtsBytes(QByteArray(70 * 1024, 'j') + AdtsFrame(300) + AdtsFrame(300)).Valid);
}

} // namespace
