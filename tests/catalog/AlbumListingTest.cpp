#include "audio/AudioLibrary.h"
#include "catalog/AlbumFile.h"
#include "catalog/AlbumListing.h"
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
    void SetUp() override
    {
        folder = dir.path() + QLatin1Char('/');
        for (const char *name : {"01 - Intro.mp3", "02 - Outro.mp3"}) {
            ASSERT_TRUE(QFile::copy(TestSupport::DataPath("audio/lame-cbr-id3v1.mp3"), folder + name));
            QFile::setPermissions(folder + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        StoreTrackRanking(folder, QStringLiteral("02 - Outro.mp3"), 90);
        options.TimeText = [](int seconds) { return QStringLiteral("t%1").arg(seconds); };
    }

    QTemporaryDir dir;
    QString folder;
    TAudioLibrary audio;
    TRowOptions options;
};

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
    EXPECT_EQ(track.Row.Stars, track.Ranking.TrackStars);
    EXPECT_EQ(track.Ranking.TrackRanking, 90);
    // The facts behind the texts, for a front end that shows numbers.
    EXPECT_EQ(track.Row.Bitrate, 32);
    EXPECT_GT(track.Row.Seconds, 0);
    EXPECT_EQ(track.Row.Seconds, audio.DllReadTime(path, "mp3"));
    EXPECT_DOUBLE_EQ(track.Row.Megabytes, audio.DllReadSize(path, "mp3"));
    EXPECT_EQ(track.Row.Path, path);
}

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
