/*
 * Replaces the player's system calls with a TRecordingBackend that records every launch, window
 * message and wait as text, in order. Calls() hands the record back with the window look-ups
 * dropped and the process part of "execute" removed. Tests pick a player by number in StartWith.
 * Player 0 shows itself as "foobar2000" and 3 is no player. backend.FoundWindow stands for whether
 * the player's window exists, which turns transport on and changes how launches are made. Each
 * test checks the call list, the play count and the recent albums.
 */
#include "PlaybackFixture.h"

#include "app/MarlowInfo.h"
#include "app/RecentAlbums.h"
#include "bin/RecordingBackend.h"
#include "catalog/PlaylistFile.h"
#include "platform/HiveRegistry.h"
#include "playback/PlayerCommands.h"
#include "playback/PlayerModel.h"
#include "playback/PlaylistModel.h"
#include "shell/InfoPanel.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

using namespace PlaybackTest;

namespace {

// The player replaced by a recorder: every launch, message and wait, in
// order (the window look-ups of the enabling rules left out). The player's
// path names a program, which the recorder never runs.
class PlayerWindowTest : public PlaybackWindowTest {
protected:
    void SetUp() override
    {
        PlaybackWindowTest::SetUp();
        // A real executable file, so the path counts as a program, even though the recorder never
        // runs it.
        PlayerPath = root + "player/player.exe";
        QDir().mkpath(root + "player");
        TestSupport::WriteBytes(PlayerPath, "#!/bin/sh\n");
        QFile::setPermissions(PlayerPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        backend.FoundWindow = 0;
        // Waits are recorded as "wait N" instead of sleeping, so the pause after a start shows in
        // Calls().
        TPlayerCommands::SetWait([this](int ms) { backend.Calls << QStringLiteral("wait %1").arg(ms); });
    }
    void TearDown() override
    {
        // The base TearDown closes the form before the wait hook is reset.
        PlaybackWindowTest::TearDown();
        TPlayerCommands::SetWait({});
    }

    void StartWith(int player)
    {
        Start();
        form->Info().Settings.Player = player;
        form->Info().Settings.PlayerPath = PlayerPath;
        // It drops the calls made while the window started, so each test sees only its own.
        backend.Calls.clear();
    }
    QStringList Calls()
    {
        QStringList calls;
        // It turns "execute 1a2b Open …" into "execute Open …", so that expected lines do not
        // depend on the calling window's handle.
        static const QRegularExpression owner(QStringLiteral("^execute [0-9a-f]+ "));
        for (QString call : backend.Calls) {
            if (!call.startsWith(QLatin1String("find ")))
                calls << call.replace(owner, QStringLiteral("execute "));
        }
        backend.Calls.clear();
        return calls;
    }
    QString Launch(const QString &parameters, int show = 1) const
    {
        // Builds the expected form, for example "execute Open [<PlayerPath>] [/add "x"] [] 1".
        // Show 1 is the default.
        return QStringLiteral("execute Open [%1] [%2] [] %3").arg(PlayerPath, parameters).arg(show);
    }
    QString Quoted(const QString &path) const { return '"' + path + '"'; }
    QStringList AlbumPaths() const
    {
        QStringList paths;
        // It takes the file names from the view, so it only holds while Alpha "First" is shown.
        for (const QString &file : FileColumn())
            paths << firstFolder + file;
        return paths;
    }

    QString PlayerPath;
    TRecordingBackend backend;
};

const std::vector<TCommandId> PlaybackCommands = {
    TCommandId::PlayAlbum,  TCommandId::AddAlbum,    TCommandId::PlaySelected, TCommandId::AddSelected,
    TCommandId::Play,       TCommandId::Pause,       TCommandId::Stop,         TCommandId::PreviousTrack,
    TCommandId::NextTrack,  TCommandId::PlayRated50, TCommandId::PlayRated90,  TCommandId::AddRated50,
    TCommandId::AddRated90,
};

} // namespace

TEST_F(PlayerWindowTest, WithoutAPlayerOnlyStartAndSetUpAreEnabledAndSayHowToChooseOne)
{
    StartWith(3);
    ShowAlbum("Alpha", "First", 0);
    // Even a found window does not enable anything without a player.
    backend.FoundWindow = 0x5150;
    for (TCommandId id : PlaybackCommands)
        EXPECT_FALSE(Enabled(id)) << CommandIdName(id);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayerSetup));
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::StartPlayer));
    // A double click on a row asks for the same.
    emit View()->PlaySelectedRequested();
    EXPECT_TRUE(Calls().isEmpty());
    // Setup, StartPlayer and the double click each report the same hint, which gives three errors.
    // The list is then cleared so TearDown passes.
    EXPECT_EQ(errors, QStringList(3, PlayerModel::NoPlayerText()));
    EXPECT_EQ(TAlbumFile(firstFolder).ReadPlayCount(), 0);
    errors.clear();
}

