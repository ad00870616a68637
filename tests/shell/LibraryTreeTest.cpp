/*
 * Exercises TLibraryTree wired to a TTrackView and a TInfoPanel over a TRecordingHost, whose
 * recorded counts, progress values and log lines the tests read back. Each test writes entries
 * into a TLibraryIndex file under a temporary root, calls BuildLibraryTree, then selects nodes
 * through the selection model. Selecting an album lists its tracks in the view, fills the album
 * facts in host.MarlowInfo and the panel, and records the album in LastShownAlbum so that the same
 * album is not listed twice. Error texts reported during a selection reach the sink set in SetUp
 * and are kept in errors. Every test runs under the C locale, so sorting and number text do not
 * depend on the machine.
 */
#include "shell/LibraryTree.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "catalog/TrackRow.h"
#include "commands/CommandGuard.h"
#include "common/RecordingHost.h"
#include "common/TestSupport.h"
#include "shell/InfoPanel.h"
#include "shell/TrackView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using TestSupport::DataPath;

namespace {

// A library in a temporary folder: the index and album folders made of the
// committed audio fixtures, with the tree, the track view and the info panel
// wired as the main window wires them.
class LibraryTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.PassEvents = true;
        // The C locale makes sort order and number text independent of the machine; the
        // Polish-sort test asserts it.
        QLocale::setDefault(QLocale::c());
        root = dir.path() + QLatin1Char('/');
        host.MarlowInfo.Path.LibraryIndexPath = root + "database/database.tdb";
        // Only the folder is made, not the index file, so a test that adds no entries builds from
        // a missing index.
        QDir(root).mkpath("database");
        host.MarlowInfo.Path.AppFolder = root;
        // The tree needs the view and panel before any selection, because selecting an album
        // writes into both.
        tree.SetTrackView(&view);
        tree.SetInfoPanel(&panel);
        // The lambda captures this, so TearDown must remove the sink before the fixture is
        // destroyed.
        CommandGuard::SetErrorSink([this](const QString &text) { errors.append(text); });
    }
    void TearDown() override
    {
        CommandGuard::SetErrorSink({});
        // Restores the system locale for whatever runs after this fixture.
        QLocale::setDefault(QLocale::system());
    }

    // An album folder with the given fixtures copied in under the given names.
    QString MakeAlbum(const QString &name, const QList<QPair<const char *, QString>> &files, const QString &genre = {})
    {
        // The folder keeps a trailing slash, the form stored in the index and expected back in
        // CurrentFolder.
        const QString folder = root + "music/" + name + "/";
        QDir().mkpath(folder);
        for (const auto &file : files) {
            QFile::copy(DataPath(QStringLiteral("audio/") + file.first), folder + file.second);
            // Owner read-write on each copy, so the album's files can be written whatever
            // permissions the fixtures have.
            QFile::setPermissions(folder + file.second, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // A setup file is written only when a genre is given; the name fills its first field and
        // the genre its fourth.
        if (!genre.isEmpty())
            TAlbumFile(folder).WriteSetup({name, QString(), QString(), genre});
        return folder;
    }

    // A fresh TLibraryIndex on the same path each call, so entries added through one are seen by
    // the next, as the chained Index().AddEntry calls rely on.
    TLibraryIndex Index() const { return TLibraryIndex(host.MarlowInfo.Path.LibraryIndexPath); }

    // Flattens only two levels in model order: each artist, then its albums indented by two
    // spaces, e.g. {"A", "  A1", "  A2"}.
    QStringList NodeTexts() const
    {
        QStringList texts;
        const QAbstractItemModel *model = tree.model();
        for (int a = 0; a < model->rowCount(); ++a) {
            const QModelIndex artist = model->index(a, 0);
            texts.append(artist.data().toString());
            for (int b = 0; b < model->rowCount(artist); ++b)
                texts.append(QStringLiteral("  ") + model->index(b, 0, artist).data().toString());
        }
        return texts;
    }

    // Matches the artist's text exactly and, given an album, the exact node text including any
    // year prefix such as "1999 - Cisza". It returns the first match, or an invalid index when
    // nothing matches, which Select then rejects.
    QModelIndex Node(const QString &artist, const QString &album = {}) const
    {
        const QAbstractItemModel *model = tree.model();
        for (int a = 0; a < model->rowCount(); ++a) {
            const QModelIndex artistNode = model->index(a, 0);
            if (artistNode.data().toString() != artist)
                continue;
            // An empty album asks for the artist node itself.
            if (album.isEmpty())
                return artistNode;
            for (int b = 0; b < model->rowCount(artistNode); ++b) {
                const QModelIndex albumNode = model->index(b, 0, artistNode);
                if (albumNode.data().toString() == album)
                    return albumNode;
            }
        }
        return {};
    }

    // A selection as the user makes it.
    void Select(const QModelIndex &node)
    {
        ASSERT_TRUE(node.isValid());
        // ClearAndSelect both makes the node current and selects it, so the tree reacts as it does
        // to a user's choice, unlike the NoUpdate call used in the expanding test.
        tree.selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    }

    QTemporaryDir dir;
    QString root;
    TRecordingHost host;
    // Declared after host, so the view, panel and tree are built after it and destroyed before it.
    TTrackView view{host.App, host};
    TInfoPanel panel{host.App, host};
    TLibraryTree tree{host.App, host};
    QStringList errors;
};

TEST_F(LibraryTreeTest, BuildsSortedArtistsAndAlbumsWithCounts)
{
    TLibraryIndex index = Index();
    index.AddEntry("beta", "2001", "Druga", "/m/b2/");
    index.AddEntry("beta", "1999", "Pierwsza", "/m/b1/");
    index.AddEntry("Alpha", "", "Zielony", "/m/a1/");
    index.AddEntry("Alpha", "", "agrest", "/m/a2/");
    index.AddEntry("Alpha", "", "Brzask", "/m/a3/");
    index.AddEntry("delta", "2010", "Nowa", "/m/d1/");
    index.AddEntry("Charlie", "2005", "a", "/m/c1/");
    index.AddEntry("Charlie", "", "Bez roku", "/m/c2/");

    tree.BuildLibraryTree();
    // Artists and albums sort ignoring case: Alpha, beta, Charlie, delta. An album with a year
    // shows as "year - name" and sorts by that text, so "2005 - a" precedes "Bez roku".
    EXPECT_EQ(NodeTexts(),
              QStringList({"Alpha", "  agrest", "  Brzask", "  Zielony", "beta", "  1999 - Pierwsza", "  2001 - Druga",
                           "Charlie", "  2005 - a", "  Bez roku", "delta", "  2010 - Nowa"}));
    // 4 artists and 8 albums are reported to the host; NodeCount counts both levels, 4 + 8 = 12.
    EXPECT_EQ(host.Artists, 4);
    EXPECT_EQ(host.Albums, 8);
    EXPECT_EQ(tree.NodeCount(), 12);
    EXPECT_EQ(tree.objectName(), "TreeView1");
    EXPECT_EQ(tree.indentation(), 19);

    // A rebuild shows a changed index and clears the selection.
    Select(Node("delta"));
    // delta had a single album, so removing it leaves 3 artists and 7 albums.
    index.RemoveArtist("delta");
    tree.BuildLibraryTree();
    EXPECT_EQ(host.Artists, 3);
    EXPECT_EQ(host.Albums, 7);
    // -1 is the level reported when nothing is selected.
    EXPECT_EQ(tree.SelectedLevel(), -1);
}

TEST_F(LibraryTreeTest, MissingOrEmptyIndexGivesAnEmptyTree)
{
    tree.BuildLibraryTree();
    EXPECT_EQ(tree.NodeCount(), 0);
    EXPECT_EQ(host.Artists, 0);
    EXPECT_EQ(host.Albums, 0);
    // A zero-byte index gives the same empty tree as a missing one.
    TestSupport::WriteBytes(host.MarlowInfo.Path.LibraryIndexPath, "");
    tree.BuildLibraryTree();
    EXPECT_EQ(tree.NodeCount(), 0);
}

TEST_F(LibraryTreeTest, SelectingAnAlbumListsItsTracksAndShowsItsFacts)
{
    const QString folder = MakeAlbum("Cisza",
                                     {{"lame-cbr-id3v1.mp3", "02 - Cisza.mp3"},
                                      {"flac-8k.flac", "07 - Outro.flac"},
                                      {"oggenc-q0.ogg", "01 - Ogg.OGG"}},
                                     "Darkwave");
    // A non-audio file in the folder, which does not count as a track: TrackCount stays 3.
    TestSupport::WriteBytes(folder + "okładka.jpg", "x");
    TAlbumFile(folder).WriteRanking("02 - Cisza.mp3", 80);
    // A ranking for a file that is not in the folder; listing prunes it, as the last check shows.
    TAlbumFile(folder).WriteRanking("usunięty.mp3", 50);
    // One raise of the play count gives the "1 raz" hints below.
    TAlbumFile(folder).RaisePlayCount();
    Index().AddEntry("Artysta", "1999", "Cisza", folder);
    tree.BuildLibraryTree();
    // ShowYear is set only for the panel's album text; node texts carry the year regardless.
    host.MarlowInfo.Settings.Options.ShowYear = true;

    Select(Node("Artysta", "1999 - Cisza"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const TMarlowInfo &info = host.MarlowInfo;
    EXPECT_EQ(info.Album.CurrentArtist, "Artysta");
    EXPECT_EQ(info.Album.CurrentAlbum, "Cisza");
    // The node text "1999 - Cisza" is resolved back to its index entry's year and album name.
    EXPECT_EQ(info.Album.CurrentYear, "1999");
    EXPECT_EQ(info.Path.CurrentFolder, folder);
    EXPECT_EQ(info.Album.CurrentGenre, "Darkwave");
    EXPECT_EQ(info.Album.TrackCount, 3);
    EXPECT_EQ(info.Temp.LastShownAlbum.Artist, "Artysta");
    EXPECT_EQ(info.Temp.LastShownAlbum.NodeText, "1999 - Cisza");

    ASSERT_EQ(view.RowCount(), 3);
    QStringList files;
    for (int row = 0; row < 3; ++row)
        files.append(view.CellText(row, ColumnFileName));
    // Sorted before comparing, because this test does not check the view's row order.
    files.sort();
    EXPECT_EQ(files, QStringList({"01 - Ogg.OGG", "02 - Cisza.mp3", "07 - Outro.flac"}));

    // Info panel, status text, play-count hints.
    EXPECT_EQ(panel.ArtistText(), "Artysta");
    EXPECT_EQ(panel.AlbumText(), "1999 - Cisza");
    EXPECT_EQ(panel.GenreText(), "Darkwave");
    EXPECT_EQ(panel.TrackCountText(), "3");
    EXPECT_EQ(panel.AlbumTimeText(), "0:03");
    EXPECT_EQ(host.Status, folder);
    EXPECT_EQ(panel.ArtistHint(), QStringLiteral("Wykonawca został wczytany do odtwarzacza: 1 raz"));
    EXPECT_EQ(panel.AlbumHint(), QStringLiteral("Album został wczytany do odtwarzacza: 1 raz"));
    // One of three tracks ranked 80 is enough (3 div 2 = 1): 83, five stars.
    EXPECT_FALSE(panel.NoneVisible());
    // Index 4 is the fifth star.
    EXPECT_EQ(panel.Stars()[4], TStarImage::Full);

    // Progress: shown, moved in steps of a third, 100, hidden.
    EXPECT_EQ(host.Progress, QList<int>({0, 33, 67, 100, 100}));
    EXPECT_FALSE(host.ProgressVisible);
    EXPECT_TRUE(view.updatesEnabled());
    // The ranking of the vanished file is gone, the others stay.
    EXPECT_EQ(TAlbumFile(folder).ListRankings().size(), 1);
}

TEST_F(LibraryTreeTest, TheListedAlbumIsNotListedAgain)
{
    const QString folder = MakeAlbum("A", {{"lame-cbr-id3v1.mp3", "01.mp3"}, {"lame-v2.mp3", "02.mp3"}});
    const QString other = MakeAlbum("B", {{"lame-cbr-id3v1.mp3", "01.mp3"}});
    Index().AddEntry("Artysta", "", "A", folder);
    Index().AddEntry("Artysta", "", "B", other);
    tree.BuildLibraryTree();

    Select(Node("Artysta", "A"));
    // AddTrackRowCalls counts rows added over all listings; 2 here is album A's two files.
    EXPECT_EQ(view.AddTrackRowCalls(), 2);
    // Visiting the artist node and coming back lists nothing.
    Select(Node("Artysta"));
    // Selecting the artist node leaves A's two rows in the view.
    EXPECT_EQ(view.RowCount(), 2);
    Select(Node("Artysta", "A"));
    // A's node again, with A still in LastShownAlbum, adds no rows even through ShowSelectedNode.
    tree.ShowSelectedNode();
    EXPECT_EQ(view.AddTrackRowCalls(), 2);
    // Another album is listed; after clearing LastShownAlbum the same one is too.
    Select(Node("Artysta", "B"));
    EXPECT_EQ(view.AddTrackRowCalls(), 3);
    host.MarlowInfo.Temp.LastShownAlbum.Clear();
    tree.ShowSelectedNode();
    // B's single row listed a second time after the clear: 3 + 1 = 4 calls.
    EXPECT_EQ(view.AddTrackRowCalls(), 4);
    EXPECT_EQ(view.RowCount(), 1);
}

TEST_F(LibraryTreeTest, AnAlbumWithoutItsFolderListsNothing)
{
    // A folder under root that is never made: listing finds no files, reports no error, and still
    // ends progress at 100.
    Index().AddEntry("Artysta", "2000", "Zniknął", root + "brak/");
    tree.BuildLibraryTree();
    Select(Node("Artysta", "2000 - Zniknął"));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(view.RowCount(), 0);
    EXPECT_EQ(host.MarlowInfo.Album.TrackCount, 0);
    EXPECT_EQ(host.MarlowInfo.Album.CurrentGenre, "");
    EXPECT_EQ(panel.TrackCountText(), "0");
    EXPECT_EQ(panel.AlbumTimeText(), "0:00");
    // With no play count the hint reads "0 razy".
    EXPECT_EQ(panel.AlbumHint(), QStringLiteral("Album został wczytany do odtwarzacza: 0 razy"));
    EXPECT_EQ(host.Progress.back(), 100);
}

TEST_F(LibraryTreeTest, HiddenStatusBarIsShownForTheListingAndEverythingComesBackAfterAnError)
{
    const QString folder = MakeAlbum("A", {{"lame-cbr-id3v1.mp3", "01.mp3"}});
    TAlbumFile(folder).WriteRanking("usunięty.mp3", 50);
    Index().AddEntry("Artysta", "", "A", folder);
    tree.BuildLibraryTree();
    host.MarlowInfo.Settings.Options.StatusBar = false;
    // Every pass of event processing throws, so the listing stops at its first pass.
    host.OnProcessEvents = [] { throw TError(QStringLiteral("Błąd w trakcie")); };

    Select(Node("Artysta", "A"));
    EXPECT_EQ(errors, QStringList({"Błąd w trakcie"}));
    // Lines keeps only log lines with these prefixes. The hidden status bar is shown for the
    // listing and hidden again, and progress ends hidden, even though the listing threw.
    EXPECT_EQ(host.Lines({"progress shown", "statusbar", "busy"}),
              QStringList({"progress shown 0", "statusbar 1", "statusbar 0", "progress shown 0"}));
    EXPECT_TRUE(view.updatesEnabled());
    EXPECT_TRUE(TAlbumFile(folder).ListRankings().isEmpty()); // pruned all the same
    // A failed listing does not count as shown, so the ShowSelectedNode below lists the album
    // again.
    EXPECT_TRUE(host.MarlowInfo.Temp.LastShownAlbum.IsEmpty());

    // Without the error the status bar is shown and hidden around the listing.
    host.OnProcessEvents = {};
    host.Log.clear();
    tree.ShowSelectedNode();
    // Without the error, progress is shown between the status bar being shown and hidden.
    EXPECT_EQ(host.Lines({"progress shown", "statusbar", "busy"}),
              QStringList({"progress shown 0", "statusbar 1", "progress shown 1", "statusbar 0", "progress shown 0"}));
    EXPECT_EQ(view.RowCount(), 1);
}

TEST_F(LibraryTreeTest, FullRowSelectionFollowsTheSettingSelect)
{
    Index().AddEntry("Artysta", "", "A", root + "a/");
    tree.BuildLibraryTree();
    const struct {
        int Select;
        bool Artist;
        bool Album;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const auto &c : cases) {
        host.MarlowInfo.Settings.Options.Select = c.Select;
        Select(Node("Artysta"));
        EXPECT_EQ(tree.FullRowSelect(), c.Artist) << c.Select;
        // Cleared so that album A is treated as a new album each round.
        host.MarlowInfo.Temp.LastShownAlbum.Clear();
        Select(Node("Artysta", "A"));
        EXPECT_EQ(tree.FullRowSelect(), c.Album) << c.Select;
    }
}

TEST_F(LibraryTreeTest, SelectTreeNodeMatchesByTheRules)
{
    TLibraryIndex index = Index();
    // "Band" appears in an artist's name, an album's name and as an artist, which tests which
    // kinds of node each rule may match.
    index.AddEntry("Live Band", "", "Studio", root + "a/");
    index.AddEntry("Band", "2003", "Live at Home", root + "b/");
    index.AddEntry("Band", "2004", "Studio", root + "c/");
    index.AddEntry("Other", "2001", "Band Songs", root + "d/");
    tree.BuildLibraryTree();

    // With an album text only album nodes of exactly that artist match.
    EXPECT_TRUE(tree.SelectTreeNode("Band", "live"));
    // Matching ignores case: "live" finds "2003 - Live at Home".
    EXPECT_EQ(tree.SelectedNodeText(), "2003 - Live at Home");
    EXPECT_EQ(tree.SelectedArtist(), "Band");
    EXPECT_FALSE(tree.SelectTreeNode("band", "studio")); // the artist must be equal exactly
    EXPECT_EQ(tree.SelectedNodeText(), "2003 - Live at Home");
    EXPECT_FALSE(tree.SelectTreeNode("Other", "Live")); // never an artist node
    EXPECT_TRUE(tree.SelectTreeNode("Live Band", "stu"));
    EXPECT_EQ(tree.SelectedArtist(), "Live Band");
    // The selection change listed the album.
    EXPECT_EQ(host.MarlowInfo.Path.CurrentFolder, root + "a/");
    // The artist of the album left is collapsed.
    EXPECT_FALSE(tree.isExpanded(Node("Band")));

    // With an empty album text any node containing the text, in tree order.
    EXPECT_TRUE(tree.SelectTreeNode("AND", ""));
    EXPECT_EQ(tree.SelectedLevel(), 0);
    EXPECT_EQ(tree.SelectedNodeText(), "Band");
    EXPECT_TRUE(tree.SelectTreeNode("songs", ""));
    // "songs" occurs only in an album node, which is level 1.
    EXPECT_EQ(tree.SelectedLevel(), 1);
    EXPECT_EQ(tree.SelectedNodeText(), "2001 - Band Songs");
    EXPECT_FALSE(tree.SelectTreeNode("Nikt", ""));
    // A search that finds nothing keeps the previous selection.
    EXPECT_EQ(tree.SelectedNodeText(), "2001 - Band Songs");
}

TEST_F(LibraryTreeTest, TheSelectionIsSavedAndRestoredAsAnAbsoluteIndex)
{
    TLibraryIndex index = Index();
    const QString folder = MakeAlbum("B2", {{"lame-cbr-id3v1.mp3", "01.mp3"}});
    index.AddEntry("A", "", "A1", root + "a1/");
    index.AddEntry("A", "", "A2", root + "a2/");
    index.AddEntry("B", "", "B1", root + "b1/");
    index.AddEntry("B", "", "B2", folder);
    tree.BuildLibraryTree();

    // NoSelection is reported before anything is selected.
    EXPECT_EQ(tree.SelectedAbsoluteIndex(), TLibraryTree::NoSelection);
    const struct {
        const char *Artist;
        const char *Album;
        int Index;
    } nodes[] = {{"A", "", 0}, {"A", "A1", 1}, {"A", "A2", 2}, {"B", "", 3}, {"B", "B1", 4}, {"B", "B2", 5}};
    for (const auto &n : nodes) {
        Select(Node(n.Artist, n.Album));
        EXPECT_EQ(tree.SelectedAbsoluteIndex(), n.Index) << n.Artist << " " << n.Album;
    }

    tree.ClearTreeSelection();
    host.MarlowInfo.Temp.LastShownAlbum.Clear();
    // LastShownAlbum was cleared, so restoring index 5 lists B2 and gives its one row.
    tree.SelectAbsoluteIndex(5); // selects and lists as the user would
    EXPECT_EQ(tree.SelectedNodeText(), "B2");
    EXPECT_EQ(view.RowCount(), 1);
    // Indexes past the end, -1 and NoSelection all leave the selection as it was.
    for (int ignored : {6, 100, -1, TLibraryTree::NoSelection}) {
        tree.SelectAbsoluteIndex(ignored);
        EXPECT_EQ(tree.SelectedNodeText(), "B2") << ignored;
    }
}

TEST_F(LibraryTreeTest, RightPressOpensTheMenuOfTheSelectedNodeWithoutSelecting)
{
    TLibraryIndex index = Index();
    index.AddEntry("A", "", "A1", root + "a1/");
    index.AddEntry("B", "", "B1", root + "b1/");
    tree.BuildLibraryTree();
    tree.resize(300, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.expandAll();
    QMenu artistMenu;
    QMenu albumMenu;
    artistMenu.addAction("Kopiuj nazwę wykonawcy");
    albumMenu.addAction("Otwórz folder albumu");
    tree.SetArtistMenu(&artistMenu);
    tree.SetAlbumMenu(&albumMenu);
    const QPoint overB = tree.visualRect(Node("B")).center();

    // With nothing selected, a right press opens no menu and selects nothing.
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, overB);
    EXPECT_FALSE(artistMenu.isVisible());
    EXPECT_FALSE(albumMenu.isVisible());
    EXPECT_EQ(tree.SelectedLevel(), -1);

    Select(Node("A"));
    // The menu follows the selected node A, not the node B under the pointer, and the selection
    // stays on A.
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, overB);
    EXPECT_TRUE(artistMenu.isVisible());
    EXPECT_FALSE(albumMenu.isVisible());
    EXPECT_EQ(tree.SelectedNodeText(), "A");
    // Hidden so the next check sees only what the next press opens.
    artistMenu.hide();

    Select(Node("A", "A1"));
    // With an album selected, the album menu opens even though the pointer is over an artist.
    QTest::mousePress(tree.viewport(), Qt::RightButton, {}, overB);
    EXPECT_TRUE(albumMenu.isVisible());
    EXPECT_FALSE(artistMenu.isVisible());
    EXPECT_EQ(tree.SelectedNodeText(), "A1");
    albumMenu.hide();
}

TEST_F(LibraryTreeTest, CopyCommandsPutTheNamesOnTheClipboard)
{
    Index().AddEntry("Łódź Śpiewa", "2004", "Żółty album", root + "z/");
    tree.BuildLibraryTree();
    Select(Node("Łódź Śpiewa"));
    tree.CopyArtistName();
    // The artist's text goes to the clipboard as is, with its Polish letters kept.
    EXPECT_EQ(QApplication::clipboard()->text(), "Łódź Śpiewa");
    Select(Node("Łódź Śpiewa", "2004 - Żółty album"));
    tree.CopyAlbumName();
    // Only the album name goes to the clipboard, without the node's year prefix.
    EXPECT_EQ(QApplication::clipboard()->text(), "Żółty album");
}

TEST_F(LibraryTreeTest, PreReadingAnArtistLeavesTheListedAlbum)
{
    const QString a = MakeAlbum("A", {{"lame-cbr-id3v1.mp3", "01.mp3"}, {"lame-v2.mp3", "02.mp3"}});
    const QString b = MakeAlbum("B", {{"oggenc-q0.ogg", "01.ogg"}});
    const QString c = MakeAlbum("C", {{"flac-8k.flac", "01.flac"}});
    Index().AddEntry("Pierwszy", "", "A", a);
    Index().AddEntry("Drugi", "", "B", b);
    Index().AddEntry("Drugi", "", "C", c);
    tree.BuildLibraryTree();
    Select(Node("Pierwszy", "A"));
    // The parse count is taken after A was listed, so the check below counts only the reading done
    // for the artist.
    const long long parsed = host.Audio.ParseCount();
    const QString albumLabel = panel.AlbumText();
    host.Progress.clear();
    host.Log.clear();

    // BuforAlbum makes selecting an artist read its albums' files ahead.
    host.MarlowInfo.Settings.Options.BuforAlbum = true;
    Select(Node("Drugi"));
    EXPECT_EQ(host.Audio.ParseCount(), parsed + 2); // each file of both albums once
    // The view keeps A's two rows and the panel keeps A's album: reading ahead does not list
    // anything.
    EXPECT_EQ(view.RowCount(), 2);
    EXPECT_EQ(panel.AlbumText(), albumLabel);
    // Two files in all, so progress goes 0, 50, 100.
    EXPECT_EQ(host.Progress, QList<int>({0, 50, 100}));
    // Busy is on during the reading and progress is shown; the status bar is not touched.
    EXPECT_EQ(host.Lines({"progress shown", "statusbar", "busy"}),
              QStringList({"progress shown 0", "progress shown 1", "busy 1", "progress shown 0", "busy 0"}));

    // Without the setting an artist node reads nothing.
    host.MarlowInfo.Settings.Options.BuforAlbum = false;
    host.Audio.Clear();
    Select(Node("Pierwszy"));
    // After Clear, nothing is cached, so without the setting an artist selection reads no files.
    EXPECT_EQ(host.Audio.CachedCount(), 0);
}

TEST_F(LibraryTreeTest, ARenamedNodeMovesToItsSortedPlace)
{
    TLibraryIndex index = Index();
    index.AddEntry("A", "2001", "Pierwsza", root + "1/");
    index.AddEntry("A", "2002", "Druga", root + "2/");
    index.AddEntry("A", "2003", "Trzecia", root + "3/");
    tree.BuildLibraryTree();
    Select(Node("A", "2001 - Pierwsza"));
    // Renaming the selected album moves it after "2003 - Trzecia" and updates LastShownAlbum's
    // node text, so it still counts as the listed album.
    tree.SetSelectedNodeText("2005 - Pierwsza");
    EXPECT_EQ(NodeTexts(), QStringList({"A", "  2002 - Druga", "  2003 - Trzecia", "  2005 - Pierwsza"}));
    EXPECT_EQ(tree.SelectedNodeText(), "2005 - Pierwsza");
    EXPECT_EQ(host.MarlowInfo.Temp.LastShownAlbum.NodeText, "2005 - Pierwsza");
}

TEST_F(LibraryTreeTest, ResolveKeepsTheLaterMatchingEntry)
{
    TLibraryIndex index = Index();
    index.AddEntry("A", "", "2001 - X", root + "first/");
    index.AddEntry("A", "2001", "X", root + "second/");
    tree.BuildLibraryTree();
    // Both entries give the node text "2001 - X"; one node each, the later entry wins.
    Select(Node("A", "2001 - X"));
    // The folder, year and name all come from the second entry.
    EXPECT_EQ(host.MarlowInfo.Path.CurrentFolder, root + "second/");
    EXPECT_EQ(host.MarlowInfo.Album.CurrentYear, "2001");
    EXPECT_EQ(host.MarlowInfo.Album.CurrentAlbum, "X");
}

TEST_F(LibraryTreeTest, AutomaticExpandingOpensTheSelectedArtistAndClosesTheOneLeft)
{
    TLibraryIndex index = Index();
    index.AddEntry("A", "", "A1", root + "a1/");
    index.AddEntry("B", "", "B1", root + "b1/");
    tree.BuildLibraryTree();
    // A node that is only current (the focus entering the tree) opens nothing.
    tree.selectionModel()->setCurrentIndex(Node("A"), QItemSelectionModel::NoUpdate);
    EXPECT_FALSE(tree.isExpanded(Node("A")));
    // A click makes the node current first and selects it afterwards.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(Node("B")).center());
    // A click expands the clicked artist.
    EXPECT_TRUE(tree.isExpanded(Node("B")));
    Select(Node("A"));
    EXPECT_TRUE(tree.isExpanded(Node("A")));
    // Selecting A expands it and collapses B, the artist that was left.
    EXPECT_FALSE(tree.isExpanded(Node("B")));
    Select(Node("A", "A1"));
    // Selecting an album of A keeps A open.
    EXPECT_TRUE(tree.isExpanded(Node("A")));
    Select(Node("B"));
    EXPECT_TRUE(tree.isExpanded(Node("B")));
    EXPECT_FALSE(tree.isExpanded(Node("A")));

    // With auto-expand off, selection expands and collapses nothing.
    tree.SetAutoExpand(false);
    Select(Node("A"));
    EXPECT_FALSE(tree.isExpanded(Node("A")));
    EXPECT_TRUE(tree.isExpanded(Node("B")));
    // Collapsing and expanding all work whatever the auto-expand setting is.
    tree.CollapseAllNodes();
    EXPECT_FALSE(tree.isExpanded(Node("B")));
    tree.ExpandAllNodes();
    EXPECT_TRUE(tree.isExpanded(Node("A")));
    EXPECT_TRUE(tree.isExpanded(Node("B")));
}

TEST_F(LibraryTreeTest, AlbumLabelShowsTheYearOnlyWithShowYear)
{
    host.MarlowInfo.Album.CurrentArtist = "Artysta";
    host.MarlowInfo.Album.CurrentAlbum = "Płyta";
    host.MarlowInfo.Album.CurrentYear = "2001";
    // 3725 s is 1 h, 2 min and 5 s, shown as "1:02:05".
    host.MarlowInfo.Album.AlbumTime = 3725;
    host.MarlowInfo.Album.TrackCount = 12;
    const struct {
        bool ShowYear;
        const char *Year;
        const char *Label;
    } cases[] = {{false, "2001", "Płyta"}, {true, "2001", "2001 - Płyta"}, {true, "", "Płyta"}};
    for (const auto &c : cases) {
        host.MarlowInfo.Settings.Options.ShowYear = c.ShowYear;
        host.MarlowInfo.Album.CurrentYear = QString::fromUtf8(c.Year);
        panel.ShowAlbumInfo();
        EXPECT_EQ(panel.AlbumText(), QString::fromUtf8(c.Label));
    }
    EXPECT_EQ(panel.AlbumTimeText(), "1:02:05");
    EXPECT_EQ(panel.TrackCountText(), "12");
}

TEST_F(LibraryTreeTest, FontStyleSetsTheArtistAndAlbumLabels)
{
    const QLabel *artist = panel.findChild<QLabel *>("ArtistLabel");
    const QLabel *album = panel.findChild<QLabel *>("AlbumLabel");
    ASSERT_TRUE(artist && album);
    const struct {
        int Style;
        const char *Family;
        int ArtistSize;
        int AlbumSize;
        qreal Spacing;
    } cases[] = {
        {1, "Trebuchet MS", 11, 9, 0}, {2, "Trebuchet MS", 11, 9, 1}, {0, "Tahoma", 8, 8, 0}, {3, "Tahoma", 8, 8, 0}};
    for (const auto &c : cases) {
        panel.SetFontStyle(c.Style);
        EXPECT_EQ(artist->font().family(), c.Family) << c.Style;
        EXPECT_EQ(artist->font().pointSize(), c.ArtistSize) << c.Style;
        EXPECT_TRUE(artist->font().bold());
        EXPECT_EQ(album->font().pointSize(), c.AlbumSize) << c.Style;
        EXPECT_EQ(album->font().family(), c.Family) << c.Style;
        EXPECT_EQ(album->font().letterSpacing(), c.Spacing) << c.Style;
    }
}

TEST_F(LibraryTreeTest, InfoPanelResetTexts)
{
    panel.SetPlayCountHints("a", "b");
    // false resets to the album defaults; true puts "Playlista" in the artist label instead.
    panel.ResetAlbumInfo(false);
    EXPECT_EQ(panel.ArtistText(), "Wykonawca");
    EXPECT_EQ(panel.AlbumText(), "Album");
    EXPECT_EQ(panel.GenreText(), "nieokreślony");
    EXPECT_EQ(panel.TrackCountText(), "0");
    // The reset shows "00:00", unlike the "0:00" shown for a listed album without tracks.
    EXPECT_EQ(panel.AlbumTimeText(), "00:00");
    EXPECT_TRUE(panel.NoneVisible());
    EXPECT_TRUE(panel.ArtistHint().isEmpty());
    EXPECT_TRUE(panel.AlbumHint().isEmpty());
    EXPECT_FALSE(panel.CoverVisible());
    panel.ResetAlbumInfo(true);
    EXPECT_EQ(panel.ArtistText(), "Playlista");
}

TEST_F(LibraryTreeTest, PolishLettersSortAsPolishWhateverTheLocale)
{
    // The fixture runs under the C locale, where code-point order would put
    // every Polish letter after Z.
    ASSERT_EQ(QLocale().language(), QLocale::C);
    TLibraryIndex index = Index();
    for (const char *artist : {"Żuk", "Maanam", "Śląsk", "Łąki Łan", "Zorza", "lady Pank", "Sabaton", "Ćma"})
        index.AddEntry(QString::fromUtf8(artist), "", "Album", "/m/" + QString::fromUtf8(artist) + "/");
    for (const char *album : {"Łza", "Mgła", "lato", "Ósemka", "Oaza"})
        index.AddEntry("Cisza", "", QString::fromUtf8(album), "/m/c/" + QString::fromUtf8(album) + "/");

    tree.BuildLibraryTree();
    QStringList artists;
    for (const QString &text : NodeTexts()) {
        if (!text.startsWith(QLatin1Char(' ')))
            artists.append(text);
    }
    // Polish alphabet order ignoring case: C before Ć, L before Ł, S before Ś, Z before Ż, with
    // "lady Pank" among the L names.
    EXPECT_EQ(artists,
              QStringList({"Cisza", "Ćma", "lady Pank", "Łąki Łan", "Maanam", "Sabaton", "Śląsk", "Zorza", "Żuk"}));
    const int cisza = int(NodeTexts().indexOf("Cisza"));
    // Albums follow the same order: lato before Łza, and Oaza before Ósemka.
    EXPECT_EQ(NodeTexts().mid(cisza + 1, 5), QStringList({"  lato", "  Łza", "  Mgła", "  Oaza", "  Ósemka"}));
}

TEST_F(LibraryTreeTest, AnotherAlbumComesInNameOrderWithTheSortMarkOnTheFirstColumn)
{
    // Files made in reverse name order: neither the order of making nor the
    // file system's own order gives name order.
    const QString first =
        MakeAlbum("Pierwszy",
                  {{"lame-cbr-id3v1.mp3", "c.mp3"}, {"lame-cbr-id3v1.mp3", "B.mp3"}, {"lame-cbr-id3v1.mp3", "a.mp3"}});
    const QString second = MakeAlbum("Drugi", {{"lame-cbr-id3v1.mp3", "03 - Trzy.mp3"},
                                               {"lame-cbr-id3v1.mp3", "02 - Dwa.mp3"},
                                               {"lame-cbr-id3v1.mp3", "01 - Jeden.mp3"}});
    Index().AddEntry("Artysta", "2001", "Pierwszy", first);
    Index().AddEntry("Artysta", "2002", "Drugi", second);
    tree.BuildLibraryTree();
    view.show();
    auto files = [this] {
        QStringList names;
        for (int row = 0; row < view.RowCount(); ++row)
            names.append(view.CellText(row, ColumnFileName));
        return names;
    };
    QHeaderView *header = view.horizontalHeader();

    Select(Node("Artysta", "2001 - Pierwszy"));
    // Listing sorts by file name ignoring case: a, B, c.
    EXPECT_EQ(files(), QStringList({"a.mp3", "B.mp3", "c.mp3"}));

    // The user sorts by file name, descending.
    header->setSortIndicator(ColumnFileName, Qt::DescendingOrder);
    // Changing the sort indicator re-sorts the rows at once.
    EXPECT_EQ(files(), QStringList({"c.mp3", "B.mp3", "a.mp3"}));

    // Another album comes in name order, and the mark says so.
    Select(Node("Artysta", "2002 - Drugi"));
    EXPECT_EQ(files(), QStringList({"01 - Jeden.mp3", "02 - Dwa.mp3", "03 - Trzy.mp3"}));
    // Listing another album puts the indicator back on ColumnNumber, ascending, whatever the user
    // chose before.
    EXPECT_EQ(header->sortIndicatorSection(), ColumnNumber);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
