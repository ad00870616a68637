/*
 * Drives the main window against players as they run on Linux. Commands become program launches,
 * which a recorder or mpv itself receives, and transport goes over MPRIS on a private session bus.
 * Each test picks its player with StartWith after Start. It then shows the Delta "Trio" album,
 * triggers commands and checks three things: the argument lists of each launch, the album's play
 * count and the recent-albums entry. The bus tests end with TearDownForm inside the test body, so
 * that the window is gone before the local TPrivateBus is destroyed. TearDown only runs after
 * that.
 */
#include "PlaybackFixture.h"

#include "app/RecentAlbums.h"
#include "platform/HiveRegistry.h"
#include "playback/PlayerCommands.h"
#include "playback/PlayerModel.h"
#include "playback/PlayerPeers.h"
#include "playback/PrivateBus.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMessageBox>
#include <QUrl>

using namespace PlaybackTest;
using PlayerPeers::TFakePlayer;
using PlayerPeers::TMpv;
using PlayerPeers::TRecorder;

namespace {

// The players as they run on a Linux desktop: their programs are started
// (a recorder in their place, or mpv itself), no backend is replaced. The
// album Delta "Trio" has three tracks.
class LinuxPlayerWindowTest : public PlaybackWindowTest {
protected:
    // Adds a third album, Delta "Trio", next to the two the base fixture builds.
    void SetUp() override
    {
        // The base SetUp sets root and appFolder and creates the database folder, so it must run
        // before trioFolder and the index entry use them.
        PlaybackWindowTest::SetUp();
        trioFolder = root + "music/Trio/";
        for (const char *name : {"01 - Raz.mp3", "02 - Dwa.mp3", "03 - Trzy.mp3"})
            AddTrack(trioFolder, name);
        // The year "1999" is what later shows up in the recent-albums text "Delta (1999 - Trio)".
        TLibraryIndex(appFolder + "database/database.tdb").AddEntry("Delta", "1999", "Trio", trioFolder);
    }
    void TearDown() override
    {
        // The form closes while the bus chosen by a test is still set. The base TearDown calls
        // TearDownForm again, which is then a no-op because form was reset.
        TearDownForm();
        TPlayerCommands::SetBus(std::nullopt);
        PlaybackWindowTest::TearDown();
    }

    void StartWith(int player, const QString &path)
    {
        // Start runs the first activation with the lookup that finds no player. The player and
        // path set afterwards replace that choice for the rest of the test.
        Start();
        form->Info().Settings.Player = player;
        form->Info().Settings.PlayerPath = path;
    }
    QStringList TrioPaths() const
    {
        return {trioFolder + "01 - Raz.mp3", trioFolder + "02 - Dwa.mp3", trioFolder + "03 - Trzy.mp3"};
    }
    void DoubleClickRow(int row)
    {
        View()->SelectRow(row);
        // It clicks the centre of the row's cell in column 1, in viewport coordinates, because
        // mouseDClick is sent to the viewport.
        const QRect cell = View()->visualRect(View()->model()->index(row, 1));
        QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QString trioFolder;
};

// The player's answer to a property of org.mpris.MediaPlayer2.Player.
QVariant PlayerProperty(const QDBusConnection &bus, const QString &name)
{
    // The service name is fixed to mpv's, so these helpers only answer in the mpv test.
    QDBusMessage get = QDBusMessage::createMethodCall("org.mpris.MediaPlayer2.mpv", "/org/mpris/MediaPlayer2",
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QStringLiteral("org.mpris.MediaPlayer2.Player") << name;
    // It blocks for at most 5000 ms. An error reply or a reply without arguments yields an invalid
    // QVariant, which callers see as an empty string.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Properties.Get wraps its answer in a variant, which is unwrapped here.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QString PlaybackStatus(const QDBusConnection &bus)
{
    return PlayerProperty(bus, "PlaybackStatus").toString();
}

// The file of the track the player is at.
QString CurrentFile(const QDBusConnection &bus)
{
    // Metadata is an a{sv} map. It arrives as a QDBusArgument and has to be streamed into a
    // QVariantMap.
    const QVariant metadata = PlayerProperty(bus, "Metadata");
    QVariantMap map;
    if (metadata.canConvert<QDBusArgument>())
        metadata.value<QDBusArgument>() >> map;
    // "xesam:url" holds a file URL, so toLocalFile turns it into the plain path that TrioPaths
    // gives. A missing key gives an empty string.
    return QUrl(map.value("xesam:url").toString()).toLocalFile();
}

} // namespace

TEST_F(LinuxPlayerWindowTest, TheAlbumGoesInOneLaunchInOrderAndCountsOnce)
{
    // Track 1 is ranked 90 and track 3 is ranked 75, so rating 70 picks tracks 1 and 3 and rating
    // 90 picks only track 1.
    TAlbumFile(trioFolder).WriteRanking("01 - Raz.mp3", 90);
    TAlbumFile(trioFolder).WriteRanking("03 - Trzy.mp3", 75);
    TRecorder vlc;
    StartWith(PlayerVlc, vlc.Program());
    ShowAlbum("Delta", "Trio", 0);
    ASSERT_EQ(View()->RowCount(), 3);
    const QStringList paths = TrioPaths();

    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    // The whole album goes in a single launch, with the paths in track order after the two
    // switches.
    EXPECT_EQ(vlc.Launches(1), (QList<QStringList>{QStringList{"--one-instance", "--no-playlist-enqueue"} + paths}));
    // Playing the whole album counts once. AddAlbum below counts again, which makes two.
    EXPECT_EQ(TAlbumFile(trioFolder).ReadPlayCount(), 1);
    EXPECT_EQ(RecentAlbums::FillRecentAlbums(form->Registry()), QStringList{"Delta (1999 - Trio)"});

    EXPECT_TRUE(form->Commands().Trigger(TCommandId::AddAlbum));
    EXPECT_EQ(vlc.Launches(2).value(1), (QStringList{"--one-instance", "--playlist-enqueue"} + paths));
    EXPECT_EQ(TAlbumFile(trioFolder).ReadPlayCount(), 2);

    // Rated tracks: one launch too, and no count.
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayRated70));
    // It checks the third launch: ranks 90 and 75 are both at least 70, so paths[0] and paths[2]
    // go and paths[1] is skipped. The count stays 2.
    EXPECT_EQ(vlc.Launches(3).value(2), (QStringList{"--one-instance", "--no-playlist-enqueue", paths[0], paths[2]}));
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::AddRated90));
    EXPECT_EQ(vlc.Launches(4).value(3), (QStringList{"--one-instance", "--playlist-enqueue", paths[0]}));

    // A double click plays its row.
    DoubleClickRow(1);
    // Row 1 is the second track, so only paths[1] is played, and a double click does not count the
    // album.
    EXPECT_EQ(vlc.Launches(5).value(4), (QStringList{"--one-instance", "--no-playlist-enqueue", paths[1]}));
    EXPECT_EQ(TAlbumFile(trioFolder).ReadPlayCount(), 2);
    // Exactly five launches, one for each command, so no command launched twice.
    EXPECT_EQ(vlc.Read().size(), 5);
}

