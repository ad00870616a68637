// rank and playlist: the ranking in the album's description file and the
// playlist files, as the window's commands write them.
#include "CliFixture.h"

#include "catalog/PlaylistFile.h"
#include "catalog/Rankings.h"

using CliTesting::CliTest;
using CliTesting::TRun;

namespace {

// A three-track album and a one-track album are made and imported before each test. The fields
// album and other keep their folders with the final separator.
class CliRankPlaylistTest : public CliTest {
protected:
    void SetUp() override
    {
        CliTest::SetUp();
        album = MakeAlbum("Artysta/Album", {{"lame-cbr-id3v1.mp3", "01 - Cisza.mp3"},
                                            {"tiny.mp3", "02 - Druga.mp3"},
                                            {"tiny.mp3", "03 - Trzecia.mp3"}});
        other = MakeAlbum("Łódź/Żółty", {{"lame-v2.mp3", "01.mp3"}});
        const TRun run = Run({"import", Music()});
        ASSERT_EQ(run.ExitCode, 0) << run;
    }

    QString album;
    QString other;
};

} // namespace

TEST_F(CliRankPlaylistTest, RankStoresTheRankingInTheAlbumsFileAndReportsTheAlbumRanking)
{
    // The track is named by its full path: the folder plus the file name.
    TRun run = Run({"rank", "--json", album + "01 - Cisza.mp3", "90"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    // The ranking is written into the album's description file under the file's name.
    EXPECT_EQ(TAlbumFile(album).ReadRanking("01 - Cisza.mp3"), 90);
    // Three tracks need one ranked: 102 div 1.
    EXPECT_EQ(
        run.Json(),
        QJsonObject({{"path", album + "01 - Cisza.mp3"},
                     {"title", "Cisza"},
                     {"ranking", 90},
                     {"stars", 5},
                     {"album", QJsonObject{{"folder", album}, {"ranking", 102}, {"stars", 5.0}, {"none", false}}}}));

    // A path relative to the working folder (the test's home) and a "%".
    run = Run({"rank", "Muzyka/Artysta/../Artysta/Album/02 - Druga.mp3", "45%"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_EQ(TAlbumFile(album).ReadRanking("02 - Druga.mp3"), 45);
    EXPECT_EQ(run.Out, "Ranking utworu „02 - Druga”: 45% ★★☆☆☆\n"
                       "Ranking albumu: 75 ★★★★½\n"); // (102 + 48) div 2

    // The --clear option takes the place of the value.
    run = Run({"rank", album + "01 - Cisza.mp3", "--clear"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    // "Brak rankingu" writes 0; it does not remove the key.
    EXPECT_EQ(TAlbumFile(album).ListRankings(), QList<TStoredRanking>({{"01 - Cisza.mp3", 0}, {"02 - Druga.mp3", 45}}));
    // 48 is 48 div 1, not (0 + 48) div 2, so a stored 0 does not count as a ranked track. That
    // leaves one ranked track of three, which is still enough.
    EXPECT_EQ(run.Out, "Ranking utworu „Cisza”: 0% ☆☆☆☆☆\nRanking albumu: 48 ★\n");
}

TEST_F(CliRankPlaylistTest, RankRefusesFilesOutsideTheLibrarysAlbums)
{
    // This folder is made after the import, so it is not catalogued.
    const QString loose = MakeAlbum("Luźne", {{"tiny.mp3", "01.mp3"}});
    TRun run = Run({"rank", loose + "01.mp3", "50"});
    EXPECT_EQ(run.ExitCode, 1) << run;
    EXPECT_TRUE(run.Err.contains("folder pliku nie jest albumem biblioteki")) << run;
    // The refusal writes nothing: no description file appears in the loose folder.
    EXPECT_FALSE(QFileInfo::exists(loose + TAlbumFile::FileName));

    TestSupport::WriteBytes(album + "okładka.jpg", "jpeg");
    // A file inside a catalogued album that is not a track is refused as well.
    run = Run({"rank", album + "okładka.jpg", "50"});
    EXPECT_EQ(run.ExitCode, 1) << run;
    EXPECT_TRUE(run.Err.contains("plik nie jest utworem albumu")) << run;
    // ReadRanking gives 0 for a name with no stored ranking.
    EXPECT_EQ(TAlbumFile(album).ReadRanking("okładka.jpg"), 0);
}

TEST_F(CliRankPlaylistTest, PlaylistAddWritesTheEntryOfTheTracksAlbum)
{
    TRun run = Run({"playlist", "add", "--json", "Ulubione", other + "01.mp3"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    // The tracks field counts the entries the playlist holds after the add.
    EXPECT_EQ(run.Json(), QJsonObject({{"name", "Ulubione"}, {"path", other + "01.mp3"}, {"tracks", 1}}));
    ASSERT_EQ(Run({"playlist", "add", "Ulubione", album + "02 - Druga.mp3"}).ExitCode, 0);
    // The same track again stays one entry.
    ASSERT_EQ(Run({"playlist", "add", "Ulubione", other + "01.mp3"}).ExitCode, 0);

    // Each playlist is a file in PlaylistFolder(), named after the playlist with the .tnp
    // extension.
    const TPlaylistFile file(PlaylistFolder() + "Ulubione.tnp");
    const QList<TPlaylistEntry> entries = file.ListAllEntries();
    ASSERT_EQ(entries.size(), 2);
    // Entries keep the order they were added in. They carry the artist, year and title of the
    // track's catalogued album, not the folder names: Łódź Śpiewa here, not Łódź.
    EXPECT_EQ(entries[0].Artist, "Łódź Śpiewa");
    EXPECT_EQ(entries[0].Year, "2004");
    EXPECT_EQ(entries[0].Album, "Żółty album");
    EXPECT_EQ(entries[0].Path(), other + "01.mp3");
    EXPECT_EQ(entries[1].Artist, "Artysta");
    EXPECT_EQ(entries[1].Path(), album + "02 - Druga.mp3");

    run = Run({"playlist", "list", "--json"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_EQ(run.Json(), QJsonObject({{"playlists", QJsonArray{QJsonObject{{"name", "Ulubione"}, {"tracks", 2}}}}}));

    // A slash in the playlist name is refused with exit code 1.
    run = Run({"playlist", "add", "a/b", other + "01.mp3"});
    EXPECT_EQ(run.ExitCode, 1) << run;
    EXPECT_TRUE(run.Err.contains("Nazwa playlisty nie może zawierać znaków")) << run;
}

TEST_F(CliRankPlaylistTest, PlaylistShowListsEveryTrackWithItsOwnAlbumsRanking)
{
    StoreTrackRanking(album, "02 - Druga.mp3", 70);
    StoreTrackRanking(other, "01.mp3", 100);
    ASSERT_EQ(Run({"playlist", "add", "Mix", album + "02 - Druga.mp3"}).ExitCode, 0);
    ASSERT_EQ(Run({"playlist", "add", "Mix", other + "01.mp3"}).ExitCode, 0);

    // The lookup ignores letter case, but the document reports the stored name, Mix.
    TRun run = Run({"playlist", "show", "--json", "mix"}); // the name in another letter case
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QJsonObject document = run.Json();
    EXPECT_EQ(document["name"].toString(), "Mix");
    const QJsonArray tracks = document["tracks"].toArray();
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[0]["path"].toString(), album + "02 - Druga.mp3");
    // The file column shows the whole path, not only the file name.
    EXPECT_EQ(tracks[0]["file"].toString(), album + "02 - Druga.mp3") << "the playlist view's file column";
    EXPECT_EQ(tracks[0]["ranking"].toInt(), 70);
    EXPECT_EQ(tracks[0]["entry"].toObject(),
              QJsonObject({{"artist", "Artysta"}, {"year", "1999"}, {"album", "Album"}}));
    EXPECT_EQ(tracks[1]["ranking"].toInt(), 100);
    // The title comes from the file's tags.
    EXPECT_EQ(tracks[1]["title"].toString(), "Zażółć gęślą jaźń");
    EXPECT_EQ(document["totals"].toObject()["tracks"].toInt(), 2);

    run = Run({"playlist", "show", "Mix"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_TRUE(run.Out.startsWith("Playlista: Mix\n")) << run;
    // Each track shows the ranking from its own album's description file: 70 from album and 100
    // from other.
    EXPECT_TRUE(run.Out.contains(" 70% ★★★★☆")) << run;
    EXPECT_TRUE(run.Out.contains("100% ★★★★★")) << run;
    EXPECT_TRUE(run.Out.contains(other + "01.mp3\n")) << run;
    EXPECT_TRUE(run.Out.contains("\nUtworów: 2, czas trwania: ")) << run;
}

TEST_F(CliRankPlaylistTest, PlaylistRemoveIsAskedAndOnlyAnsweredByYes)
{
    ASSERT_EQ(Run({"playlist", "add", "Mix", album + "02 - Druga.mp3"}).ExitCode, 0);
    ASSERT_EQ(Run({"playlist", "add", "Mix", album + "03 - Trzecia.mp3"}).ExitCode, 0);
    const QString path = PlaylistFolder() + "Mix.tnp";
    const QByteArray before = TestSupport::ReadBytes(path);

    // Without --yes the command only asks. It exits with 1, prints the question on standard error,
    // and leaves the file byte for byte the same.
    TRun run = Run({"playlist", "remove", "Mix", album + "02 - Druga.mp3"});
    EXPECT_EQ(run.ExitCode, 1) << run;
    EXPECT_TRUE(run.Err.contains("Czy na pewno usunąć utwór 02 - Druga.mp3 z playlisty?")) << run;
    EXPECT_EQ(TestSupport::ReadBytes(path), before);

    // The track's file need not exist any more.
    QFile::remove(album + "02 - Druga.mp3");
    // The entry is found by its path, so it can be removed after the file itself is gone.
    run = Run({"playlist", "remove", "--yes", "--json", "Mix", album + "02 - Druga.mp3"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_EQ(run.Json()["tracks"].toInt(), 1);
    const QList<TPlaylistEntry> entries = TPlaylistFile(path).ListAllEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].FileName, "03 - Trzecia.mp3");

    // A second removal of the same track fails with exit code 1.
    run = Run({"playlist", "remove", "--yes", "Mix", album + "02 - Druga.mp3"});
    EXPECT_EQ(run.ExitCode, 1) << run;
    EXPECT_TRUE(run.Err.contains("nie ma utworu")) << run;

    // The artist's last entry takes its section with it.
    ASSERT_EQ(Run({"playlist", "remove", "-y", "Mix", album + "03 - Trzecia.mp3"}).ExitCode, 0);
    EXPECT_TRUE(TPlaylistFile(path).ListSections().isEmpty());
    // The playlist file remains even with no sections left.
    EXPECT_TRUE(QFileInfo::exists(path));
}
