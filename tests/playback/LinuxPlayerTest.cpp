/*
 * Tests TLinuxPlayer, which launches a Linux audio player with argument lists built by
 * LinuxPlayers and drives a running player over D-Bus. TRecorder supplies a program that records
 * the arguments of each launch, so the tests see exactly what a real player would get. NoBus
 * supplies a connection that reaches nothing, which leaves only the launches to check.
 * TDesktopHandler replaces the lookup of the desktop's audio handler for one scope. The bus test
 * starts its own private bus and fake MPRIS players, then checks that Running follows the player's
 * bus name and that each command arrives exactly once.
 */
#include "playback/LinuxPlayer.h"
#include "playback/PlayerPeers.h"
#include "playback/PrivateBus.h"

#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using PlayerPeers::TFakePlayer;
using PlayerPeers::TRecorder;
using TFiles = TPlayer::TFiles;

namespace {

// The paths hold blanks, a shell substitution, backquotes, quotes and a non-ASCII letter. Each
// must reach the player as one unchanged argument, which shows that no shell reads them.
const QStringList Album = {"/m/A b/01 - Intro.mp3", "/m/A b/02 - $(touch x) `y`.mp3", "/m/A b/03 - \"Ż\".flac"};

// No bus: the launches alone.
QDBusConnection NoBus()
{
    // A connection under a name that was never opened is not connected, so bus calls reach nobody.
    return QDBusConnection(QStringLiteral("no-such-connection"));
}

// The desktop's handler as a test gives it.
class TDesktopHandler {
public:
    // For as long as this object lives, executable lookups find nothing and the desktop's audio
    // handler is the one given, or none.
    explicit TDesktopHandler(std::optional<LinuxPlayers::TDesktopProgram> handler)
    {
        LinuxPlayers::TLookup lookup;
        lookup.FindExecutable = [](const QString &) { return QString(); };
        lookup.DesktopAudioHandler = [handler] { return handler; };
        LinuxPlayers::SetLookup(lookup);
    }
    // Clearing the lookup on destruction keeps one test's handler from leaking into the next test.
    ~TDesktopHandler() { LinuxPlayers::SetLookup(std::nullopt); }
};

LinuxPlayers::TDesktopProgram Handler(const QString &program, const QStringList &arguments)
{
    LinuxPlayers::TDesktopProgram handler;
    handler.DesktopFile = QStringLiteral("/usr/share/applications/h.desktop");
    handler.Program = program;
    handler.Arguments = arguments;
    return handler;
}

} // namespace

TEST(LinuxPlayer, AnAlbumGoesInOneLaunchWithEveryPathInOrder)
{
    TRecorder recorder;
    TLinuxPlayer vlc(PlayerVlc, recorder.Program(), NoBus());
    // Album mode replaces VLC's playlist: all three paths go in one launch, after the play
    // options.
    vlc.PlayFiles(Album, TFiles::Album);
    EXPECT_EQ(recorder.Launches(1),
              (QList<QStringList>{QStringList{"--one-instance", "--no-playlist-enqueue"} + Album}));
    // Adding tracks sends only the two given paths, in order, after the enqueue options.
    vlc.AddFiles(Album.mid(1), TFiles::Tracks);
    EXPECT_EQ(recorder.Launches(2).value(1), (QStringList{"--one-instance", "--playlist-enqueue"} + Album.mid(1)));
    // Start with no files launches the player with an empty argument list.
    vlc.Start();
    EXPECT_EQ(recorder.Launches(3).value(2), QStringList());
    EXPECT_TRUE(vlc.CanAdd());
    // mpv has no options for adding files, so a player of that kind reports that it cannot add.
    EXPECT_FALSE(TLinuxPlayer(PlayerMpv, recorder.Program(), NoBus()).CanAdd());
}

