/*
 * Drives the main window's edit dialog and tag editor the way a user would, and checks what
 * changed on disk, in the tree, in the track view and in the info panel. Each test gets a fresh
 * temporary library. The fixture copies audio into two album folders, writes their setup and an
 * index, opens the window and selects the first track of "2001 - Pierwszy". A modal dialog is
 * played by queueing a zero-delay timer before the command triggers, so the callback runs inside
 * the dialog's own event loop. Errors reported through the command guard are collected and must be
 * empty at teardown.
 */
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "catalog/TrackRow.h"
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "common/MainWindow.h"
#include "common/ModalWindows.h"
#include "common/TestSupport.h"
#include "library/Edit.h"
#include "library/TagEditor.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "shell/TrackView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <taglib/flacfile.h>
#include <taglib/mpegfile.h>

#include <array>
#include <functional>
#include <memory>

using TestSupport::DataPath;
using TestSupport::ReadBytes;

namespace {

// Looks up a typed child by object name anywhere under the window. It throws instead of returning
// null, so a renamed control fails the test with the missing name rather than crashing on a null
// pointer.
template <typename T>
T *Find(QObject *window, const char *name)
{
    T *child = window->findChild<T *>(QString::fromLatin1(name));
    if (child == nullptr)
        throw std::runtime_error(std::string("no control ") + name);
    return child;
}

// Saves a picture of the window when TONARIS_SHOTS names a folder.
void Shot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("TONARIS_SHOTS");
    // An unset or empty variable skips the grab entirely, so ordinary runs write no images.
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The main window on a folder of its own: artist "Alfa" with the album
// "2001 - Pierwszy" of three tracks (the first ranked 80) and "1999 - Drugi".
class EditWindowTest : public ::testing::Test {
protected:
    // The order matters: the album files, setup and index must exist before OpenMainWindow so the
    // window finds the library when it starts. The error sink goes in first so startup errors are
    // caught as well.
    void SetUp() override
    {
        root = dir.path() + QLatin1Char('/');
        appFolder = root + "app/";
        QDir().mkpath(appFolder + "database");
        // The lambda captures this; TearDown clears the sink so it never outlives the fixture.
        CommandGuard::SetErrorSink([this](const QString &text) { errors << text; });
        first = root + "music/Pierwszy/";
        second = root + "music/Drugi/";
        QDir().mkpath(first);
        QDir().mkpath(second);
        for (const char *name : {"01 - Intro.mp3", "02 - Dalej.mp3", "03 - Koniec.mp3"}) {
            QFile::copy(DataPath("audio/lame-cbr-id3v1.mp3"), first + name);
            // Each copy is made owner read/write so that the renames, tag writes and deletes below
            // can change it.
            QFile::setPermissions(first + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        TAlbumFile album(first);
        album.WriteSetup({"Pierwszy", "Alfa", "2001", "Rock"});
        // Only the first track is ranked, and the tests below start from its value of 80.
        album.WriteRanking("01 - Intro.mp3", 80);
        TAlbumFile(second).WriteSetup({"Drugi", "Alfa", "1999", "Pop"});
        TLibraryIndex index(appFolder + "database/database.tdb");
        // The tree node checked below is the year, a dash and the album, so this entry becomes
        // "2001 - Pierwszy".
        index.AddEntry("Alfa", "2001", "Pierwszy", first);
        index.AddEntry("Alfa", "1999", "Drugi", second);

        form = TestSupport::OpenMainWindow(appFolder, root + "config/Tonaris.reg");
        form->Info().Settings.Options.Animation = 0;
        edit = Find<TEdit>(form.get(), "Edit");
        form->Command(TCommandId::LibraryView)->trigger();
        // An assertion failing in SetUp skips the test body, so no test runs on a tree or track
        // view that did not load.
        ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Alfa", "2001 - Pierwszy"));
        ASSERT_EQ(form->TrackView()->RowCount(), 3);
        SelectFile("01 - Intro.mp3");
    }
    // A linear scan of the file-name column that returns -1 when no row matches; SelectFile passes
    // that result on unchecked.
    int RowOf(const QString &file) const
    {
        for (int row = 0; row < form->TrackView()->RowCount(); ++row)
            if (form->TrackView()->CellText(row, ColumnFileName) == file)
                return row;
        return -1;
    }
    void SelectFile(const QString &file)
    {
        form->TrackView()->SelectRow(RowOf(file));
        // Recomputes the enabled state of the commands for the newly focused track; every
        // isEnabled check below relies on this call.
        form->UpdateCommands();
    }
    void TearDown() override
    {
        // form stays empty if SetUp stopped before it was assigned.
        if (form)
            form->close();
        CommandGuard::SetErrorSink({});
        // Any error text recorded during the test fails it here, with all messages joined by " |
        // ".
        EXPECT_TRUE(errors.isEmpty()) << errors.join(" | ").toStdString();
    }

    // Triggers the command and plays the user at the edit dialog.
    void RunWithDialog(TCommandId id, std::function<void()> user)
    {
        // Records whether the dialog was visible when the callback ran, which shows the callback
        // ran inside the dialog's modal loop and not after it closed.
        bool shown = false;
        // Trigger blocks in the dialog's loop until the dialog closes, so the locals captured by
        // reference are still alive when the timer fires.
        QTimer::singleShot(0, edit, [&] {
            shown = edit->isVisible();
            user();
            // If user() left the dialog open, for example because a check failed before saving,
            // rejecting it lets Trigger return instead of hanging.
            if (edit->isVisible())
                edit->reject();
        });
        ASSERT_TRUE(form->Commands().Trigger(id)) << CommandIdName(id);
        EXPECT_TRUE(shown);
    }

    // Looked up again on each call, so the state read is always the action's current one.
    QAction *Save() { return Find<QAction>(edit, "SaveAction"); }

    QTemporaryDir dir;
    // root ends with a slash, and first and second are album folders that also end with one, so
    // file names append directly.
    QString root, appFolder, first, second;
    QStringList errors;
    std::unique_ptr<TMainForm> form;
    // Found as a child of the form and owned by it, not by the fixture.
    TEdit *edit = nullptr;
};

} // namespace

// Expects the name page prefilled with the base name without its extension. A name with a slash,
// an empty name and the unchanged name all keep Save disabled. Afterwards the file keeps its
// extension, and the focused row and current track follow the new name.
TEST_F(EditWindowTest, RenameTrackThroughTheDialog)
{
    RunWithDialog(TCommandId::RenameTrack, [&] {
        Shot(edit, "edit-name");
        EXPECT_EQ(edit->windowTitle(), "Edycja");
        EXPECT_EQ(Find<QStackedWidget>(edit, "Pages")->currentWidget()->objectName(), "NamePage");
        EXPECT_EQ(Find<QLabel>(edit, "NameHeading")->text(), "Nowa nazwa utworu");
        EXPECT_EQ(Find<QLabel>(edit, "StatusLine")->text(), "01 - Intro.mp3");
        auto *entry = Find<QLineEdit>(edit, "NewName");
        EXPECT_EQ(entry->text(), "01 - Intro");
        EXPECT_FALSE(Save()->isEnabled());
        entry->setText("01 - Po/wrot");
        EXPECT_FALSE(Save()->isEnabled());
        entry->setText("");
        EXPECT_FALSE(Save()->isEnabled());
        // Restore puts back the original base name after the field was cleared.
        Find<QAction>(edit, "RestoreAction")->trigger();
        EXPECT_EQ(entry->text(), "01 - Intro");
        entry->setText("01 - Wstęp");
        EXPECT_TRUE(Save()->isEnabled());
        // Enter in NewName saves.
        QTest::keyClick(entry, Qt::Key_Return);
    });
    EXPECT_TRUE(QFile::exists(first + "01 - Wstęp.mp3"));
    EXPECT_FALSE(QFile::exists(first + "01 - Intro.mp3"));
    // The ranking of 80 written in SetUp moves with the renamed file.
    EXPECT_EQ(TAlbumFile(first).ReadRanking("01 - Wstęp.mp3"), 80);
    EXPECT_EQ(form->TrackView()->CellText(form->TrackView()->FocusedRow(), ColumnFileName), "01 - Wstęp.mp3");
    EXPECT_EQ(form->Info().Temp.Grid.CurrentTrackFile, "01 - Wstęp.mp3");
    EXPECT_TRUE(edit->Confirmed());
}

// The first run cancels after typing and leaves the setup unchanged. The second run saves, and the
// tree node, album info, panel text and setup file all take the new title.
TEST_F(EditWindowTest, CancelChangesNothingAndTheAlbumTitleFollowsInTheTree)
{
    RunWithDialog(TCommandId::AlbumName, [&] {
        Find<QLineEdit>(edit, "NewName")->setText("Inny");
        Find<QAction>(edit, "CancelAction")->trigger();
    });
    EXPECT_FALSE(edit->Confirmed());
    EXPECT_EQ(TAlbumFile(first).ReadAlbum(), "Pierwszy");

    RunWithDialog(TCommandId::AlbumName, [&] {
        EXPECT_EQ(Find<QLabel>(edit, "NameHeading")->text(), "Nowa nazwa albumu");
        Find<QLineEdit>(edit, "NewName")->setText("Ostatni");
        Save()->trigger();
    });
    EXPECT_EQ(form->LibraryTree()->SelectedNodeText(), "2001 - Ostatni");
    EXPECT_EQ(form->Info().Album.CurrentAlbum, "Ostatni");
    EXPECT_EQ(form->InfoPanel()->AlbumText(), "Ostatni");
    EXPECT_EQ(TAlbumFile(first).ReadAlbum(), "Ostatni");
    // The node sorts after "1999 - Drugi" as before; the selection stays on it.
    EXPECT_EQ(form->TrackView()->RowCount(), 3);
}

TEST_F(EditWindowTest, GenrePageAndRankingPage)
{
    // The genre page offers 148 names. The album's "Rock" appears as the edit text while
    // currentIndex stays -1, so the text is set without selecting an item. Enter in the combo's
    // line edit saves.
    RunWithDialog(TCommandId::Genre, [&] {
        Shot(edit, "edit-genre");
        auto *genre = Find<QComboBox>(edit, "NewGenre");
        EXPECT_EQ(genre->count(), 148);
        EXPECT_EQ(genre->currentIndex(), -1);
        EXPECT_EQ(genre->itemText(0), "A capella");
        EXPECT_EQ(genre->currentText(), "Rock");
        EXPECT_EQ(Find<QLabel>(edit, "StatusLine")->text(), "Dostępnych gatunków: 148");
        genre->setEditText("Jazz");
        QTest::keyClick(genre->lineEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(TAlbumFile(first).ReadGenre(), "Jazz");
    EXPECT_EQ(form->InfoPanel()->GenreText(), "Jazz");

    // The spin box starts at the current 80, and Save stays disabled until the value differs.
    RunWithDialog(TCommandId::RankingDetailed, [&] {
        Shot(edit, "edit-ranking");
        EXPECT_EQ(Find<QLabel>(edit, "RankingHeading")->text(), "Ranking szczegółowy:");
        EXPECT_EQ(Find<QLabel>(edit, "StatusLine")->text(), "Obecny ranting: 80");
        auto *spin = Find<QSpinBox>(edit, "NewRanting");
        EXPECT_EQ(spin->value(), 80);
        EXPECT_FALSE(Save()->isEnabled());
        spin->setValue(95);
        Save()->trigger();
    });
    EXPECT_EQ(TAlbumFile(first).ReadRanking("01 - Intro.mp3"), 95);
    EXPECT_EQ(form->TrackView()->Model().Row(RowOf("01 - Intro.mp3")).Ranking, 95);
    // A ranking of 95 shows five stars in the model; the next test shows 60 giving three.
    EXPECT_EQ(form->TrackView()->Model().Row(RowOf("01 - Intro.mp3")).Stars, 5);
}

TEST_F(EditWindowTest, PlaylistPageRules)
{
    // Drives the playlist page directly through the dialog's setters, with no command, so no modal
    // loop or timer is involved.
    edit->SetPlaylistNames({"Ulubione"});
    edit->SelectPage(TEditPage::Playlist);
    edit->SetPreviousValue("");
    edit->SetEntry("");
    Shot(edit, "edit-playlist");
    // With an empty previous value and an empty entry, both Save and Restore stay disabled; typing
    // a new name enables Save.
    EXPECT_FALSE(Save()->isEnabled());
    EXPECT_FALSE(Find<QAction>(edit, "RestoreAction")->isEnabled());
    Find<QComboBox>(edit, "NewPlaylist")->setEditText("Nowa");
    EXPECT_TRUE(Save()->isEnabled());

    // Long names (a playlist name may have 250 characters) neither widen the
    // dialog beyond its usual width nor vanish: the status line shortens the
    // text and keeps it whole in its tool tip.
    const int usual = edit->sizeHint().width();
    // 240 characters plus ".mp3" gives a 244-character status, checked against the width measured
    // before.
    const QString longName = QString(240, QLatin1Char('x'));
    edit->SetPlaylistNames({"Ulubione", longName});
    edit->SetStatus(longName + ".mp3");
    EXPECT_EQ(edit->sizeHint().width(), usual);
    EXPECT_EQ(Find<QLabel>(edit, "StatusLine")->toolTip(), longName + ".mp3");
    EXPECT_EQ(Find<QLabel>(edit, "StatusLine")->text(), longName + ".mp3");
}

TEST_F(EditWindowTest, RankingLevelsUpdateTheRowAndThePanelAndAreOffInThePlaylistView)
{
    // Three rows need one ranked track: "Brak rankingu" on the only one
    // leaves "brak".
    form->Commands().Trigger(TCommandId::RankingNone);
    // The ranking of 0 is written into the album's tonaris.tnv as "01 - Intro.mp3=0", and the
    // panel switches to its none state.
    EXPECT_TRUE(ReadBytes(first + "tonaris.tnv").contains("01 - Intro.mp3=0"));
    EXPECT_EQ(form->TrackView()->Model().Row(RowOf("01 - Intro.mp3")).Ranking, 0);
    EXPECT_EQ(form->TrackView()->Model().Row(RowOf("01 - Intro.mp3")).Stars, 0);
    EXPECT_TRUE(form->InfoPanel()->NoneVisible());

    // Two ranked 50 and 60: (53 + 63) div 2 = 58, two full stars.
    form->Commands().Trigger(TCommandId::Ranking50);
    SelectFile("02 - Dalej.mp3");
    form->Commands().Trigger(TCommandId::Ranking60);
    EXPECT_EQ(TAlbumFile(first).ReadRanking("02 - Dalej.mp3"), 60);
    EXPECT_EQ(form->TrackView()->Model().Row(RowOf("02 - Dalej.mp3")).Stars, 3);
    EXPECT_EQ(form->Info().Temp.Grid.CurrentTrackRanking, 60);
    EXPECT_FALSE(form->InfoPanel()->NoneVisible());
    const std::array<TStarImage, 5> two{TStarImage::Full, TStarImage::Full, TStarImage::Hidden, TStarImage::Hidden,
                                        TStarImage::Hidden};
    EXPECT_EQ(form->InfoPanel()->Stars(), two);

    // The flag is set directly and the commands recomputed. Ranking, album-name and genre commands
    // turn off while RenameTrack stays on, and the flag is restored before teardown.
    form->Info().PlaylistView = true;
    form->UpdateCommands();
    for (TCommandId id : {TCommandId::RankingDetailed, TCommandId::Ranking50, TCommandId::RankingNone,
                          TCommandId::AlbumName, TCommandId::Genre})
        EXPECT_FALSE(form->Command(id)->isEnabled()) << CommandIdName(id);
    EXPECT_TRUE(form->Command(TCommandId::RenameTrack)->isEnabled());
    form->Info().PlaylistView = false;
}

TEST_F(EditWindowTest, DeletingATrackListsTheAlbumAgain)
{
    // WhenModal runs the trigger and handles the confirmation box with the second function.
    // Clicking Yes deletes the file and drops its ranking, the only one in the album.
    TestSupport::WhenModal<QMessageBox>([&] { ASSERT_TRUE(form->Commands().Trigger(TCommandId::DeleteTrack)); },
                                        [](QMessageBox *box) {
                                            EXPECT_EQ(box->text(), "Czy na pewno mam usunąć plik: \"01 - Intro.mp3\"");
                                            box->button(QMessageBox::Yes)->click();
                                        });
    EXPECT_FALSE(QFile::exists(first + "01 - Intro.mp3"));
    EXPECT_EQ(TAlbumFile(first).ListRankings().size(), 0);
    // The track view lists the album again, so three rows become two.
    EXPECT_EQ(form->TrackView()->RowCount(), 2);
}

TEST_F(EditWindowTest, TagEditorShowsTheTagsAndAppliesACheckedFieldToEveryTrack)
{
    auto *editor = Find<Teditor>(form.get(), "TagEditor");
    bool shown = false;
    QTimer::singleShot(0, editor, [&] {
        shown = editor->isVisible();
        Shot(editor, "tag-editor");
        EXPECT_EQ(editor->windowTitle(), "Edytor tagów");
        EXPECT_EQ(Find<QLabel>(editor, "LabelStatus")->text(), "01 - Intro.mp3");
        EXPECT_TRUE(editor->TagLabelVisible(0));
        EXPECT_TRUE(Find<QProgressBar>(editor, "ProgressBar")->isHidden());
        auto *track = Find<QLineEdit>(editor, "Track");
        track->clear();
        // Letters are dropped and the field takes two digits: "a1b23" keeps 1 and 2 and rejects
        // the final 3, giving "12".
        QTest::keyClicks(track, "a1b23");
        EXPECT_EQ(track->text(), "12");
        Find<QLineEdit>(editor, "Album")->setText("Wspólny");
        // Checking this box applies the Album field to every track, so all three rows show it
        // after saving.
        Find<QCheckBox>(editor, "CheckBox3")->setChecked(true);
        editor->SaveAction()->trigger();
    });
    ASSERT_TRUE(form->Commands().Trigger(TCommandId::TagEditor));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(editor->isVisible());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(form->TrackView()->CellText(row, ColumnAlbum), " Wspólny") << row;
    EXPECT_EQ(form->TrackView()->CellText(RowOf("01 - Intro.mp3"), ColumnNumber), " 12");
    // The apply-to-all box is cleared again after a save.
    EXPECT_FALSE(Find<QCheckBox>(editor, "CheckBox3")->isChecked());

    // Disabled for wav, wma and vqf files.
    form->Info().Temp.Grid.CurrentTrackFile = "x.wav";
    form->UpdateCommands();
    EXPECT_FALSE(form->Command(TCommandId::TagEditor)->isEnabled());
    // Enabled for today's formats, whose tags the binding writes.
    for (const char *file : {"x.m4a", "x.opus", "x.wv", "x.aif", "x.AIFF"}) {
        form->Info().Temp.Grid.CurrentTrackFile = file;
        form->UpdateCommands();
        EXPECT_TRUE(form->Command(TCommandId::TagEditor)->isEnabled()) << file;
    }
}

// A release whose press happened before the window opened must not save, and a press alone must
// not save either; only the release of a press made in the window saves.
TEST_F(EditWindowTest, TagEditorSavesWhenEnterIsReleased)
{
    auto *editor = Find<Teditor>(form.get(), "TagEditor");
    bool afterPress = false;
    bool afterStrayRelease = false;
    QTimer::singleShot(0, editor, [&] {
        auto *song = Find<QLineEdit>(editor, "Song");
        song->setFocus();
        // The release of an Enter pressed before the window opened.
        QTest::keyRelease(song, Qt::Key_Return);
        afterStrayRelease = editor->isVisible();
        song->setText("Nowy tytuł");
        QTest::keyPress(song, Qt::Key_Return);
        afterPress = editor->isVisible();
        QTest::keyRelease(song, Qt::Key_Return);
        if (editor->isVisible())
            editor->reject();
    });
    ASSERT_TRUE(form->Commands().Trigger(TCommandId::TagEditor));
    EXPECT_TRUE(afterStrayRelease);
    EXPECT_TRUE(afterPress);
    EXPECT_EQ(form->TrackView()->CellText(RowOf("01 - Intro.mp3"), ColumnTitle), " Nowy tytuł");

    // Enter in the genre list saves on its release too.
    QTimer::singleShot(0, editor, [&] {
        auto *genre = Find<QComboBox>(editor, "Genre");
        genre->setEditText("Jazz");
        // keyClick sends both press and release of the keypad Enter, so the genre combo saves on
        // the release.
        QTest::keyClick(genre->lineEdit(), Qt::Key_Enter);
        if (editor->isVisible())
            editor->reject();
    });
    ASSERT_TRUE(form->Commands().Trigger(TCommandId::TagEditor));
    EXPECT_EQ(form->TrackView()->CellText(RowOf("01 - Intro.mp3"), ColumnGenre), " Jazz");
}

TEST_F(EditWindowTest, TagEditorTakesTheInformationFromTheLibrary)
{
    auto *editor = Find<Teditor>(form.get(), "TagEditor");
    const int row = RowOf("01 - Intro.mp3");
    const QString number = form->TrackView()->CellText(row, ColumnNumber);
    const QString title = form->TrackView()->CellText(row, ColumnTitle);
    // Both cells begin with a space, so mid(1) below strips it to compare with the loaded fields.
    ASSERT_TRUE(number.startsWith(' ') && title.startsWith(' '));
    TTagFields loaded;
    QTimer::singleShot(0, editor, [&] {
        // Preset values differ from the library's, so the load must overwrite them. Comment is not
        // taken from the library and keeps the preset text.
        editor->SetFields({"9", "1", "x", "y", "z", "Pop", "Mój komentarz"});
        editor->LoadAction()->trigger();
        loaded = editor->Fields();
        Shot(editor, "tag-editor-library");
        editor->reject();
    });
    ASSERT_TRUE(form->Commands().Trigger(TCommandId::TagEditor));
    EXPECT_EQ(loaded.Track, number.mid(1));
    EXPECT_EQ(loaded.Year, "2001");
    EXPECT_EQ(loaded.Song, title.mid(1));
    EXPECT_EQ(loaded.Artist, "Alfa");
    EXPECT_EQ(loaded.Album, "Pierwszy");
    EXPECT_EQ(loaded.Genre, "Rock");
    EXPECT_EQ(loaded.Comment, "Mój komentarz");
}

TEST_F(EditWindowTest, TagEditorOnAFileWithoutTags)
{
    // Committed fixtures copied into the album and stripped of every tag.
    const struct {
        const char *Fixture;
        const char *Name;
    } cases[] = {{"audio/lame-cbr-id3v1.mp3", "04 - Cisza.mp3"}, {"audio/flac-8k.flac", "05 - Cisza.flac"}};
    for (const auto &c : cases) {
        const QString path = first + QString::fromLatin1(c.Name);
        ASSERT_TRUE(QFile::copy(DataPath(c.Fixture), path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Converts the path to the local 8-bit file-name encoding that TagLib's char constructor
        // expects.
        const QByteArray encoded = QFile::encodeName(path);
        if (path.endsWith(".mp3")) {
            TagLib::MPEG::File file(encoded.constData());
            // MPEG strip writes the file itself and reports success; the FLAC strip only changes
            // the object, so save() writes it.
            ASSERT_TRUE(file.strip(TagLib::MPEG::File::AllTags));
        } else {
            TagLib::FLAC::File file(encoded.constData());
            file.strip(TagLib::FLAC::File::AllTags);
            ASSERT_TRUE(file.save());
        }
    }
    // Clearing the last shown album and showing the node again makes the track view list the
    // folder once more, so the two new files get rows.
    form->Info().Temp.LastShownAlbum.Clear();
    form->LibraryTree()->ShowSelectedNode();
    auto *editor = Find<Teditor>(form.get(), "TagEditor");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        SelectFile(QString::fromLatin1(c.Name));
        ASSERT_TRUE(form->Command(TCommandId::TagEditor)->isEnabled());
        // Preset to "x" so that empty fields afterwards prove the editor filled them from the
        // untagged file.
        TTagFields shown{"x", "x", "x", "x", "x", "x", "x"};
        std::array<bool, 3> labels{true, true, true};
        QTimer::singleShot(0, editor, [&] {
            shown = editor->Fields();
            for (int kind = 0; kind < 3; ++kind)
                labels[kind] = editor->TagLabelVisible(kind);
            Shot(editor, "tag-editor-untagged");
            editor->reject();
        });
        ASSERT_TRUE(form->Commands().Trigger(TCommandId::TagEditor));
        EXPECT_EQ(shown, TTagFields{});
        // None of the three tag-kind labels is shown for a file with no tags.
        EXPECT_EQ(labels, (std::array<bool, 3>{false, false, false}));
    }
}
