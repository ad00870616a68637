/*
 * Drives the main window through its playlist commands and checks the tree of playlist names, the
 * track view, the info panel, which commands are enabled, and the .tnp files on disk. Each test
 * seeds playlists and rankings through TPlaylistStore and TAlbumFile before Start(), because the
 * seeded files are already on disk when the window starts. After that the test acts through
 * command triggers, tree and row selection, and RunWithEdit, which returns what the edit dialog
 * showed. Confirmations are answered in order from prompts.Answers, and reported errors are
 * collected in errors, so a test can count them and match their text.
 */
#include "PlaybackFixture.h"

#include "app/MarlowInfo.h"
#include "catalog/PlaylistFile.h"
#include "common/ModalWindows.h"
#include "playback/PlaylistModel.h"
#include "shell/InfoPanel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

using namespace PlaybackTest;
using TestSupport::ReadBytes;

namespace {

// Adds to the playback window fixture a helper that seeds one playlist whose entries come from two
// album folders under two artists.
class PlaylistWindowTest : public PlaybackWindowTest {
protected:
    // "Mix": Gamma's track under Beta, First's second track under Alpha.
    void WriteMix()
    {
        // The store writes into playlistFolder at once, so Mix.tnp exists before Start(); one test
        // reads its bytes at that point as a reference.
        TPlaylistStore store(playlistFolder);
        // The artist becomes the section the entry is written under, as the section list checked
        // after a removal shows; an empty year is stored as given.
        store.AddTrack("Mix", "Beta", "", "Gamma", gammaFolder, "01 - Gamma.mp3");
        store.AddTrack("Mix", "Alpha", "2001", "First", firstFolder, "02 - Outro.mp3");
    }
};

} // namespace

TEST_F(PlaylistWindowTest, TheTreeAndTheNameListHoldThePlaylistFiles)
{
    TPlaylistStore(playlistFolder).NewPlaylist("Zima");
    // An empty file with an upper-case extension still counts as a playlist and is listed under
    // its base name.
    TestSupport::WriteBytes(playlistFolder + "LATO.TNP", {});
    Start();
    EXPECT_EQ(Tree()->objectName(), "PlaylistTree");
    // Heard as the heading above it, never by its internal name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Tree())->text(QAccessible::Name), "Drzewo playlist");
    // Names come out sorted, so LATO precedes Zima whichever was created first.
    EXPECT_EQ(Tree()->Names(), (QStringList{"LATO", "Zima"}));

    // The edit dialog's playlist page offers the same names; "Anuluj
    // zmiany" creates nothing.
    const TEditShowing showing = RunWithEdit(TCommandId::NewPlaylist, std::nullopt);
    EXPECT_EQ(showing.Page, "PlaylistPage");
    EXPECT_EQ(showing.Names, (QStringList{"LATO", "Zima"}));
    EXPECT_EQ(showing.Entry, "");
    EXPECT_EQ(Tree()->Names(), (QStringList{"LATO", "Zima"}));
    // Still only the two seeded files: the cancelled dialog wrote nothing.
    EXPECT_EQ(QDir(playlistFolder).entryList(QDir::Files).size(), 2);
}

