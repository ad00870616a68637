/*
 * Tests the LinuxPlayers helpers that a player launch relies on. They cover the player table and
 * its stored kind numbers, and the arguments for playing and adding files. They also cover
 * splitting desktop-entry Exec lines, filling Exec field codes with files, reading a desktop file,
 * writing a playlist for players that take one file, and picking a player on first start. The
 * helpers are plain functions, so the tests call them directly. Detect and FirstChoice take a
 * TLookup, which lets a test decide which executables exist and whether the desktop names an audio
 * handler.
 */
#include "app/LinuxPlayers.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace LinuxPlayers;

namespace {

// Every path is absolute. They hold a blank, quotes, a non-ASCII letter, and a file name that
// starts with a dash.
const QStringList Album = {"/m/A b/01 - Intro.mp3", "/m/A b/02 - Ż\"ółw\".ogg", "/m/A b/-03.flac"};

// Splits the Exec line into program and arguments. Name and icon are fixed so that the %c and %i
// codes have known values.
TDesktopProgram Desktop(const QString &exec, const QString &file = QStringLiteral("/usr/share/applications/p.desktop"))
{
    TDesktopProgram program;
    program.DesktopFile = file;
    program.Name = QStringLiteral("Odtwarzacz");
    program.Icon = QStringLiteral("player-icon");
    const QStringList split = SplitExec(exec);
    // value(0) gives an empty program when the Exec line splits to nothing.
    program.Program = split.value(0);
    program.Arguments = split.mid(1);
    return program;
}

} // namespace

