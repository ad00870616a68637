/*
 * Checks the ranking rules of catalog/Rankings.h. These cover how a track's 0..100 ranking is
 * parsed from text and turned into track stars and an album weight. They also cover how an album's
 * ranked tracks are gathered in TAlbumRankingFigures and shown as five star places, and how track
 * rankings are kept in the album folder's file. The two helpers at the top feed rankings through
 * Add and ShowAlbumRanking in the way an album is shown. They also write the star places as a
 * string, so a whole display compares in one check.
 */
#include "catalog/Rankings.h"
#include "common/TestSupport.h"
#include "platform/Error.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// The five star places as text: F full, H half, - hidden.
std::string StarsOf(const TAlbumRankingDisplay &display)
{
    std::string text;
    // Each star place becomes one character, so a display of 60 reads "FFH--".
    for (TStarImage star : display.Stars)
        text += star == TStarImage::Full ? 'F' : star == TStarImage::Half ? 'H' : '-';
    return text;
}

TAlbumRankingDisplay ShowAlbum(const std::vector<int> &trackRankings)
{
    TAlbumRankingFigures figures;
    // Unranked tracks (0) are added too, and Add leaves them out of the count, as the figures test
    // shows, while the size passed below counts every track.
    for (int ranking : trackRankings)
        figures.Add(ranking);
    return ShowAlbumRanking(int(trackRankings.size()), figures);
}

} // namespace

TEST(RankingsTest, TrackStarsFollowTheStarTable)
{
    // Each pair is a ranking and its stars; the cases sit on both sides of every step, so 29 gives
    // one star and 30 gives two.
    const std::pair<int, int> cases[] = {
        {0, 0}, {1, 1}, {29, 1}, {30, 2}, {49, 2}, {50, 3}, {69, 3}, {70, 4}, {89, 4}, {90, 5}, {100, 5},
    };
    for (const auto &[ranking, stars] : cases)
        EXPECT_EQ(TrackStars(ranking), stars) << ranking;
}

TEST(RankingsTest, ARankingIsAWholePercentageFrom0To100)
{
    // Only ASCII digits with at most one trailing percent sign and a value up to 100 parse;
    // leading zeros are allowed ("007" is 7), while signs, decimals, spaces and empty text give
    // nullopt.
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"0", 0},
        {"75", 75},
        {"100", 100},
        {"75%", 75},
        {"007", 7},
        {"100%", 100},
        {"101", std::nullopt},
        {"1000", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"7.5", std::nullopt},
        {"7,5", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"", std::nullopt},
        {"%", std::nullopt},
        {"75%%", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ParseTrackRanking(QString::fromUtf8(text)), expected) << text;
    // Arabic-Indic digits are digits to QChar::isDigit, not to a ranking.
    EXPECT_EQ(ParseTrackRanking(QStringLiteral("\u0667\u0665")), std::nullopt);
}

TEST(RankingsTest, RankedTracksAddTheirWeightToTheAlbumSum)
{
    // A nonzero ranking weighs itself plus 3 below 90 and plus 12 from 90 on, and 0 weighs
    // nothing: 89 gives 92 but 90 gives 102.
    const std::pair<int, int> weights[] = {{0, 0}, {10, 13}, {80, 83}, {89, 92}, {90, 102}, {100, 112}};
    for (const auto &[ranking, weight] : weights)
        EXPECT_EQ(RankingWeight(ranking), weight) << ranking;

    // Of 89, 0, 90 and 10 the zero is not counted: three ranked tracks whose weights sum to 92 +
    // 102 + 13 = 207.
    TAlbumRankingFigures figures;
    for (int ranking : {89, 0, 90, 10})
        figures.Add(ranking);
    EXPECT_EQ(figures, (TAlbumRankingFigures{3, 92 + 102 + 13}));
    figures.Reset();
    EXPECT_EQ(figures, TAlbumRankingFigures());
}

