/*
 * Checks PlayerModel's pure rules for the player page: which commands each player kind enables,
 * the launch steps that play or add an album, how a path is quoted into one argument, which rows
 * pass a rating threshold, and the texts shown when no player can be started. Every test calls
 * static functions with fixed input and compares the result, so nothing here starts a process. The
 * helpers build the expected TPlayerStep values the step lists are compared against.
 */
#include "playback/PlayerModel.h"

#include <gtest/gtest.h>

// Google Test finds this overload for QString, so a failed comparison prints the text in quotes
// rather than raw bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// An expected Run step carrying the given parameters and 0 in its third field; an empty argument
// stands for a bare launch with no file.
TPlayerStep Launch(const QString &parameters)
{
    return {TPlayerStep::Run, parameters, 0};
}

// The Wait step expected for kind 2 (WinAmp) between the bare launch and the launches that hand
// over files.
const TPlayerStep WaitForWinamp{TPlayerStep::Wait, {}, 6000};

} // namespace

TEST(PlayerModel, EnablingByPlayerKind)
{
    // One row of the enabling table: the expected answer of the play commands and of the add
    // commands for one kind.
    struct TCase {
        int Kind;
        bool Play, Add;
    };
    // The Windows players as they were; the Linux players add where their
    // command line can (mpv, Elisa, Rhythmbox and the desktop's handler
    // cannot); values no player has are none.
    for (const TCase &c :
         {TCase{0, true, true}, TCase{1, true, false}, TCase{2, true, true}, TCase{3, false, false},
          TCase{-1, false, false}, TCase{4, true, false}, TCase{5, true, true}, TCase{6, true, true},
          TCase{7, true, true}, TCase{8, true, true}, TCase{9, true, true}, TCase{10, true, true},
          TCase{11, true, false}, TCase{12, true, false}, TCase{13, true, false}, TCase{14, false, false}}) {
        // Names the failing kind in the message, since one loop covers every case.
        SCOPED_TRACE(c.Kind);
        // The album queries take a track count (3 here) and the selection queries take whether
        // anything is selected; both follow the same Play or Add column.
        EXPECT_EQ(PlayerModel::CanPlayAlbum(c.Kind, 3), c.Play);
        EXPECT_EQ(PlayerModel::CanPlaySelected(c.Kind, true), c.Play);
        EXPECT_EQ(PlayerModel::CanAddAlbum(c.Kind, 3), c.Add);
        EXPECT_EQ(PlayerModel::CanAddSelected(c.Kind, true), c.Add);
        // Whatever the kind, an album with no tracks cannot be played and an empty selection
        // cannot be added.
        EXPECT_FALSE(PlayerModel::CanPlayAlbum(c.Kind, 0));
        EXPECT_FALSE(PlayerModel::CanAddSelected(c.Kind, false));
        // Transport follows the Play column, but only when the flag is true.
        EXPECT_EQ(PlayerModel::CanUseTransport(c.Kind, true), c.Play);
        EXPECT_FALSE(PlayerModel::CanUseTransport(c.Kind, false));
    }
}

TEST(PlayerModel, PlayAlbumLaunches)
{
    const QStringList paths = {"/m/A/01 a.mp3", "/m/A/02 b.mp3"};
    EXPECT_EQ(PlayerModel::PlayAlbumSteps(0, paths, false),
              (QList<TPlayerStep>{Launch("\"/m/A/01 a.mp3\""), Launch("\"/m/A/02 b.mp3\"")}));
    // Kind 1 takes every path in one launch: a leading space, then each quoted path joined by
    // spaces.
    EXPECT_EQ(PlayerModel::PlayAlbumSteps(1, paths, false),
              (QList<TPlayerStep>{Launch(" \"/m/A/01 a.mp3\" \"/m/A/02 b.mp3\"")}));
    EXPECT_EQ(PlayerModel::PlayAlbumSteps(2, paths, true),
              (QList<TPlayerStep>{Launch("\"/m/A/01 a.mp3\""), Launch("\"/m/A/02 b.mp3\"")}));
    // With the flag false, kind 2 first gets a bare launch and a wait; with it true it starts
    // straight with one launch per path, as kind 0 does.
    EXPECT_EQ(
        PlayerModel::PlayAlbumSteps(2, paths, false),
        (QList<TPlayerStep>{Launch({}), WaitForWinamp, Launch("\"/m/A/01 a.mp3\""), Launch("\"/m/A/02 b.mp3\"")}));
    // Kind 3 is shown as "brak odtwarzacza" and gives no steps.
    EXPECT_TRUE(PlayerModel::PlayAlbumSteps(3, paths, false).isEmpty());
}