TEST_F(PlaylistWindowTest, APlaylistIsListedWithFullPathsItsOwnRankingsAndTheHeader)
{
    WriteMix();
    // Rankings live in each album folder's own file, and the playlist view must fetch them per
    // entry from the entry's folder.
    TAlbumFile(gammaFolder).WriteRanking("01 - Gamma.mp3", 90);
    TAlbumFile(firstFolder).WriteRanking("02 - Outro.mp3", 40);
    Start();
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlaylistView));
    // Before any playlist is chosen, the artist line shows one text; selecting a playlist replaces
    // it with another text, puts the playlist name in the album line and its entry count in the
    // track count.
    EXPECT_EQ(form->InfoPanel()->ArtistText(), "Playlista");

    ASSERT_TRUE(Tree()->SelectName("Mix"));
    // The entries come from different folders, so each row shows the folder and the file name
    // together.
    EXPECT_EQ(FileColumn(), (QStringList{gammaFolder + "01 - Gamma.mp3", firstFolder + "02 - Outro.mp3"}));
    EXPECT_EQ(View()->Model().Row(0).Ranking, 90);
    EXPECT_EQ(View()->Model().Row(1).Ranking, 40);
    EXPECT_EQ(form->InfoPanel()->ArtistText(), "Playlist");
    EXPECT_EQ(form->InfoPanel()->AlbumText(), "Mix");
    EXPECT_EQ(form->InfoPanel()->TrackCountText(), "2");
    TMarlowInfo &info = form->Info();
    // Showing a playlist clears the library folder and the artist of the last shown album but
    // keeps the playlist name as NodeText; the next test uses that state to spot a reselection.
    EXPECT_TRUE(info.Path.CurrentFolder.isEmpty());
    EXPECT_TRUE(info.Temp.LastShownAlbum.Artist.isEmpty());
    EXPECT_EQ(info.Temp.LastShownAlbum.NodeText, "Mix");
}

TEST_F(PlaylistWindowTest, ReselectingDoesNotReloadButTheViewCommandDoes)
{
    WriteMix();
    Start();
    ShowPlaylist("Mix");
    const int calls = View()->AddTrackRowCalls();
    // One AddTrackRow call per entry, two for Mix.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::LibraryView));
    // These two lines put back the state that showing Mix in the playlist view leaves, so
    // selecting Mix again is seen as the playlist already on show and must not load it again.
    form->Info().PlaylistView = true;
    form->Info().Temp.LastShownAlbum = {QString(), "Mix"};
    Tree()->ClearSelection();
    Tree()->SelectName("Mix");
    EXPECT_EQ(View()->AddTrackRowCalls(), calls);

    // The view command loads the selected playlist afresh even though it is already shown: two
    // more rows are added, yet the row count stays 2 because the old rows are replaced.
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlaylistView));
    EXPECT_EQ(View()->AddTrackRowCalls(), calls + 2);
    EXPECT_EQ(View()->RowCount(), 2);
}

TEST_F(PlaylistWindowTest, TheSameTrackTwiceIsListedOncePerEntryAndTheLaterArtistWins)
{
    TPlaylistStore store(playlistFolder);
    // Both entries name the same file in the same folder, under different artists and albums.
    store.AddTrack("Dwa", "Alpha", "2001", "First", firstFolder, "01 - Intro.mp3");
    store.AddTrack("Dwa", "Beta", "", "Gamma", firstFolder, "01 - Intro.mp3");
    Start();
    ShowPlaylist("Dwa");
    // Each entry gets its own row, even though both name the same file.
    ASSERT_EQ(View()->RowCount(), 2);
    // Row 0 comes from the Alpha entry, yet the album fields below hold the later Beta entry's
    // artist, album and empty year; the entry folder and file still name the shared track.
    View()->SelectRow(0);
    const TMarlowInfo &info = form->Info();
    EXPECT_EQ(info.Album.CurrentArtist, "Beta");
    EXPECT_EQ(info.Album.CurrentAlbum, "Gamma");
    EXPECT_EQ(info.Album.CurrentYear, "");
    EXPECT_EQ(info.Temp.Grid.PlaylistEntryFolder, firstFolder);
    EXPECT_EQ(info.Temp.Grid.PlaylistEntryFile, "01 - Intro.mp3");
}