TEST(RankingsTest, HowManyTracksMustBeRanked)
{
    // Pairs of track count and ranked tracks needed: half rounded down up to five tracks, then
    // four for six to nine, eight for ten or eleven and twelve for fifteen.
    const std::pair<int, int> cases[] = {
        {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 4}, {7, 4}, {9, 4}, {10, 8}, {11, 8}, {15, 12},
    };
    for (const auto &[tracks, needed] : cases)
        EXPECT_EQ(RequiredRankedCount(tracks), needed) << tracks;
}

TEST(RankingsTest, AlbumRankingOfWholeAlbums)
{
    struct Case {
        const char *what;
        std::vector<int> rankings;
        int albumRanking;
        std::string stars;
        bool noRanking;
    };
    const std::vector<int> tenOf80(10, 80);
    // The album ranking is the ranked tracks' weight sum divided by their count, truncated: the
    // weak album sums 23+33+43+33+23+33 = 188 over six, giving 31. Fewer ranked tracks than needed
    // give 0 and the no-ranking mark, as seven of ten falls short of eight.
    const Case cases[] = {
        {"ten tracks of 80", tenOf80, 83, "FFFFF", false},
        {"eight of ten at 50", {50, 50, 50, 50, 0, 50, 50, 50, 0, 50}, 53, "FH---", false},
        {"seven of ten", {50, 50, 50, 50, 0, 50, 50, 0, 0, 50}, 0, "-----", true},
        {"six tracks, three ranked", {80, 80, 80, 0, 0, 0}, 0, "-----", true},
        {"six tracks, four ranked", {80, 0, 80, 0, 80, 80}, 83, "FFFFF", false},
        {"seven tracks, four ranked", {70, 70, 70, 70, 0, 0, 0}, 73, "FFFF-", false},
        {"five tracks, one ranked", {60, 0, 0, 0, 0}, 0, "-----", true},
        {"five tracks, two ranked", {60, 60, 0, 0, 0}, 63, "FFF--", false},
        {"four tracks, one ranked", {0, 0, 0, 60}, 0, "-----", true},
        {"four tracks, two ranked", {0, 40, 0, 40}, 43, "F----", false},
        {"three tracks, one ranked", {0, 30, 0}, 33, "-----", false},
        {"three tracks, none ranked", {0, 0, 0}, 0, "-----", true},
        {"one track ranked", {89}, 92, "FFFFF", false},
        {"one track unranked", {0}, 0, "-----", true},
        {"no tracks", {}, 0, "-----", true},
        {"all ranked 10", {10, 10, 10, 10, 10, 10}, 13, "-----", false},
        {"89 and 90", {89, 90}, 97, "FFFFF", false},
        {"weak album", {20, 30, 40, 30, 20, 30}, 31, "-----", false},
        {"average album", {50, 60, 50, 60, 0}, 58, "FF---", false},
        {"half stars", {70, 70, 80}, 76, "FFFFH", false},
    };
    // A ranking can exist yet show no star: three tracks with one ranked 30 give 33, below the
    // first half star, without the no-ranking mark.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TAlbumRankingDisplay display = ShowAlbum(c.rankings);
        EXPECT_EQ(display.AlbumRanking, c.albumRanking);
        EXPECT_EQ(StarsOf(display), c.stars);
        EXPECT_EQ(display.NoRankingVisible, c.noRanking);
    }
}

TEST(RankingsTest, StarDisplayOfEveryRowOfTheTable)
{
    // Stars begin at 35 with a half star and grow by half a star every four points until 79 fills
    // all five; anything above, 112 included, stays at five, and negatives show none.
    const std::pair<int, std::string> cases[] = {
        {0, "-----"},  {1, "-----"},  {34, "-----"}, {35, "H----"}, {42, "H----"},  {43, "F----"},
        {48, "F----"}, {49, "FH---"}, {54, "FH---"}, {55, "FF---"}, {58, "FF---"},  {59, "FFH--"},
        {62, "FFH--"}, {63, "FFF--"}, {66, "FFF--"}, {67, "FFFH-"}, {70, "FFFH-"},  {71, "FFFF-"},
        {74, "FFFF-"}, {75, "FFFFH"}, {78, "FFFFH"}, {79, "FFFFF"}, {112, "FFFFF"}, {-5, "-----"},
    };
    for (const auto &[ranking, stars] : cases) {
        const TAlbumRankingDisplay display = AlbumRankingDisplay(ranking);
        EXPECT_EQ(StarsOf(display), stars) << ranking;
        // Only exactly 0 shows the no-ranking mark; 1 and -5 show empty stars without it.
        EXPECT_EQ(display.NoRankingVisible, ranking == 0) << ranking;
    }
    // 60 shows FFH--: a full star gives picture 0, a half star picture 1 and a hidden place -1.
    const TAlbumRankingDisplay display = AlbumRankingDisplay(60);
    EXPECT_EQ(display.PictureIndex(0), 0);
    EXPECT_EQ(display.PictureIndex(1), 0);
    EXPECT_EQ(display.PictureIndex(2), 1);
    EXPECT_EQ(display.PictureIndex(3), -1);
    EXPECT_EQ(display.PictureIndex(4), -1);
}