TEST(LinuxPlayer, AProgramThatCannotBeStartedIsToldByName)
{
    QTemporaryDir dir;
    const QString notAProgram = dir.filePath("vlc");
    TestSupport::WriteBytes(notAProgram, "not a program");
    // A hint telling the user where to choose the player's program. It ends every launch error
    // message.
    const QString where = "Wybierz odtwarzacz i wskaż jego program w oknie „Opcje programu”, na stronie „Odtwarzacz”.";
    const struct {
        const char *Name;
        QString Path;
        QString Message;
    } cases[] = {
        {"no path", "",
         "Nie można uruchomić odtwarzacza „VLC”: nie podano ścieżki dostępu do jego programu.\n\n" + where},
        {"missing", dir.filePath("none/vlc"),
         "Nie można uruchomić odtwarzacza „VLC”: plik „" + dir.filePath("none/vlc") +
             "” nie istnieje lub nie jest programem.\n\n" + where},
        {"not executable", notAProgram,
         "Nie można uruchomić odtwarzacza „VLC”: plik „" + notAProgram + "” nie istnieje lub nie jest programem.\n\n" +
             where},
        {"a folder", dir.path(),
         "Nie można uruchomić odtwarzacza „VLC”: plik „" + dir.path() + "” nie istnieje lub nie jest programem.\n\n" +
             where},
    };
    // The four cases are an empty path, a missing file, a file that cannot run and a folder. Each
    // must give the error that names the player, whichever entry point makes the launch.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TLinuxPlayer vlc(PlayerVlc, c.Path, NoBus());
        EXPECT_EQ(TestSupport::ErrorOf([&] { vlc.PlayFiles(Album, TFiles::Album); }), c.Message);
        EXPECT_EQ(TestSupport::ErrorOf([&] { vlc.AddFiles(Album, TFiles::Album); }), c.Message);
        EXPECT_EQ(TestSupport::ErrorOf([&] { vlc.Start(); }), c.Message);
        // Not running: set-up starts it, and says the same.
        EXPECT_EQ(TestSupport::ErrorOf([&] { vlc.Configure(); }), c.Message);
    }
}

TEST(LinuxPlayer, TheDesktopsHandlerGetsTheFilesAsItsEntrySays)
{
    TRecorder recorder;
    {
        // %U in the handler's Exec takes every file as a URL, after its fixed --open argument.
        TDesktopHandler desktop(Handler(recorder.Program(), {"--open", "%U"}));
        TLinuxPlayer system(PlayerSystemDefault, QStringLiteral("/nowhere/xdg-open"), NoBus());
        system.PlayFiles(Album, TFiles::Album);
        QStringList urls{"--open"};
        for (const QString &path : Album)
            urls << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        EXPECT_EQ(recorder.Launches(1).value(0), urls);
        system.Start();
        // Start keeps the handler's fixed arguments and drops the file code.
        EXPECT_EQ(recorder.Launches(2).value(1), QStringList{"--open"});
        EXPECT_FALSE(system.CanAdd());
    }
    {
        // A handler of one file a launch gets the album as one playlist.
        TDesktopHandler desktop(Handler(recorder.Program(), {"%f"}));
        // The empty player path does not matter here, because the desktop's handler is launched
        // instead.
        TLinuxPlayer system(PlayerSystemDefault, QString(), NoBus());
        system.PlayFiles(Album, TFiles::Album);
        // %f takes one file, so the three album paths are written to the playlist file and only
        // that file's path is passed.
        EXPECT_EQ(recorder.Launches(3).value(2), QStringList{TLinuxPlayer::PlaylistFilePath()});
        EXPECT_EQ(TestSupport::ReadBytes(TLinuxPlayer::PlaylistFilePath()), LinuxPlayers::PlaylistText(Album));
        system.PlayFiles(Album.mid(2), TFiles::Tracks);
        // Album.mid(2) is a single track, so it is passed directly and no playlist is written.
        EXPECT_EQ(recorder.Launches(4).value(3), Album.mid(2));
    }
    {
        // No handler: xdg-open (the player's path) with one file.
        TDesktopHandler desktop(std::nullopt);
        // Without a handler, the player's own path is launched and gets the playlist. Start has no
        // handler to run, so it fails with the message that the desktop names no program.
        TLinuxPlayer system(PlayerSystemDefault, recorder.Program(), NoBus());
        system.PlayFiles(Album, TFiles::Album);
        EXPECT_EQ(recorder.Launches(5).value(4), QStringList{TLinuxPlayer::PlaylistFilePath()});
        EXPECT_EQ(TestSupport::ErrorOf([&] { system.Start(); }),
                  "Nie można uruchomić odtwarzacza „domyślny odtwarzacz systemu”: pulpit nie wskazuje programu do "
                  "odtwarzania plików dźwiękowych.\n\nWybierz odtwarzacz i wskaż jego program w oknie „Opcje "
                  "programu”, na stronie „Odtwarzacz”.");
    }
    // Five launches in all, because the failed Start recorded nothing.
    EXPECT_EQ(recorder.Read().size(), 5);
}

