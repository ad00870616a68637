/*
 * Drives the main form through its playlist commands and checks what each one writes to the
 * playlist folder, shows in the playlist tree and lists in the track view. The tests queue the
 * answers the dialogs will give in prompts.Names and prompts.Answers, and each dialog takes the
 * next one in turn. prompts.Asked then records the question texts, and errors collects the
 * reported errors. Playlist files are written with TPlaylistStore before Start, so the form finds
 * them when it builds its tree. The commands run through form->Commands().Trigger, which reports
 * true when a command ran.
 */
#include "PlaybackFixture.h"

#include "catalog/PlaylistFile.h"
#include "playback/PlaylistModel.h"
#include "shell/InfoPanel.h"
#include "shell/MarlowInfo.h"

#include <QAction>
#include <QMenu>

using namespace PlaybackTest;
using TestSupport::ReadBytes;

namespace {

// Adds shared playlist setup to the playback window fixture.
class PlaylistWindowTest : public PlaybackWindowTest {
protected:
    // "Mix": Gamma's track under Beta, First's second track under Alpha.
    void WriteMix()
    {
        // The Beta entry is written before the Alpha one, so the file order differs from
        // alphabetical section order; the tests below expect the rows in file order.
        TPlaylistStore store(playlistFolder);
        store.AddTrack("Mix", "Beta", "", "Gamma", gammaFolder, "01 - Gamma.mp3");
        store.AddTrack("Mix", "Alpha", "2001", "First", firstFolder, "02 - Outro.mp3");
    }
};

} // namespace

TEST_F(PlaylistWindowTest, TheTreeAndTheNameListHoldThePlaylistFiles)
{
    TPlaylistStore(playlistFolder).NewPlaylist("Zima");
    // A file with an upper-case extension is still listed; the tree shows the names sorted.
    TestSupport::WriteBytes(playlistFolder + "LATO.TNP", {});
    Start();
    EXPECT_EQ(Tree()->objectName(), "PlaylistTree");
    EXPECT_EQ(Tree()->accessibleName(), "PlaylistTree");
    EXPECT_EQ(Tree()->Names(), (QStringList{"LATO", "Zima"}));

    // The name dialog offers the same names.
    prompts.Names = {std::nullopt};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::NewPlaylist));
    EXPECT_EQ(prompts.OfferedNames, (QStringList{"LATO", "Zima"}));
}

TEST_F(PlaylistWindowTest, APlaylistIsListedWithFullPathsItsOwnRankingsAndTheHeader)
{
    WriteMix();
    // The rankings are stored in each entry's own album folder, and the playlist rows show them
    // from there.
    TAlbumFile(gammaFolder).WriteRanking("01 - Gamma.mp3", 90);
    TAlbumFile(firstFolder).WriteRanking("02 - Outro.mp3", 40);
    Start();
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlaylistView));
    EXPECT_EQ(form->InfoPanel()->ArtistText(), "Playlista");

    ASSERT_TRUE(Tree()->SelectName("Mix"));
    // Rows follow the order of the file, Beta's Gamma track first, and show full paths rather than
    // bare file names.
    EXPECT_EQ(FileColumn(), (QStringList{gammaFolder + "01 - Gamma.mp3", firstFolder + "02 - Outro.mp3"}));
    EXPECT_EQ(View()->Model().Row(0).Ranking, 90);
    EXPECT_EQ(View()->Model().Row(1).Ranking, 40);
    EXPECT_EQ(form->InfoPanel()->ArtistText(), "Playlist");
    EXPECT_EQ(form->InfoPanel()->AlbumText(), "Mix");
    EXPECT_EQ(form->InfoPanel()->TrackCountText(), "2");
    TMarlowInfo &info = form->Info();
    // Showing a playlist clears the current folder and the artist of the last shown album, and
    // keeps only the playlist name as the node text.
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
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::LibraryView));
    // Puts the state by hand where showing "Mix" leaves it, so selecting it again looks like the
    // node already shown.
    form->Info().PlaylistView = true;
    form->Info().Temp.LastShownAlbum = {QString(), "Mix"};
    Tree()->ClearSelection();
    Tree()->SelectName("Mix");
    // No rows were added, so reselecting the node shown last does not reload it.
    EXPECT_EQ(View()->AddTrackRowCalls(), calls);

    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlaylistView));
    // The view command reloads regardless: two more added rows, yet still two rows, so the view
    // was emptied first.
    EXPECT_EQ(View()->AddTrackRowCalls(), calls + 2);
    EXPECT_EQ(View()->RowCount(), 2);
}