TEST_F(PlaylistWindowTest, EnablingFollowsTheViewTheSelectionAndTheRows)
{
    WriteMix();
    Start();
    // In the library view with an album shown, only creating a playlist and adding to one are
    // offered.
    ShowAlbum("Alpha", "First");
    EXPECT_TRUE(Enabled(TCommandId::NewPlaylist));
    EXPECT_TRUE(Enabled(TCommandId::AddToPlaylist));
    for (TCommandId id : {TCommandId::RenamePlaylist, TCommandId::RemoveFromPlaylist, TCommandId::ClearPlaylist,
                          TCommandId::DeletePlaylist})
        EXPECT_FALSE(Enabled(id)) << CommandIdName(id);

    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlaylistView));
    // The playlist view alone is not enough: rename needs a playlist selected in the tree.
    EXPECT_FALSE(Enabled(TCommandId::RenamePlaylist));
    ShowPlaylist("Mix");
    EXPECT_TRUE(Enabled(TCommandId::RenamePlaylist));
    EXPECT_TRUE(Enabled(TCommandId::DeletePlaylist));
    EXPECT_TRUE(Enabled(TCommandId::ClearPlaylist));
    // Removing an entry also needs a selected row.
    EXPECT_FALSE(Enabled(TCommandId::RemoveFromPlaylist));
    View()->SelectRow(1);
    EXPECT_TRUE(Enabled(TCommandId::RemoveFromPlaylist));
    EXPECT_TRUE(Enabled(TCommandId::GoToAlbum));
    // Adding to a playlist is not offered from inside the playlist view, even with a row selected.
    EXPECT_FALSE(Enabled(TCommandId::AddToPlaylist));
}

TEST_F(PlaylistWindowTest, NewPlaylistRebuildsTheTreeAndKeepsAnExistingOne)
{
    WriteMix();
    // Reference bytes for checking later that the attempt to create a second Mix leaves the
    // existing file as it was.
    const QByteArray mix = ReadBytes(playlistFolder + "Mix.tnp");
    Start();
    // A non-empty new name enables Save, and saving creates Nowa.tnp and adds it to the tree.
    EXPECT_TRUE(RunWithEdit(TCommandId::NewPlaylist, QStringLiteral("Nowa")).SaveEnabled);
    // The list is filled again with the tree; an empty name cannot be saved.
    const TEditShowing second = RunWithEdit(TCommandId::NewPlaylist, QString());
    EXPECT_EQ(second.Names, (QStringList{"Mix", "Nowa"}));
    EXPECT_FALSE(second.SaveEnabled);
    // Asking for a playlist that already exists creates no duplicate node and rewrites nothing.
    RunWithEdit(TCommandId::NewPlaylist, QStringLiteral("Mix"));
    EXPECT_EQ(Tree()->Names(), (QStringList{"Mix", "Nowa"}));
    EXPECT_EQ(ReadBytes(playlistFolder + "Mix.tnp"), mix);
    // A new playlist starts as an empty file, and showing it lists no rows.
    EXPECT_TRUE(ReadBytes(playlistFolder + "Nowa.tnp").isEmpty());
    ShowPlaylist("Nowa");
    EXPECT_EQ(View()->RowCount(), 0);
}

TEST_F(PlaylistWindowTest, ARefusedNameIsReportedAndWritesNothing)
{
    WriteMix();
    ScriptNames();
    Start();
    struct TCase {
        QString Name;
        QString Says;
    };
    // Each refused name is paired with a fragment that the error message must contain: a
    // parent-folder path, a backslash path (reported with the same fragment as a slash), a bare
    // parent-folder name, an empty name and a 300-character name.
    const TCase cases[] = {
        {"../poza", "„/”"}, {"a\\b", "„/”"}, {"..", "„..”"}, {"", "pusta"}, {QString(300, 'x'), "za długa"},
    };
    ShowAlbum("Alpha", "First");
    for (const TCase &c : cases) {
        // Both commands check the name, and each must report exactly one error per refused name;
        // errors is cleared before the next round.
        for (TCommandId id : {TCommandId::NewPlaylist, TCommandId::AddToPlaylist}) {
            prompts.Names = {c.Name};
            EXPECT_TRUE(form->Commands().Trigger(id));
            ASSERT_EQ(errors.size(), 1) << c.Name.toStdString();
            EXPECT_TRUE(errors[0].contains(c.Says)) << errors[0].toStdString();
            errors.clear();
        }
    }
    // Only the seeded file remains, and the name with a parent-folder part created no poza.tnp in
    // appFolder either.
    EXPECT_EQ(QDir(playlistFolder).entryList(QDir::Files), QStringList{"Mix.tnp"});
    EXPECT_FALSE(QFile::exists(appFolder + "poza.tnp"));
    EXPECT_EQ(Tree()->Names(), QStringList{"Mix"});
}

