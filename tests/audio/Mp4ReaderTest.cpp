// The MP4 sample entry reader on boxes made here: the codec and decoder
// configuration of the first sound track wherever it lies, and what it
// refuses.

#include "audio/Mp4Reader.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <taglib/tbytevector.h>
#include <taglib/tbytevectorstream.h>

#include <QByteArray>
#include <QtEndian>

namespace {

QByteArray U32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray Box(const char *type, const QByteArray &body = {})
{
    return U32(static_cast<quint32>(8 + body.size())) + QByteArray(type, 4) + body;
}

// A box whose size is given in 64 bits.
QByteArray LargeBox(const char *type, const QByteArray &body)
{
    QByteArray size(8, '\0');
    qToBigEndian(static_cast<quint64>(16 + body.size()), size.data());
    return U32(1) + QByteArray(type, 4) + size + body;
}

QByteArray Descriptor(char tag, const QByteArray &body)
{
    return QByteArray(1, tag) + QByteArray(1, static_cast<char>(body.size())) + body;
}

// An "esds" box with the AudioSpecificConfig given, for MPEG-4 audio (0x40)
// or another object type indication.
QByteArray Esds(const QByteArray &config, char objectType = 0x40)
{
    const QByteArray decoder = QByteArray(1, objectType) + QByteArray("\x15\x00\x03\x00", 4) + U32(128000) +
                               U32(96000) + Descriptor(5, config);
    const QByteArray es = QByteArray("\x00\x01\x00", 3) + Descriptor(4, decoder) + Descriptor(6, "\x02");
    return Box("esds", QByteArray(4, '\0') + Descriptor(3, es));
}

// A sound sample entry of QuickTime's version (0, 1 or 2) with its boxes.
QByteArray SoundEntry(const char *type, const QByteArray &children = {}, int version = 0)
{
    QByteArray body(28, '\0');
    body[7] = 1; // data reference
    body[9] = static_cast<char>(version);
    body[17] = 2; // channels
    body[19] = 16;
    body += QByteArray(version == 1 ? 16 : version == 2 ? 36 : 0, '\0');
    return Box(type, body + children);
}

QByteArray Track(const char *handler, const QByteArray &entry)
{
    const QByteArray hdlr = Box("hdlr", QByteArray(8, '\0') + QByteArray(handler, 4) + QByteArray(13, '\0'));
    const QByteArray stsd = Box("stsd", U32(0) + U32(1) + entry);
    return Box("trak", Box("tkhd", QByteArray(84, '\0')) +
                           Box("mdia", Box("mdhd", QByteArray(24, '\0')) + hdlr +
                                           Box("minf", Box("stbl", stsd + Box("stsz", QByteArray(12, '\0'))))));
}

QByteArray File(const QByteArray &moov, const QByteArray &before = {}, const QByteArray &after = {})
{
    return Box("ftyp", "M4A \x00\x00\x02\x00") + before + moov + after;
}

TMp4AudioInfo Read(const QByteArray &bytes)
{
    const TagLib::ByteVector data(bytes.constData(), static_cast<unsigned int>(bytes.size()));
    TagLib::ByteVectorStream stream(data);
    return ReadMp4Audio(stream);
}

struct TCase {
    const char *label;
    QByteArray bytes;
    bool valid;
    const char *codec;
    int objectTypeIndication, audioObjectType, channels, sampleRate;
    long long mediaBytes;
};

TEST(Mp4Reader, FindsTheFirstSoundTracksEntryAndItsDecoderConfiguration)
{
    const QByteArray mdat = Box("mdat", QByteArray(300, '\x55'));
    const QByteArray lc = Esds("\x12\x10"); // AAC LC, 44.1 kHz, stereo
    const TCase cases[] = {
        {"AAC LC, media after moov", File(Box("moov", Track("soun", SoundEntry("mp4a", lc))), {}, mdat), true, "mp4a",
         0x40, 2, 2, 44100, 300},
        {"mono at 22.05 kHz (the entry says 2 channels)",
         File(Box("moov", Track("soun", SoundEntry("mp4a", Esds("\x13\x88"))))), true, "mp4a", 0x40, 2, 1, 22050, 0},
        // SBR (5), 24 kHz core, stereo, 48 kHz out.
        {"HE-AAC", File(Box("moov", Track("soun", SoundEntry("mp4a", Esds(QByteArray("\x2b\x11\x88\x00", 4))))), mdat),
         true, "mp4a", 0x40, 5, 2, 48000, 300},
        // PS (29), 24 kHz core, mono: stereo out at 48 kHz.
        {"HE-AACv2", File(Box("moov", Track("soun", SoundEntry("mp4a", Esds(QByteArray("\xeb\x09\x80\x00", 4)))))),
         true, "mp4a", 0x40, 29, 2, 48000, 0},
        // 31 escapes: 32 + 10 = 42, an explicit 24-bit rate of 32000.
        {"escaped object type",
         File(Box("moov", Track("soun", SoundEntry("mp4a", Esds(QByteArray("\xf9\x5e\x00\xfa\x00\x20", 6)))))), true,
         "mp4a", 0x40, 42, 1, 32000, 0},
        {"MPEG-2 AAC LC indication", File(Box("moov", Track("soun", SoundEntry("mp4a", Esds({}, 0x67))))), true, "mp4a",
         0x67, 0, 0, 0, 0},
        {"version 1 entry", File(Box("moov", Track("soun", SoundEntry("mp4a", lc, 1)))), true, "mp4a", 0x40, 2, 2,
         44100, 0},
        {"version 2 entry", File(Box("moov", Track("soun", SoundEntry("mp4a", lc, 2)))), true, "mp4a", 0x40, 2, 2,
         44100, 0},
        {"ALAC behind a video track, media first",
         File(Box("moov", Track("vide", Box("avc1", QByteArray(78, '\0'))) +
                              Track("soun", SoundEntry("alac", Box("alac", QByteArray(28, '\0'))))),
              mdat + mdat),
         true, "alac", 0, 0, 0, 0, 600},
        {"64-bit moov size", File(LargeBox("moov", Track("soun", SoundEntry("mp4a", lc)))), true, "mp4a", 0x40, 2, 2,
         44100, 0},
        {"no sound track", File(Box("moov", Track("vide", Box("avc1", QByteArray(78, '\0'))))), false, "", 0, 0, 0, 0,
         0},
        {"no moov", File({}, mdat), false, "", 0, 0, 0, 0, 300},
        {"moov larger than the file", File(Box("moov", Track("soun", SoundEntry("mp4a", lc)))).chopped(10), false, "",
         0, 0, 0, 0, 0},
        {"esds cut in its descriptors",
         File(Box("moov", Track("soun", SoundEntry("mp4a", Box("esds", QByteArray("\0\0\0\0\x03\x80", 6)))))), true,
         "mp4a", 0, 0, 0, 0, 0},
        {"box smaller than its header", File(U32(4) + QByteArray("moov", 4)), false, "", 0, 0, 0, 0, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.label);
        const TMp4AudioInfo info = Read(c.bytes);
        EXPECT_EQ(info.Valid, c.valid);
        EXPECT_EQ(info.Codec, QByteArray(c.codec));
        EXPECT_EQ(info.ObjectTypeIndication, c.objectTypeIndication);
        EXPECT_EQ(info.AudioObjectType, c.audioObjectType);
        EXPECT_EQ(info.Channels, c.channels);
        EXPECT_EQ(info.SampleRate, c.sampleRate);
        EXPECT_EQ(info.MediaBytes, c.mediaBytes);
    }
}

TEST(Mp4Reader, ReadsAtMostItsAllowanceOfBoxHeaders)
{
    // More empty boxes in "moov" than the reader looks at, then the track.
    QByteArray filler;
    for (int i = 0; i < Mp4Reader::MaxBoxes + 10; ++i)
        filler += Box("free");
    const QByteArray aac = Track("soun", SoundEntry("mp4a", Esds("\x12\x10")));
    EXPECT_FALSE(Read(File(Box("moov", filler + aac))).Valid);
    EXPECT_TRUE(Read(File(Box("moov", filler.left(8 * 100) + aac))).Valid);
}

} // namespace