TEST_F(PlaylistWindowTest, TheSameTrackTwiceIsListedOncePerEntryAndTheLaterArtistWins)
{
    TPlaylistStore store(playlistFolder);
    store.AddTrack("Dwa", "Alpha", "2001", "First", firstFolder, "01 - Intro.mp3");
    // The same file under a second artist gives a second entry, and so a second row.
    store.AddTrack("Dwa", "Beta", "", "Gamma", firstFolder, "01 - Intro.mp3");
    Start();
    ShowPlaylist("Dwa");
    ASSERT_EQ(View()->RowCount(), 2);
    View()->SelectRow(0);
    const TMarlowInfo &info = form->Info();
    // The first row shows Beta, Gamma and no year, taken from the later entry.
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
    ShowAlbum("Alpha", "First");
    // In the library view, only creating a playlist and adding a track are enabled.
    EXPECT_TRUE(Enabled(TCommandId::NewPlaylist));
    EXPECT_TRUE(Enabled(TCommandId::AddToPlaylist));
    for (TCommandId id : {TCommandId::RenamePlaylist, TCommandId::RemoveFromPlaylist, TCommandId::ClearPlaylist,
                          TCommandId::DeletePlaylist})
        EXPECT_FALSE(Enabled(id)) << CommandIdName(id);

    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlaylistView));
    // In the playlist view no playlist is selected yet, so rename stays disabled.
    EXPECT_FALSE(Enabled(TCommandId::RenamePlaylist));
    ShowPlaylist("Mix");
    EXPECT_TRUE(Enabled(TCommandId::RenamePlaylist));
    EXPECT_TRUE(Enabled(TCommandId::DeletePlaylist));
    EXPECT_TRUE(Enabled(TCommandId::ClearPlaylist));
    // Removing needs a selected row as well as a shown playlist.
    EXPECT_FALSE(Enabled(TCommandId::RemoveFromPlaylist));
    View()->SelectRow(1);
    EXPECT_TRUE(Enabled(TCommandId::RemoveFromPlaylist));
    EXPECT_TRUE(Enabled(TCommandId::GoToAlbum));
    // While a playlist is shown, a track cannot be added to a playlist.
    EXPECT_FALSE(Enabled(TCommandId::AddToPlaylist));
}

TEST_F(PlaylistWindowTest, NewPlaylistRebuildsTheTreeAndKeepsAnExistingOne)
{
    WriteMix();
    const QByteArray mix = ReadBytes(playlistFolder + "Mix.tnp");
    Start();
    // The two dialogs take these names in turn; the second names an existing playlist.
    prompts.Names = {QStringLiteral("Nowa"), QStringLiteral("Mix")};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::NewPlaylist));
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::NewPlaylist));
    EXPECT_EQ(Tree()->Names(), (QStringList{"Mix", "Nowa"}));
    // The existing "Mix" keeps its bytes, while the new playlist is an empty file and its node
    // appears in the rebuilt tree.
    EXPECT_EQ(ReadBytes(playlistFolder + "Mix.tnp"), mix);
    EXPECT_TRUE(ReadBytes(playlistFolder + "Nowa.tnp").isEmpty());
    ShowPlaylist("Nowa");
    EXPECT_EQ(View()->RowCount(), 0);
}

TEST_F(PlaylistWindowTest, ARefusedNameIsReportedAndWritesNothing)
{
    Start();
    prompts.Names = {QStringLiteral("../poza")};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::NewPlaylist));
    ASSERT_EQ(errors.size(), 1);
    // Exactly one error is reported, and it quotes the refused slash.
    EXPECT_TRUE(errors[0].contains("„/”")) << errors[0].toStdString();
    errors.clear();
    // Nothing is written next to the application either, and the tree stays empty.
    EXPECT_FALSE(QFile::exists(appFolder + "poza.tnp"));
    EXPECT_TRUE(Tree()->Names().isEmpty());
}

TEST_F(PlaylistWindowTest, AddTrackWritesTheAlbumsTrackOnceWithoutRebuildingTheTree)
{
    Start();
    ShowAlbum("Alpha", "First", 1);
    // Column 1 of the selected row holds the track's bare file name.
    const QString file = View()->CellText(1, ColumnFileName);
    prompts.Names = {QStringLiteral("Ulubione"), QStringLiteral("Ulubione")};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::AddToPlaylist));
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::AddToPlaylist));
    // Adding the same track twice leaves one entry, written with the album's year 2001.
    EXPECT_EQ(ReadBytes(playlistFolder + "Ulubione.tnp"),
              ("[Alpha]\r\n2001*First*" + firstFolder + "*" + file + "*=\r\n").toUtf8());
    // The tree is not rebuilt, so the new "Ulubione" does not appear in it.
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
    prompts.Names = {QStringLiteral("C"), QStringLiteral("a")};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::RenamePlaylist));
    // The rename dialog shows the current name.
    EXPECT_EQ(prompts.Asked.last(), "Nowa nazwa playlisty: c");
    // "C" differs from "c" only in letter case, so nothing changes and the names keep their order.
    EXPECT_EQ(Tree()->Names(), (QStringList{"b", "c", "d"}));
    EXPECT_FALSE(Tree()->Sorted());
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::RenamePlaylist));
    // After the real rename, "a" moves to the front of the tree and stays selected, and the file
    // is moved on disk.
    EXPECT_EQ(Tree()->Names(), (QStringList{"a", "b", "d"}));
    EXPECT_EQ(Tree()->SelectedName(), "a");
    EXPECT_TRUE(QFile::exists(playlistFolder + "a.tnp"));
    EXPECT_FALSE(QFile::exists(playlistFolder + "c.tnp"));
}

