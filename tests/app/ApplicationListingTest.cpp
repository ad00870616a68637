/*
 * Tests how the application lists an album picked by its folder, and how it lists a playlist into
 * the same track list. The fixture catalogues two album folders whose album files differ only in
 * genre, so each listing can be told apart by the genre it reports. Each test lists through
 * ListAlbumOfFolder or ListPlaylist and then checks the application's Info fields, the rows of
 * Tracks and the album files on disk. A later listing must replace everything left by the one
 * before it, including the names of files it could not list.
 */
#include "app/Application.h"
#include "app/Progress.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "catalog/PlaylistFile.h"
#include "catalog/Rankings.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An application folder of its own, and two album folders catalogued under
// one artist with the same tree text ("2001 - Album"): only the folder
// tells them apart.
class ApplicationListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Both the application folder and the registry file sit in the temporary folder, so no
        // settings outside it are read or written.
        app = std::make_unique<TApplication>(TApplicationSetup{dir.path() + "/app/", dir.path() + "/Tonaris.reg"});
        // The folders are made before the index is written into the application folder.
        app->PrepareFolders();
        // The first album holds two copies of one MP3 fixture under different names, and the
        // second holds one Ogg file, so their listings have 2 and 1 rows.
        first = MakeAlbum("first", {"01 - Cisza.mp3", "02 - Druga.mp3"}, "lame-cbr-id3v1.mp3");
        second = MakeAlbum("second", {"01.ogg"}, "tiny.ogg");
        TLibraryIndex index = app->LibraryIndex();
        index.CatalogueAlbum("Artysta", "2001", "Album", first);
        index.CatalogueAlbum("Artysta", "2001", "Album", second);
        // The genres differ only here, so the genre reported after a listing shows which folder's
        // album file was read.
        TAlbumFile(first).WriteSetup({"Album", "Artysta", "2001", "Rock"});
        TAlbumFile(second).WriteSetup({"Album", "Artysta", "2001", "Jazz"});
    }

    QString MakeAlbum(const QString &name, const QStringList &files, const QString &fixture)
    {
        const QString folder = dir.path() + "/music/" + name + "/";
        QDir().mkpath(folder);
        for (const QString &file : files) {
            // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in
            // functions returning void.
            EXPECT_TRUE(QFile::copy(TestSupport::DataPath("audio/" + fixture), folder + file));
            // QFile::copy keeps the fixture's permissions; owner write makes each copy writable.
            QFile::setPermissions(folder + file, QFile::ReadOwner | QFile::WriteOwner);
        }
        return folder;
    }

    QTemporaryDir dir;
    std::unique_ptr<TApplication> app;
    TSilentProgress progress;
    QString first;
    QString second;
};

} // namespace

TEST_F(ApplicationListingTest, AnAlbumIsListedByItsFolderWithItsOwnFacts)
{
    // The second album is listed first, so the 2 rows and the Rock genre of the next pass show the
    // first listing fully replaced.
    for (const auto &[folder, genre, rows] : {std::tuple{second, "Jazz", 1}, std::tuple{first, "Rock", 2}}) {
        ASSERT_TRUE(app->ListAlbumOfFolder(progress, folder));
        const TMarlowInfo &info = app->Info();
        EXPECT_EQ(info.Path.CurrentFolder, folder);
        EXPECT_EQ(info.Album.CurrentArtist, "Artysta");
        EXPECT_EQ(info.Album.CurrentAlbum, "Album");
        EXPECT_EQ(info.Album.CurrentYear, "2001");
        EXPECT_EQ(info.Album.CurrentGenre, genre);
        EXPECT_EQ(info.Album.TrackCount, rows);
        EXPECT_EQ(app->Tracks().RowCount(), rows);
        EXPECT_EQ(info.Temp.LastShownAlbum.Artist, "Artysta");
        EXPECT_EQ(info.Temp.LastShownAlbum.NodeText, "2001 - Album");
    }
    // After the loop the first album is listed; its second file by name is row 1, and a file that
    // is not in the folder gives -1.
    EXPECT_EQ(app->Tracks().RowOfPath(first + "02 - Druga.mp3"), 1);
    EXPECT_EQ(app->Tracks().RowOfPath(first + "03.mp3"), -1);
}

TEST_F(ApplicationListingTest, AFolderOutsideTheIndexListsNothing)
{
    ASSERT_TRUE(app->ListAlbumOfFolder(progress, first));
    // The music folder holds both albums but is not itself in the index. The failed listing also
    // clears what was listed before: no rows, no folder and a time of zero.
    EXPECT_FALSE(app->ListAlbumOfFolder(progress, dir.path() + "/music/"));
    EXPECT_EQ(app->Tracks().RowCount(), 0);
    EXPECT_TRUE(app->Info().Path.CurrentFolder.isEmpty());
    EXPECT_EQ(app->Info().Album.AlbumTime, 0);
}

TEST_F(ApplicationListingTest, ListingAnAlbumPrunesRankingsOfVanishedFilesAndRanksTheSelectedTrack)
{
    // The ranking of gone.mp3 has no file left in the folder, so the listing drops it and keeps
    // only the ranking of Druga.
    StoreTrackRanking(first, "gone.mp3", 50);
    StoreTrackRanking(first, "02 - Druga.mp3", 80);
    ASSERT_TRUE(app->ListAlbumOfFolder(progress, first));
    EXPECT_EQ(TAlbumFile(first).ListRankings(), QList<TStoredRanking>({{"02 - Druga.mp3", 80}}));
    EXPECT_EQ(app->Info().Temp.RankedCount, 1);

    // Row 0 is Cisza, the first file by name; the ranking goes to the album file, to the row and
    // to the ranked count at once.
    app->SelectTrack(app->Tracks().RowOfPath(first + "01 - Cisza.mp3"));
    app->SetTrackRanking(90);
    EXPECT_EQ(TAlbumFile(first).ReadRanking("01 - Cisza.mp3"), 90);
    EXPECT_EQ(app->Tracks().Row(0).Ranking, 90);
    EXPECT_EQ(app->Info().Temp.RankedCount, 2);
    EXPECT_EQ(app->Info().Album.RankingSum, 102 + 83);
}