TEST(PlayerModel, AddAlbumLaunches)
{
    const QStringList paths = {"/m/A/01.mp3", "/m/A/02.mp3"};
    // Adding is a bare launch followed by one "/add" launch per quoted path.
    const QList<TPlayerStep> adds = {Launch({}), Launch("/add \"/m/A/01.mp3\""), Launch("/add \"/m/A/02.mp3\"")};
    EXPECT_EQ(PlayerModel::AddAlbumSteps(0, paths, false), adds);
    EXPECT_EQ(PlayerModel::AddAlbumSteps(2, paths, true), adds);
    // Kind 2 with the flag false puts its own bare launch and wait before the list, so there are
    // two bare launches.
    EXPECT_EQ(PlayerModel::AddAlbumSteps(2, paths, false), (QList<TPlayerStep>{Launch({}), WaitForWinamp} + adds));
    EXPECT_TRUE(PlayerModel::AddAlbumSteps(1, paths, false).isEmpty());
    EXPECT_TRUE(PlayerModel::AddAlbumSteps(3, paths, false).isEmpty());
}

TEST(PlayerModel, PathsAreQuotedAsOneArgument)
{
    EXPECT_EQ(PlayerModel::Quoted("/m/a b.mp3"), "\"/m/a b.mp3\"");
    // Inner double quotes are escaped with a backslash so they stay inside the one argument.
    EXPECT_EQ(PlayerModel::Quoted("/m/say \"hi\".mp3"), "\"/m/say \\\"hi\\\".mp3\"");
    // Only a trailing backslash is doubled, so it cannot escape the closing quote; the backslash
    // before "m" stays single.
    EXPECT_EQ(PlayerModel::Quoted("C:\\m\\"), "\"C:\\m\\\\\"");
}

TEST(PlayerModel, RatedRowsFromTheThresholdOn)
{
    const QList<int> rankings = {0, 69, 70, 95, 50, 0};
    // The threshold is inclusive: 70 passes and 69 does not, which gives rows 2 and 3.
    EXPECT_EQ(PlayerModel::RatedRows(rankings, 70), (QList<int>{2, 3}));
    EXPECT_EQ(PlayerModel::RatedRows(rankings, 50), (QList<int>{1, 2, 3, 4}));
    EXPECT_TRUE(PlayerModel::RatedRows({0, 89, 10}, 90).isEmpty());
    // A ranking of 0 never counts, even when the threshold is 0.
    EXPECT_TRUE(PlayerModel::RatedRows({0, 0}, 0).isEmpty());
}

TEST(PlayerModel, AFailedLaunchNamesTheProgramAndWhereToChooseAnother)
{
    using PlayerModel::TLaunchFailure;
    // The common trailing paragraph that every failure text and the no-player text end with.
    const QString where = QStringLiteral("\n\nWybierz odtwarzacz i wskaż jego program w oknie „Opcje programu”, "
                                         "na stronie „Odtwarzacz”.");
    EXPECT_EQ(PlayerModel::LaunchFailedText("VLC", "/usr/bin/vlc", TLaunchFailure::NotAProgram),
              "Nie można uruchomić odtwarzacza „VLC”: plik „/usr/bin/vlc” nie istnieje lub nie jest programem." +
                  where);
    EXPECT_EQ(PlayerModel::LaunchFailedText("mpv", "", TLaunchFailure::NoPath),
              "Nie można uruchomić odtwarzacza „mpv”: nie podano ścieżki dostępu do jego programu." + where);
    EXPECT_EQ(PlayerModel::LaunchFailedText("foobar2000", "/opt/f.exe", TLaunchFailure::Refused),
              "Nie udało się uruchomić odtwarzacza „foobar2000” (/opt/f.exe)." + where);
    EXPECT_EQ(PlayerModel::NoPlayerText(), "Nie wybrano odtwarzacza." + where);
    EXPECT_EQ(PlayerModel::PlayerName(6), "VLC");
    EXPECT_EQ(PlayerModel::PlayerName(2), "WinAmp");
    EXPECT_EQ(PlayerModel::PlayerName(3), "brak odtwarzacza");
}