namespace {

// Containers nested depth deep around a sound track's boxes.
QByteArray Nested(const char *type, int depth, const QByteArray &inside = Box("free"))
{
    QByteArray bytes = inside;
    for (int i = 0; i < depth; ++i)
        bytes = Box(type, bytes);
    return bytes;
}

bool WithinBounds(const QByteArray &bytes)
{
    const TagLib::ByteVector data(bytes.constData(), static_cast<unsigned int>(bytes.size()));
    TagLib::ByteVectorStream stream(data);
    return Mp4NestingWithinBounds(stream);
}

TEST(Mp4Reader, NestingDeeperThanTagLibCanParseIsRefusedAndRealFilesAreNot)
{
    const QByteArray aac = Track("soun", SoundEntry("mp4a", Esds("\x12\x10")));
    EXPECT_TRUE(WithinBounds(File(Box("moov", aac))));
    EXPECT_TRUE(WithinBounds(File(Nested("udta", Mp4Reader::MaxDepth - 1))));
    EXPECT_FALSE(WithinBounds(File(Nested("udta", Mp4Reader::MaxDepth + 1))));
    // Boxes of a type TagLib does not descend into nest as deep as they like.
    EXPECT_TRUE(WithinBounds(File(Nested("free", 1000))));
    // "meta" boxes with their version and flags (a full box, as the standard
    // has it) and without (as QuickTime writes it: a child's header follows).
    QByteArray full = Box("hdlr");
    for (int i = 0; i < Mp4Reader::MaxDepth + 1; ++i)
        full = Box("meta", QByteArray(4, '\0') + full);
    EXPECT_FALSE(WithinBounds(File(full)));
    QByteArray bare = Box("hdlr");
    for (int i = 0; i < Mp4Reader::MaxDepth + 1; ++i)
        bare = Box("meta", Box("hdlr") + bare);
    EXPECT_FALSE(WithinBounds(File(bare)));
    EXPECT_TRUE(WithinBounds(File(full.mid(12 * 2))));
    // Boxes that claim the rest of the file (size 0) or more than the file.
    QByteArray open;
    for (int i = 0; i < Mp4Reader::MaxDepth + 1; ++i)
        open += U32(i % 2 ? 0 : 0x7fffffff) + QByteArray("moov", 4);
    EXPECT_FALSE(WithinBounds(File(open)));
    EXPECT_TRUE(WithinBounds(File(open.left(8 * Mp4Reader::MaxDepth))));

    for (const QString &fixture :
         {QStringLiteral("ffmpeg-aac.m4a"), QStringLiteral("ffmpeg-alac.m4a"), QStringLiteral("tiny.m4a")}) {
        const QByteArray bytes = TestSupport::ReadBytes(TestSupport::DataPath(QStringLiteral("audio/") + fixture));
        EXPECT_TRUE(WithinBounds(bytes)) << fixture.toStdString();
    }
}

} // namespace
