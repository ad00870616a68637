// The application object on its own, as the terminal program uses it: no
// GUI application, an album of the index listed into the track list and a
// track of it ranked.

#include "common/TestSupport.h"

#include "app/Application.h"
#include "app/Progress.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "catalog/Rankings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using TestSupport::DataPath;
using TestSupport::ReadBytes;

namespace {

// Builds a temporary application folder and registry and one album folder with a non-ASCII name
// that holds an MP3, an Ogg and a FLAC file. The folder is added to the index under one artist and
// year.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        root = temp.path() + QStringLiteral("/");
        app = std::make_unique<TApplication>(
            TApplicationSetup{root + QStringLiteral("app/"), root + QStringLiteral("Tonaris.reg")});
        app->LoadSettings();
        app->PrepareFolders();
        album = root + QStringLiteral("Muzyka/Łąki/");
        QDir().mkpath(album);
        // The files are written out of name order, so the name-ordered listing comes from sorting
        // and not from the order of creation.
        for (const char *name : {"02 - Druga.mp3", "01 - Pierwsza.ogg", "03 - Trzecia.flac"}) {
            const QString file = QString::fromUtf8(name);
            // The extension of each name picks a fixture of the matching format.
            const QString source = file.endsWith(".mp3")   ? QStringLiteral("audio/lame-v2.mp3")
                                   : file.endsWith(".ogg") ? QStringLiteral("audio/oggenc-q0.ogg")
                                                           : QStringLiteral("audio/flac-8k.flac");
            ASSERT_TRUE(QFile::copy(DataPath(source), album + file));
            QFile::setPermissions(album + file, QFile::ReadOwner | QFile::WriteOwner);
        }
        app->LibraryIndex().AddEntry(QStringLiteral("Żuraw"), QStringLiteral("1999"), QString::fromUtf8("Łąki"), album);
    }

    QTemporaryDir temp;
    QString root;
    QString album;
    std::unique_ptr<TApplication> app;
    TSilentProgress progress;
};

TEST_F(ApplicationTest, RunsWithoutAGuiApplication)
{
    // The suite runs under QCoreApplication and links no GUI library
    // (app.LinksNoGuiLibrary); the application object needs neither.
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    // The exact class name shows that the instance is the plain core application and not a GUI
    // subclass.
    EXPECT_STREQ(QCoreApplication::instance()->metaObject()->className(), "QCoreApplication");
    EXPECT_TRUE(QFileInfo(root + "app/database").isDir());
    EXPECT_TRUE(QFileInfo(root + "app/playlist").isDir());
    // The index path follows from the application folder given in the setup.
    EXPECT_EQ(app->Info().Path.LibraryIndexPath, root + "app/database/database.tdb");
}

TEST_F(ApplicationTest, ListsAnAlbumAndRanksATrackOfIt)
{
    // AlbumNodeText gives the "year - album" text of the tree node by which ListAlbum finds the
    // index entry.
    ASSERT_TRUE(app->ListAlbum(progress, QStringLiteral("Żuraw"), AlbumNodeText("1999", QString::fromUtf8("Łąki"))));

    const TMarlowInfo &info = app->Info();
    EXPECT_EQ(info.Path.CurrentFolder, album);
    EXPECT_EQ(info.Album.CurrentAlbum, QString::fromUtf8("Łąki"));
    EXPECT_EQ(info.Album.CurrentYear, "1999");
    EXPECT_EQ(info.Album.TrackCount, 3);

    // Listed in name order, with the files' paths.
    const TTrackListing &tracks = app->Tracks();
    ASSERT_EQ(tracks.RowCount(), 3);
    EXPECT_EQ(tracks.Paths(),
              (QStringList{album + "01 - Pierwsza.ogg", album + "02 - Druga.mp3", album + "03 - Trzecia.flac"}));
    // Row 1 is the MP3 because the Ogg file's name sorts first.
    EXPECT_EQ(tracks.CellText(1, ColumnFormat), " mp3");
    EXPECT_GT(info.Album.AlbumTime, 0);
    EXPECT_EQ(info.Temp.RankedCount, 0);

    app->SelectTrack(1);
    EXPECT_EQ(info.Temp.Grid.CurrentTrackFile, "02 - Druga.mp3");
    app->SetTrackRanking(90);

    EXPECT_EQ(ReadTrackRanking(album, "02 - Druga.mp3").TrackRanking, 90);
    EXPECT_EQ(tracks.Row(1).Ranking, 90);
    // A ranking of 90 shows as 5 stars in the row.
    EXPECT_EQ(tracks.Row(1).Stars, 5);
    EXPECT_EQ(info.Temp.RankedCount, 1);
    EXPECT_EQ(info.Album.RankingSum, RankingWeight(90));

    // The selection follows its row when the list is sorted, and a second
    // ranking reaches the same file.
    const_cast<TTrackListing &>(tracks).sort(ColumnFileName, Qt::DescendingOrder);
    EXPECT_EQ(tracks.SelectedRow(), 1);
    const_cast<TTrackListing &>(tracks).sort(ColumnRankingBar, Qt::DescendingOrder);
    EXPECT_EQ(tracks.SelectedRow(), 0);
    app->SetTrackRanking(50);
    EXPECT_EQ(tracks.Row(0).Ranking, 50);
    EXPECT_EQ(ReadTrackRanking(album, "02 - Druga.mp3").TrackRanking, 50);
}

TEST_F(ApplicationTest, AnAlbumTheIndexDoesNotHoldListsNothing)
{
    // The index holds no "2000 - Inny" node for this artist, so nothing is listed and no folder is
    // set.
    EXPECT_FALSE(app->ListAlbum(progress, QStringLiteral("Żuraw"), QStringLiteral("2000 - Inny")));
    EXPECT_EQ(app->Tracks().RowCount(), 0);
    EXPECT_TRUE(app->Info().Path.CurrentFolder.isEmpty());
}

TEST_F(ApplicationTest, RankingsOfVanishedFilesArePrunedWhenTheAlbumIsListed)
{
    StoreTrackRanking(album, "04 - Znikła.mp3", 70);
    ASSERT_TRUE(app->ListAlbum(progress, QStringLiteral("Żuraw"), AlbumNodeText("1999", QString::fromUtf8("Łąki"))));
    // The ranking stored for a file that never existed is gone from the album's file once the
    // album has been listed.
    EXPECT_FALSE(ReadBytes(album + "tonaris.tnv").contains("Znik"));
}

} // namespace