TEST_F(PlaylistWindowTest, ARenameToARefusedNameInTheEditDialogIsReported)
{
    WriteMix();
    Start();
    ShowPlaylist("Mix");
    for (const QString &name : {QStringLiteral(""), QStringLiteral("../Mix2")}) {
        // Unlike the new-playlist page, the rename page leaves Save enabled even for these names;
        // the refusal comes only after saving, as one error.
        EXPECT_TRUE(RunWithEdit(TCommandId::RenamePlaylist, name).SaveEnabled);
        ASSERT_EQ(errors.size(), 1);
        errors.clear();
    }
    EXPECT_EQ(QDir(playlistFolder).entryList(QDir::Files), QStringList{"Mix.tnp"});
    EXPECT_EQ(Tree()->Names(), QStringList{"Mix"});
}

TEST_F(PlaylistWindowTest, AddTrackWritesTheAlbumsTrackOnceWithoutRebuildingTheTree)
{
    Start();
    // The third argument to ShowAlbum is the row that the add command then takes its track from;
    // the file name is read from that row.
    ShowAlbum("Alpha", "First", 1);
    const QString file = View()->CellText(1, ColumnFileName);
    // The first add creates Ulubione.tnp holding that track.
    EXPECT_EQ(RunWithEdit(TCommandId::AddToPlaylist, QStringLiteral("Ulubione")).Page, "PlaylistPage");
    // The entry keeps the name typed last.
    const TEditShowing again = RunWithEdit(TCommandId::AddToPlaylist, QStringLiteral("Ulubione"));
    EXPECT_EQ(again.Entry, "Ulubione");
    // The dialog's name list is filled from the tree, and adding a track does not rebuild the
    // tree, so the list is still empty although the file now exists.
    EXPECT_EQ(again.Names, QStringList{});
    // The second add of the same track leaves a single entry: one section header for the artist,
    // then year, album, folder and file separated by '*', with each line ending in CRLF.
    EXPECT_EQ(ReadBytes(playlistFolder + "Ulubione.tnp"),
              ("[Alpha]\r\n2001*First*" + firstFolder + "*" + file + "*=\r\n").toUtf8());
    EXPECT_TRUE(Tree()->Names().isEmpty());
}

TEST_F(PlaylistWindowTest, RenameTakesTheNewNameSortsAndACaseOnlyChangeDoesNothing)
{
    TPlaylistStore store(playlistFolder);
    store.NewPlaylist("b");
    store.NewPlaylist("c");
    store.NewPlaylist("d");
    Start();
    ShowPlaylist("c");
    // A case-only rename of "c" to "C": the name page shows the current name as status, previous
    // value and entry, and Save is enabled, but the tree keeps its names and is not re-sorted.
    const TEditShowing caseOnly = RunWithEdit(TCommandId::RenamePlaylist, QStringLiteral("C"));
    EXPECT_EQ(caseOnly.Page, "NamePage");
    EXPECT_EQ(caseOnly.Heading, "Nowa nazwa playlisty");
    EXPECT_EQ(caseOnly.Status, "c");
    EXPECT_EQ(caseOnly.PreviousValue, "c");
    EXPECT_EQ(caseOnly.Entry, "c");
    EXPECT_TRUE(caseOnly.SaveEnabled);
    EXPECT_EQ(Tree()->Names(), (QStringList{"b", "c", "d"}));
    EXPECT_FALSE(Tree()->Sorted());
    // The unchanged name cannot be saved.
    EXPECT_FALSE(RunWithEdit(TCommandId::RenamePlaylist, QStringLiteral("c")).SaveEnabled);
    // A real rename moves the node to its sorted place, updates the album line of the info panel,
    // keeps the node selected and renames the file on disk.
    RunWithEdit(TCommandId::RenamePlaylist, QStringLiteral("a"));
    EXPECT_EQ(Tree()->Names(), (QStringList{"a", "b", "d"}));
    EXPECT_EQ(form->InfoPanel()->AlbumText(), "a");
    // The playlist page offers the names as the tree shows them.
    EXPECT_EQ(RunWithEdit(TCommandId::NewPlaylist, std::nullopt).Names, (QStringList{"a", "b", "d"}));
    EXPECT_EQ(Tree()->SelectedName(), "a");
    EXPECT_TRUE(QFile::exists(playlistFolder + "a.tnp"));
    EXPECT_FALSE(QFile::exists(playlistFolder + "c.tnp"));
}