TEST_F(PlaylistWindowTest, RemoveTrackAsksAndListsThePlaylistAgain)
{
    WriteMix();
    TPlaylistStore(playlistFolder).AddTrack("Mix", "Alpha", "2001", "First", firstFolder, "01 - Intro.mp3");
    Start();
    ShowPlaylist("Mix");
    ASSERT_EQ(View()->RowCount(), 3);

    View()->SelectRow(0);
    // The first answer declines, so the row count stays 3; the second confirms.
    prompts.Answers = {false, true};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::RemoveFromPlaylist));
    EXPECT_EQ(prompts.Asked.last(), "Czy na pewno usunąć utwór 01 - Gamma.mp3 z playlisty?");
    EXPECT_EQ(View()->RowCount(), 3);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::RemoveFromPlaylist));
    // Row 0 was Beta's only entry, so the Beta section goes and the view is listed again from the
    // file.
    EXPECT_EQ(FileColumn(), (QStringList{firstFolder + "02 - Outro.mp3", firstFolder + "01 - Intro.mp3"}));
    EXPECT_EQ(TPlaylistFile(playlistFolder + "Mix.tnp").ListSections(), QStringList{"Alpha"});

    View()->SelectRow(1);
    prompts.Answers = {true};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::RemoveFromPlaylist));
    EXPECT_EQ(FileColumn(), QStringList{firstFolder + "02 - Outro.mp3"});
    EXPECT_EQ(TPlaylistFile(playlistFolder + "Mix.tnp").ListEntries("Alpha").size(), 1);
}

TEST_F(PlaylistWindowTest, ClearKeepsFileAndNodeDeleteRemovesBoth)
{
    WriteMix();
    TPlaylistStore(playlistFolder).NewPlaylist("Inna");
    Start();
    ShowPlaylist("Mix");
    // One confirmation is queued for the clear question.
    prompts.Answers = {true};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::ClearPlaylist));
    EXPECT_EQ(prompts.Asked.last(), "Czy na pewno mam wyczyścić playlistę Mix?");
    EXPECT_TRUE(ReadBytes(playlistFolder + "Mix.tnp").isEmpty());
    EXPECT_TRUE(QFile::exists(playlistFolder + "Mix.tnp"));
    // Clearing empties the file but keeps both the file and its node, and forgets the last shown
    // album.
    EXPECT_EQ(Tree()->Names(), (QStringList{"Inna", "Mix"}));
    EXPECT_EQ(View()->RowCount(), 0);
    EXPECT_TRUE(form->Info().Temp.LastShownAlbum.IsEmpty());

    // The first delete is declined and keeps the file; the second is confirmed and removes both
    // the file and the node.
    prompts.Answers = {false, true};
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::DeletePlaylist));
    EXPECT_TRUE(QFile::exists(playlistFolder + "Mix.tnp"));
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::DeletePlaylist));
    EXPECT_EQ(prompts.Asked.last(), "Czy na pewno mam usunąć playlistę Mix?");
    EXPECT_FALSE(QFile::exists(playlistFolder + "Mix.tnp"));
    EXPECT_EQ(Tree()->Names(), QStringList{"Inna"});
}

TEST_F(PlaylistWindowTest, GoToAlbumLeavesThePlaylistViewForTheEntrysAlbum)
{
    WriteMix();
    Start();
    ShowPlaylist("Mix");
    View()->SelectRow(1);
    // Row 1 is First's Outro entry, so the form switches to the library page and to the First
    // album's folder.
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::GoToAlbum));
    EXPECT_FALSE(form->Info().PlaylistView);
    EXPECT_EQ(form->CurrentPage(), TFrameHost::PageLibrary);
    EXPECT_EQ(form->Info().Path.CurrentFolder, firstFolder);
    QStringList files = FileColumn();
    // The album lists bare file names, and the test sorts them because it does not check their
    // order.
    files.sort();
    EXPECT_EQ(files, (QStringList{"01 - Intro.mp3", "02 - Outro.mp3"}));
}

TEST_F(PlaylistWindowTest, ThePopupOffersThePlaylistCommands)
{
    Start();
    // The tree's popup menu is found by its object name.
    auto *popup = Tree()->findChild<QMenu *>("PlaylistMenu");
    ASSERT_NE(popup, nullptr);
    QStringList items;
    for (QAction *action : popup->actions())
        items << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(items, (QStringList{"Nowa playlista", "|", "Zmień nazwę playlisty", "|", "Wyczyść playlistę",
                                  "Usuń playlistę"}));
}