TEST(LinuxPlayer, RunningFollowsThePlayersNameOnTheBusAndEachCommandReachesItOnce)
{
    // A bus private to the test, so players on the user's own session bus cannot interfere.
    TPrivateBus bus;
    if (!bus.Ready())
        GTEST_SKIP() << bus.Problem.toStdString();
    TRecorder recorder;
    TLinuxPlayer vlc(PlayerVlc, recorder.Program(), bus.Connection());
    QSignalSpy changes(&vlc, &TPlayer::RunningChanged);
    EXPECT_EQ(vlc.BusName(), "org.mpris.MediaPlayer2.vlc");
    // Lets the first query for the bus name finish, so the false below is a real answer.
    QCoreApplication::processEvents();
    EXPECT_FALSE(vlc.Running());

    {
        TFakePlayer player;
        ASSERT_TRUE(player.Start("org.mpris.MediaPlayer2.vlc"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return vlc.Running(); }, 10000));
        vlc.Play();
        vlc.Pause();
        vlc.Stop();
        vlc.Previous();
        vlc.Next();
        vlc.Configure();
        // Each transport command arrives once as the matching MPRIS call. Configure becomes Raise,
        // because the player is already running.
        EXPECT_EQ(player.Calls(6), (QStringList{"Player.Play", "Player.Pause", "Player.Stop", "Player.Previous",
                                                "Player.Next", "Raise"}));
        // Running: set-up brought it forward and started nothing.
        EXPECT_TRUE(recorder.Read().isEmpty());
    }
    // Destroying the fake player drops its bus name, and the owner change brings Running back to
    // false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vlc.Running(); }, 10000));
    // Exactly one rise and one fall, so the six commands caused no extra changes.
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.value(0).value(0).toBool(), true);
    EXPECT_EQ(changes.value(1).value(0).toBool(), false);

    // Gone: transport reaches nobody, set-up starts the player.
    vlc.Play();
    vlc.Configure();
    // Play reached nobody and launched nothing. Only Configure launched the player, with no
    // arguments.
    EXPECT_EQ(recorder.Launches(1), QList<QStringList>{QStringList()});

    // A second copy's name counts too; one already there when the player
    // is made is seen as well.
    {
        TFakePlayer copy;
        // A name that extends the player's name with a further part also counts as the player
        // running.
        ASSERT_TRUE(copy.Start("org.mpris.MediaPlayer2.vlc.instance4242"));
        // late is made after the name already exists, so it must find that name by asking the bus,
        // not by waiting for a change.
        TLinuxPlayer late(PlayerVlc, recorder.Program(), bus.Connection());
        ASSERT_TRUE(QTest::qWaitFor([&] { return vlc.Running() && late.Running(); }, 10000));
        late.Next();
        EXPECT_EQ(copy.Calls(1), QStringList{"Player.Next"});
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vlc.Running(); }, 10000));

    // A name that only begins like the player's is another player's. The
    // bus answers the two players' questions in order: once the second
    // knows its player is there, the first has its answer too.
    TFakePlayer other;
    ASSERT_TRUE(other.Start("org.mpris.MediaPlayer2.vlcx"));
    TFakePlayer mpvPlayer;
    ASSERT_TRUE(mpvPlayer.Start("org.mpris.MediaPlayer2.mpv"));
    TLinuxPlayer vlcAgain(PlayerVlc, recorder.Program(), bus.Connection());
    TLinuxPlayer mpv(PlayerMpv, recorder.Program(), bus.Connection());
    // The bus answers the queries in order, so once mpv reports running, vlcAgain's answer has
    // already come in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mpv.Running(); }, 10000));
    EXPECT_FALSE(vlcAgain.Running());
    EXPECT_FALSE(vlc.Running());
}
