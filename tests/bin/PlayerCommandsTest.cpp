/*
 * Drives the exported player commands through a TRecordingBackend and compares the recorded calls
 * with the exact text expected. Kind 0, 1 or 2 picks a player window class and its command
 * identifiers. gConfig for kind 0, and gPlaySong and gAddSong for every kind, start the player
 * program instead of sending a message. Any other kind does nothing.
 */
#include "Bin.h"
#include "CommandLine.h"
#include "bin/RecordingBackend.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The top-level window class searched for kinds 0, 1 and 2 in that order.
const char *const FoobarClass = "{DA7CD0DE-1602-45e6-89A1-C2CA151E008E}";
const char *const MediaPlayerClass = "WMPlayerApp";
const char *const WinampClass = "Winamp v1.x";

// The two calls one command makes: a search for the class, then message 0x111 to window 5150, the
// recording backend's default found window, with the identifier as wParam and 0 as lParam.
QStringList WindowCommand(const char *className, int id)
{
    return {QStringLiteral("find %1").arg(QLatin1String(className)), QStringLiteral("send 5150 0x111 %1 0").arg(id)};
}

struct TCommandCase {
    const char *Name;
    std::function<void(int32_t)> Call;
    int Kind;
    const char *ClassName;
    int Id;
};

// Fixes gConfig's owner and path so it fits the one-argument call each case uses.
void Config(int32_t kind)
{
    gConfig(0x77, "/opt/player/player.exe", kind);
}

} // namespace

TEST(PlayerCommands, EachCommandReachesThePlayerWindowWithItsIdentifier)
{
    // Kind 1 sends 32808 for both play and pause. gConfig appears only for kinds 1 and 2, because
    // kind 0 starts the program.
    const std::vector<TCommandCase> cases = {
        {"gPlay", gPlay, 0, FoobarClass, 40009},         {"gPause", gPause, 0, FoobarClass, 40044},
        {"gStop", gStop, 0, FoobarClass, 40010},         {"gPrev", gPrev, 0, FoobarClass, 40051},
        {"gNext", gNext, 0, FoobarClass, 40011},         {"gPlay", gPlay, 1, MediaPlayerClass, 32808},
        {"gPause", gPause, 1, MediaPlayerClass, 32808},  {"gStop", gStop, 1, MediaPlayerClass, 32809},
        {"gPrev", gPrev, 1, MediaPlayerClass, 32810},    {"gNext", gNext, 1, MediaPlayerClass, 32811},
        {"gConfig", Config, 1, MediaPlayerClass, 32825}, {"gPlay", gPlay, 2, WinampClass, 40045},
        {"gPause", gPause, 2, WinampClass, 40046},       {"gStop", gStop, 2, WinampClass, 40047},
        {"gPrev", gPrev, 2, WinampClass, 40044},         {"gNext", gNext, 2, WinampClass, 40048},
        {"gConfig", Config, 2, WinampClass, 40012},
    };
    for (const TCommandCase &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " kind " + std::to_string(c.Kind));
        TRecordingBackend backend;
        c.Call(c.Kind);
        EXPECT_EQ(backend.Calls, WindowCommand(c.ClassName, c.Id));
    }
}

TEST(PlayerCommands, NoPlayerWindowMeansNothingIsSentAndNothingStarted)
{
    TRecordingBackend backend;
    backend.FoundWindow = 0;
    // With no window found, each of the five commands and gConfig for kind 2 stop after the
    // search. That gives six find calls and no send.
    for (auto command : {gPlay, gPause, gStop, gPrev, gNext})
        command(2);
    gConfig(0, "/opt/winamp", 2);
    EXPECT_EQ(backend.Calls, QStringList(6, QStringLiteral("find Winamp v1.x")));
}