// With mpv chosen, only the add commands are turned off, while the play ones stay enabled.
TEST_F(LinuxPlayerWindowTest, APlayerThatCannotAddHasNoAddCommands)
{
    TRecorder mpv;
    StartWith(PlayerMpv, mpv.Program());
    ShowAlbum("Delta", "Trio", 0);
    EXPECT_TRUE(Enabled(TCommandId::PlayAlbum));
    EXPECT_TRUE(Enabled(TCommandId::PlaySelected));
    EXPECT_TRUE(Enabled(TCommandId::PlayRated50));
    for (TCommandId id :
         {TCommandId::AddAlbum, TCommandId::AddSelected, TCommandId::AddRated50, TCommandId::AddRated90})
        EXPECT_FALSE(Enabled(id)) << CommandIdName(id);
}

TEST_F(LinuxPlayerWindowTest, WindowsPlayersTakeTheirLaunchesOneAfterAnotherInOrder)
{
    TRecorder foobar;
    StartWith(PlayerFoobar2000, foobar.Program());
    ShowAlbum("Delta", "Trio", 0);
    const QStringList paths = TrioPaths();
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    // For this player each path is a launch of its own, three for three tracks.
    EXPECT_EQ(foobar.Launches(3), (QList<QStringList>{{paths[0]}, {paths[1]}, {paths[2]}}));
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::AddAlbum));
    // Adding starts with one launch without arguments, then one "/add" launch per track, which are
    // launches 4 to 7.
    EXPECT_EQ(foobar.Launches(7).mid(3),
              (QList<QStringList>{{}, {"/add", paths[0]}, {"/add", paths[1]}, {"/add", paths[2]}}));
}

TEST_F(LinuxPlayerWindowTest, AFailedLaunchShowsWhyAndCountsNothing)
{
    StartWith(PlayerVlc, root + "nowhere/vlc");
    ShowAlbum("Delta", "Trio", 0);
    // The program's own message box this time.
    CommandGuard::SetErrorSink({});
    QString title;
    QString text;
    bool shown = false;
    QTimer watch;
    // Trigger runs the box's modal loop and does not return until the box closes. The timer fires
    // inside that loop, records the box and accepts it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->isVisible();
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    watch.start(20);
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    watch.stop();
    // The collecting sink goes back in place, so that the base TearDown again sees any other
    // error.
    CommandGuard::SetErrorSink([this](const QString &error) { errors.append(error); });

    EXPECT_TRUE(shown);
    EXPECT_EQ(title, "Tonaris");
    EXPECT_EQ(text, "Nie można uruchomić odtwarzacza „VLC”: plik „" + root +
                        "nowhere/vlc” nie istnieje lub nie jest programem.\n\nWybierz odtwarzacz i wskaż jego "
                        "program w oknie „Opcje programu”, na stronie „Odtwarzacz”.");
    // A failed launch neither counts a play nor records a recent album.
    EXPECT_EQ(TAlbumFile(trioFolder).ReadPlayCount(), 0);
    EXPECT_TRUE(RecentAlbums::FillRecentAlbums(form->Registry()).isEmpty());
}