TEST_F(PlaylistWindowTest, RemoveTrackAsksAndListsThePlaylistAgain)
{
    WriteMix();
    // A third entry under Alpha, so removing the only Beta entry later leaves Alpha's two entries
    // behind.
    TPlaylistStore(playlistFolder).AddTrack("Mix", "Alpha", "2001", "First", firstFolder, "01 - Intro.mp3");
    Start();
    ShowPlaylist("Mix");
    ASSERT_EQ(View()->RowCount(), 3);

    View()->SelectRow(0);
    // The first confirmation is answered no, so the first trigger must leave all three rows; the
    // second is answered yes.
    prompts.Answers = {false, true};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::RemoveFromPlaylist));
    EXPECT_EQ(prompts.Asked.last(), "Czy na pewno usunąć utwór 01 - Gamma.mp3 z playlisty?");
    EXPECT_EQ(View()->RowCount(), 3);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::RemoveFromPlaylist));
    // The view is listed again from the file: Gamma's row is gone and the two Alpha rows keep
    // their order.
    EXPECT_EQ(FileColumn(), (QStringList{firstFolder + "02 - Outro.mp3", firstFolder + "01 - Intro.mp3"}));
    // Removing the only entry of a section removes the section.
    EXPECT_EQ(TPlaylistFile(playlistFolder + "Mix.tnp").ListSections(), QStringList{"Alpha"});

    View()->SelectRow(1);
    prompts.Answers = {true};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::RemoveFromPlaylist));
    EXPECT_EQ(FileColumn(), QStringList{firstFolder + "02 - Outro.mp3"});
    // Of the two Alpha entries only Outro remains.
    EXPECT_EQ(TPlaylistFile(playlistFolder + "Mix.tnp").ListEntries("Alpha").size(), 1);
}

TEST_F(PlaylistWindowTest, ClearKeepsFileAndNodeDeleteRemovesBoth)
{
    WriteMix();
    TPlaylistStore(playlistFolder).NewPlaylist("Inna");
    Start();
    ShowPlaylist("Mix");
    // The single yes answers the clear prompt.
    prompts.Answers = {true};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::ClearPlaylist));
    EXPECT_EQ(prompts.Asked.last(), "Czy na pewno mam wyczyścić playlistę Mix?");
    // Clearing empties the file but keeps it, and the tree keeps the node; the view is emptied and
    // the last shown album is forgotten.
    EXPECT_TRUE(ReadBytes(playlistFolder + "Mix.tnp").isEmpty());
    EXPECT_TRUE(QFile::exists(playlistFolder + "Mix.tnp"));
    EXPECT_EQ(Tree()->Names(), (QStringList{"Inna", "Mix"}));
    EXPECT_EQ(View()->RowCount(), 0);
    EXPECT_TRUE(form->Info().Temp.LastShownAlbum.IsEmpty());

    // The first delete prompt is declined and the file stays; the second trigger is confirmed and
    // removes both the file and the node.
    prompts.Answers = {false, true};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::DeletePlaylist));
    EXPECT_TRUE(QFile::exists(playlistFolder + "Mix.tnp"));
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::DeletePlaylist));
    EXPECT_EQ(prompts.Asked.last(), "Czy na pewno mam usunąć playlistę Mix?");
    EXPECT_FALSE(QFile::exists(playlistFolder + "Mix.tnp"));
    EXPECT_EQ(Tree()->Names(), QStringList{"Inna"});
    // The dialog's name list is filled from the tree as it is after the deletion.
    EXPECT_EQ(RunWithEdit(TCommandId::NewPlaylist, std::nullopt).Names, QStringList{"Inna"});
}

