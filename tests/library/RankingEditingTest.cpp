/*
 * Tests the ranking editor on a six-row album listing. Setting a ranking writes the focused
 * track's key under [ranting] in the folder's tonaris.tnv, refreshes that row, recounts the album
 * totals and restores focus, in that order of view calls. A write that fails raises an error
 * before any view or state changes. The detailed ranking dialog starts from the current value, and
 * a cancel or an unchanged entry stores nothing.
 */
#include "library/EditingFakes.h"

#include "catalog/AlbumFile.h"
#include "platform/Error.h"

using namespace ImportTest;
using namespace EditingTest;
using TestSupport::ErrorOf;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// An album folder listed with six rows, the second focused.
class RankingEditingTest : public LibraryFolderTest {
protected:
    void SetUp() override
    {
        // SetUp stops here if the base setup failed, so the rest never runs on a half-built host.
        ASSERT_NO_FATAL_FAILURE(LibraryFolderTest::SetUp());
        folder = base + QStringLiteral("album/");
        QDir().mkpath(folder);
        host.MarlowInfo.Path.CurrentFolder = folder;
        host.MarlowInfo.Temp.Grid.CurrentTrackFile = QStringLiteral("02 - Dwa.mp3");
        // Rows are ranked 80, 0, 80, 0, 0, 80, so three count before any edit. The last argument
        // focuses row 1, the file named as the current track above.
        host.ListRows({"01 - Raz.mp3", "02 - Dwa.mp3", "03.mp3", "04.mp3", "05.mp3", "06.mp3"}, {80, 0, 80, 0, 0, 80},
                      1);
        // Watching starts before the editor is built, so every view change it makes reaches
        // views.Log.
        views.Watch(host.App.Tracks());
        ranking = std::make_unique<TRankingEditing>(host.App, views, dialog);
    }

    QString folder;
    TScriptedValueDialog dialog;
    TRecordingViews views;
    std::unique_ptr<TRankingEditing> ranking;
};

} // namespace

TEST_F(RankingEditingTest, SetTrackRankingWritesRefreshesTheRowAndReaccumulates)
{
    ranking->SetTrackRanking(89);
    EXPECT_EQ(ReadBytes(folder + "tonaris.tnv"), IniBytes({"[ranting]", "02 - Dwa.mp3=89"}));
    // The last number of the row entry follows the ranking: 89 logs 4 here, and 90 logs 5 below.
    EXPECT_EQ(views.Log, (QStringList{"row 1 89 4", "album ranking", "focus"}));
    EXPECT_EQ(host.MarlowInfo.Temp.Grid.CurrentTrackRanking, 89);
    // Four of six ranked: 3 * 83 + 92.
    EXPECT_EQ(host.MarlowInfo.Temp.RankedCount, 4);
    EXPECT_EQ(host.MarlowInfo.Album.RankingSum, 3 * 83 + 92);

    // The log is cleared so the second edit's row refresh is entry 0.
    views.Log.clear();
    ranking->SetTrackRanking(90);
    EXPECT_EQ(views.Log.at(0), "row 1 90 5");
    // Going from 89 to 90 raises the edited row's share of the sum from 92 to 102, while the other
    // three still add 83 each.
    EXPECT_EQ(host.MarlowInfo.Album.RankingSum, 3 * 83 + 102);

    // "Brak rankingu" keeps the key with 0 and the track no longer counts.
    ranking->SetTrackRanking(0);
    EXPECT_EQ(ReadBytes(folder + "tonaris.tnv"), IniBytes({"[ranting]", "02 - Dwa.mp3=0"}));
    EXPECT_EQ(host.MarlowInfo.Temp.RankedCount, 3);
    EXPECT_EQ(host.MarlowInfo.Album.RankingSum, 3 * 83);
    EXPECT_EQ(host.App.Tracks().Row(1).Stars, 0);
}

TEST_F(RankingEditingTest, AWriteThatCannotBeDoneLeavesTheView)
{
    // The file already holds 40 for the track before it is locked.
    WriteBytes(folder + "tonaris.tnv", IniBytes({"[ranting]", "02 - Dwa.mp3=40"}));
    TImmutableScope locked(folder + "tonaris.tnv");
    if (!locked.IsSet())
        GTEST_SKIP() << "no immutable flag here";
    host.MarlowInfo.Temp.Grid.CurrentTrackRanking = 40;
    EXPECT_EQ(ErrorOf([&] { ranking->SetTrackRanking(70); }), "Unable to write to " + folder + "tonaris.tnv");
    // The empty log and the unchanged 40 show that the view and the stored ranking change only
    // after a successful write.
    EXPECT_TRUE(views.Log.isEmpty());
    EXPECT_EQ(host.MarlowInfo.Temp.Grid.CurrentTrackRanking, 40);
}

TEST_F(RankingEditingTest, DetailedRankingShowsTheCurrentValueAndStoresTheEntry)
{
    host.MarlowInfo.Temp.Grid.CurrentTrackRanking = 40;
    // Each showing takes one scripted entry: a cancel, the unchanged 40, then 73.
    dialog.Entries = {std::nullopt, QStringLiteral("40"), QStringLiteral("73")};
    EXPECT_FALSE(ranking->DetailedRanking());
    EXPECT_FALSE(ranking->DetailedRanking());
    EXPECT_EQ(dialog.SaveEnabled, (std::vector<bool>{false, false}));
    EXPECT_FALSE(QFile::exists(folder + "tonaris.tnv"));

    EXPECT_TRUE(ranking->DetailedRanking());
    // The third showing's request is checked for its page, the current value and the status text
    // built from it.
    const TValueRequest &request = dialog.Requests.back();
    EXPECT_EQ(request.Page, TEditPage::Ranking);
    EXPECT_EQ(request.Value, "40");
    EXPECT_EQ(request.Status, "Obecny ranting: 40");
    EXPECT_EQ(TAlbumFile(folder).ReadRanking("02 - Dwa.mp3"), 73);

    // The next showing starts from the new value.
    dialog.Entries = {std::nullopt};
    ranking->DetailedRanking();
    EXPECT_EQ(dialog.Requests.back().Status, "Obecny ranting: 73");
}
