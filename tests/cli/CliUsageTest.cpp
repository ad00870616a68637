// The program as a whole: help, version, exit codes, what it links and
// where it keeps its files.
#include "CliFixture.h"

#include "app/Settings.h"
#include "app/SettingsStore.h"
#include "platform/HiveRegistry.h"
#include "platform/Version.h"

#include <QRegularExpression>

using CliTesting::CliTest;
using CliTesting::TRun;

namespace {

const QStringList Commands = {"list", "show", "import", "clean", "rank", "playlist", "summary"};

} // namespace

TEST_F(CliTest, HelpNamesEveryCommandAndTheExitCodesInPolish)
{
    for (const QStringList &arguments : {QStringList{"--help"}, QStringList{"-h"}}) {
        const TRun run = Run(arguments);
        ASSERT_EQ(run.ExitCode, 0) << run;
        EXPECT_TRUE(run.Out.startsWith("Użycie: tonaris-cli")) << run;
        for (const QString &command : Commands)
            EXPECT_TRUE(run.Out.contains(QRegularExpression("\\n  " + command + " "))) << command.toStdString();
        EXPECT_TRUE(run.Out.contains("Kody wyjścia: 0")) << run;
        EXPECT_TRUE(run.Err.isEmpty()) << run;
    }
}

TEST_F(CliTest, EveryCommandHasItsOwnHelpBeforeOrAfterItsName)
{
    for (const QString &command : Commands) {
        for (const QStringList &arguments : {QStringList{command, "--help"}, QStringList{"--help", command}}) {
            const TRun run = Run(arguments);
            EXPECT_EQ(run.ExitCode, 0) << run;
            EXPECT_TRUE(run.Out.startsWith("Użycie: tonaris-cli " + command)) << run;
            EXPECT_TRUE(run.Out.contains("--json")) << run;
        }
    }
    // Help touches nothing: no working folders were made.
    EXPECT_FALSE(QFileInfo::exists(AppFolder() + "database"));
}

TEST_F(CliTest, VersionIsTheProgramsVersion)
{
    const TRun text = Run({"--version"});
    EXPECT_EQ(text.ExitCode, 0) << text;
    EXPECT_EQ(text.Out, "tonaris-cli, " + Version::Title() + "\n");
    const TRun json = Run({"--json", "--version"});
    EXPECT_EQ(json.ExitCode, 0) << json;
    EXPECT_EQ(json.Json(), QJsonObject({{"program", "tonaris-cli"}, {"version", Version::Text()}}));
}

// Wrong use is 2, a failure named on standard error is 1; neither prints a
// result on standard output.
TEST_F(CliTest, ExitCodesOfWrongUseAndOfFailures)
{
    const QString album = MakeAlbum("Artysta/Album", {{"lame-cbr-id3v1.mp3", "01.mp3"}});
    const QString track = album + "01.mp3";
    ASSERT_EQ(Run({"import", Music()}).ExitCode, 0);
    struct Case {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    const Case cases[] = {
        {{}, 2, "nie podano polecenia"},
        {{"play"}, 2, "nieznane polecenie: play"},
        {{"--bogus"}, 2, "nieznana opcja: --bogus"},
        {{"list", "--bogus"}, 2, "nieznana opcja: --bogus"},
        {{"list", "a", "b"}, 2, "za dużo argumentów"},
        {{"show"}, 2, "za mało argumentów"},
        {{"rank", track, "101"}, 2, "błędny ranking: 101"},
        {{"rank", track, "abc"}, 2, "błędny ranking: abc"},
        {{"rank", track, "7.5"}, 2, "błędny ranking: 7.5"},
        {{"rank", track, "-5"}, 2, "nieznana opcja: -5"},
        {{"rank", track}, 2, "podaj PROCENT"},
        {{"rank", track, "50", "--clear"}, 2, "nie oba"},
        {{"import", "--types", "mp4", Music()}, 2, "błędne typy plików: mp4"},
        {{"playlist", "burn"}, 2, "nieznane polecenie playlist: burn"},
        {{"playlist", "show"}, 2, "za mało argumentów"},
        {{"show", Music("nie-ma")}, 1, "nie ma takiego folderu: " + Music("nie-ma")},
        {{"import", Music("nie-ma")}, 1, "nie ma takiego folderu"},
        {{"import", Music(), Music("nie-ma")}, 1, "nie ma takiego folderu"},
        {{"show", Music()}, 1, "folder nie jest albumem biblioteki"},
        {{"rank", album + "02.mp3", "50"}, 1, "nie ma takiego pliku"},
        {{"list", "Nikt"}, 1, "w bibliotece nie ma wykonawcy „Nikt”"},
        {{"summary", "Nikt"}, 1, "w bibliotece nie ma wykonawcy „Nikt”"},
        {{"playlist", "show", "Brak"}, 1, "nie ma playlisty „Brak”"},
    };
    const QStringList before = IndexedAlbums();
    for (const Case &c : cases) {
        const TRun run = Run(c.arguments);
        const std::string arguments = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.ExitCode, c.exitCode) << arguments << "\n" << run;
        EXPECT_FALSE(run.Crashed) << arguments;
        EXPECT_TRUE(run.Out.isEmpty()) << arguments << "\n" << run;
        EXPECT_TRUE(run.Err.startsWith("tonaris-cli: ")) << arguments << "\n" << run;
        EXPECT_TRUE(run.Err.contains(c.message)) << arguments << "\n" << run;
        if (c.exitCode == 2) {
            EXPECT_TRUE(run.Err.contains("--help")) << arguments << "\n" << run;
        }
    }
    // The import of a missing folder did nothing, the second folder's
    // neither: every folder is checked first.
    EXPECT_EQ(IndexedAlbums(), before);
}