TEST_F(PlayerWindowTest, AWindowsPlayerWithoutItsProgramIsToldAndNothingCounts)
{
    StartWith(0);
    form->Info().Settings.PlayerPath = root + "player/missing.exe";
    ShowAlbum("Alpha", "First", 0);
    for (TCommandId id : {TCommandId::PlayAlbum, TCommandId::AddAlbum, TCommandId::PlaySelected,
                          TCommandId::StartPlayer, TCommandId::PlayerSetup})
        EXPECT_TRUE(form->Commands().Trigger(id)) << CommandIdName(id);
    EXPECT_TRUE(Calls().isEmpty());
    // A path without a program is reported before any call. All five commands get the NotAProgram
    // text.
    EXPECT_EQ(errors, QStringList(5, PlayerModel::LaunchFailedText("foobar2000", root + "player/missing.exe",
                                                                   PlayerModel::TLaunchFailure::NotAProgram)));
    EXPECT_EQ(TAlbumFile(firstFolder).ReadPlayCount(), 0);
    EXPECT_TRUE(RecentAlbums::FillRecentAlbums(form->Registry()).isEmpty());
    errors.clear();

    // The shell refuses the launch: told too, nothing counted.
    form->Info().Settings.PlayerPath = PlayerPath;
    backend.Accepts = false;
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    // The launch is attempted once and refused, with no retry.
    EXPECT_EQ(Calls().size(), 1);
    EXPECT_EQ(errors, QStringList{PlayerModel::LaunchFailedText("foobar2000", PlayerPath,
                                                                PlayerModel::TLaunchFailure::Refused)});
    EXPECT_EQ(TAlbumFile(firstFolder).ReadPlayCount(), 0);
    errors.clear();
}

TEST_F(PlayerWindowTest, MediaPlayerTakesTheWholeAlbumInOneLaunchAndNothingToAdd)
{
    StartWith(1);
    ShowAlbum("Alpha", "First", 0);
    for (TCommandId id : {TCommandId::AddAlbum, TCommandId::AddSelected, TCommandId::AddRated50, TCommandId::AddRated60,
                          TCommandId::AddRated70, TCommandId::AddRated80, TCommandId::AddRated90})
        EXPECT_FALSE(Enabled(id)) << CommandIdName(id);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    const QStringList paths = AlbumPaths();
    // Player 1 takes every path in one launch, each quoted and led by a space.
    EXPECT_EQ(Calls(), QStringList{Launch(' ' + Quoted(paths[0]) + ' ' + Quoted(paths[1]))});
}

TEST_F(PlayerWindowTest, TransportIsEnabledWhileThePlayersWindowExists)
{
    StartWith(2);
    for (TCommandId id :
         {TCommandId::Play, TCommandId::Pause, TCommandId::Stop, TCommandId::PreviousTrack, TCommandId::NextTrack})
        EXPECT_FALSE(Enabled(id)) << CommandIdName(id);
    backend.FoundWindow = 0x5150;
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::Play));
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::NextTrack));
    // Transport is sent as messages to the window handle found, one per command.
    EXPECT_EQ(Calls(), (QStringList{"send 5150 0x111 40045 0", "send 5150 0x111 40048 0"}));
    backend.FoundWindow = 0;
    // Once the window is gone, transport turns off again.
    EXPECT_FALSE(Enabled(TCommandId::Stop));
}

TEST_F(PlayerWindowTest, WinampNotRunningIsStartedAndWaitedFor)
{
    StartWith(2);
    ShowAlbum("Alpha", "First", 0);
    const QStringList paths = AlbumPaths();
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    // With no window, the player is first started empty, then waited for 6000 ms, then given one
    // launch per track.
    EXPECT_EQ(Calls(), (QStringList{Launch({}), "wait 6000", Launch(Quoted(paths[0])), Launch(Quoted(paths[1]))}));
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::AddAlbum));
    // For an add, after the start and the wait, comes one more empty launch, then one "/add"
    // launch per track.
    EXPECT_EQ(Calls(), (QStringList{Launch({}), "wait 6000", Launch({}), Launch("/add " + Quoted(paths[0])),
                                    Launch("/add " + Quoted(paths[1]))}));
    backend.FoundWindow = 0x5150;
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    EXPECT_EQ(Calls(), (QStringList{Launch(Quoted(paths[0])), Launch(Quoted(paths[1]))}));
}