TEST(LinuxPlayers, TheTableOffersTheDesktopsPlayersByKind)
{
    QStringList names;
    QList<int32_t> kinds;
    for (const TEntry &entry : Table()) {
        names << entry.Name;
        kinds << entry.Kind;
    }
    EXPECT_EQ(names, (QStringList{"domyślny odtwarzacz systemu", "Audacious", "VLC", "Strawberry", "Clementine", "Qmmp",
                                  "DeaDBeeF", "Elisa", "Rhythmbox", "mpv"}));
    // Stored settings name these kinds: their numbers never change.
    EXPECT_EQ(kinds, (QList<int32_t>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // The kinds just below the table and the one just past it have no entry, so Find returns
    // nullptr.
    for (int32_t kind : {0, 1, 2, 3, 14})
        EXPECT_EQ(Find(kind), nullptr) << kind;
    // A full path matches an entry by its executable's name, and xdg-open matches no entry.
    EXPECT_EQ(FindByExecutable("/usr/bin/vlc")->Kind, PlayerVlc);
    EXPECT_EQ(FindByExecutable("xdg-open"), nullptr);
}

TEST(LinuxPlayers, OneLaunchTakesEveryFileInOrderAsItsOwnArgument)
{
    struct TCase {
        int32_t Kind;
        QStringList Play;               // before the files
        std::optional<QStringList> Add; // before the files; none: cannot add
        QString BusName;
    };
    const TCase cases[] = {
        {PlayerAudacious, {}, QStringList{"--enqueue"}, "org.mpris.MediaPlayer2.audacious"},
        {PlayerVlc,
         {"--one-instance", "--no-playlist-enqueue"},
         QStringList{"--one-instance", "--playlist-enqueue"},
         "org.mpris.MediaPlayer2.vlc"},
        {PlayerStrawberry, {"--load", "--play"}, QStringList{"--append"}, "org.mpris.MediaPlayer2.strawberry"},
        {PlayerClementine, {"--load", "--play"}, QStringList{"--append"}, "org.mpris.MediaPlayer2.clementine"},
        {PlayerQmmp, {}, QStringList{"--enqueue"}, "org.mpris.MediaPlayer2.qmmp"},
        {PlayerDeadbeef, {}, QStringList{"--queue"}, "org.mpris.MediaPlayer2.DeaDBeeF"},
        {PlayerElisa, {}, std::nullopt, "org.mpris.MediaPlayer2.elisa"},
        {PlayerRhythmbox, {}, std::nullopt, "org.mpris.MediaPlayer2.rhythmbox"},
        {PlayerMpv, {"--player-operation-mode=pseudo-gui"}, std::nullopt, "org.mpris.MediaPlayer2.mpv"},
    };
    for (const TCase &c : cases) {
        const TEntry &entry = *Find(c.Kind);
        SCOPED_TRACE(entry.Name.toStdString());
        // Every file follows the player's options as its own argument, in the order given.
        EXPECT_EQ(PlayArguments(entry, Album), c.Play + Album);
        EXPECT_EQ(AddArguments(entry, Album), c.Add ? std::optional(*c.Add + Album) : std::nullopt);
        EXPECT_EQ(entry.BusName, c.BusName);
        EXPECT_EQ(entry.Files, TFileArguments::InOrder);
    }
    // A relative path goes absolute, so it can never read as an option.
    EXPECT_EQ(PlayArguments(*Find(PlayerMpv), {"-x.mp3"}),
              (QStringList{"--player-operation-mode=pseudo-gui", QDir::current().absoluteFilePath("-x.mp3")}));
}

TEST(LinuxPlayers, ExecLinesSplitByTheDesktopEntryRules)
{
    const struct {
        const char *Exec;
        QStringList Arguments; // empty: not well formed
    } cases[] = {
        {"vlc --started-from-file %U", {"vlc", "--started-from-file", "%U"}},
        {R"("/opt/My Player/run" -q %F)", {"/opt/My Player/run", "-q", "%F"}},
        {R"(sh -c "echo \"a\\\\b\" \$HOME \`x\`")", {"sh", "-c", R"(echo "a\b" $HOME `x`)"}},
        {R"("a\sb"  c)", {"a b", "c"}},
        {R"(player "unclosed)", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Exec);
        EXPECT_EQ(SplitExec(QString::fromUtf8(c.Exec)), c.Arguments);
    }
}

TEST(LinuxPlayers, TheDesktopProgramGetsTheFilesWhereItsExecSaysAndOthersInOrder)
{
    const QStringList two = {"/m/a b.mp3", "/m/ż.ogg"};
    const struct {
        const char *Exec;
        QStringList Files;
        QStringList Expected; // without the program
        bool Several;
    } cases[] = {
        {"vlc --started-from-file %U",
         two,
         {"--started-from-file", "file:///m/a%20b.mp3", "file:///m/%C5%BC.ogg"},
         true},
        {"audacious %F", two, {"/m/a b.mp3", "/m/ż.ogg"}, true},
        {"player %f", {"/m/a b.mp3"}, {"/m/a b.mp3"}, false},
        {"player --file=%u --x", {"/m/a b.mp3"}, {"--file=file:///m/a%20b.mp3", "--x"}, false},
        {"player %f", {}, {}, false},
        {"player %i --name %c --entry %k 100%% %d %U",
         two,
         {"--icon", "player-icon", "--name", "Odtwarzacz", "--entry", "/usr/share/applications/p.desktop", "100%",
          "file:///m/a%20b.mp3", "file:///m/%C5%BC.ogg"},
         true},
        {"player", two, {"/m/a b.mp3", "/m/ż.ogg"}, true},
    };
    // %U gives percent-encoded file URLs (a blank becomes %20), while %F gives plain paths. %u
    // inside an argument is replaced in place. %f with no files drops its argument. %i becomes
    // --icon and the icon, %c the name, %k the desktop file path, %% a single %, and %d nothing.
    // With no file code, the files are appended in order. Several is true for %U, for %F and for
    // no code, but false for %f and %u.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Exec);
        const TDesktopProgram program = Desktop(QString::fromUtf8(c.Exec));
        EXPECT_EQ(DesktopArguments(program, c.Files), c.Expected);
        EXPECT_EQ(TakesSeveralFiles(program), c.Several);
    }
}

TEST(LinuxPlayers, ADesktopFileGivesItsExecNameAndIcon)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("player.desktop");
    // The action group's own Exec comes first, so the reader must take keys only from [Desktop
    // Entry]. The comment line and the localized Name[de] are not used.
    TestSupport::WriteBytes(path, "[Desktop Action New]\nExec=other\n\n"
                                  "[Desktop Entry]\n# comment\nType=Application\nName=Mój odtwarzacz\n"
                                  "Name[de]=Spieler\nIcon=player\nExec=\"/opt/a b/player\" --play %U\n");
    const std::optional<TDesktopProgram> program = ReadDesktopFile(path);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->Program, "/opt/a b/player");
    EXPECT_EQ(program->Arguments, (QStringList{"--play", "%U"}));
    EXPECT_EQ(program->Name, "Mój odtwarzacz");
    EXPECT_EQ(program->Icon, "player");
    EXPECT_EQ(program->DesktopFile, path);

    // An entry marked Hidden, an entry without Exec and a missing file all give nothing.
    TestSupport::WriteBytes(path, "[Desktop Entry]\nName=x\nExec=player\nHidden=true\n");
    EXPECT_FALSE(ReadDesktopFile(path));
    TestSupport::WriteBytes(path, "[Desktop Entry]\nName=x\n");
    EXPECT_FALSE(ReadDesktopFile(path));
    EXPECT_FALSE(ReadDesktopFile(dir.filePath("missing.desktop")));
}

