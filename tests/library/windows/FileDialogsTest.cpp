/*
 * Checks where the folder chooser starts and how Qt's file dialogs are prepared. SetUp points HOME
 * and XDG_CONFIG_HOME into a temporary folder and writes a user-dirs.dirs there that names a music
 * folder, and TearDown puts both variables back. StartFolder is checked against a table of earlier
 * choices. Prepare is checked on open and save dialogs for column layout and kept size. The main
 * window's two cover dialogs and the import window's chooser are then checked against the same
 * rules.
 */
#include "widgets/FileDialogs.h"
#include "common/MainWindow.h"
#include "common/ModalWindows.h"
#include "common/TestSupport.h"
#include "library/Search.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using TestSupport::WhenModal;
using TestSupport::WriteBytes;

namespace {

// The user's folders as the desktop names them: XDG_MUSIC_DIR in
// user-dirs.dirs of the configuration folder.
class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // cleanPath drops a trailing slash and doubled separators, so paths built by concatenation
        // compare equal to what StartFolder returns.
        root = QDir::cleanPath(dir.path());
        // Saved before being overwritten so TearDown can restore them; later tests in the same
        // process would otherwise still see the temporary folders.
        formerConfig = qgetenv("XDG_CONFIG_HOME");
        formerHome = qgetenv("HOME");
        qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
        qputenv("HOME", (root + "/home").toUtf8());
        QDir().mkpath(root + "/home");
        QDir().mkpath(root + "/config");
        // The music folder is only named here, not created; each test decides whether it exists,
        // and that selects between the music folder and home as the start.
        WriteBytes(root + "/config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Muzyka\"\n");
        music = root + "/home/Muzyka";
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", formerConfig);
        qputenv("HOME", formerHome);
    }

    // Declared before the other fields so it exists when SetUp reads its path; the folder and its
    // contents are removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString root, music;
    QByteArray formerConfig, formerHome;
};

// Every column of Qt's dialog's detail list lies within the list and is
// wide enough for its heading.
void ExpectEveryColumnShown(QFileDialog &dialog)
{
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    // An ASSERT in a void helper returns from the helper only; the calling test goes on, with the
    // failure recorded.
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    QHeaderView *header = list->header();
    int shown = 0;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        ++shown;
        const QString heading = header->model()->headerData(section, Qt::Horizontal).toString();
        // A section's right edge is its viewport position plus its width; a section at 400 with
        // width 150 in a 500-wide viewport ends at 550 and fails.
        EXPECT_LE(header->sectionViewportPosition(section) + header->sectionSize(section), header->viewport()->width())
            << heading.toStdString() << " lies beyond the list's right edge";
        // horizontalAdvance measures the heading in the header's own font, so a narrower section
        // could not show the whole heading.
        EXPECT_GE(header->sectionSize(section), header->fontMetrics().horizontalAdvance(heading))
            << heading.toStdString() << " is cut";
    }
    // Counting the visible sections also catches a layout that makes the rest fit by hiding
    // columns.
    EXPECT_EQ(shown, 4);
}

} // namespace

TEST_F(FileDialogsTest, TheFolderChooserStartsWhereChosenBeforeElseInTheMusicFolderElseAtHome)
{
    const QString chosen = root + "/home/Albumy";
    QDir().mkpath(chosen);
    // Without the music folder on disk the chooser starts at home.
    EXPECT_EQ(FileDialogs::StartFolder(""), root + "/home");
    QDir().mkpath(music);
    const struct {
        QString ChosenBefore, Start;
    } cases[] = {
        {"", music}, {"   ", music}, {chosen, chosen}, {chosen + "/", chosen}, {root + "/home/nie ma", music},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileDialogs::StartFolder(c.ChosenBefore), c.Start) << c.ChosenBefore.toStdString();
}

TEST_F(FileDialogsTest, AQtFileDialogOpensWithEveryColumnOfItsListShown)
{
    QDir().mkpath(music);
    WriteBytes(music + "/01 - Utwór o bardzo długiej nazwie, jaką mają nagrania koncertowe.mp3", "x");
    for (QFileDialog::AcceptMode mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog dialog(nullptr, QStringLiteral("Okładka"), music);
        dialog.setAcceptMode(mode);
        FileDialogs::Prepare(dialog);
        // Prepare must leave the DontUseNativeDialog option unset.
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        dialog.show();
        // Lets the show and the layout finish before the columns are measured.
        QApplication::processEvents();
        ExpectEveryColumnShown(dialog);
        // A dialog the user made larger keeps its size.
        dialog.resize(dialog.size() + QSize(50, 40));
        const QSize larger = dialog.size();
        // Calling Prepare a second time must not shrink a dialog that is already larger than it
        // needs.
        FileDialogs::Prepare(dialog);
        EXPECT_EQ(dialog.size(), larger);
        dialog.close();
    }
}

TEST_F(FileDialogsTest, TheImportWindowsChooserAndTheCoverDialogsGoTheSameWay)
{
    QDir().mkpath(music);
    const QString appFolder = root + "/app/";
    QDir().mkpath(appFolder + "database");
    auto form = TestSupport::OpenMainWindow(appFolder, root + "/config/Tonaris.reg");
    for (const char *name : {"AddCoverDialog", "SaveCoverDialog"}) {
        auto *cover = form->findChild<QFileDialog *>(QString::fromLatin1(name));
        ASSERT_NE(cover, nullptr) << name;
        EXPECT_FALSE(cover->testOption(QFileDialog::DontUseNativeDialog)) << name;
        // OpenSize gives the least size a cover dialog must have; the dialog may be larger.
        const QSize least = FileDialogs::OpenSize(*cover);
        EXPECT_GE(cover->width(), least.width()) << name;
        EXPECT_GE(cover->height(), least.height()) << name;
    }

    // The import window's chooser, with no folder chosen before.
    QString start;
    bool chooserShown = false;
    EXPECT_TRUE(WhenModal<TSearch>([&] { form->Command(TCommandId::AddAlbums)->trigger(); },
                                   [&](TSearch *search) {
                                       // Clearing the stored path makes the chooser take the
                                       // default start from StartFolder.
                                       search->SetSearchPath({});
                                       chooserShown = WhenModal<QFileDialog>(
                                           [&] { search->findChild<QPushButton *>("BrowseButton")->click(); },
                                           [&](QFileDialog *chooser) {
                                               start = QDir::cleanPath(chooser->directory().absolutePath());
                                               EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
                                               ExpectEveryColumnShown(*chooser);
                                               // Rejecting the chooser and then the search window
                                               // ends both modal loops, so WhenModal and the
                                               // trigger return.
                                               chooser->reject();
                                           });
                                       search->reject();
                                   }));
    EXPECT_TRUE(chooserShown);
    // The music folder was created at the top of the test, so it wins over home.
    EXPECT_EQ(start, music);
    form->close();
}
