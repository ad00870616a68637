// summary: the library summary with its Top 20 lists, stored as the summary
// window stores it, and the artist summary.
#include "CliFixture.h"

#include "catalog/Rankings.h"
#include "platform/HiveRegistry.h"
#include "summaries/LibrarySummary.h"

using CliTesting::CliTest;
using CliTesting::TRun;

namespace {

// The registry key in the user's hive where a summary run stores its figures and Top 20 lists; the
// tests read it back through THiveRegistry on HivePath().
const QString StatisticsKey = QStringLiteral("Software\\quillforge\\Tonaris\\Statistics");
constexpr TRegistryRoot User = TRegistryRoot::CurrentUser;

} // namespace

// With nothing imported, summary exits 1 and reports on standard error, and the Default value is
// never written, so a stored summary exists only after a run that succeeds.
TEST_F(CliTest, SummaryOfAnEmptyLibraryIsAFailureAndStoresNothing)
{
    const TRun run = Run({"summary"});
    EXPECT_EQ(run.ExitCode, 1) << run;
    EXPECT_TRUE(run.Err.contains("W bibliotece programu Tonaris nie ma żadnego skatalogowanego albumu.")) << run;
    EXPECT_FALSE(THiveRegistry(HivePath()).ValueExists(User, StatisticsKey, "Default"));
}