TEST(RankingsTest, TrackRankingsAreStoredAndReadFromTheAlbumFile)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // The rankings live in tonaris.tnv inside the album folder, whose path the calls take ending
    // in a slash.
    const QString file = folder + "tonaris.tnv";

    // A missing file reads as ranking 0 with no stars, and each store returns the ranking and
    // stars it wrote.
    EXPECT_EQ(ReadTrackRanking(folder, "01 - Intro.mp3"), (TTrackRanking{0, 0}));
    EXPECT_EQ(StoreTrackRanking(folder, "01 - Intro.mp3", 89), (TTrackRanking{89, 4}));
    EXPECT_EQ(StoreTrackRanking(folder, "02 - Dwa.mp3", 90), (TTrackRanking{90, 5}));
    // The file gets a [ranting] section with CRLF lines, one key per track file name, in the order
    // stored.
    EXPECT_EQ(ReadBytes(file), QByteArray("[ranting]\r\n01 - Intro.mp3=89\r\n02 - Dwa.mp3=90\r\n"));

    // "Brak rankingu" keeps the key with 0.
    EXPECT_EQ(StoreTrackRanking(folder, "01 - Intro.mp3", 0), (TTrackRanking{0, 0}));
    EXPECT_EQ(ReadBytes(file), QByteArray("[ranting]\r\n01 - Intro.mp3=0\r\n02 - Dwa.mp3=90\r\n"));

    // Hand-edited values outside 0..100 read as the nearest bound.
    WriteBytes(file, "[Ranting]\r\nhigh.mp3=150\r\nlow.mp3=-20\r\nhex.mp3=0x50\r\ntext.mp3=dobry\r\n"
                     "tail.mp3=85abc\r\nbare.mp3\r\n");
    // Section and key match regardless of case: [Ranting] and HIGH.mp3 find high.mp3.
    EXPECT_EQ(ReadTrackRanking(folder, "HIGH.mp3"), (TTrackRanking{100, 5}));
    EXPECT_EQ(ReadTrackRanking(folder, "low.mp3"), (TTrackRanking{0, 0}));
    // A hexadecimal value is read as a number, while a word or a key without "=" reads as 0.
    EXPECT_EQ(ReadTrackRanking(folder, "hex.mp3"), (TTrackRanking{80, 4}));
    EXPECT_EQ(ReadTrackRanking(folder, "text.mp3"), (TTrackRanking{0, 0}));
    EXPECT_EQ(ReadTrackRanking(folder, "tail.mp3"), (TTrackRanking{0, 0})); // not a whole number
    EXPECT_EQ(ReadTrackRanking(folder, "bare.mp3"), (TTrackRanking{0, 0}));

    // With the file read-only, the store throws TError naming the file, and the earlier 150 still
    // reads as 100.
    QFile::setPermissions(file, QFile::ReadOwner);
    try {
        StoreTrackRanking(folder, "high.mp3", 10);
        ADD_FAILURE() << "no error";
    } catch (const TError &error) {
        EXPECT_EQ(error.Message(), "Unable to write to " + file);
    }
    EXPECT_EQ(ReadTrackRanking(folder, "high.mp3").TrackRanking, 100);
}