TEST(PlayerCommands, KindsOtherThanTheThreePlayersDoNothing)
{
    for (int32_t kind : {3, 7, -1}) {
        SCOPED_TRACE(kind);
        TRecordingBackend backend;
        for (auto command : {gPlay, gPause, gStop, gPrev, gNext})
            command(kind);
        // Kinds outside 0 to 2 make no call at all, not even a window search.
        gConfig(1, "/opt/p", kind);
        gPlaySong(1, "/opt/p", "/m/", "a.mp3", kind);
        gAddSong(1, "/opt/p", "/m/", "a.mp3", kind);
        EXPECT_TRUE(backend.Calls.isEmpty()) << backend.Calls.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(PlayerCommands, ConfigOfFoobarRunsTheExecutableHidden)
{
    TRecordingBackend backend;
    gConfig(0x77, "/opt/foobar2000/foobar2000.exe", 0);
    // The owner 0x77 is printed in hex as 77. The program runs with /config, no working folder and
    // show command 0.
    EXPECT_EQ(backend.Calls, QStringList{"execute 77 Open [/opt/foobar2000/foobar2000.exe] [/config] [] 0"});
}

TEST(PlayerCommands, PlayAndAddHandTheFileToTheExecutable)
{
    struct TCase {
        bool Add;
        int Kind;
        const char *Folder;
        const char *FileName;
        // An empty string means no call is expected at all.
        const char *Expected; // empty: nothing happens
    };
    const TCase cases[] = {
        {false, 0, "/music/Album/", "01 Intro.mp3",
         R"(execute 9 Open [/p/player] [/play "/music/Album/01 Intro.mp3"] [] 1)"},
        {false, 1, "/music/Album/", "01 Intro.mp3",
         R"(execute 9 Open [/p/player] [/play "/music/Album/01 Intro.mp3"] [] 1)"},
        {false, 2, "/music/Album/", "01 Intro.mp3",
         R"(execute 9 Open [/p/player] [/play "/music/Album/01 Intro.mp3"] [] 1)"},
        {true, 0, "/music/Album/", "01 Intro.mp3",
         R"(execute 9 Open [/p/player] [/add "/music/Album/01 Intro.mp3"] [] 1)"},
        {true, 1, "/music/Album/", "01 Intro.mp3", ""},
        {true, 2, "/music/Album/", "01 Intro.mp3",
         R"(execute 9 Open [/p/player] [/add "/music/Album/01 Intro.mp3"] [] 1)"},
        // An empty folder and a full path; a path with several blanks and Polish letters.
        {false, 0, "", "/m/a b/Żółw  i  jeż.ogg",
         R"(execute 9 Open [/p/player] [/play "/m/a b/Żółw  i  jeż.ogg"] [] 1)"},
        // Plain concatenation: the caller supplies the separator.
        {true, 2, "/m/x", "y.mp3", R"(execute 9 Open [/p/player] [/add "/m/xy.mp3"] [] 1)"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Add ? "gAddSong " : "gPlaySong ") + std::to_string(c.Kind) + " " + c.FileName);
        TRecordingBackend backend;
        (c.Add ? gAddSong : gPlaySong)(9, "/p/player", c.Folder, c.FileName, c.Kind);
        // *c.Expected is the first character, so an empty Expected gives an empty list.
        const QStringList expected = *c.Expected ? QStringList{QString::fromUtf8(c.Expected)} : QStringList();
        EXPECT_EQ(backend.Calls, expected);
    }
}

// A file name on Linux may hold double quotes and end in a backslash; the
// parameter text must still give the player exactly that one path and never
// an argument of its own.
TEST(PlayerCommands, QuotesInsideAFileNameCannotAddArguments)
{
    // The names hold a quote in the middle, a quote before /config, a trailing backslash, and
    // backslashes before a quote.
    for (const char *fileName : {R"(a" /config "b.mp3)", R"(say "hi".mp3)", R"(odd\)", R"(odd\\"x)"}) {
        SCOPED_TRACE(fileName);
        TRecordingBackend backend;
        gPlaySong(0, "/p/player", "/m/", fileName, 0);
        ASSERT_EQ(backend.Calls.size(), 1);
        const QString call = backend.Calls.first();
        // The parameters are the text between "[" before /play and the closing "] [] 1" the
        // recording backend writes. They are split again with the command-line rules.
        const qsizetype start = call.indexOf(QLatin1String("[/play")) + 1;
        const QString parameters = call.mid(start, call.indexOf(QLatin1String("] [] 1")) - start);
        EXPECT_EQ(Bin::SplitCommandLine(parameters),
                  (QStringList{"/play", QStringLiteral("/m/") + QString::fromUtf8(fileName)}));
    }
}

TEST(PlayerCommands, MissingTextsAreEmpty)
{
    TRecordingBackend backend;
    // Null program, folder and file are taken as empty text, so the call still happens with an
    // empty program and "" as the quoted path.
    gPlaySong(0, nullptr, nullptr, nullptr, 0);
    gConfig(0, nullptr, 0);
    EXPECT_EQ(backend.Calls, (QStringList{R"(execute 0 Open [] [/play ""] [] 1)", "execute 0 Open [] [/config] [] 0"}));
}