TEST_F(CliTest, TheProgramLoadsNoGuiLibrary)
{
    QProcess ldd;
    ldd.start("ldd", {Program()});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    ASSERT_EQ(ldd.exitCode(), 0);
    const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
    EXPECT_TRUE(libraries.contains("libQt6Core")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains(QRegularExpression("libQt6(Gui|Widgets|OpenGL|PrintSupport)")))
        << libraries.toStdString();
    EXPECT_FALSE(libraries.contains(QRegularExpression("lib(X11|xcb|wayland|GL)"))) << libraries.toStdString();
    // And it runs where there is no display at all (DISPLAY and
    // WAYLAND_DISPLAY unset here).
    const TRun run = Run({"list"});
    EXPECT_EQ(run.ExitCode, 0) << run;
}

// The window program's files: the application folder of the program (here
// the portable folder it was copied into) with its three working folders,
// and the settings of the user's hive.
TEST_F(CliTest, SharesTheApplicationFolderAndTheSettingsOfTheWindowProgram)
{
    MakeAlbum("Artysta/Album", {{"lame-cbr-id3v1.mp3", "01 - Intro.mp3"}});
    ASSERT_EQ(Run({"import", Music()}).ExitCode, 0);
    for (const char *folder : {"database", "download", "playlist"})
        EXPECT_TRUE(QFileInfo(AppFolder() + folder).isDir()) << folder;
    EXPECT_TRUE(QFileInfo::exists(IndexPath()));
    EXPECT_FALSE(QFileInfo::exists(home_.path() + "/data/Tonaris")) << "a portable program keeps its files beside it";
    ASSERT_TRUE(QFileInfo::exists(HivePath())) << "the settings were loaded from the user's hive";

    // With the tag titles on (the first-run settings) the title is the tag's;
    // with ShowID3 off, as the window's options would save it, the title and
    // number come from the file name (CharID 2, CharNameSong 6).
    TRun run = Run({"show", "--json", Music("Artysta/Album")});
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_EQ(run.Json()["tracks"].toArray()[0].toObject()["title"].toString(), "Cisza");
    {
        THiveRegistry hive(HivePath());
        TSettings settings;
        LoadSettings(settings, hive);
        settings.Options.ShowID3 = false;
        SaveSettings(settings, hive);
    }
    run = Run({"show", "--json", Music("Artysta/Album")});
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QJsonObject track = run.Json()["tracks"].toArray()[0].toObject();
    EXPECT_EQ(track["title"].toString(), "Intro");
    EXPECT_EQ(track["number"].toString(), "01");
}
