// The audio binding on fixtures made by real encoders (tests/data/audio, see
// tests/data/make-fixtures.sh): the facts of every format, the format key,
// the genre table, the cache and the writes.

#include "audio/AudioLibrary.h"
#include "audio/AudioTestSupport.h"
#include "audio/GenreTable.h"
#include "common/SmallDisk.h"
#include "common/TestSupport.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <tuple>

#include <taglib/apetag.h>
#include <taglib/id3v2tag.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

const QString PolishTitle = QStringLiteral("Zażółć gęślą jaźń");
const QString PolishArtist = QStringLiteral("Łódź Śpiewa");
const QString PolishAlbum = QStringLiteral("Żółty album");
const QString PolishComment = QStringLiteral("Próba ąćęłńóśźż");

QString Fixture(const QString &name)
{
    return TestSupport::DataPath(QStringLiteral("audio/") + name);
}

// A copy of a file in a temporary folder, for tests that change files.
QString CopyTo(const QTemporaryDir &dir, const QString &source, const QString &name = {})
{
    const QString target = dir.filePath(name.isEmpty() ? QFileInfo(source).fileName() : name);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(source, target)) << qPrintable(source);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// ---------------------------------------------------------------------------

TEST(AudioLibraryFormatKey, LastThreeCharactersInLowerCaseWithLacAsFlacAndWholeExtensionsOfToday)
{
    const struct {
        const char *name;
        const char *key;
    } cases[] = {
        {"01 - Intro.mp3", "mp3"},
        {"01 - Intro.MP3", "mp3"},
        {"07 - Outro.flac", "flac"},
        {"07 - Outro.FLAC", "flac"},
        {"track.mp+", "mp+"},
        {"track.Mpp", "mpp"},
        {"/music/Album/track.OGG", "ogg"},
        {"a.wma", "wma"},
        {"song.aac", "aac"},
        {"x.vqf", "vqf"},
        {"x.ofr", "ofr"},
        {"x.ape", "ape"},
        {"x.wav", "wav"},
        {"x.mpc", "mpc"},
        // The formats of today: each key is the extension, none another
        // format's.
        {"01 - Intro.m4a", "m4a"},
        {"01 - Intro.M4A", "m4a"},
        {"x.opus", "opus"},
        {"x.Opus", "opus"},
        {"x.wv", "wv"},
        {"x.WV", "wv"},
        {"x.aif", "aif"},
        {"x.aiff", "aiff"},
        {"x.AIFF", "aiff"},
        {"x.pus", "pus"},
        {"xiff", "iff"},
        {"ab", "ab"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatKey(QString::fromUtf8(c.name)), QString::fromUtf8(c.key)) << c.name;
}

TEST(AudioLibraryGenres, TableHas148NamesSpelledAsTheWinampTable)
{
    const QStringList &names = GenreNames();
    ASSERT_EQ(names.size(), 148);
    const struct {
        int index;
        const char *name;
    } cases[] = {
        {0, "Blues"},     {17, "Rock"},         {50, "Darkwave"},        {67, "Psychadelic"},      {79, "Hard Rock"},
        {80, "Folk"},     {85, "Bebob"},        {92, "Progessive Rock"}, {93, "Psychedelic Rock"}, {123, "A capella"},
        {132, "BritPop"}, {144, "Trash Metal"}, {146, "JPop"},           {147, "Synthpop"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(names.at(c.index), QString::fromUtf8(c.name)) << c.index;
    QStringList unique = names;
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

TEST(AudioLibraryGenres, StoredReferencesGiveNames)
{
    const struct {
        const char *stored;
        const char *name;
    } cases[] = {
        {"17", "Rock"},
        {"(17)", "Rock"},
        {"(17)Rock", "Rock"},
        {" (50) ", "Darkwave"},
        {"(4)Eurodisco", "Eurodisco"},
        {"(17)(18)", "Rock"},
        {"((Live)", "(Live)"},
        {"Brit Pop", "Brit Pop"},
        {"  Polka ", "Polka"},
        {"147", "Synthpop"},
        {"148", ""},
        {"255", ""},
        {"(255)", ""},
        {"", ""},
        {"(abc)", "(abc)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GenreFromText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.name)) << c.stored;
    EXPECT_EQ(GenreIndex(QStringLiteral("trash metal")), 144);
    EXPECT_EQ(GenreIndex(QStringLiteral("Thrash Metal")), -1);
}

// ---------------------------------------------------------------------------
// Facts of the fixtures, each read by its own call as the track list does.

struct TFixtureCase {
    const char *file;
    QString title, artist, album, year, genre, comment, track, profile;
    int timeMin, timeMax;       // whole seconds
    int bitrateMin, bitrateMax; // kbit/s
    bool id3v1, id3v2, ape;
};

// Lengths: the fixtures are 1.5 s (WAV 0.5 s), cut to whole seconds. The
// bitrates are the encoders' settings: exact for CBR, around the target for
// ABR and VBR of a quiet tone (well below the -V 2 or q0 nominal rates).
const TFixtureCase FixtureCases[] = {
    {"lame-v2.mp3", PolishTitle, PolishArtist, PolishAlbum, "2004", "Rock", PolishComment, "3", "LAME 3.100 -V2", 1, 1,
     8, 40, false, true, false},
    {"lame-cbr-id3v1.mp3", "Cisza", "Artysta", "Album", "1999", "Darkwave", "komentarz", "7", "CBR", 1, 1, 32, 32, true,
     false, false},
    {"lame-abr-tcon.mp3", PolishTitle, "", "", "", "Rock", "", "05", "LAME 3.100 ABR 40", 1, 1, 28, 44, false, true,
     false},
    {"ffmpeg-adts.aac", PolishTitle, PolishArtist, PolishAlbum, "2004", "Pop", PolishComment, "3", "LC", 1, 1, 25, 40,
     false, true, false},
    {"ffmpeg-wmav2.wma", PolishTitle, PolishArtist, PolishAlbum, "2004", "Blues", PolishComment, "3",
     "Windows Media Audio V8", 1, 1, 32, 32, false, false, false},
    {"oggenc-q0.ogg", PolishTitle, PolishArtist, PolishAlbum, "2004", "Acid Punk", PolishComment, "3", "q0", 1, 1, 5,
     48, false, false, false},
    {"flac-8k.flac", PolishTitle, PolishArtist, PolishAlbum, "2004", "Polka", PolishComment, "03", "16 bit / 8 kHz", 1,
     1, 10, 128, false, false, false},
    {"mpcenc-telephone.mpc", PolishTitle, PolishArtist, PolishAlbum, "2004", "Jazz", PolishComment, "3", "Telephone", 0,
     1, 5, 60, false, false, true},
    {"mpcenc-telephone.mpp", PolishTitle, PolishArtist, PolishAlbum, "2004", "Jazz", PolishComment, "3", "Telephone", 0,
     1, 5, 60, false, false, true},
    {"mpcenc-telephone.mp+", PolishTitle, PolishArtist, PolishAlbum, "2004", "Jazz", PolishComment, "3", "Telephone", 0,
     1, 5, 60, false, false, true},
    {"ffmpeg-pcm8-info.wav", PolishTitle, PolishArtist, PolishAlbum, "2004", "Blues", PolishComment, "3", "PCM 8 bit",
     0, 0, 64, 64, false, false, false},
    {"ffmpeg-aac.m4a", PolishTitle, PolishArtist, PolishAlbum, "2004", "Reggae", PolishComment, "3", "AAC LC", 1, 1, 25,
     40, false, false, false},
    {"ffmpeg-alac.m4a", PolishTitle, PolishArtist, PolishAlbum, "2004", "Jazz", PolishComment, "3",
     "ALAC 16 bit / 8 kHz", 1, 1, 10, 128, false, false, false},
    {"opusenc-16k.opus", PolishTitle, PolishArtist, PolishAlbum, "2004", "Ambient", PolishComment, "3", "Opus 44.1 kHz",
     1, 1, 10, 24, false, false, false},
    {"wavpack-hh.wv", PolishTitle, PolishArtist, PolishAlbum, "2004", "Folk", PolishComment, "3", "16 bit / 8 kHz", 1,
     1, 20, 128, false, false, true},
    {"wavpack-hybrid.wv", "Szum", "Artysta", "", "", "", "", "7", "Hybrid 16 bit / 22.05 kHz", 1, 1, 40, 60, false,
     false, true},
    {"ffmpeg-pcm16.aiff", PolishTitle, PolishArtist, PolishAlbum, "2004", "Soul", PolishComment, "3", "PCM 16 bit", 0,
     0, 128, 128, false, true, false},
    {"ffmpeg-sowt.aif", "", "", "", "", "", "", "", "PCM 16 bit", 0, 0, 128, 128, false, false, false},
};

TEST(AudioLibraryFixtures, EveryFactOfEveryFormat)
{
    TAudioLibrary audio;
    for (const TFixtureCase &c : FixtureCases) {
        SCOPED_TRACE(c.file);
        const QString path = Fixture(QString::fromUtf8(c.file));
        ASSERT_TRUE(QFileInfo::exists(path));
        const QString format = FormatKey(path);
        AudioTestSupport::ExpectTagTexts(audio, path, format, c);
        EXPECT_EQ(audio.DllReadComment(path, format), c.comment);
        EXPECT_EQ(audio.DllReadProfil(path, format), c.profile);
        const int time = audio.DllReadTime(path, format);
        EXPECT_GE(time, c.timeMin);
        EXPECT_LE(time, c.timeMax);
        const int bitrate = audio.DllReadBitrate(path, format);
        EXPECT_GE(bitrate, c.bitrateMin);
        EXPECT_LE(bitrate, c.bitrateMax);
        AudioTestSupport::ExpectSizeAndTagBlocks(audio, path, format, c);
        EXPECT_FALSE(audio.DllExistsTag(3, path));
    }
}

TEST(AudioLibraryFixtures, TheTagsAloneReadAsTheWholeParseReadsThem)
{
    TAudioLibrary audio;
    for (const TFixtureCase &c : FixtureCases) {
        SCOPED_TRACE(c.file);
        const QString path = Fixture(QString::fromUtf8(c.file));
        const QString format = FormatKey(path);
        const TTrackInfo &whole = audio.Read(path, format);
        std::optional<TFileStamp> stamp;
        const TTrackInfo tags = TAudioLibrary::ReadTags(path, format, &stamp);
        EXPECT_EQ(stamp, TFileStamp::OfPath(path));
        EXPECT_EQ(tags.Title, whole.Title);
        EXPECT_EQ(tags.Artist, whole.Artist);
        EXPECT_EQ(tags.Album, whole.Album);
        EXPECT_EQ(tags.Year, whole.Year);
        EXPECT_EQ(tags.Genre, whole.Genre);
        EXPECT_EQ(tags.Comment, whole.Comment);
        EXPECT_EQ(tags.Track, whole.Track);
        EXPECT_EQ(tags.Size, whole.Size);
        EXPECT_EQ(std::tuple(tags.HasID3v1, tags.HasID3v2, tags.HasAPE),
                  std::tuple(whole.HasID3v1, whole.HasID3v2, whole.HasAPE));
        // The stream's properties are what the tags alone leave out (the
        // ASF header and the raw AAC reader give them with the tags).
        if (format != u"aac" && format != u"wma") {
            EXPECT_EQ(tags.Time, 0);
            EXPECT_EQ(tags.Bitrate, 0);
            EXPECT_EQ(tags.Profil, QString());
        }
    }
    // Nothing there, or no regular file: nothing, and no stamp.
    QTemporaryDir dir;
    for (const QString &path : {dir.filePath(QStringLiteral("brak.mp3")), dir.path()}) {
        std::optional<TFileStamp> stamp = TFileStamp::OfPath(Fixture(QStringLiteral("lame-v2.mp3")));
        EXPECT_EQ(TAudioLibrary::ReadTags(path, QStringLiteral("mp3"), &stamp).Title, QString());
        EXPECT_EQ(stamp, std::nullopt);
    }
    // The whole parse on the same thread afterwards has its stream facts.
    audio.Clear();
    EXPECT_GT(audio.Read(Fixture(QStringLiteral("lame-v2.mp3")), QStringLiteral("mp3")).Bitrate, 0);
}

TEST(AudioLibraryFixtures, MissingOrUnknownFilesGiveEmptyFacts)
{
    TAudioLibrary audio;
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    TestSupport::WriteBytes(text, "just text, no audio");
    const QString cases[][2] = {
        {dir.filePath(QStringLiteral("missing.mp3")), QStringLiteral("mp3")},
        {text, QStringLiteral("txt")},
        {text, QStringLiteral("mp3")},
        {dir.path(), QStringLiteral("mp3")},
        {QString(), QStringLiteral("mp3")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c[0] + u' ' + c[1]));
        EXPECT_EQ(audio.DllReadTitle(c[0], c[1]), QString());
        EXPECT_EQ(audio.DllReadTrack(c[0], c[1]), QString());
        EXPECT_EQ(audio.DllReadProfil(c[0], c[1]), QString());
        EXPECT_EQ(audio.DllReadTime(c[0], c[1]), 0);
        EXPECT_EQ(audio.DllReadBitrate(c[0], c[1]), 0);
        EXPECT_FALSE(audio.DllExistsTag(1, c[0]));
    }
    // A file that is there but holds no audio still has its size.
    EXPECT_DOUBLE_EQ(audio.DllReadSize(text, QStringLiteral("mp3")), 19 / 1048576.0);
}

// ---------------------------------------------------------------------------
// One parse per file

TEST(AudioLibraryCache, ADozenCallsForOneFileParseItOnce)
{
    TAudioLibrary audio;
    const QString path = Fixture(QStringLiteral("lame-v2.mp3"));
    const QString format = FormatKey(path);
    for (int round = 0; round < 2; ++round) {
        audio.DllReadTime(path, format);
        audio.DllReadBitrate(path, format);
        audio.DllReadSize(path, format);
        audio.DllReadTitle(path, format);
        audio.DllReadTrack(path, format);
        audio.DllReadTime(path, format);
        audio.DllReadBitrate(path, format);
        audio.DllReadSize(path, format);
        audio.DllReadProfil(path, format);
        audio.DllReadGenre(path, format);
        audio.DllReadArtist(path, format);
        audio.DllReadAlbum(path, format);
        audio.DllReadYear(path, format);
        audio.DllExistsTag(1, path);
    }
    EXPECT_EQ(audio.ParseCount(), 1);
    EXPECT_EQ(audio.CachedCount(), 1);
}

TEST(AudioLibraryCache, AnOutsideChangeIsSeenAtTheNextCall)
{
    QTemporaryDir dir;
    const QString path = CopyTo(dir, Fixture(QStringLiteral("lame-cbr-id3v1.mp3")), QStringLiteral("a.mp3"));
    TAudioLibrary audio;
    EXPECT_EQ(audio.DllReadTitle(path, QStringLiteral("mp3")), QStringLiteral("Cisza"));

    // Another program changes the ID3v1 title in place: same size, and the
    // modification time is set back to what it was, so only the inode of a
    // replaced file or the time tell. First the time.
    QByteArray bytes = TestSupport::ReadBytes(path);
    const qsizetype tag = bytes.size() - 128;
    ASSERT_EQ(bytes.mid(tag, 3), QByteArray("TAG"));
    bytes.replace(tag + 3, 5, "Gwar\0", 5);
    TestSupport::WriteBytes(path, bytes);
    struct utimbuf times {
        1000000000, 1000000000
    };
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    EXPECT_EQ(audio.DllReadTitle(path, QStringLiteral("mp3")), QStringLiteral("Gwar"));

    // Then a file replaced by another of the same size and time.
    const QString other = dir.filePath(QStringLiteral("b.mp3"));
    bytes.replace(tag + 3, 5, "Hymn\0", 5);
    TestSupport::WriteBytes(other, bytes);
    ASSERT_EQ(::utime(QFile::encodeName(other).constData(), &times), 0);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_EQ(audio.DllReadTitle(path, QStringLiteral("mp3")), QStringLiteral("Hymn"));

    // And a file that is gone gives nothing and leaves the cache.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(audio.DllReadTitle(path, QStringLiteral("mp3")), QString());
    EXPECT_EQ(audio.CachedCount(), 0);
    EXPECT_EQ(audio.ParseCount(), 3);
}

TEST(AudioLibraryCache, KeepsTheMostRecentlyUsedFilesUpToItsCapacity)
{
    TAudioLibrary audio(2);
    const QString a = Fixture(QStringLiteral("lame-v2.mp3"));
    const QString b = Fixture(QStringLiteral("oggenc-q0.ogg"));
    const QString c = Fixture(QStringLiteral("flac-8k.flac"));
    audio.DllReadTime(a, FormatKey(a));
    audio.DllReadTime(b, FormatKey(b));
    audio.DllReadTime(a, FormatKey(a)); // a is now the most recent
    audio.DllReadTime(c, FormatKey(c)); // evicts b
    EXPECT_EQ(audio.CachedCount(), 2);
    EXPECT_EQ(audio.ParseCount(), 3);
    audio.DllReadTime(a, FormatKey(a));
    EXPECT_EQ(audio.ParseCount(), 3);
    audio.DllReadTime(b, FormatKey(b));
    EXPECT_EQ(audio.ParseCount(), 4);
    EXPECT_EQ(TAudioLibrary().Capacity(), TAudioLibrary::DefaultCapacity);
}

TEST(AudioLibraryCache, AnotherFormatKeyForTheSamePathIsParsedAgain)
{
    TAudioLibrary audio;
    const QString path = Fixture(QStringLiteral("mpcenc-telephone.mpc"));
    EXPECT_EQ(audio.DllReadProfil(path, QStringLiteral("mpc")), QStringLiteral("Telephone"));
    EXPECT_EQ(audio.DllReadProfil(path, QStringLiteral("ogg")), QString());
    EXPECT_EQ(audio.DllReadProfil(path, QStringLiteral("mpc")), QStringLiteral("Telephone"));
    EXPECT_EQ(audio.ParseCount(), 3);
}

// ---------------------------------------------------------------------------
// Bounds

// The most memory the process has held so far, in KB.
long PeakResidentKb()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(AudioLibraryBounds, AnMp4FileNestedDeeperThanAStackHoldsIsNeitherReadNorWritten)
{
    // A hundred thousand "moov" boxes, each holding the next: TagLib's MP4
    // parse descends a level of the stack for each.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.m4a"));
    const int depth = 100000;
    QByteArray bytes = QByteArray("\0\0\0\x10"
                                  "ftypM4A \0\0\0\0",
                                  16);
    for (int i = 0; i < depth; ++i) {
        QByteArray header(8, '\0');
        qToBigEndian(static_cast<quint32>(8 * (depth - i) + 8), header.data());
        header.replace(4, 4, "moov");
        bytes += header;
    }
    bytes += QByteArray("\0\0\0\x08"
                        "free",
                        8);
    TestSupport::WriteBytes(path, bytes);

    TAudioLibrary audio;
    EXPECT_EQ(audio.DllReadTitle(path, QStringLiteral("m4a")), QString());
    EXPECT_EQ(audio.DllReadTime(path, QStringLiteral("m4a")), 0);
    EXPECT_EQ(audio.DllReadProfil(path, QStringLiteral("m4a")), QString());
    EXPECT_FALSE(audio.DllWriteTitle(QStringLiteral("Tytuł"), path, QStringLiteral("m4a")));
    EXPECT_EQ(TestSupport::ReadBytes(path), bytes);
}

TEST(AudioLibraryBounds, APacketSizeSmallerThanItsHeaderIsReadInBoundedMemory)
{
    // A Musepack SV8 stream whose stream header packet says it is 1 byte
    // long, less than its own key and size bytes: TagLib asks the stream for
    // the packet's size minus 3, about 2^64 bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("packet.mpc"));
    const QByteArray bytes = QByteArray("MPCK") + QByteArray("SH\x01", 3) + QByteArray(176, '\0');
    ASSERT_EQ(bytes.size(), 183);
    TestSupport::WriteBytes(path, bytes);

    const long before = PeakResidentKb();
    TAudioLibrary audio;
    for (const QString &format :
         {QStringLiteral("mpc"), QStringLiteral("mpp"), QStringLiteral("mp+"), QStringLiteral("ape")}) {
        SCOPED_TRACE(qPrintable(format));
        EXPECT_EQ(audio.DllReadTitle(path, format), QString());
        EXPECT_EQ(audio.DllReadTime(path, format), 0);
        EXPECT_EQ(audio.DllReadBitrate(path, format), 0);
        EXPECT_EQ(audio.DllReadProfil(path, format), QString());
        EXPECT_DOUBLE_EQ(audio.DllReadSize(path, format), 183 / 1048576.0);
    }
    // Reading it never held more than a few MB (the request was once served
    // with a 4 GB buffer).
    EXPECT_LT(PeakResidentKb() - before, 64 * 1024);
}

// ---------------------------------------------------------------------------
// Writes

struct TWriteCase {
    QString source;
    QString name;                         // the copy's name, which gives the format key
    QString track = QStringLiteral("09"); // "09" as it reads back (an MP4 file keeps the number)
};

std::vector<TWriteCase> WritableCases()
{
    return {
        {Fixture("lame-v2.mp3"), "v2.mp3"},
        {Fixture("lame-cbr-id3v1.mp3"), "v1.mp3"},
        {Fixture("lame-abr-tcon.mp3"), "abr.mp3"},
        {TestSupport::SamplesPath("mp3/ape-id3v2.mp3"), "ape-id3v2.mp3"},
        {TestSupport::SamplesPath("mp3/xing.mp3"), "untagged.mp3"},
        {Fixture("ffmpeg-adts.aac"), "a.aac"},
        {TestSupport::SamplesPath("aac/empty.aac"), "untagged.aac"},
        {Fixture("ffmpeg-wmav2.wma"), "a.wma"},
        {Fixture("oggenc-q0.ogg"), "a.ogg"},
        {Fixture("flac-8k.flac"), "a.flac"},
        {TestSupport::SamplesPath("flac/no-tags.flac"), "untagged.flac"},
        {Fixture("mpcenc-telephone.mpc"), "a.mpc"},
        {Fixture("mpcenc-telephone.mpp"), "a.mpp"},
        {Fixture("mpcenc-telephone.mp+"), "a.mp+"},
        {TestSupport::SamplesPath("mpc/SV7.mpc"), "sv7.mpc"},
        {TestSupport::SamplesPath("ape/3.ape"), "a.ape"},
        {TestSupport::SamplesPath("ape/mac-399.ape"), "untagged.ape"},
        {Fixture("ffmpeg-pcm8-info.wav"), "a.wav"},
        {TestSupport::SamplesPath("wav/alaw.wav"), "untagged.wav"},
        {TestSupport::SamplesPath("ofr/silence-2s-44100-16.ofr"), "untagged.ofr"},
        {TestSupport::SamplesPath("ofr/silence-2s-44100-16.apev2-derived.ofr"), "tagged.ofr"},
        {TestSupport::SamplesPath("vqf/vqf.vqf"), "tagged.vqf"},
        {TestSupport::SamplesPath("vqf/empty.vqf"), "untagged.vqf"},
        {Fixture("ffmpeg-aac.m4a"), "aac.m4a", "9"},
        {Fixture("ffmpeg-alac.m4a"), "alac.m4a", "9"},
        {Fixture("tiny.m4a"), "untagged.m4a", "9"},
        {Fixture("opusenc-16k.opus"), "a.opus"},
        {Fixture("tiny.opus"), "untagged.opus"},
        {Fixture("wavpack-hh.wv"), "a.wv"},
        {Fixture("wavpack-hybrid.wv"), "hybrid.wv"},
        {Fixture("tiny.wv"), "untagged.wv"},
        {Fixture("ffmpeg-pcm16.aiff"), "a.aiff"},
        {Fixture("ffmpeg-sowt.aif"), "untagged.aif"},
        {Fixture("tiny.aiff"), "untagged.aiff"},
    };
}

TEST(AudioLibraryWrites, EveryFieldRoundTripsInEveryWritableFormat)
{
    QTemporaryDir dir;
    for (const TWriteCase &c : WritableCases()) {
        if (AudioTestSupport::IsMissingSample(c.source))
            continue;
        SCOPED_TRACE(qPrintable(c.name));
        const QString path = CopyTo(dir, c.source, c.name);
        const QString format = FormatKey(path);
        TAudioLibrary audio;
        const int time = audio.DllReadTime(path, format);
        const int bitrate = audio.DllReadBitrate(path, format);
        const QString profile = audio.DllReadProfil(path, format);

        // Track goes first among the writes; an MP4 file reads "09" back as "9", which is why such
        // cases set their track field to "9".
        EXPECT_TRUE(audio.DllWriteTrack(QStringLiteral("09"), path, format));
        EXPECT_TRUE(audio.DllWriteTitle(QStringLiteral("Pieśń o ziemi"), path, format));
        EXPECT_TRUE(audio.DllWriteYear(QStringLiteral("1987"), path, format));
        EXPECT_TRUE(audio.DllWriteArtist(QStringLiteral("Łukasz Żółć"), path, format));
        EXPECT_TRUE(audio.DllWriteAlbum(QStringLiteral("Ścieżki dźwiękowe"), path, format));
        // "Trash Metal" is a name in GenreNames, so formats that store a genre number can keep it
        // as index 144.
        EXPECT_TRUE(audio.DllWriteGenre(QStringLiteral("Trash Metal"), path, format));
        EXPECT_TRUE(audio.DllWriteComment(QStringLiteral("Nagrano w Gdańsku"), path, format));

        // The same object and a fresh one (a new parse of the file) agree.
        TAudioLibrary fresh;
        // The writing object reads through its own cache; the fresh one parses the file anew. Both
        // must agree, so a write that changed only the cached facts or only the file shows up
        // here.
        for (TAudioLibrary *reader : {&audio, &fresh}) {
            EXPECT_EQ(reader->DllReadTitle(path, format), QStringLiteral("Pieśń o ziemi"));
            EXPECT_EQ(reader->DllReadArtist(path, format), QStringLiteral("Łukasz Żółć"));
            EXPECT_EQ(reader->DllReadAlbum(path, format), QStringLiteral("Ścieżki dźwiękowe"));
            EXPECT_EQ(reader->DllReadYear(path, format), QStringLiteral("1987"));
            EXPECT_EQ(reader->DllReadGenre(path, format), QStringLiteral("Trash Metal"));
            EXPECT_EQ(reader->DllReadComment(path, format), QStringLiteral("Nagrano w Gdańsku"));
            EXPECT_EQ(reader->DllReadTrack(path, format), c.track);
            // The stream is untouched.
            EXPECT_EQ(reader->DllReadTime(path, format), time);
            EXPECT_EQ(reader->DllReadBitrate(path, format), bitrate);
            EXPECT_EQ(reader->DllReadProfil(path, format), profile);
        }

        // A text holding a NUL is refused and changes nothing.
        const QByteArray kept = TestSupport::ReadBytes(path);
        // QChar(0) sits inside the title. The write must return false, and the file's bytes must
        // be identical afterwards.
        EXPECT_FALSE(audio.DllWriteTitle(QStringLiteral("Cisza ") + QChar(0) + QStringLiteral("głośna"), path, format));
        EXPECT_EQ(TestSupport::ReadBytes(path), kept);

        // An empty value removes the field.
        EXPECT_TRUE(audio.DllWriteComment(QString(), path, format));
        EXPECT_TRUE(audio.DllWriteTrack(QString(), path, format));
        EXPECT_EQ(TAudioLibrary().DllReadComment(path, format), QString());
        EXPECT_EQ(TAudioLibrary().DllReadTrack(path, format), QString());
        EXPECT_EQ(TAudioLibrary().DllReadTitle(path, format), QStringLiteral("Pieśń o ziemi"));
    }
    // The skip comes after the loop, so every fixture case has already run. It only marks the run
    // as incomplete when samples are absent.
    if (AudioTestSupport::SamplesMissing())
        GTEST_SKIP() << qPrintable(AudioTestSupport::SamplesMissingMessage()) << ": only the fixtures were written";
}

TEST(AudioLibraryWrites, AnId3v1TagHoldsWindows1250TextAndTheGenreByte)
{
    QTemporaryDir dir;
    // The copy starts with only an ID3v1 tag, titled "Cisza".
    const QString path = CopyTo(dir, Fixture(QStringLiteral("lame-cbr-id3v1.mp3")), QStringLiteral("a.mp3"));
    TAudioLibrary audio;
    ASSERT_TRUE(audio.DllWriteTitle(QStringLiteral("Zażółć gęślą jaźń"), path, QStringLiteral("mp3")));
    ASSERT_TRUE(audio.DllWriteGenre(QStringLiteral("trash metal"), path, QStringLiteral("mp3")));
    ASSERT_TRUE(audio.DllWriteTrack(QStringLiteral("12"), path, QStringLiteral("mp3")));

    const QByteArray bytes = TestSupport::ReadBytes(path);
    const QByteArray tag = bytes.right(128);
    ASSERT_TRUE(tag.startsWith("TAG"));
    // The title is 17 characters, one Windows-1250 byte each, stored right after "TAG".
    EXPECT_EQ(tag.mid(3, 17), CodePage::EncodeWindows1250(u"Zażółć gęślą jaźń"));
    // In the ID3v1.1 layout, byte 126 holds the track number and byte 127 the genre index. 144 is
    // "Trash Metal" in GenreNames, reached here from the lower-case name written above.
    EXPECT_EQ(static_cast<unsigned char>(tag.at(126)), 12);  // track
    EXPECT_EQ(static_cast<unsigned char>(tag.at(127)), 144); // genre "Trash Metal"
    // The file now has an ID3v2 tag too, in version 2.3.
    ASSERT_TRUE(bytes.startsWith("ID3"));
    // The byte after "ID3" is the tag's major version, so 3 means ID3v2.3.
    EXPECT_EQ(bytes.at(3), 3);
    // Index 0 and index 1 report the ID3v1 and ID3v2 blocks, which the file now both holds.
    EXPECT_TRUE(audio.DllExistsTag(0, path));
    EXPECT_TRUE(audio.DllExistsTag(1, path));

    // A genre outside the table is text in ID3v2 and "none" (255) in ID3v1.
    ASSERT_TRUE(audio.DllWriteGenre(QStringLiteral("Disco polo"), path, QStringLiteral("mp3")));
    // The ID3v1 genre byte falls back to 255, while the read still returns the text kept in ID3v2.
    EXPECT_EQ(static_cast<unsigned char>(TestSupport::ReadBytes(path).right(128).at(127)), 255);
    EXPECT_EQ(audio.DllReadGenre(path, QStringLiteral("mp3")), QStringLiteral("Disco polo"));
}

TEST(AudioLibraryWrites, ATwinVqHeaderIsRebuiltAroundTheSameAudio)
{
    SKIP_WITHOUT_SAMPLES();
    QTemporaryDir dir;
    const QString source = TestSupport::SamplesPath(QStringLiteral("vqf/vqf.vqf"));
    const QString path = CopyTo(dir, source);
    const QByteArray before = TestSupport::ReadBytes(source);
    TAudioLibrary audio;
    // A title write and then a comment removal. The header is rebuilt each time while the data
    // after it is carried over.
    ASSERT_TRUE(audio.DllWriteTitle(QStringLiteral("Gęśla"), path, QStringLiteral("vqf")));
    ASSERT_TRUE(audio.DllWriteComment(QString(), path, QStringLiteral("vqf")));

    const QByteArray after = TestSupport::ReadBytes(path);
    // The header: NAME now holds 5 bytes of Windows-1250, COMT is gone,
    // COMM and DSIZ are as they were; the header size field follows.
    const qsizetype name = after.indexOf("NAME");
    ASSERT_GT(name, 0);
    // A chunk is a 4-byte id, a 4-byte big-endian length, then the bytes. Here the length is 5,
    // for the five single-byte characters of "Gęśla".
    EXPECT_EQ(after.mid(name + 4, 4), QByteArray("\0\0\0\x05", 4));
    EXPECT_EQ(after.mid(name + 8, 5), CodePage::EncodeWindows1250(u"Gęśla"));
    EXPECT_EQ(after.indexOf("COMT"), -1);
    // Bytes 16 to 39, the COMM chunk that comes first, must equal the source's.
    EXPECT_EQ(after.mid(16, 24), before.mid(16, 24)); // COMM first, unchanged
    // Offsets 14 and 15 are the low two bytes of the big-endian header size at offset 12. The
    // header starts at 16, so the "DATA" mark lies at 16 plus that size.
    const qsizetype header = (static_cast<unsigned char>(after.at(14)) << 8) | static_cast<unsigned char>(after.at(15));
    EXPECT_EQ(after.mid(16 + header, 4), QByteArray("DATA"));
    // Everything from the "DATA" mark on is the same.
    const qsizetype oldHeader =
        (static_cast<unsigned char>(before.at(14)) << 8) | static_cast<unsigned char>(before.at(15));
    // Everything after each file's header is compared, so the audio must be the source's byte for
    // byte.
    EXPECT_EQ(after.mid(16 + header), before.mid(16 + oldHeader));
    // The length still reads 120 whole seconds from the rebuilt header, and the AUTH text is
    // untouched.
    EXPECT_EQ(audio.DllReadTime(path, QStringLiteral("vqf")), 120);
    EXPECT_EQ(audio.DllReadArtist(path, QStringLiteral("vqf")), QStringLiteral("Artist"));
}

TEST(AudioLibraryWrites, APrivateCommentFrameIsNeitherReadNorOverwritten)
{
    SKIP_WITHOUT_SAMPLES();
    // The ID3v2 tag iTunes wrote into too-short.mp3 (its only comment frame
    // is "iTunNORM"), in front of whole MP3 frames.
    QTemporaryDir dir;
    // too-short.mp3 starts with an ID3v2 tag whose only comment frame is the one with the
    // "iTunNORM" description.
    const QByteArray itunes = TestSupport::ReadBytes(TestSupport::SamplesPath(QStringLiteral("mp3/too-short.mp3")));
    ASSERT_TRUE(itunes.startsWith("ID3"));
    // The tag's body size is four 7-bit digits at offsets 6 to 9, most significant first. Adding
    // the 10-byte header makes left(tagSize) take exactly the tag.
    const qsizetype tagSize = 10 + ((itunes.at(6) << 21) | (itunes.at(7) << 14) | (itunes.at(8) << 7) | itunes.at(9));
    const QString path = dir.filePath(QStringLiteral("itunes.mp3"));
    // That tag in front of xing.mp3's untagged frames gives a file whose only comment frame is the
    // private one.
    TestSupport::WriteBytes(path, itunes.left(tagSize) + TestSupport::ReadBytes(TestSupport::SamplesPath(
                                                             QStringLiteral("mp3/xing.mp3")))); // untagged
    TAudioLibrary audio;
    ASSERT_EQ(audio.DllReadTitle(path, QStringLiteral("mp3")), QStringLiteral("Track 10"));
    // The "iTunNORM" frame is not handed out as the file's comment.
    EXPECT_EQ(audio.DllReadComment(path, QStringLiteral("mp3")), QString());
    // Writing a comment adds a frame beside the private one, and clearing it removes only that
    // frame. "iTunNORM" stays in the file both times.
    ASSERT_TRUE(audio.DllWriteComment(QStringLiteral("Mój komentarz"), path, QStringLiteral("mp3")));
    EXPECT_EQ(audio.DllReadComment(path, QStringLiteral("mp3")), QStringLiteral("Mój komentarz"));
    EXPECT_TRUE(TestSupport::ReadBytes(path).contains("iTunNORM"));
    ASSERT_TRUE(audio.DllWriteComment(QString(), path, QStringLiteral("mp3")));
    EXPECT_EQ(audio.DllReadComment(path, QStringLiteral("mp3")), QString());
    EXPECT_TRUE(TestSupport::ReadBytes(path).contains("iTunNORM"));
}

TEST(AudioLibraryWrites, FormatsAndFilesThatCannotBeWrittenAreLeftAlone)
{
    QTemporaryDir dir;
    // 3000 bytes of 'x' under an mp3 name hold neither an MPEG frame nor a tag.
    const QString garbage = dir.filePath(QStringLiteral("garbage.mp3"));
    TestSupport::WriteBytes(garbage, QByteArray(3000, 'x'));
    const QString readOnly = CopyTo(dir, Fixture(QStringLiteral("oggenc-q0.ogg")), QStringLiteral("ro.ogg"));
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    // Opening the read-only copy for writing succeeds when the process ignores permissions, as
    // root does. The read-only case is then left out below, because the write would not be
    // refused.
    const bool rootIgnoresPermissions = QFile(readOnly).open(QIODevice::ReadWrite);

    // A TwinVQ file cut inside its header.
    const QString cutVqf = dir.filePath(QStringLiteral("cut.vqf"));
    // A TwinVQ file built from COMM and a NAME chunk, kept only to its first 30 bytes.
    TestSupport::WriteBytes(
        cutVqf,
        AudioTestSupport::VqfFile(AudioTestSupport::VqfComm() + AudioTestSupport::VqfChunk("NAME", "Tytuł")).left(30));

    // The formats of today cut short: an MP4 file before its "moov" box,
    // the other files inside their first header.
    auto cut = [&dir](const char *fixture, const char *name, qsizetype bytes) {
        // Writes a fixture's first bytes to a new file in the folder and returns that file's path.
        const QString path = dir.filePath(QString::fromLatin1(name));
        TestSupport::WriteBytes(path, TestSupport::ReadBytes(Fixture(QString::fromLatin1(fixture))).left(bytes));
        return path;
    };

    // Each entry must refuse all three writes and keep its bytes. The entries are cut files, files
    // named with another format's extension, garbage and a missing file.
    std::vector<QString> cases = {
        cutVqf,
        CopyTo(dir, Fixture(QStringLiteral("oggenc-q0.ogg")), QStringLiteral("ogg-named.mp3")),
        CopyTo(dir, Fixture(QStringLiteral("lame-v2.mp3")), QStringLiteral("mp3-named.ofr")),
        CopyTo(dir, Fixture(QStringLiteral("lame-v2.mp3")), QStringLiteral("mp3-named.vqf")),
        CopyTo(dir, Fixture(QStringLiteral("oggenc-q0.ogg")), QStringLiteral("ogg-named.m4a")),
        CopyTo(dir, Fixture(QStringLiteral("oggenc-q0.ogg")), QStringLiteral("vorbis-named.opus")),
        CopyTo(dir, Fixture(QStringLiteral("flac-8k.flac")), QStringLiteral("flac-named.wv")),
        CopyTo(dir, Fixture(QStringLiteral("ffmpeg-pcm8-info.wav")), QStringLiteral("wav-named.aiff")),
        CopyTo(dir, Fixture(QStringLiteral("lame-v2.mp3")), QStringLiteral("mp3-named.aif")),
        cut("ffmpeg-aac.m4a", "cut.m4a", 2000),
        cut("opusenc-16k.opus", "cut.opus", 40),
        cut("wavpack-hh.wv", "cut.wv", 20),
        cut("ffmpeg-pcm16.aiff", "cut.aiff", 30),
        garbage,
        dir.filePath(QStringLiteral("missing.flac")),
    };
    // Broken real-world samples, when they are there.
    const struct {
        const char *sample;
        const char *name;
    } samples[] = {
        {"wav/segfault.wav", "segfault.wav"}, {"wav/invalid-chunk.wav", "invalid-chunk.wav"},
        {"ape/zerodiv.ape", "zerodiv.ape"},   {"mpc/zerodiv.mpc", "zerodiv.mpc"},
        {"mpc/segfault.mpc", "segfault.mpc"}, {"aac/adts-sf-escape.aac", "adts-sf-escape.aac"},
        {"aac/adif.aac", "adif.aac"},         {"ogg/segfault.oga", "segfault.ogg"},
    };
    if (!AudioTestSupport::SamplesMissing()) {
        const QByteArray vqf = TestSupport::ReadBytes(TestSupport::SamplesPath(QStringLiteral("vqf/vqf.vqf")));
        TestSupport::WriteBytes(dir.filePath(QStringLiteral("cut-sample.vqf")), vqf.left(100));
        cases.push_back(dir.filePath(QStringLiteral("cut-sample.vqf")));
        for (const auto &sample : samples)
            cases.push_back(CopyTo(dir, TestSupport::SamplesPath(QString::fromUtf8(sample.sample)),
                                   QString::fromUtf8(sample.name)));
    }
    // The read-only copy is added only where the permission really blocks writing.
    if (!rootIgnoresPermissions)
        cases.push_back(readOnly);
    if (TestSupport::HaveSamples()) {
        // A TwinVQ file cut inside its header, and broken files of other
        // programs' test sets.
        const QString cutVqf = dir.filePath(QStringLiteral("cut.vqf"));
        TestSupport::WriteBytes(
            cutVqf, TestSupport::ReadBytes(TestSupport::SamplesPath(QStringLiteral("vqf/vqf.vqf"))).left(100));
        cases.insert(cases.end(), {
                                      cutVqf,
                                      CopyTo(dir, TestSupport::SamplesPath(QStringLiteral("wav/segfault.wav"))),
                                      CopyTo(dir, TestSupport::SamplesPath(QStringLiteral("wav/invalid-chunk.wav"))),
                                      CopyTo(dir, TestSupport::SamplesPath(QStringLiteral("ape/zerodiv.ape"))),
                                      CopyTo(dir, TestSupport::SamplesPath(QStringLiteral("mpc/zerodiv.mpc"))),
                                      CopyTo(dir, TestSupport::SamplesPath(QStringLiteral("mpc/segfault.mpc"))),
                                      CopyTo(dir, TestSupport::SamplesPath(QStringLiteral("aac/adts-sf-escape.aac"))),
                                      CopyTo(dir, TestSupport::SamplesPath(QStringLiteral("aac/adif.aac")),
                                             QStringLiteral("adif.aac")),
                                      CopyTo(dir, TestSupport::SamplesPath(QStringLiteral("ogg/segfault.oga")),
                                             QStringLiteral("segfault.ogg")),
                                  });
    }
    // One object serves every path. Each file's bytes are read before its writes and compared
    // after them.
    TAudioLibrary audio;
    for (const QString &path : cases) {
        SCOPED_TRACE(qPrintable(QFileInfo(path).fileName()));
        const QByteArray before = TestSupport::ReadBytes(path);
        const QString format = FormatKey(path);
        EXPECT_FALSE(audio.DllWriteTitle(QStringLiteral("Tytuł"), path, format));
        EXPECT_FALSE(audio.DllWriteGenre(QStringLiteral("Rock"), path, format));
        EXPECT_FALSE(audio.DllWriteTrack(QStringLiteral("1"), path, format));
        EXPECT_EQ(TestSupport::ReadBytes(path), before);
    }
    if (AudioTestSupport::SamplesMissing())
        GTEST_SKIP() << qPrintable(AudioTestSupport::SamplesMissingMessage()) << ": the broken samples were not tried";
}

// The names in the small disk's folder, in name order.
QStringList Entries(const TestSupport::TSmallDisk &disk)
{
    // Hidden and system entries are listed too, so any temporary file a write leaves in the folder
    // shows in the result.
    return QDir(disk.Path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AudioLibraryWrites, ATwinVqWriteOnAFullDiskLeavesTheFileAsItWas)
{
    // A file small enough that its new copy goes to the disk only when it is
    // closed, and one written while it is made; the disk filled up to the
    // last block beside it.
    for (const int audioBytes : {2000, 40000}) {
        SCOPED_TRACE(audioBytes);
        // A small file system is mounted for each size; the test skips when it cannot be mounted.
        TestSupport::TSmallDisk disk(128);
        if (!disk.IsMounted())
            GTEST_SKIP() << qPrintable(disk.WhyNot());
        const QString path = disk.Path(QStringLiteral("full.vqf"));
        const QString filler = disk.Path(QStringLiteral("filler"));
        // A TwinVQ file titled "Stary" with audioBytes bytes of 0x55 after its header.
        const QByteArray before =
            AudioTestSupport::VqfFile(AudioTestSupport::VqfComm() + AudioTestSupport::VqfChunk("NAME", "Stary"), -1,
                                      QByteArray(audioBytes, '\x55'));
        TestSupport::WriteBytes(path, before);
        // Fill takes the remaining room, so the rewritten copy of the file cannot be finished.
        ASSERT_TRUE(disk.Fill());

        TAudioLibrary audio;
        // The write is refused, the file keeps its bytes, and no copy is left beside it. The title
        // still reads "Stary".
        EXPECT_FALSE(audio.DllWriteTitle(QStringLiteral("Nowy"), path, QStringLiteral("vqf")));
        EXPECT_EQ(TestSupport::ReadBytes(path), before);
        EXPECT_EQ(Entries(disk), QStringList({QStringLiteral("filler"), QStringLiteral("full.vqf")}));
        EXPECT_EQ(audio.DllReadTitle(path, QStringLiteral("vqf")), QStringLiteral("Stary"));

        // With room for the copy the same write takes, and the file keeps
        // its permissions.
        ASSERT_TRUE(QFile::remove(filler));
        // Permissions other than the owner read-write that CopyTo-style files get, so the check
        // proves the rewritten file takes them over from the old one.
        const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        ASSERT_TRUE(QFile::setPermissions(path, permissions));
        EXPECT_TRUE(audio.DllWriteTitle(QStringLiteral("Nowy"), path, QStringLiteral("vqf")));
        EXPECT_EQ(audio.DllReadTitle(path, QStringLiteral("vqf")), QStringLiteral("Nowy"));
        // With the filler removed, only full.vqf remains: the new copy replaced the old file under
        // the same name.
        EXPECT_EQ(Entries(disk), QStringList({QStringLiteral("full.vqf")}));
        // The mask keeps the owner, group and other bits and drops Qt's per-user bits (0x0700),
        // which depend on who runs the test.
        EXPECT_EQ(QFile::permissions(path) & 0x7077, permissions); // owner, group, others
    }
}

// The size of the ID3v2 tag a file starts with (header and body), 0 for none.
qsizetype LeadingId3v2Size(const QByteArray &bytes)
{
    // A buffer under 10 bytes cannot hold the header, and this check keeps the reads at offsets 6
    // to 9 in bounds.
    if (!bytes.startsWith("ID3") || bytes.size() < 10)
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    // Bytes 6 to 9 are 7-bit digits of the body size. For example, 0, 0, 1, 0 gives 128, so the
    // tag is 138 bytes with its header.
    return 10 + ((p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9]);
}

QByteArray Id3v1Tag(const QByteArray &title)
{
    // The title is cut or NUL-padded to exactly 30 bytes after "TAG".
    QByteArray tag = "TAG" + title.leftJustified(30, '\0', true);
    // Artist and album (30 each), year (4), comment (28), a zero byte, track 5 and genre 255. That
    // makes 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1 = 128 bytes.
    tag += QByteArray(30 + 30 + 4 + 28, '\0') + QByteArray(1, '\0') + QByteArray(1, '\x05') + QByteArray(1, '\xFF');
    return tag;
}

QByteArray ApeTag(const QString &title)
{
    // An APE tag holding only a title, rendered by TagLib so its layout is a real one.
    TagLib::APE::Tag tag;
    tag.setTitle(TagLib::String(title.toUtf8().constData(), TagLib::String::UTF8));
    const TagLib::ByteVector bytes = tag.render();
    return QByteArray(bytes.data(), bytes.size());
}

TEST(AudioLibraryWrites, TheTagsOfARawAacFileAreWrittenWhereTheyAreReadAndNeverInTheAudio)
{
    // ADTS frames one of which carries bytes that look like an ID3v2 tag.
    QByteArray audio;
    for (int i = 0; i < 100; ++i) // 2.3 s
        audio += AudioTestSupport::AdtsFrame(300);
    // Twenty bytes that start like an ID3v2 tag with a TIT2 frame, placed at byte 1540 inside the
    // frames. A write that searched the stream for "ID3" would find them and write into the audio.
    audio.replace(5 * 300 + 40, 20, QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0aTIT2\x00\x00\x00\x02\x00\x00\x00x", 20));
    // A real ID3v2.3 tag titled "Stary", rendered by TagLib, for the cases with a tag in front.
    const QByteArray id3v2 = [] {
        TagLib::ID3v2::Tag tag;
        tag.setTitle("Stary");
        const TagLib::ByteVector bytes = tag.render(TagLib::ID3v2::v3);
        return QByteArray(bytes.data(), bytes.size());
    }();
    // Four layouts: no tags, ID3v2 in front, APE plus ID3v1 behind, and all three together.
    const struct {
        const char *name;
        QByteArray front, back;
    } cases[] = {
        {"untagged", {}, {}},
        {"id3v2", id3v2, {}},
        {"ape-id3v1", {}, ApeTag(QStringLiteral("Stary")) + Id3v1Tag("Stary")},
        {"all", id3v2, ApeTag(QStringLiteral("Stary")) + Id3v1Tag("Stary")},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".aac"));
        TestSupport::WriteBytes(path, c.front + audio + c.back);
        TAudioLibrary binding;
        // The length is read before any write; each fresh read after a write must give the same
        // value.
        const int time = binding.DllReadTime(path, QStringLiteral("aac"));
        ASSERT_GT(time, 0);

        // Three writes in a row on the same file. The last, with an empty title, removes the
        // field.
        for (const QString &title : {QStringLiteral("Pieśń o ziemi"), QStringLiteral("Nowy"), QString()}) {
            SCOPED_TRACE(qPrintable(title));
            EXPECT_TRUE(binding.DllWriteTitle(title, path, QStringLiteral("aac")));
            const QByteArray after = TestSupport::ReadBytes(path);
            // The audio is where the tag in front ends, byte for byte, and
            // only the tags that were there follow it.
            const qsizetype front = LeadingId3v2Size(after);
            // Whatever ID3v2 tag the write left in front is skipped by its own size, and the audio
            // must follow it unchanged.
            EXPECT_EQ(after.mid(front, audio.size()), audio);
            const QByteArray back = after.mid(front + audio.size());
            // ID3v1 is expected behind the audio only when the file had one.
            const bool hadId3v1 = c.back.endsWith(Id3v1Tag("Stary"));
            EXPECT_EQ(back.size() >= 128 && back.right(128).startsWith("TAG"), hadId3v1);
            if (hadId3v1) {
                // The ID3v1 title is the Windows-1250 bytes NUL-padded to 30.
                EXPECT_EQ(back.right(128).mid(3, 30), CodePage::EncodeWindows1250(title).leftJustified(30, '\0'));
            }
            // An APE tag whose only item goes is gone.
            const bool hadApe = c.back.contains("APETAGEX");
            // The APE tag holds only the title, so clearing the title removes the whole tag,
            // "APETAGEX" included.
            EXPECT_EQ(back.contains("APETAGEX"), hadApe && !title.isEmpty());
            if (!hadApe || title.isEmpty()) {
                // Without APE behind, only the 128-byte ID3v1 tag, or nothing, follows the audio.
                EXPECT_EQ(back.size(), hadId3v1 ? 128 : 0);
            }
            TAudioLibrary fresh;
            EXPECT_EQ(fresh.DllReadTitle(path, QStringLiteral("aac")), title);
            EXPECT_EQ(fresh.DllReadTime(path, QStringLiteral("aac")), time);
        }
    }
}

TEST(AudioLibraryWrites, AWriteTheFileDoesNotTakeIsAFailure)
{
    // A title frame TagLib keeps as it was: an encrypted one, one of an
    // encoding that does not exist. The MPEG frames are those of a fixture,
    // without its ID3v1 tag.
    QByteArray frames = TestSupport::ReadBytes(Fixture(QStringLiteral("lame-cbr-id3v1.mp3")));
    // The fixture's ID3v1 tag is dropped so the title exists only in the ID3v2 frame built below.
    ASSERT_TRUE(frames.right(128).startsWith("TAG"));
    frames.chop(128);
    const struct {
        const char *name;
        QByteArray frame; // id, size, flags, body
    } cases[] = {
        {"encrypted", QByteArray("TIT2\x00\x00\x00\x07\x00\x40\x80\x00Stary", 16)},
        {"bad encoding", QByteArray("TIT2\x00\x00\x00\x06\x00\x00\x07Stary", 16)},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The 16-byte frame plus 100 bytes of padding make a body of 116 bytes.
        const QByteArray body = c.frame + QByteArray(100, '\0');
        // A ten-byte ID3v2.3 header with no flags. 116 fits in the last 7-bit size byte: 116 >> 7
        // = 0 and 116 & 0x7F = 116.
        const QByteArray tag =
            QByteArray("ID3\x03\x00\x00\x00\x00", 8) + char(body.size() >> 7) + char(body.size() & 0x7F);
        const QString path = dir.filePath(QStringLiteral("a.mp3"));
        TestSupport::WriteBytes(path, tag + body + frames);
        TAudioLibrary audio;
        // Refused, and not a byte of the file changed.
        EXPECT_FALSE(audio.DllWriteTitle(QStringLiteral("Nowy"), path, QStringLiteral("mp3")));
        // The refused write left the file byte for byte as built.
        EXPECT_EQ(TestSupport::ReadBytes(path), tag + body + frames);
        // Only a.mp3 is in the folder, so the refused write left no temporary file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("a.mp3")}));
        // A fresh read shows the frame was not replaced. The refusal covers the title only: the
        // artist write below succeeds on the same file.
        EXPECT_NE(TAudioLibrary().DllReadTitle(path, QStringLiteral("mp3")), QStringLiteral("Nowy"));
        // The other fields are written as before.
        EXPECT_TRUE(audio.DllWriteArtist(QStringLiteral("Wykonawca"), path, QStringLiteral("mp3")));
        EXPECT_EQ(TAudioLibrary().DllReadArtist(path, QStringLiteral("mp3")), QStringLiteral("Wykonawca"));
    }
}

TEST(AudioLibraryWrites, ANamedPipeIsNeitherReadNorWrittenAndNothingWaitsForIt)
{
    // In a child process an alarm ends, should a call wait for a writer or
    // for data that never comes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("x.mp3"));
    // A FIFO with no writer. Opening it for reading blocks until a writer comes, so any call that
    // opens it plainly would wait forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // In the child, alarm(60) ends the process with SIGALRM if any call hangs. That is not an exit
    // code of 0, so the expectation fails instead of the run hanging.
    EXPECT_EXIT(
        {
            ::alarm(60);
            TAudioLibrary audio;
            bool quiet = true;
            for (const QString format :
                 {QStringLiteral("mp3"), QStringLiteral("aac"), QStringLiteral("ogg"), QStringLiteral("flac"),
                  QStringLiteral("vqf"), QStringLiteral("ofr"), QStringLiteral("wav"), QStringLiteral("ape"),
                  QStringLiteral("mpc"), QStringLiteral("wma")}) {
                // && stops at the first false result, so once quiet is false the later calls are
                // skipped and the child exits with 1.
                quiet = quiet && audio.DllReadTitle(pipe, format).isEmpty() && audio.DllReadTime(pipe, format) == 0 &&
                        !audio.DllWriteTitle(QStringLiteral("Tytuł"), pipe, format) &&
                        !audio.DllWriteComment(QString(), pipe, format);
            }
            quiet = quiet && !audio.DllExistsTag(1, pipe);
            std::exit(quiet ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // After the child ends, the path must still be a FIFO: no write replaced it with a regular
    // file.
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The TwinVQ headers of the round trips: the chunks, and what of the header
// the reader never reaches (and a write keeps as it is).
struct TVqfHeaderCase {
    const char *name;
    QByteArray chunks;
    QByteArray unread;
};

std::vector<TVqfHeaderCase> VqfHeaderCases()
{
    using AudioTestSupport::VqfChunk;
    // The COMM chunk that every header case starts with.
    const QByteArray comm = AudioTestSupport::VqfComm();
    const QByteArray dsiz = VqfChunk("DSIZ", QByteArray("\0\0\x2e\xe0", 4)); // 12000 bytes, 2 s
    // The cases cover texts present or absent, DATE and YEAR together, and a repeated NAME. They
    // also cover header tails the reader does not reach: a DATA chunk, a chunk whose length lies
    // far past the end, and leftover bytes. The unread tails must survive every write unchanged.
    return {
        {"plain", comm + dsiz, {}},
        {"texts", comm + VqfChunk("NAME", "Stary") + VqfChunk("AUTH", "Kto") + VqfChunk("COMT", "Uwaga") + dsiz, {}},
        {"date and a later year", comm + VqfChunk("DATE", "1990") + VqfChunk("YEAR", "1991") + dsiz, {}},
        {"year only", comm + VqfChunk("YEAR", "1991"), {}},
        {"twice the same text", comm + VqfChunk("NAME", "Raz") + dsiz + VqfChunk("NAME", "Dwa"), {}},
        {"data chunk inside", comm + VqfChunk("NAME", "Stary"),
         VqfChunk("DATA", "abcd") + VqfChunk("NAME", "Ukryty") + VqfChunk("DATE", "1970")},
        {"chunk past the end", comm, QByteArray("NAME\x7f\xff\xff\xf0", 8) + "abc"},
        {"a few bytes left", comm + VqfChunk("GENR", "Jazz"), QByteArray("xyz")},
    };
}

TEST(AudioLibraryWrites, WhatIsWrittenToATwinVqHeaderReadsBackEqual)
{
    // Values that test the choice of encoding, and a number that reads back as a genre name.
    const QString values[] = {
        QStringLiteral("MĘŻCZYZNA"),         // its Windows-1250 bytes are valid UTF-8
        QStringLiteral("Zażółć gęślą jaźń"), // Windows-1250
        QStringLiteral("Кино"),              // no Windows-1250 for it: UTF-8
        QStringLiteral("7"),                 // a genre reference ("Hip-Hop")
    };
    // The bytes after the header start with "DATA" and 12000 payload bytes. VqfFile gets the
    // payload without the mark, and the file after its header must equal this whole array.
    const QByteArray audio = "DATA" + QByteArray(12000, '\x55');
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.vqf"));
    for (const TVqfHeaderCase &c : VqfHeaderCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray header = c.chunks + c.unread;
        TestSupport::WriteBytes(path, AudioTestSupport::VqfFile(header, -1, audio.mid(4)));
        TAudioLibrary binding;
        // A nonzero length is required, so that comparing it after each write means something.
        const int time = binding.DllReadTime(path, QStringLiteral("vqf"));
        ASSERT_GT(time, 0);
        for (const QString &value : values) {
            SCOPED_TRACE(qPrintable(value));
            // Every field takes the value, and a fresh read gives every one
            // of them back.
            EXPECT_TRUE(binding.DllWriteTitle(value, path, QStringLiteral("vqf")));
            EXPECT_TRUE(binding.DllWriteArtist(value, path, QStringLiteral("vqf")));
            EXPECT_TRUE(binding.DllWriteAlbum(value, path, QStringLiteral("vqf")));
            EXPECT_TRUE(binding.DllWriteYear(value, path, QStringLiteral("vqf")));
            EXPECT_TRUE(binding.DllWriteGenre(value, path, QStringLiteral("vqf")));
            EXPECT_TRUE(binding.DllWriteTrack(value, path, QStringLiteral("vqf")));
            EXPECT_TRUE(binding.DllWriteComment(value, path, QStringLiteral("vqf")));
            TAudioLibrary fresh;
            EXPECT_EQ(fresh.DllReadTitle(path, QStringLiteral("vqf")), value);
            EXPECT_EQ(fresh.DllReadArtist(path, QStringLiteral("vqf")), value);
            EXPECT_EQ(fresh.DllReadAlbum(path, QStringLiteral("vqf")), value);
            EXPECT_EQ(fresh.DllReadYear(path, QStringLiteral("vqf")), value);
            // The genre comparison goes through GenreFromText: "7" reads back as its table name,
            // other values as themselves.
            EXPECT_EQ(fresh.DllReadGenre(path, QStringLiteral("vqf")), GenreFromText(value)); // "7" is "Hip-Hop"
            EXPECT_EQ(fresh.DllReadTrack(path, QStringLiteral("vqf")), value);
            EXPECT_EQ(fresh.DllReadComment(path, QStringLiteral("vqf")), value);
            EXPECT_EQ(fresh.DllReadTime(path, QStringLiteral("vqf")), time);

            // On disk: one chunk of the year, the part of the header the
            // reader does not reach as it was, the audio as it was.
            const QByteArray after = TestSupport::ReadBytes(path);
            // The header size is a big-endian 32-bit number at offset 12, and the header itself
            // starts at 16.
            const qsizetype headerSize = qFromBigEndian<quint32>(after.constData() + 12);
            const QByteArray newHeader = after.mid(16, headerSize);
            // The unread part must stay at the end of the rebuilt header.
            EXPECT_TRUE(newHeader.endsWith(c.unread));
            const QByteArray read = newHeader.chopped(c.unread.size());
            // Exactly one DATE or YEAR chunk remains in the part the reader walks, however many
            // the header held before.
            EXPECT_EQ(read.count("DATE") + read.count("YEAR"), 1);
            EXPECT_EQ(after.mid(16 + headerSize), audio);
        }
        // An empty value removes the field.
        EXPECT_TRUE(binding.DllWriteYear(QString(), path, QStringLiteral("vqf")));
        EXPECT_EQ(TAudioLibrary().DllReadYear(path, QStringLiteral("vqf")), QString());
    }
}

TEST(AudioLibraryWrites, SingleByteTagTextIsWindows1250WhereThatReadsBackOtherwiseUtf8)
{
    // TwinVQ header chunks and RIFF INFO fields.
    const struct {
        // The value written as the title, and the bytes that must be stored for it. Leading and
        // trailing spaces are trimmed, so "  Cisza " stores "Cisza".
        QString value;
        QByteArray stored;
    } cases[] = {
        {QStringLiteral("Zażółć"), CodePage::EncodeWindows1250(u"Zażółć")},
        {QStringLiteral("ŁÓDŹ"), CodePage::EncodeWindows1250(u"ŁÓDŹ")},
        {QStringLiteral("MĘŻCZYZNA"), QStringLiteral("MĘŻCZYZNA").toUtf8()},
        {QStringLiteral("Кино"), QStringLiteral("Кино").toUtf8()},
        {QStringLiteral("  Cisza "), "Cisza"},
    };
    QTemporaryDir dir;
    const QString vqf = dir.filePath(QStringLiteral("a.vqf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.value));
        // A fresh minimal TwinVQ file, COMM only, for each case.
        TestSupport::WriteBytes(vqf, AudioTestSupport::VqfFile(AudioTestSupport::VqfComm()));
        ASSERT_TRUE(TAudioLibrary().DllWriteTitle(c.value, vqf, QStringLiteral("vqf")));
        // The stored text must appear as a whole NAME chunk: id, big-endian length and bytes.
        EXPECT_TRUE(TestSupport::ReadBytes(vqf).contains(AudioTestSupport::VqfChunk("NAME", c.stored)));

        // The WAV copy is replaced for each case, so earlier titles do not linger.
        const QString wav = CopyTo(dir, Fixture(QStringLiteral("ffmpeg-pcm8-info.wav")), QStringLiteral("a.wav"));
        ASSERT_TRUE(TAudioLibrary().DllWriteTitle(c.value, wav, QStringLiteral("wav")));
        QByteArray size(4, '\0');
        // An INFO field's size counts the text plus its terminating NUL, little-endian. "Cisza"
        // stores 6.
        qToLittleEndian(static_cast<quint32>(c.stored.size() + 1), size.data());
        EXPECT_TRUE(TestSupport::ReadBytes(wav).contains("INAM" + size + c.stored + '\0'));
    }
}

TEST(AudioLibraryWrites, ATwinVqHeaderTheReaderRejectsIsNotWritten)
{
    using AudioTestSupport::VqfChunk;
    QByteArray padding;
    // 1000 empty PADD chunks, 8 bytes each: id and a zero length.
    for (int i = 0; i < 1000; ++i)
        padding += VqfChunk("PADD", {});
    const QByteArray comm = AudioTestSupport::VqfComm();
    // Each file is one the reader rejects: COMM missing, malformed or too short, COMM behind a
    // DATA chunk, a chunk past the end, or too many chunks, or a header size past the end. For 999
    // PADD chunks plus COMM, a new NAME chunk would go past the chunk count the reader accepts.
    // Every write must be refused and the file left byte for byte.
    const struct {
        const char *name;
        QByteArray file;
    } cases[] = {
        {"no COMM", AudioTestSupport::VqfFile(VqfChunk("NAME", "x"))},
        {"zero bitrate", AudioTestSupport::VqfFile(VqfChunk("COMM", QByteArray("\0\0\0\x01\0\0\0\0\0\0\0\x2c", 12)))},
        {"seven channels",
         AudioTestSupport::VqfFile(VqfChunk("COMM", QByteArray("\0\0\0\x06\0\0\0\x30\0\0\0\x2c", 12)))},
        {"COMM too short", AudioTestSupport::VqfFile(VqfChunk("COMM", QByteArray("\0\0\0\x01", 4)))},
        {"COMM after a DATA chunk", AudioTestSupport::VqfFile(VqfChunk("DATA", "abcd") + comm)},
        {"COMM after a chunk past the end", AudioTestSupport::VqfFile(QByteArray("NAME\x7f\xff\xff\xf0", 8) + comm)},
        {"COMM after 1000 chunks", AudioTestSupport::VqfFile(padding + comm)},
        {"999 chunks and COMM: no room for one more", AudioTestSupport::VqfFile(padding.left(999 * 8) + comm)},
        {"header past the end", AudioTestSupport::VqfFile(comm, 0x7FFFFFFF)},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.vqf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::WriteBytes(path, c.file);
        TAudioLibrary audio;
        EXPECT_FALSE(audio.DllWriteTitle(QStringLiteral("Tytuł"), path, QStringLiteral("vqf")));
        EXPECT_EQ(TestSupport::ReadBytes(path), c.file);
    }
}

TEST(AudioLibraryWrites, AWriteForgetsTheParse)
{
    QTemporaryDir dir;
    const QString path = CopyTo(dir, Fixture(QStringLiteral("flac-8k.flac")));
    TAudioLibrary audio;
    // The album is read once and the parse is cached.
    EXPECT_EQ(audio.DllReadAlbum(path, QStringLiteral("flac")), PolishAlbum);
    const long long parses = audio.ParseCount();
    // The write drops the cached parse: the next read returns the new album and costs exactly one
    // more parse.
    ASSERT_TRUE(audio.DllWriteAlbum(QStringLiteral("Nowy"), path, QStringLiteral("flac")));
    EXPECT_EQ(audio.DllReadAlbum(path, QStringLiteral("flac")), QStringLiteral("Nowy"));
    EXPECT_EQ(audio.ParseCount(), parses + 1);
}

} // namespace