TEST_F(LinuxPlayerWindowTest, TransportIsEnabledWhileThePlayersNameIsOnTheBus)
{
    TPrivateBus bus;
    // Without a private session bus the test is skipped, not failed.
    if (!bus.Ready())
        GTEST_SKIP() << bus.Problem.toStdString();
    TPlayerCommands::SetBus(bus.Connection());
    TRecorder vlc;
    StartWith(PlayerVlc, vlc.Program());
    const std::vector<TCommandId> transport = {TCommandId::Play, TCommandId::Pause, TCommandId::Stop,
                                               TCommandId::PreviousTrack, TCommandId::NextTrack};
    for (TCommandId id : transport)
        EXPECT_FALSE(Enabled(id)) << CommandIdName(id);
    {
        TFakePlayer player;
        ASSERT_TRUE(player.Start("org.mpris.MediaPlayer2.vlc"));
        // The name shows up on the bus asynchronously, so this waits up to 10 s for Play to become
        // enabled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(TCommandId::Play); }, 10000));
        for (TCommandId id : transport) {
            EXPECT_TRUE(Enabled(id)) << CommandIdName(id);
            EXPECT_TRUE(form->Commands().Trigger(id)) << CommandIdName(id);
        }
        EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayerSetup));
        // The five transport commands map to the five Player calls in order, and PlayerSetup
        // reaches the player as Raise.
        EXPECT_EQ(player.Calls(6), (QStringList{"Player.Play", "Player.Pause", "Player.Stop", "Player.Previous",
                                                "Player.Next", "Raise"}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Enabled(TCommandId::Play); }, 10000));
    for (TCommandId id : transport)
        EXPECT_FALSE(Enabled(id)) << CommandIdName(id);
    // "Uruchom zewnętrzny odtwarzacz" starts it.
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::StartPlayer));
    // With the player gone, StartPlayer launches the program once with no arguments.
    EXPECT_EQ(vlc.Launches(1), QList<QStringList>{QStringList()});
    TearDownForm();
}

TEST_F(LinuxPlayerWindowTest, MpvPlaysTheAlbumInOrderAndTakesPauseAndNext)
{
    TPrivateBus bus;
    if (!bus.Ready())
        GTEST_SKIP() << bus.Problem.toStdString();
    TMpv mpv;
    // Missing() names what is absent when mpv cannot run. It is empty when mpv is there.
    ASSERT_TRUE(mpv.Missing().isEmpty()) << mpv.Missing().toStdString() << " (scripts/test installs it)";
    const QDBusConnection peer = bus.Connection();
    TPlayerCommands::SetBus(peer);
    StartWith(PlayerMpv, mpv.Program());
    ShowAlbum("Delta", "Trio", 0);
    const QStringList paths = TrioPaths();

    EXPECT_TRUE(form->Commands().Trigger(TCommandId::PlayAlbum));
    // mpv needs time to start and publish its MPRIS name, hence the 20 s wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(TCommandId::Pause); }, 20000)) << "mpv never came on the bus";
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentFile(peer) == paths[0]; }, 10000))
        << CurrentFile(peer).toStdString();
    EXPECT_EQ(PlaybackStatus(peer), "Playing");
    EXPECT_EQ(TAlbumFile(trioFolder).ReadPlayCount(), 1);

    EXPECT_TRUE(form->Commands().Trigger(TCommandId::Pause));
    EXPECT_TRUE(QTest::qWaitFor([&] { return PlaybackStatus(peer) == "Paused"; }, 10000))
        << PlaybackStatus(peer).toStdString();
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::NextTrack));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CurrentFile(peer) == paths[1]; }, 10000))
        << CurrentFile(peer).toStdString();
    // NextTrack keeps the paused state, so the player moves on without playing.
    EXPECT_EQ(PlaybackStatus(peer), "Paused");
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::NextTrack));
    EXPECT_TRUE(QTest::qWaitFor([&] { return CurrentFile(peer) == paths[2]; }, 10000))
        << CurrentFile(peer).toStdString();
    EXPECT_TRUE(form->Commands().Trigger(TCommandId::Play));
    EXPECT_TRUE(QTest::qWaitFor([&] { return PlaybackStatus(peer) == "Playing"; }, 10000))
        << PlaybackStatus(peer).toStdString();
    TearDownForm();
}
