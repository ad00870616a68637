/*
 * Tests the building of track rows and album totals from real audio fixtures, the listing of audio
 * files in a folder, and the message about files whose names are not UTF-8. ListTrack reads tags,
 * time, bitrate, size, profile and the stored ranking, then formats them into cells according to
 * TRowOptions; TAlbumTotals adds up listed tracks. FindAudioFiles, CountAudioFiles and
 * ListAudioFolder must agree on which names count as tracks, and listing must leave the content of
 * files it cannot name unchanged.
 */
#include "catalog/AlbumListing.h"
#include "audio/AudioLibrary.h"
#include "catalog/AlbumFile.h"
#include "catalog/AudioFiles.h"
#include "catalog/Rankings.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An album folder with the tagged CBR fixture twice under other names, one
// of them ranked 90 in the album's description file.
class AlbumListingTest : public ::testing::Test {
protected:
    // Both tracks are copies of one tagged CBR fixture, so any difference between their rows comes
    // only from the name and the stored ranking; each copy is made owner read-write.
    void SetUp() override
    {
        folder = dir.path() + QLatin1Char('/');
        for (const char *name : {"01 - Intro.mp3", "02 - Outro.mp3"}) {
            ASSERT_TRUE(QFile::copy(TestSupport::DataPath("audio/lame-cbr-id3v1.mp3"), folder + name));
            QFile::setPermissions(folder + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        StoreTrackRanking(folder, QStringLiteral("02 - Outro.mp3"), 90);
        // A stub formatter makes the Time cell predictable: "t" followed by the seconds.
        options.TimeText = [](int seconds) { return QStringLiteral("t%1").arg(seconds); };
    }

    QTemporaryDir dir;
    QString folder;
    TAudioLibrary audio;
    TRowOptions options;
};

// Most cells carry one padding blank: a leading blank for number, title, format, profile, artist
// and year, a trailing blank for time and bitrate, and none for the file name.
TEST_F(AlbumListingTest, ARowCarriesTheTagsTheRankingAndTheFileName)
{
    const TListedTrack track = ListTrack(audio, folder, QStringLiteral("02 - Outro.mp3"), options);
    const QString path = folder + QStringLiteral("02 - Outro.mp3");
    EXPECT_EQ(track.Row.Cells[ColumnNumber], QStringLiteral(" 7"));
    EXPECT_EQ(track.Row.Cells[ColumnTitle], QStringLiteral(" Cisza"));
    EXPECT_EQ(track.Row.Cells[ColumnTime], QStringLiteral("t%1 ").arg(audio.DllReadTime(path, "mp3")));
    EXPECT_EQ(track.Row.Cells[ColumnBitrate], QStringLiteral("32 kb/s "));
    EXPECT_EQ(track.Row.Cells[ColumnFormat], QStringLiteral(" mp3"));
    EXPECT_EQ(track.Row.Cells[ColumnProfil], QStringLiteral(" CBR"));
    EXPECT_EQ(track.Row.Cells[ColumnFileName], QStringLiteral("02 - Outro.mp3"));
    EXPECT_EQ(track.Row.Cells[ColumnArtist], QStringLiteral(" Artysta"));
    EXPECT_EQ(track.Row.Cells[ColumnYear], QStringLiteral(" 1999"));
    EXPECT_EQ(track.Row.Ranking, 90);
    // The row's stars must match those in the ranking the listed track carries.
    EXPECT_EQ(track.Row.Stars, track.Ranking.TrackStars);
    EXPECT_EQ(track.Ranking.TrackRanking, 90);
    // The facts behind the texts, for a front end that shows numbers.
    EXPECT_EQ(track.Row.Bitrate, 32);
    EXPECT_GT(track.Row.Seconds, 0);
    EXPECT_EQ(track.Row.Seconds, audio.DllReadTime(path, "mp3"));
    EXPECT_DOUBLE_EQ(track.Row.Megabytes, audio.DllReadSize(path, "mp3"));
    EXPECT_EQ(track.Row.Path, path);
}

// With tags off, these settings make "01 - Intro.mp3" yield the number "01" and the title "Intro",
// with the extension dropped; with ReadProfile false the profile cell stays empty.
TEST_F(AlbumListingTest, WithoutTagsTheFileNameGivesTitleAndNumberAndTheProfileIsReadOnlyWhenAsked)
{
    options.ShowId3 = false;
    options.CharId = 2;
    options.CharNameSong = 6;
    options.ReadProfile = false;
    const TListedTrack track = ListTrack(audio, folder, QStringLiteral("01 - Intro.mp3"), options);
    EXPECT_EQ(track.Row.Cells[ColumnNumber], QStringLiteral(" 01"));
    EXPECT_EQ(track.Row.Cells[ColumnTitle], QStringLiteral(" Intro"));
    EXPECT_TRUE(track.Row.Cells[ColumnProfil].isEmpty());
}

// Time, bitrate and size add up over every track, while RankedCount and RankingSum count only the
// ranked track. The sum holds RankingWeight(90), not 90 itself, and the bitrate sum is 64 because
// both copies are 32 kb/s.
TEST_F(AlbumListingTest, TotalsGrowWithEveryTrackAndCountOnlyRankedOnes)
{
    TAlbumTotals totals;
    const TListedTrack first = ListTrack(audio, folder, QStringLiteral("01 - Intro.mp3"), options);
    const TListedTrack second = ListTrack(audio, folder, QStringLiteral("02 - Outro.mp3"), options);
    totals.Add(first);
    totals.Add(second);
    EXPECT_EQ(totals.Time, first.Seconds + second.Seconds);
    EXPECT_EQ(totals.BitrateSum, 64);
    EXPECT_DOUBLE_EQ(totals.Size, first.Megabytes + second.Megabytes);
    EXPECT_EQ(totals.RankedCount, 1);
    EXPECT_EQ(totals.RankingSum, RankingWeight(90));
}

} // namespace

// ---------------------------------------------------------------------------
// The formats of today's collections in an album folder

namespace {

// One fixture per container format, copied under a track-like name; .M4A and .AIFF show that
// recognition ignores the extension's letter case while the Format cell is lower case.
struct TTodayCase {
    const char *fixture;
    const char *name;
    const char *format;  // the Format cell
    const char *profile; // the Profil cell
    const char *title;   // the file name without its extension (no title tag)
    const char *part;    // the name part from CharNameSong 6
};

const TTodayCase TodayCases[] = {
    {"tiny.m4a", "01 - Wstęp.m4a", " m4a", " AAC LC", "01 - Wstęp", "Wstęp"},
    {"ffmpeg-alac.m4a", "02 - Bez strat.M4A", " m4a", " ALAC 16 bit / 8 kHz", "02 - Bez strat", "Bez strat"},
    {"tiny.opus", "03 - Cisza.opus", " opus", " Opus 22.05 kHz", "03 - Cisza", "Cisza"},
    {"tiny.wv", "04 - Szum.wv", " wv", " 16 bit / 8 kHz", "04 - Szum", "Szum"},
    {"ffmpeg-sowt.aif", "05 - Ton.aif", " aif", " PCM 16 bit", "05 - Ton", "Ton"},
    {"tiny.aiff", "06 - Koniec.AIFF", " aiff", " PCM 16 bit", "06 - Koniec", "Koniec"},
};

// Only the six track names are found, in this order. The correction file, the video, the .txt and
// the .aifx share extensions or stems with tracks but are not listed.
TEST(TodaysFormats, AnAlbumFolderListsThemWithTheirFormatProfileAndNameParts)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    for (const TTodayCase &c : TodayCases) {
        const QString name = QString::fromUtf8(c.name);
        ASSERT_TRUE(QFile::copy(TestSupport::DataPath(QStringLiteral("audio/") + c.fixture), folder + name));
        QFile::setPermissions(folder + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Beside them, names that are none of them: a WavPack correction file, an
    // MP4 video, a text named after a track.
    for (const char *other : {"04 - Szum.wvc", "film.mp4", "03 - Cisza.opus.txt", "okładka.aifx"})
        TestSupport::WriteBytes(folder + QString::fromUtf8(other), "x");

    QStringList names;
    for (const TTodayCase &c : TodayCases)
        names << QString::fromUtf8(c.name);
    EXPECT_EQ(FindAudioFiles(folder), names);
    EXPECT_EQ(CountAudioFiles(folder), names.size());

    TAudioLibrary audio;
    // Without a title tag (the ALAC fixture has one).
    ASSERT_TRUE(audio.DllWriteTitle(QString(), folder + names.at(1), QStringLiteral("m4a")));
    TRowOptions options;
    options.TimeText = [](int seconds) { return QStringLiteral("t%1").arg(seconds); };
    options.CharId = 2;
    options.CharNameSong = 6;
    for (const TTodayCase &c : TodayCases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QString path = folder + name;
        // Each case is listed twice, first with tags and then without, so the options are reset at
        // the top of every pass.
        options.ShowId3 = true;
        options.NoneId3 = 0;
        TListedTrack track = ListTrack(audio, folder, name, options);
        EXPECT_EQ(track.Row.Cells[ColumnFormat], QString::fromUtf8(c.format));
        EXPECT_EQ(track.Row.Cells[ColumnProfil], QString::fromUtf8(c.profile));
        EXPECT_EQ(track.Row.Cells[ColumnFileName], name);
        EXPECT_EQ(track.Row.Cells[ColumnTitle], QLatin1Char(' ') + QString::fromUtf8(c.title));
        EXPECT_EQ(track.Row.Cells[ColumnBitrate],
                  QStringLiteral("%1 kb/s ").arg(audio.DllReadBitrate(path, FormatKey(name))));
        EXPECT_GT(track.Bitrate, 0);
        options.ShowId3 = false;
        track = ListTrack(audio, folder, name, options);
        EXPECT_EQ(track.Row.Cells[ColumnTitle], QLatin1Char(' ') + QString::fromUtf8(c.part));
        // The number cell comes from the first two characters of the name, so the n-th case gives
        // "0n".
        EXPECT_EQ(track.Row.Cells[ColumnNumber], QStringLiteral(" 0%1").arg(&c - TodayCases + 1));
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Files whose names are not text

namespace {

struct TRawNameCase {
    const char *Bytes; // the name on disk
    const char *Shown; // as the message writes it; nullptr: a track
};

// Every name except the last is not valid UTF-8, and Shown is how the message spells it, with each
// stray byte written as \x and two hex digits; the last name is valid and becomes a track.
const TRawNameCase RawNameCases[] = {
    {"0\xE9 - Caf\xE9.mp3", "0\\xE9 - Caf\\xE9.mp3"},       // ISO-8859-1
    {"\xB3\xF3\x64\xBC.ogg", "\\xB3\\xF3d\\xBC.ogg"},       // ISO-8859-2 "łódź"
    {"\xC0\xAF.flac", "\\xC0\\xAF.flac"},                   // an overlong "/"
    {"Kawiarnia \xE2\x82.MP3", "Kawiarnia \\xE2\\x82.MP3"}, // a sequence cut short
    {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87.mp3", nullptr},    // "Zażółć", UTF-8
};

} // namespace

// Audio files whose names are not valid UTF-8 are left out of the track list and reported in
// Unlisted, sorted without regard to case; a non-audio file with such a name is reported nowhere.
TEST(AudioFilesTest, FilesWhoseNamesAreNotTextAreUnlistedAndLeftAsTheyAre)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QByteArray native = QFile::encodeName(folder);
    const QByteArray audio = TestSupport::ReadBytes(TestSupport::DataPath("audio/lame-v2.mp3"));
    ASSERT_FALSE(audio.isEmpty());
    TestSupport::WriteBytes(folder + "01 - Dobry.mp3", audio);
    QStringList tracks{"01 - Dobry.mp3"};
    QStringList unlisted;
    for (const TRawNameCase &c : RawNameCases) {
        // Writing through raw byte paths keeps the invalid bytes unchanged on their way to the
        // file system.
        TestSupport::WriteRawPath(native + c.Bytes, audio);
        if (c.Shown)
            unlisted << QString::fromUtf8(c.Shown);
        else
            tracks << QString::fromUtf8(c.Bytes);
    }
    // A name that is no text and no audio file is no concern of the album.
    TestSupport::WriteRawPath(native + "opis\xE9.txt", "x");

    const TAudioFolder listing = ListAudioFolder(folder);
    EXPECT_EQ(listing.Files, tracks);
    unlisted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listing.Unlisted, unlisted);
    EXPECT_EQ(FindAudioFiles(folder), tracks);
    EXPECT_EQ(CountAudioFiles(folder), tracks.size());

    // The message names the folder, then every file by its bytes.
    const QString text = UnlistedFilesText(folder, listing.Unlisted);
    const QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.first(),
              QString::fromUtf8("Tych plików z folderu albumu %1 nie ma na liście utworów: ich nazwy nie "
                                "są zapisane w UTF-8, więc program nie może ich otworzyć. Zmień ich "
                                "nazwy i otwórz album ponownie.")
                  .arg(folder));
    EXPECT_EQ(lines.mid(1), unlisted);
    EXPECT_TRUE(UnlistedFilesText(folder, {}).isEmpty());

    // Listing read nothing into them and changed nothing.
    for (const TRawNameCase &c : RawNameCases)
        EXPECT_EQ(TestSupport::ReadRawPath(native + c.Bytes), audio) << c.Bytes;
}
