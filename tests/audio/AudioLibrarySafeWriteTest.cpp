// Tag writes that cannot damage the audio: a full disk, a refused write and a
// kill at any moment leave the file whole, with its audio bytes as they were;
// a write that takes keeps the file's mode, owner, links and attributes.

#include "audio/AudioLibrary.h"
#include "common/SmallDisk.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QString Fixture(const QString &name)
{
    return TestSupport::DataPath(QStringLiteral("audio/") + name);
}

// --- The audio of a file, without its tags ---------------------------------

// The 32-bit CRC of an Ogg page (polynomial 0x04C11DB7, no reflection), with
// its own CRC field counted as zero.
quint32 OggCrc(const QByteArray &page)
{
    quint32 crc = 0;
    for (qsizetype i = 0; i < page.size(); ++i) {
        const quint8 byte = (i >= 22 && i < 26) ? 0 : quint8(page[i]);
        crc ^= quint32(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The packets of an Ogg stream after its three header packets, each with its
// length before it; empty when a page is cut or fails its CRC.
QByteArray OggAudio(const QByteArray &bytes)
{
    QList<QByteArray> packets;
    QByteArray packet;
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (bytes.mid(at, 4) != "OggS" || at + 27 > bytes.size())
            return {};
        const int segments = quint8(bytes[at + 26]);
        if (at + 27 + segments > bytes.size())
            return {};
        qsizetype size = 27 + segments;
        for (int i = 0; i < segments; ++i)
            size += quint8(bytes[at + 27 + i]);
        if (at + size > bytes.size())
            return {};
        const QByteArray page = bytes.mid(at, size);
        if (OggCrc(page) != qFromLittleEndian<quint32>(page.constData() + 22))
            return {};
        qsizetype data = 27 + segments;
        for (int i = 0; i < segments; ++i) {
            const int lace = quint8(page[27 + i]);
            packet += page.mid(data, lace);
            data += lace;
            if (lace < 255) {
                packets << packet;
                packet.clear();
            }
        }
        at += size;
    }
    QByteArray audio;
    for (qsizetype i = 3; i < packets.size(); ++i)
        audio += QByteArray::number(packets[i].size()) + ':' + packets[i];
    return audio;
}

qsizetype Id3v2Size(const QByteArray &bytes)
{
    if (!bytes.startsWith("ID3") || bytes.size() < 10)
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    return 10 + ((p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9]) + ((p[5] & 0x10) ? 10 : 0);
}

// The MPEG frames between the tags.
QByteArray MpegAudio(QByteArray bytes)
{
    bytes.remove(0, Id3v2Size(bytes));
    if (bytes.size() >= 128 && bytes.right(128).startsWith("TAG"))
        bytes.chop(128);
    if (bytes.size() >= 32 && bytes.right(32).startsWith("APETAGEX")) {
        const QByteArray footer = bytes.right(32);
        const quint32 size = qFromLittleEndian<quint32>(footer.constData() + 12);
        const bool header = qFromLittleEndian<quint32>(footer.constData() + 20) & 0x80000000u;
        bytes.chop(size + (header ? 32 : 0));
    }
    return bytes;
}

// The frames after the metadata blocks.
QByteArray FlacAudio(QByteArray bytes)
{
    bytes.remove(0, Id3v2Size(bytes));
    if (!bytes.startsWith("fLaC"))
        return {};
    qsizetype at = 4;
    for (;;) {
        if (at + 4 > bytes.size())
            return {};
        const bool last = quint8(bytes[at]) & 0x80;
        const qsizetype length = (quint8(bytes[at + 1]) << 16) | (quint8(bytes[at + 2]) << 8) | quint8(bytes[at + 3]);
        at += 4 + length;
        if (last)
            break;
    }
    return bytes.mid(at);
}

QByteArray AudioOf(const QString &path)
{
    const QByteArray bytes = TestSupport::ReadBytes(path);
    const QString format = FormatKey(path);
    if (format == u"ogg")
        return OggAudio(bytes);
    if (format == u"flac")
        return FlacAudio(bytes);
    return MpegAudio(bytes);
}

struct TFormatCase {
    const char *Fixture;
    const char *Name;
};

// The three formats whose files the issue saw damaged.
const TFormatCase Formats[] = {
    {"lame-cbr-id3v1.mp3", "track.mp3"},
    {"oggenc-q0.ogg", "track.ogg"},
    {"flac-8k.flac", "track.flac"},
};

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString Copy(const QString &folder, const TFormatCase &c)
{
    const QString path = folder + QLatin1Char('/') + QString::fromUtf8(c.Name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(Fixture(QString::fromUtf8(c.Fixture)), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    return path;
}

} // namespace

TEST(AudioLibrarySafeWrites, TheAudioOfTheFixturesIsFoundForTheseChecks)
{
    // The checks below compare these bytes: they must be the stream itself,
    // starting with an MPEG frame, a FLAC frame or a Vorbis audio packet.
    const QByteArray mp3 = AudioOf(Fixture(QStringLiteral("lame-cbr-id3v1.mp3")));
    ASSERT_GT(mp3.size(), 4000);
    EXPECT_EQ(quint8(mp3[0]), 0xFF);
    EXPECT_EQ(quint8(mp3[1]) & 0xE0, 0xE0);
    const QByteArray flac = AudioOf(Fixture(QStringLiteral("flac-8k.flac")));
    ASSERT_GT(flac.size(), 1000);
    EXPECT_EQ(quint8(flac[0]), 0xFF);
    EXPECT_EQ(quint8(flac[1]) & 0xFE, 0xF8);
    const QByteArray ogg = AudioOf(Fixture(QStringLiteral("oggenc-q0.ogg")));
    ASSERT_GT(ogg.size(), 1000);
    const qsizetype colon = ogg.indexOf(':');
    ASSERT_GT(colon, 0);
    EXPECT_EQ(quint8(ogg[colon + 1]) & 1, 0);
    // A page whose CRC does not fit gives nothing.
    QByteArray broken = TestSupport::ReadBytes(Fixture(QStringLiteral("oggenc-q0.ogg")));
    broken[broken.size() - 10] = char(broken[broken.size() - 10] ^ 0x40);
    EXPECT_TRUE(OggAudio(broken).isEmpty());
}

TEST(AudioLibrarySafeWrites, OnAFullDiskAWriteIsRefusedAndTheFileKeepsEveryByte)
{
    for (const TFormatCase &c : Formats) {
        SCOPED_TRACE(c.Name);
        TestSupport::TSmallDisk disk(256);
        if (!disk.IsMounted())
            GTEST_SKIP() << qPrintable(disk.WhyNot());
        const QString path = Copy(disk.Path(), c);
        const QString format = FormatKey(path);
        const QByteArray before = TestSupport::ReadBytes(path);
        // Full to the last byte, and with a little room, less than a copy.
        for (const int leave : {0, 2048}) {
            SCOPED_TRACE(leave);
            ASSERT_TRUE(disk.Fill(leave));
            TAudioLibrary audio;
            EXPECT_FALSE(audio.DllWriteTitle(QStringLiteral("Nowy tytuł"), path, format));
            EXPECT_EQ(audio.LastWriteProblem(), QStringLiteral("brak miejsca na dysku"));
            EXPECT_EQ(TestSupport::ReadBytes(path), before);
            EXPECT_EQ(Entries(disk.Path()), QStringList({QStringLiteral("filler"), QString::fromUtf8(c.Name)}));
            disk.Free();
        }
        // With room the same write takes, and the audio stays.
        TAudioLibrary audio;
        EXPECT_TRUE(audio.DllWriteTitle(QStringLiteral("Nowy tytuł"), path, format));
        EXPECT_EQ(audio.LastWriteProblem(), QString());
        EXPECT_EQ(TAudioLibrary().DllReadTitle(path, format), QStringLiteral("Nowy tytuł"));
        EXPECT_EQ(AudioOf(path), AudioOf(Fixture(QString::fromUtf8(c.Fixture))));
        EXPECT_EQ(Entries(disk.Path()), QStringList({QString::fromUtf8(c.Name)}));
    }
}

TEST(AudioLibrarySafeWrites, AFileWithSeveralNamesIsWrittenInPlaceOnlyWhenTheDiskHasRoom)
{
    TestSupport::TSmallDisk disk(256);
    if (!disk.IsMounted())
        GTEST_SKIP() << qPrintable(disk.WhyNot());
    const QString path = Copy(disk.Path(), Formats[0]);
    const QString other = disk.Path(QStringLiteral("link.mp3"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const QByteArray before = TestSupport::ReadBytes(path);

    ASSERT_TRUE(disk.Fill(2048));
    TAudioLibrary audio;
    EXPECT_FALSE(audio.DllWriteTitle(QStringLiteral("Wspólny"), path, QStringLiteral("mp3")));
    EXPECT_EQ(audio.LastWriteProblem(), QStringLiteral("brak miejsca na dysku"));
    EXPECT_EQ(TestSupport::ReadBytes(path), before);
    disk.Free();

    // Both names show the new tags: the file was not replaced.
    EXPECT_TRUE(audio.DllWriteTitle(QStringLiteral("Wspólny"), path, QStringLiteral("mp3")));
    EXPECT_EQ(TAudioLibrary().DllReadTitle(other, QStringLiteral("mp3")), QStringLiteral("Wspólny"));
    EXPECT_EQ(TestSupport::ReadBytes(other), TestSupport::ReadBytes(path));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(AudioOf(other), AudioOf(Fixture(QString::fromUtf8(Formats[0].Fixture))));
    EXPECT_EQ(Entries(disk.Path()), QStringList({QStringLiteral("link.mp3"), QStringLiteral("track.mp3")}));
}

TEST(AudioLibrarySafeWrites, AReplacedFileKeepsItsModeOwnerAttributesAndLinks)
{
    QTemporaryDir dir;
    const QString path = Copy(dir.path(), Formats[1]);
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(native.constData(), 4321, 8765), 0);
    }
    const bool attributes = ::setxattr(native.constData(), "user.tonaris", "kept", 4, 0) == 0;
    const timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    // A link to the file is written through and stays a link.
    const QString link = dir.filePath(QStringLiteral("link.ogg"));
    ASSERT_TRUE(QFile::link(path, link));

    TAudioLibrary audio;
    ASSERT_TRUE(audio.DllWriteAlbum(QStringLiteral("Żółty album"), link, QStringLiteral("ogg")));
    struct stat st;
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(TAudioLibrary().DllReadAlbum(path, QStringLiteral("ogg")), QStringLiteral("Żółty album"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 8765u);
    }
    EXPECT_GT(st.st_mtim.tv_sec, 1100000000); // the time of the change
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(native.constData(), "user.tonaris", value, sizeof value), 4);
        EXPECT_EQ(QByteArray(value), QByteArray("kept"));
    }
    EXPECT_EQ(Entries(dir.path()), QStringList({QStringLiteral("link.ogg"), QStringLiteral("track.ogg")}));
    if (!root || !attributes)
        GTEST_SKIP() << "the owner is kept only as root, attributes only where the file system takes them";
}

TEST(AudioLibrarySafeWrites, AKillAtAnyMomentLeavesEveryFileWholeWithItsAudio)
{
    QTemporaryDir dir;
    QStringList paths;
    QList<QByteArray> audio;
    QList<int> times;
    for (const TFormatCase &c : Formats) {
        paths << Copy(dir.path(), c);
        audio << AudioOf(paths.last());
        times << TAudioLibrary().DllReadTime(paths.last(), FormatKey(paths.last()));
        ASSERT_FALSE(audio.last().isEmpty());
    }
    const int runs = 50;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes without end, in texts of changing length, so the tags
            // grow and shrink across pages and padding.
            ::close(ready[0]);
            TAudioLibrary writer;
            for (int i = 0;; ++i) {
                for (const QString &path : std::as_const(paths)) {
                    const QString format = FormatKey(path);
                    writer.DllWriteTitle(QStringLiteral("Tytuł %1").arg(i), path, format);
                    writer.DllWriteComment(QString((i * 397 + run * 131) % 9000, QChar(u'ż')), path, format);
                }
                if (i == 0 && ::write(ready[1], "x", 1) != 1)
                    ::_exit(2);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1); // the child is writing
        ::close(ready[0]);
        // The moment of the kill moves through the writes from run to run.
        ::usleep(useconds_t((run % 17) * 1500 + (run % 5) * 211));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        for (qsizetype f = 0; f < paths.size(); ++f) {
            SCOPED_TRACE(qPrintable(paths[f]));
            const QString format = FormatKey(paths[f]);
            EXPECT_EQ(AudioOf(paths[f]), audio[f]);
            TAudioLibrary reader;
            EXPECT_EQ(reader.DllReadTime(paths[f], format), times[f]);
            EXPECT_TRUE(reader.DllReadTitle(paths[f], format).startsWith(QStringLiteral("Tytuł ")));
        }
        if (HasFailure())
            break;
    }
    // What the killed writers left beside the files goes with the next
    // write; the album's files are the three tracks again.
    TAudioLibrary audioLibrary;
    for (const QString &path : std::as_const(paths))
        EXPECT_TRUE(audioLibrary.DllWriteTitle(QStringLiteral("Koniec"), path, FormatKey(path)));
    EXPECT_EQ(Entries(dir.path()),
              QStringList({QStringLiteral("track.flac"), QStringLiteral("track.mp3"), QStringLiteral("track.ogg")}));
}