TEST_F(PlayerWindowTest, PlayingTwiceInTheLibraryViewCountsTwiceAndRecordsTheAlbum)
{
    StartWith(0);
    ShowAlbum("Alpha", "First", 0);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::AddAlbum));
    // Player 0 takes two launches to play the two tracks and three to add them: one empty, then
    // two "/add".
    EXPECT_EQ(Calls().size(), 2 + 3);
    EXPECT_EQ(TAlbumFile(firstFolder).ReadPlayCount(), 2);
    EXPECT_EQ(form->InfoPanel()->AlbumHint(), "Album został wczytany do odtwarzacza: 2 razy");
    EXPECT_EQ(form->InfoPanel()->ArtistHint(), "Wykonawca został wczytany do odtwarzacza: 2 razy");
    // Two plays still leave one recent entry.
    EXPECT_EQ(RecentAlbums::FillRecentAlbums(form->Registry()), QStringList{"Alpha (2001 - First)"});
}

TEST_F(PlayerWindowTest, APlaylistIsSentByFullPathsWithoutCounting)
{
    TPlaylistStore store(playlistFolder);
    store.AddTrack("Mix", "Beta", "", "Gamma", gammaFolder, "01 - Gamma.mp3");
    store.AddTrack("Mix", "Alpha", "2001", "First", firstFolder, "02 - Outro.mp3");
    StartWith(0);
    ShowPlaylist("Mix");
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    // The tracks are sent by their full paths, in playlist order, across two album folders.
    EXPECT_EQ(Calls(), (QStringList{Launch(Quoted(gammaFolder + "01 - Gamma.mp3")),
                                    Launch(Quoted(firstFolder + "02 - Outro.mp3"))}));
    View()->SelectRow(1);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::AddSelected));
    EXPECT_EQ(Calls(), QStringList{Launch("/add " + Quoted(firstFolder + "02 - Outro.mp3"))});
    // Tracks played from a playlist count in no album.
    EXPECT_EQ(TAlbumFile(firstFolder).ReadPlayCount(), 0);
    EXPECT_EQ(TAlbumFile(gammaFolder).ReadPlayCount(), 0);
    EXPECT_TRUE(RecentAlbums::FillRecentAlbums(form->Registry()).isEmpty());
}

TEST_F(PlayerWindowTest, RatedCommandsSendTheTracksFromTheirThresholdOn)
{
    TAlbumFile(firstFolder).WriteRanking("01 - Intro.mp3", 70);
    StartWith(2);
    backend.FoundWindow = 0x5150;
    // Row -1 leaves nothing selected, so the rated commands work on the whole album.
    ShowAlbum("Alpha", "First", -1);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayRated90));
    // No track is ranked 90 or more, so nothing is sent.
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayRated70));
    // It checks "/play" with the window present: Intro's 70 meets the threshold, while Outro,
    // which has no rank, does not.
    EXPECT_EQ(Calls(), QStringList{Launch("/play " + Quoted(firstFolder + "01 - Intro.mp3"))});
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::AddRated50));
    EXPECT_EQ(Calls(), QStringList{Launch("/add " + Quoted(firstFolder + "01 - Intro.mp3"))});
    EXPECT_EQ(TAlbumFile(firstFolder).ReadPlayCount(), 0);
}

TEST_F(PlayerWindowTest, ARecentAlbumIsOfferedAndOpensInTheLibraryView)
{
    StartWith(0);
    ShowAlbum("Beta", "Gamma", 0);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    ShowAlbum("Alpha", "First", 0);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    Calls();

    QMenu *menu = form->Command(TCommandId::RecentAlbums)->menu<QMenu *>();
    ASSERT_NE(menu, nullptr);
    // The menu is filled when it is about to show, so the signal is emitted by hand.
    emit menu->aboutToShow();
    QStringList items;
    for (QAction *action : menu->actions())
        items << action->text();
    // The latest album comes first, which puts Alpha, played second, at the top.
    EXPECT_EQ(items, (QStringList{"Alpha (2001 - First)", "Beta (Gamma)"}));

    ASSERT_TRUE(form->Commands().Trigger(TCommandId::PlaylistView));
    // Item 1 is Beta, so the view switches back to the library and goes to Gamma's folder.
    menu->actions().at(1)->trigger();
    EXPECT_FALSE(form->Info().PlaylistView);
    EXPECT_EQ(form->CurrentPage(), TFrameHost::PageLibrary);
    EXPECT_EQ(form->Info().Path.CurrentFolder, gammaFolder);
}