TEST_F(ApplicationListingTest, APlaylistIsListedEntryByEntryWithEachAlbumsRanking)
{
    StoreTrackRanking(first, "02 - Druga.mp3", 70);
    StoreTrackRanking(second, "01.ogg", 100);
    // The playlist file sits in the application's playlist folder under the name Mix. Its second
    // entry carries its own artist and an empty year, which differ from the index entry for that
    // folder.
    TPlaylistFile playlist(TPlaylistFile::PathOf(app->Info().Path.PlaylistFolder, "Mix"));
    playlist.AddEntry("Artysta", "2001", "Album", second, "01.ogg");
    playlist.AddEntry("Inny", "", "Inny album", first, "02 - Druga.mp3");

    // An album listed first shows that the playlist replaces it: afterwards there is no current
    // folder, no artist, and the playlist's name as node text.
    ASSERT_TRUE(app->ListAlbumOfFolder(progress, first)); // something listed before
    const QList<TPlaylistEntry> entries = app->ListPlaylist(progress, "Mix");
    ASSERT_EQ(entries.size(), 2);
    const TTrackListing &tracks = app->Tracks();
    ASSERT_EQ(tracks.RowCount(), 2);
    // Sections in file order: Artysta's entry first.
    EXPECT_EQ(tracks.Row(0).Path, second + "01.ogg");
    EXPECT_EQ(tracks.Row(0).Ranking, 100);
    // For a playlist row the file name column holds the whole path, because its entries come from
    // different folders.
    EXPECT_EQ(tracks.Row(0).Cells[ColumnFileName], second + "01.ogg");
    EXPECT_EQ(tracks.Row(1).Ranking, 70);
    EXPECT_EQ(entries[1].Artist, "Inny");
    const TMarlowInfo &info = app->Info();
    EXPECT_TRUE(info.Path.CurrentFolder.isEmpty());
    EXPECT_EQ(info.Album.TrackCount, 2);
    EXPECT_EQ(info.Album.AlbumTime, tracks.Row(0).Seconds + tracks.Row(1).Seconds);
    EXPECT_TRUE(info.Temp.LastShownAlbum.Artist.isEmpty());
    EXPECT_EQ(info.Temp.LastShownAlbum.NodeText, "Mix");

    // A playlist that does not exist gives no entries and leaves the track list empty.
    EXPECT_TRUE(app->ListPlaylist(progress, "Brak").isEmpty());
    EXPECT_EQ(app->Tracks().RowCount(), 0);
}

TEST_F(ApplicationListingTest, AnAlbumsFileWhoseNameIsNotTextIsNamedNotListed)
{
    // The name is built from raw bytes and written past QString, so the folder holds a file whose
    // name the listing cannot take as text.
    const QByteArray bad = QFile::encodeName(first) + "0\xE9 - Caf\xE9.mp3";
    const QByteArray audio = TestSupport::ReadBytes(TestSupport::DataPath("audio/lame-v2.mp3"));
    TestSupport::WriteRawPath(bad, audio);
    StoreTrackRanking(first, "02 - Druga.mp3", 80);

    ASSERT_TRUE(app->ListAlbumOfFolder(progress, first));
    const TTrackListing &tracks = app->Tracks();
    ASSERT_EQ(tracks.RowCount(), 2);
    EXPECT_EQ(tracks.Paths(), (QStringList{first + "01 - Cisza.mp3", first + "02 - Druga.mp3"}));
    EXPECT_EQ(app->Info().Album.TrackCount, 2);
    // The unlisted name is shown with its bad bytes escaped, and the listing's text names the
    // folder first and the file at its end.
    EXPECT_EQ(tracks.UnlistedFiles(), QStringList{"0\\xE9 - Caf\\xE9.mp3"});
    EXPECT_TRUE(tracks.UnlistedFilesText().contains(first)) << tracks.UnlistedFilesText().toStdString();
    EXPECT_TRUE(tracks.UnlistedFilesText().endsWith("\n0\\xE9 - Caf\\xE9.mp3"));
    // The ranking of the other tracks stays, the file is as it was.
    EXPECT_EQ(TAlbumFile(first).ListRankings(), QList<TStoredRanking>({{"02 - Druga.mp3", 80}}));
    // Listing neither renames nor rewrites the file that could not be listed.
    EXPECT_EQ(TestSupport::ReadRawPath(bad), audio);

    // Another listing forgets them.
    ASSERT_TRUE(app->ListAlbumOfFolder(progress, second));
    // The unlisted names belong to the last listing only: listing another album clears them, and
    // so does a playlist listing that finds nothing.
    EXPECT_TRUE(tracks.UnlistedFiles().isEmpty());
    EXPECT_TRUE(tracks.UnlistedFilesText().isEmpty());
    ASSERT_TRUE(app->ListAlbumOfFolder(progress, first));
    app->ListPlaylist(progress, "Brak");
    EXPECT_TRUE(tracks.UnlistedFiles().isEmpty());
}