TEST(LinuxPlayers, APlaylistForAOneFilePlayerHoldsThePathsInOrder)
{
    // The paths stay in the order given, not sorted, one per line after the header.
    EXPECT_EQ(PlaylistText({"/m/b.mp3", "/m/ą.mp3", "/m/a.mp3"}), "#EXTM3U\n/m/b.mp3\n/m/\xC4\x85.mp3\n/m/a.mp3\n");
}

TEST(LinuxPlayers, FirstStartTakesTheDesktopsHandlerElseTheFirstPlayerFound)
{
    // An executable counts as installed when it is listed, and is then found under /usr/bin. The
    // handler is a VLC Exec line, or none.
    const auto lookup = [](QStringList installed, bool handler) {
        TLookup result;
        result.FindExecutable = [installed](const QString &executable) {
            return installed.contains(executable) ? QStringLiteral("/usr/bin/") + executable : QString();
        };
        result.DesktopAudioHandler = [handler]() -> std::optional<TDesktopProgram> {
            if (!handler)
                return std::nullopt;
            return Desktop(QStringLiteral("vlc %U"));
        };
        return result;
    };
    const struct {
        const char *Name;
        QStringList Installed;
        bool Handler;
        int32_t Choice;
    } cases[] = {
        {"the desktop names a handler", {"xdg-open", "mpv", "vlc"}, true, PlayerSystemDefault},
        {"no handler: the table's first", {"xdg-open", "mpv", "rhythmbox", "vlc"}, false, PlayerVlc},
        {"no handler, one player", {"mpv"}, false, PlayerMpv},
        {"nothing at all", {}, false, PlayerNone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TLookup look = lookup(c.Installed, c.Handler);
        const QMap<int32_t, QString> found = Detect(look);
        // The desktop's handler wins even when players are installed. Without one, table order
        // decides, so VLC beats mpv and Rhythmbox although it is listed after them.
        EXPECT_EQ(FirstChoice(look, found), c.Choice);
        QStringList paths;
        // Detect's map is keyed by kind, so the paths come out in kind order, which is the table
        // order because kinds rise along the table.
        for (const QString &path : found)
            paths << path;
        QStringList expected;
        for (const TEntry &entry : Table()) {
            if (c.Installed.contains(entry.Executable))
                expected << "/usr/bin/" + entry.Executable;
        }
        EXPECT_EQ(paths, expected);
    }
}
