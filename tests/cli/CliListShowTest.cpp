// list and show: the library and an album as the window shows them.
#include "CliFixture.h"

#include "catalog/AudioFiles.h"
#include "catalog/Rankings.h"

using CliTesting::CliTest;
using CliTesting::TRun;

namespace {

// Four albums are made under Music() and imported before each test, so every test starts from the
// same library. Each field keeps an album's folder with its final separator, which the tests join
// to file names, as in cbr + "01 - Cisza.mp3".
class CliListShowTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        // Three artists; Łódź Śpiewa with two albums, one of them without a
        // year; names that sort differently in Polish and in byte order.
        cbr = MakeAlbum("Artysta/Album", {{"lame-cbr-id3v1.mp3", "01 - Cisza.mp3"},
                                          {"lame-cbr-id3v1.mp3", "02 - Druga.mp3"},
                                          {"tiny.mp3", "03 - Bez tagów.mp3"}});
        yellow = MakeAlbum("Łódź/Żółty", {{"lame-v2.mp3", "01.mp3"}});
        // The last list gives the album's title, artist, year and genre, in the order the list and
        // show expectations bear out. Here the year is empty, so the tree and the listings show
        // the album with no year at all.
        undated = MakeAlbum("Łódź/Bez roku", {{"tiny.ogg", "01.ogg"}}, {"Ćwiczenia", "Łódź Śpiewa", "", "Pop"});
        zebra = MakeAlbum("zebra/Pierwsza", {{"tiny.mp3", "01.mp3"}}, {"Pierwsza", "zebra", "2010", ""});
        const TRun run = Run({"import", Music()});
        // A failing ASSERT here stops the test before its body runs, so no test runs against a
        // half-imported library.
        ASSERT_EQ(run.ExitCode, 0) << run;
    }

    QString cbr;
    QString yellow;
    QString undated;
    QString zebra;
};

} // namespace