TEST_F(CliTest, SummaryShowsTheFiguresOfTheWindowAndStoresThem)
{
    // Two artists and two albums give four tracks, three mp3 and one flac; with rankings 90 and
    // 100 below, two are ranked and two are not, the sum is 190 and the average is 190 / 2 = 95%.
    const QString album = MakeAlbum("Artysta/Album", {{"lame-cbr-id3v1.mp3", "01.mp3"}, {"tiny.mp3", "02.mp3"}});
    MakeAlbum("Łódź/Żółty", {{"lame-v2.mp3", "01.mp3"}, {"flac-8k.flac", "02.flac"}});
    ASSERT_EQ(Run({"import", Music()}).ExitCode, 0);
    StoreTrackRanking(album, "01.mp3", 90);
    StoreTrackRanking(album, "02.mp3", 100);
    // A single playlist holding one track makes the playlists figure "1".
    ASSERT_EQ(Run({"playlist", "add", "Jedna", album + "01.mp3"}).ExitCode, 0);

    TRun run = Run({"summary", "--json"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QJsonObject document = run.Json();
    const QJsonObject figures = document["figures"].toObject();
    // The figures are strings formatted for display, while the totals below carry the same counts
    // as plain integers.
    EXPECT_EQ(figures.size(), SummaryFigureRowCount);
    EXPECT_EQ(figures["artists"].toString(), "2");
    EXPECT_EQ(figures["albums"].toString(), "2");
    EXPECT_EQ(figures["playlists"].toString(), "1");
    EXPECT_EQ(figures["tracks"].toString(), "4");
    EXPECT_EQ(figures["rankedTracks"].toString(), "2");
    EXPECT_EQ(figures["unrankedTracks"].toString(), "2");
    EXPECT_EQ(figures["averageRanking"].toString(), "95%");
    EXPECT_EQ(figures["ranked100"].toString(), "1");
    EXPECT_EQ(figures["ranked90to99"].toString(), "1");
    EXPECT_EQ(figures["mp3Files"].toString(), "3");
    EXPECT_EQ(figures["flacFiles"].toString(), "1");
    EXPECT_EQ(figures["tracksUnder2Minutes"].toString(), "4");
    EXPECT_EQ(figures["tracks4to5Minutes"].toString(), "0");
    EXPECT_TRUE(figures["totalSize"].toString().endsWith(" MB"));
    // The size is written with the user's decimal separator and a " MB" suffix, so only its form
    // is checked, not its value.
    EXPECT_TRUE(figures["totalSize"].toString().contains(',')) << "the user's decimal separator";
    const QJsonObject totals = document["totals"].toObject();
    EXPECT_EQ(totals["tracks"].toInt(), 4);
    EXPECT_EQ(totals["ranked"].toInt(), 2);
    EXPECT_EQ(totals["rankingSum"].toInt(), 190);
    // Of the eleven ranking bands, the first holds the track ranked 100 and the second the one
    // ranked 90, matching ranked100 and ranked90to99.
    EXPECT_EQ(totals["rankingBands"].toArray(), QJsonArray({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(totals["lengthBands"].toArray()[0].toInt(), 4);
    EXPECT_EQ(totals["formats"].toObject()["mp3"].toInt(), 3);
    EXPECT_EQ(totals["formats"].toObject()["flac"].toInt(), 1);
    EXPECT_TRUE(document["topArtists"].toArray().isEmpty()) << "two artists are too few for a Top 20";
    EXPECT_TRUE(document["topAlbums"].toArray().isEmpty());

    // Stored as the window stores it: its "Odczytaj ostatnie podsumowanie"
    // shows these figures.
    THiveRegistry hive(HivePath());
    // Default becomes 1 once a summary is stored; the numbered values hold single figures, here
    // "4" holding the track count 4 and "28" the mp3 count 3.
    EXPECT_EQ(hive.ReadInteger(User, StatisticsKey, "Default"), 1);
    EXPECT_EQ(hive.ReadString(User, StatisticsKey, "4"), "4");
    EXPECT_EQ(hive.ReadString(User, StatisticsKey, "28"), "3");

    run = Run({"summary"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_TRUE(run.Out.startsWith("Podsumowanie biblioteki\n\nOGÓLNE PODSUMOWANIE\nBiblioteka:\n  Wykonawców  2\n"))
        << run;
    EXPECT_TRUE(run.Out.contains("\n  Utworów w przedziale 91-99%  1\n")) << run;
    EXPECT_TRUE(run.Out.contains("\n  Plików w formacie flac  1\n")) << run;
    // The artists section and the albums section each print the same message when there are too
    // few entries for a list.
    EXPECT_EQ(run.Out.count("Program nie może wyświetlić listy Top 20"), 2) << run;
}

TEST_F(CliTest, SummaryListsTheTop20MostPlayedArtistsAndAlbums)
{
    // 25 artists, artist n's album played n times.
    for (int n = 1; n <= 25; ++n) {
        // Zero-padded numbers (Wykonawca 01 to Wykonawca 25) make the order of the names match the
        // order of the play counts.
        const QString name = QStringLiteral("Wykonawca %1").arg(n, 2, 10, QLatin1Char('0'));
        const QString folder =
            MakeAlbum(name + "/Album", {{"tiny.mp3", "01.mp3"}}, {QStringLiteral("Album %1").arg(n), name, "2000", ""});
        // Raising the play count n times gives artist n exactly n plays, so Wykonawca 25 leads
        // with 25 plays.
        for (int i = 0; i < n; ++i)
            TAlbumFile(folder).RaisePlayCount();
    }
    ASSERT_EQ(Run({"import", Music()}).ExitCode, 0);

    TRun run = Run({"summary", "--json"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QJsonArray artists = run.Json()["topArtists"].toArray();
    // Only 24 of the 25 artists come back, and the last of them is Wykonawca 02 with 2 plays, so
    // the artist played once is left out.
    ASSERT_EQ(artists.size(), 24);
    // Counts are three-digit strings ("025", "002"), and places are plain integers starting at 1.
    EXPECT_EQ(artists[0].toObject(), QJsonObject({{"place", 1}, {"count", "025"}, {"name", "Wykonawca 25"}}));
    EXPECT_EQ(artists[23].toObject(), QJsonObject({{"place", 24}, {"count", "002"}, {"name", "Wykonawca 02"}}));
    const QJsonArray albums = run.Json()["topAlbums"].toArray();
    ASSERT_EQ(albums.size(), 24);
    EXPECT_EQ(albums[0].toObject()["name"].toString(), "Wykonawca 25 (Album 25)");
    // Artist1 is stored as the count and the name, each followed by an asterisk.
    EXPECT_EQ(THiveRegistry(HivePath()).ReadString(User, StatisticsKey, "Artist1"), "025*Wykonawca 25*");

    run = Run({"summary"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_TRUE(run.Out.contains("\nTOP 20 – WYKONAWCY\n01  025  Wykonawca 25\n02  024  Wykonawca 24\n")) << run;
    // Places from 21 onward follow place 20 under a separate heading instead of being cut off.
    EXPECT_TRUE(run.Out.contains("20  006  Wykonawca 06\nPoza listą:\n21  005  Wykonawca 05\n")) << run;
    EXPECT_TRUE(run.Out.contains("\nTOP 20 – ALBUMY\n01  025  Wykonawca 25 (Album 25)\n")) << run;
}

TEST_F(CliTest, SummaryOfAnArtistCountsEveryAlbumOfTheArtist)
{
    const QString first =
        MakeAlbum("Artysta/Jeden", {{"tiny.mp3", "01.mp3"}, {"tiny.mp3", "02.mp3"}}, {"Jeden", "Artysta", "2001", ""});
    MakeAlbum("Artysta/Dwa", {{"tiny.ogg", "01.ogg"}}, {"Dwa", "Artysta", "2002", ""});
    MakeAlbum("Inny/Trzy", {{"tiny.mp3", "01.mp3"}}, {"Trzy", "Inny", "2003", ""});
    ASSERT_EQ(Run({"import", Music()}).ExitCode, 0);
    StoreTrackRanking(first, "01.mp3", 90);

    // The artist is matched without regard to case: "artysta" finds "Artysta", and the document
    // reports the library's own spelling.
    TRun run = Run({"summary", "--json", "artysta"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QJsonObject document = run.Json();
    EXPECT_EQ(document["artist"].toString(), "Artysta");
    const QJsonObject figures = document["figures"].toObject();
    // Both albums of Artysta count, giving two mp3 tracks plus one ogg track for three, while the
    // album of Inny is left out.
    EXPECT_EQ(figures["albums"].toString(), "2");
    EXPECT_EQ(figures["tracks"].toString(), "3");
    EXPECT_EQ(figures["rankedTracks"].toString(), "1");
    // A track ranked exactly 90 is counted in tracksAbove90 and in the high total.
    EXPECT_EQ(figures["tracksAbove90"].toString(), "1");
    EXPECT_EQ(figures["averageRanking"].toString(), "90%");
    EXPECT_EQ(document["totals"].toObject()["high"].toInt(), 1);
    EXPECT_EQ(document["totals"].toObject()["albums"].toInt(), 2);

    run = Run({"summary", "Artysta"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    // In the text form, labels are padded to one column so that every value lines up.
    EXPECT_TRUE(run.Out.startsWith("Podsumowanie wykonawcy: Artysta\n\nOgólne:\n  Albumów                 2\n")) << run;
    EXPECT_TRUE(run.Out.contains("\n  Utworów powyżej 90%     1\n")) << run;
}
