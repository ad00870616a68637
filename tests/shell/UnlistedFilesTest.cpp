// An album whose folder holds a track named in another code page than the
// system's: the track list shows the others, and a note above it names the
// file, as long as the album is shown.
#include "catalog/AlbumFile.h"
#include "catalog/AudioFiles.h"
#include "catalog/LibraryIndex.h"
#include "catalog/TrackRow.h"
#include "commands/CommandGuard.h"
#include "common/MainWindow.h"
#include "common/TestSupport.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/TrackView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using TestSupport::DataPath;

namespace {

class UnlistedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path() + QLatin1Char('/');
        appFolder = root + "app/";
        QDir().mkpath(appFolder + "database");
        audio = TestSupport::ReadBytes(DataPath("audio/lame-cbr-id3v1.mp3"));
        ASSERT_FALSE(audio.isEmpty());
        album = root + "music/Kawiarnia/";
        other = root + "music/Inny/";
        for (const QString &folder : {album, other}) {
            QDir().mkpath(folder);
            TestSupport::WriteBytes(folder + "01 - Dobry.mp3", audio);
        }
        // "0é - Café.mp3" in ISO-8859-1.
        bad = QFile::encodeName(album) + "0\xE9 - Caf\xE9.mp3";
        TestSupport::WriteRawPath(bad, audio);
        TLibraryIndex index(appFolder + "database/database.tdb");
        index.AddEntry("Artysta", "2001", "Kawiarnia", album);
        index.AddEntry("Artysta", "2002", "Inny", other);
        TAlbumFile(album).WriteSetup({"Kawiarnia", "Artysta", "2001", ""});
        TAlbumFile(other).WriteSetup({"Inny", "Artysta", "2002", ""});
        CommandGuard::SetErrorSink([this](const QString &text) { errors << text; });

        form = TestSupport::OpenMainWindow(appFolder, root + "config/Tonaris.reg");
        form->Command(TCommandId::LibraryView)->trigger();
        note = form->findChild<QLabel *>("UnlistedFilesNote");
    }
    void TearDown() override
    {
        form->Info().Settings.Options.Animation = 0;
        form->close();
        form.reset();
        CommandGuard::SetErrorSink({});
    }

    bool NoteShown() const { return note->isVisibleTo(form.get()); }

    QTemporaryDir dir;
    QString root;
    QString appFolder;
    QString album;
    QString other;
    QByteArray bad;
    QByteArray audio;
    std::unique_ptr<TMainForm> form;
    QLabel *note = nullptr;
    QStringList errors;
};

} // namespace

TEST_F(UnlistedFilesTest, TheNoteNamesTheFolderAndTheFileWhileTheAlbumIsShown)
{
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(NoteShown());

    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Artysta", "2001 - Kawiarnia"));
    TTrackView *view = form->TrackView();
    ASSERT_EQ(view->RowCount(), 1);
    EXPECT_EQ(view->CellText(0, ColumnFileName), "01 - Dobry.mp3");
    EXPECT_EQ(view->CellText(0, ColumnTitle), " Cisza");
    EXPECT_EQ(form->InfoPanel()->TrackCountText(), "1");
    ASSERT_TRUE(NoteShown());
    EXPECT_EQ(note->text(), UnlistedFilesText(album, {"0\\xE9 - Caf\\xE9.mp3"}));
    EXPECT_TRUE(note->text().contains(album)) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains("\n0\\xE9 - Caf\\xE9.mp3")) << note->text().toStdString();
    // A screen reader hears the message itself; without one, what the note is for.
    EXPECT_EQ(note->accessibleName(), note->text());
    // The note is text to select and copy (the folder's name, the file's).
    QApplication::clipboard()->clear();
    QTest::mousePress(note, Qt::LeftButton, {}, note->contentsRect().topLeft() + QPoint(1, 1));
    QTest::mouseMove(note, note->contentsRect().bottomRight() - QPoint(1, 1));
    QTest::mouseRelease(note, Qt::LeftButton, {}, note->contentsRect().bottomRight() - QPoint(1, 1));
    QTest::keyClick(note, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), note->text());

    // Another album has no note; coming back brings it again; clearing the
    // album view takes it away.
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Artysta", "2002 - Inny"));
    EXPECT_EQ(view->RowCount(), 1);
    EXPECT_FALSE(NoteShown());
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Artysta", "2001 - Kawiarnia"));
    EXPECT_TRUE(NoteShown());
    form->ResetViews(false, true);
    EXPECT_FALSE(NoteShown());
    EXPECT_EQ(note->accessibleName(), "Pliki spoza listy utworów");

    // The clean-up keeps the album; nothing touched the file.
    form->Command(TCommandId::RemoveStaleEntries)->trigger();
    EXPECT_EQ(TLibraryIndex(appFolder + "database/database.tdb").ListEntries("Artysta").size(), 2);
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Artysta", "2001 - Kawiarnia"));
    EXPECT_TRUE(NoteShown());
    EXPECT_EQ(TestSupport::ReadRawPath(bad), audio);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}