TEST_F(PlaylistWindowTest, GoToAlbumLeavesThePlaylistViewForTheEntrysAlbum)
{
    WriteMix();
    Start();
    ShowPlaylist("Mix");
    // Row 1 is Outro's entry, whose album folder is firstFolder.
    View()->SelectRow(1);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::GoToAlbum));
    // Going to the album leaves the playlist view for the library page in the entry's folder.
    EXPECT_FALSE(form->Info().PlaylistView);
    EXPECT_EQ(form->CurrentPage(), TFrameHost::PageLibrary);
    EXPECT_EQ(form->Info().Path.CurrentFolder, firstFolder);
    // The library lists every file of the folder by bare name; the list is sorted here because
    // only its contents are checked.
    QStringList files = FileColumn();
    files.sort();
    EXPECT_EQ(files, (QStringList{"01 - Intro.mp3", "02 - Outro.mp3"}));
}

TEST_F(PlaylistWindowTest, ThePopupOffersThePlaylistCommands)
{
    Start();
    auto *popup = Tree()->findChild<QMenu *>("PlaylistMenu");
    ASSERT_NE(popup, nullptr);
    QStringList items;
    for (QAction *action : popup->actions())
        items << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(items, (QStringList{"Nowa playlista", "|", "Zmień nazwę playlisty", "|", "Wyczyść playlistę",
                                  "Usuń playlistę"}));
}

// Renaming or deleting a track from the playlist view changes the file, its
// album's rankings and the row; playlist files keep naming the old file
// (they list it as a missing file until its entry is removed).
TEST_F(PlaylistWindowTest, RenameAndDeleteInThePlaylistViewLeaveThePlaylistFiles)
{
    WriteMix();
    TPlaylistStore(playlistFolder).AddTrack("Inna", "Alpha", "2001", "First", firstFolder, "02 - Outro.mp3");
    TAlbumFile(firstFolder).WriteRanking("02 - Outro.mp3", 70);
    // Reference bytes for both playlist files, which neither the rename nor the delete may touch.
    const QByteArray mix = ReadBytes(playlistFolder + "Mix.tnp");
    const QByteArray other = ReadBytes(playlistFolder + "Inna.tnp");
    Start();
    ShowPlaylist("Mix");
    View()->SelectRow(1);
    const TEditShowing showing = RunWithEdit(TCommandId::RenameTrack, QStringLiteral("02 - Koniec"));
    // The rename page offers the current file name without its extension, and the extension is
    // kept on rename.
    EXPECT_EQ(showing.Entry, "02 - Outro");
    EXPECT_TRUE(QFile::exists(firstFolder + "02 - Koniec.mp3"));
    EXPECT_FALSE(QFile::exists(firstFolder + "02 - Outro.mp3"));
    // The ranking is moved to the new file name in the album's file.
    EXPECT_EQ(TAlbumFile(firstFolder).ReadRanking("02 - Koniec.mp3"), 70);
    EXPECT_EQ(View()->CellText(1, ColumnFileName), firstFolder + "02 - Koniec.mp3");
    // Only the selected row and the current track follow the new name; neither playlist file is
    // rewritten.
    EXPECT_EQ(form->Info().Temp.Grid.CurrentTrackFile, firstFolder + "02 - Koniec.mp3");
    EXPECT_EQ(ReadBytes(playlistFolder + "Mix.tnp"), mix);
    EXPECT_EQ(ReadBytes(playlistFolder + "Inna.tnp"), other);

    View()->SelectRow(0);
    // WhenModal runs the trigger and clicks Yes on the confirmation box it opens.
    TestSupport::WhenModal<QMessageBox>([&] { EXPECT_TRUE(form->Commands().Trigger(TCommandId::DeleteTrack)); },
                                        [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    EXPECT_FALSE(QFile::exists(gammaFolder + "01 - Gamma.mp3"));
    // The deleted track's row is dropped from the view, but Mix.tnp still names it.
    EXPECT_EQ(FileColumn(), QStringList{firstFolder + "02 - Koniec.mp3"});
    EXPECT_EQ(ReadBytes(playlistFolder + "Mix.tnp"), mix);
}