// Polish order puts Łódź Śpiewa between Artysta and zebra. Byte order would put it last, as Ł
// encodes above every ASCII letter.
TEST_F(CliListShowTest, ListShowsTheArtistsInTheTreesOrder)
{
    TRun run = Run({"list"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    // Names are padded to the longest one, Łódź Śpiewa with 11 letters, plus two spaces. So
    // Artysta gets six spaces, zebra eight, and every count starts in the same column.
    EXPECT_EQ(run.Out, "Artysta      1\n"
                       "Łódź Śpiewa  2\n"
                       "zebra        1\n"
                       "Wykonawców: 3, albumów: 4\n");
    run = Run({"list", "--json"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_EQ(run.Json(), QJsonObject({{"artists", QJsonArray{QJsonObject{{"name", "Artysta"}, {"albums", 1}},
                                                              QJsonObject{{"name", "Łódź Śpiewa"}, {"albums", 2}},
                                                              QJsonObject{{"name", "zebra"}, {"albums", 1}}}},
                                       {"artistCount", 3},
                                       {"albumCount", 4}}));
}

TEST_F(CliListShowTest, ListOfAnArtistShowsYearTitleAndFolderOfEachAlbum)
{
    // The artist as typed in another letter case.
    TRun run = Run({"--json", "list", "ŁÓDŹ ŚPIEWA"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    // The dated album comes before the undated one. The node is the tree's text: year and title
    // joined by " - ", or the title alone when the year is empty.
    EXPECT_EQ(
        run.Json(),
        QJsonObject(
            {{"artist", "Łódź Śpiewa"},
             {"albums",
              QJsonArray{
                  QJsonObject{
                      {"year", "2004"}, {"title", "Żółty album"}, {"folder", yellow}, {"node", "2004 - Żółty album"}},
                  QJsonObject{{"year", ""}, {"title", "Ćwiczenia"}, {"folder", undated}, {"node", "Ćwiczenia"}}}}}));
    run = Run({"list", "Łódź Śpiewa"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    // The year column is four wide plus two spaces, so the undated album starts with six spaces.
    // Titles are padded to the 11 letters of Żółty album plus two, which gives Ćwiczenia four
    // trailing spaces.
    EXPECT_EQ(run.Out, "Łódź Śpiewa\n"
                       "2004  Żółty album  " +
                           yellow +
                           "\n"
                           "      Ćwiczenia    " +
                           undated + "\n");
}

TEST_F(CliListShowTest, ShowListsTheTracksWithTheTrackViewsFactsAndTheAlbumRanking)
{
    // Track 03 gets no ranking, so two of the three tracks are ranked.
    StoreTrackRanking(cbr, "01 - Cisza.mp3", 90);
    StoreTrackRanking(cbr, "02 - Druga.mp3", 80);
    // Of three tracks, one ranked track is enough (3 div 2): (102 + 83) div 2.
    TRun run = Run({"show", "--json", cbr});
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QJsonObject album = run.Json();
    EXPECT_EQ(album["artist"].toString(), "Artysta");
    EXPECT_EQ(album["album"].toString(), "Album");
    EXPECT_EQ(album["year"].toString(), "1999");
    EXPECT_EQ(album["genre"].toString(), "Darkwave");
    EXPECT_EQ(album["folder"].toString(), cbr);
    EXPECT_EQ(album["ranking"].toObject(), QJsonObject({{"value", 92}, {"stars", 5.0}, {"none", false}}));

    const QJsonArray tracks = album["tracks"].toArray();
    ASSERT_EQ(tracks.size(), 3);
    const QJsonObject first = tracks[0].toObject();
    // The number comes from the file's tags, not from the 01 at the start of its name.
    EXPECT_EQ(first["number"].toString(), "7");
    EXPECT_EQ(first["title"].toString(), "Cisza");
    EXPECT_EQ(first["format"].toString(), "mp3");
    EXPECT_EQ(first["bitrate"].toInt(), 32);
    EXPECT_EQ(first["ranking"].toInt(), 90);
    EXPECT_EQ(first["stars"].toInt(), 5);
    EXPECT_EQ(first["file"].toString(), "01 - Cisza.mp3");
    EXPECT_EQ(first["path"].toString(), cbr + "01 - Cisza.mp3");
    // This ties the length text to the seconds field; the "0:0" prefix holds only for a file
    // shorter than ten seconds.
    EXPECT_EQ(first["length"].toString(), "0:0" + QString::number(first["seconds"].toInt()));
    EXPECT_GT(first["size"].toDouble(), 0.0);
    EXPECT_EQ(first["tags"].toObject(),
              QJsonObject({{"artist", "Artysta"}, {"album", "Album"}, {"year", "1999"}, {"genre", "Darkwave"}}));
    EXPECT_EQ(tracks[1].toObject()["ranking"].toInt(), 80);
    EXPECT_EQ(tracks[1].toObject()["stars"].toInt(), 4);
    // No title tag: the file name without its extension (NoneID3 0).
    EXPECT_EQ(tracks[2].toObject()["title"].toString(), "03 - Bez tagów");
    EXPECT_EQ(tracks[2].toObject()["ranking"].toInt(), 0);

    const QJsonObject totals = album["totals"].toObject();
    EXPECT_EQ(totals["tracks"].toInt(), 3);
    EXPECT_EQ(totals["rankedTracks"].toInt(), 2);
    // 185 is the 102 + 83 of the comment above, not the shown 90 + 80; 185 div 2 gives the album's
    // 92.
    EXPECT_EQ(totals["rankingSum"].toInt(), 185);
    EXPECT_EQ(totals["bitrateSum"].toInt(), 96);
    int seconds = 0;
    for (const QJsonValue &track : tracks)
        seconds += track["seconds"].toInt();
    EXPECT_EQ(totals["seconds"].toInt(), seconds);

    run = Run({"show", cbr});
    ASSERT_EQ(run.ExitCode, 0) << run;
    // Entries 0 to 4 are the album's facts, entry 5 is the column heading, and entries 6 to 8 are
    // the three tracks in order.
    const QStringList lines = run.OutLines();
    EXPECT_EQ(lines[0], "Wykonawca:    Artysta");
    EXPECT_EQ(lines[4], "Folder:       " + cbr);
    EXPECT_TRUE(lines[5].startsWith("ID  Nazwa utworu    Czas  Ranking     Bitrate  Format  Rozmiar  Nazwa pliku"))
        << run;
    EXPECT_TRUE(lines[6].startsWith("7   Cisza           0:0")) << run;
    // The size starts with "0," because its decimal separator is a comma.
    EXPECT_TRUE(lines[6].contains(" 90% ★★★★★  32 kb/s  mp3     0,")) << run;
    EXPECT_TRUE(lines[6].endsWith("01 - Cisza.mp3")) << run;
    EXPECT_TRUE(lines[7].contains(" 80% ★★★★☆")) << run;
    // An unranked track shows 0% with five empty stars.
    EXPECT_TRUE(lines[8].contains("  0% ☆☆☆☆☆")) << run;
    EXPECT_TRUE(run.Out.contains("\nUtworów: 3, czas trwania: 0:0")) << run;
    EXPECT_TRUE(run.Out.endsWith("\nRanking albumu: 92 ★★★★★\n")) << run;
}

TEST_F(CliListShowTest, ShowOfAnUnrankedAlbumSaysBrakAndPrunesRankingsOfVanishedFiles)
{
    // This stores a ranking for a file the folder does not hold; the check below proves it was
    // written.
    StoreTrackRanking(yellow, "usunięty.mp3", 70);
    ASSERT_EQ(TAlbumFile(yellow).ListRankings().size(), 1);
    // The album is still found when its folder is given without the final separator.
    const TRun run = Run({"show", yellow.chopped(1)}); // without the final separator
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_TRUE(run.Out.endsWith("\nRanking albumu: brak\n")) << run;
    // Listing the album drops the absent file's ranking from the description file.
    EXPECT_TRUE(TAlbumFile(yellow).ListRankings().isEmpty()) << "the window prunes them when it lists the album";
}

TEST_F(CliListShowTest, ShowFindsTheAlbumByItsFolderNotByItsTitle)
{
    // Two albums of one artist whose tree texts are the same: the folder
    // decides.
    const QString twin = MakeAlbum("Inne/Pierwsza", {{"tiny.wav", "01.wav"}}, {"Pierwsza", "zebra", "2010", "Folk"});
    // The twin is catalogued straight into the index with zebra's artist, year and title. Both
    // albums then share the tree text "2010 - Pierwsza", and only the folder tells them apart.
    TLibraryIndex(IndexPath()).CatalogueAlbum("zebra", "2010", "Pierwsza", twin);
    for (const QString &folder : {zebra, twin}) {
        const TRun run = Run({"show", "--json", folder});
        ASSERT_EQ(run.ExitCode, 0) << run;
        EXPECT_EQ(run.Json()["folder"].toString(), folder);
        // The twin holds a wav and zebra an mp3, so the format shows which album was found.
        EXPECT_EQ(run.Json()["tracks"].toArray()[0].toObject()["format"].toString(), folder == twin ? "wav" : "mp3");
    }
}

TEST_F(CliListShowTest, ShowNamesAFileWhoseNameIsNotTextAndListsTheOthers)
{
    // Copied in after the import, named in ISO-8859-1.
    const QByteArray audio = TestSupport::ReadBytes(TestSupport::DataPath("audio/lame-v2.mp3"));
    // The 0xE9 bytes are not valid UTF-8, so this name cannot be turned into text.
    const QByteArray bad = QFile::encodeName(yellow) + "0\xE9 - Caf\xE9.mp3";
    TestSupport::WriteRawPath(bad, audio);
    // The expected warning names the folder and writes each undecodable byte as \xE9.
    const QString message = UnlistedFilesText(yellow, {"0\\xE9 - Caf\\xE9.mp3"});
    ASSERT_TRUE(message.contains(yellow));

    const TRun run = Run({"show", yellow});
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_TRUE(run.Out.contains("01.mp3")) << run;
    // No replacement character leaks into the output for the bad name.
    EXPECT_FALSE(run.Out.contains(QChar(0xFFFD))) << run;
    EXPECT_TRUE(run.Out.contains("Utworów: 1,")) << run;
    // Standard error holds the warning alone, exactly once.
    EXPECT_EQ(run.Err, message + "\n") << run;

    // With --json the output stays one document of the listed track.
    const TRun json = Run({"show", "--json", yellow});
    ASSERT_EQ(json.ExitCode, 0) << json;
    const QJsonArray tracks = json.Json()["tracks"].toArray();
    ASSERT_EQ(tracks.size(), 1) << json;
    EXPECT_EQ(tracks[0].toObject()["path"].toString(), yellow + "01.mp3");
    EXPECT_EQ(json.Json()["totals"].toObject()["tracks"].toInt(), 1);
    EXPECT_EQ(json.Err, message + "\n") << json;

    // The clean-up keeps the album; the file is as it was.
    const TRun clean = Run({"--json", "clean"});
    ASSERT_EQ(clean.ExitCode, 0) << clean;
    // The album still holds a listed track, so clean removes nothing.
    EXPECT_TRUE(clean.Json()["removedAlbums"].toArray().isEmpty()) << clean;
    // The bad file's bytes are left untouched by the clean-up.
    EXPECT_EQ(TestSupport::ReadRawPath(bad), audio);
}
