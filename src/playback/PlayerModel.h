#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the player commands send and when they are enabled, and what they
// say when a player cannot be started. The Windows players are reached
// through the companion library's exports, and their album commands run
// the player's executable, one step at a time as listed here; the Linux
// players by their command line (app/LinuxPlayers.h) and MPRIS2.

// Player kinds (the setting Player).
namespace PlayerKind {
inline constexpr int Foobar2000 = 0;
inline constexpr int MediaPlayer = 1;
inline constexpr int Winamp = 2;
// One of the three Windows players.
inline bool IsWindowsPlayer(int kind)
{
    return kind >= 0 && kind <= 2;
}
// A player of the Linux players' table.
bool IsLinuxPlayer(int kind);
// Any player (3 is "no player"; values no player has count as none).
inline bool IsPlayer(int kind)
{
    return IsWindowsPlayer(kind) || IsLinuxPlayer(kind);
}
// The players that take tracks to add to their list.
bool CanAdd(int kind);
} // namespace PlayerKind

// One step of an album command: run the player with a parameter text, or
// wait (the player's window does not answer while it starts).
struct TPlayerStep {
    enum TKind { Run, Wait };
    TKind Kind = Run;
    QString Parameters; // Run
    int Ms = 0;         // Wait

    bool operator==(const TPlayerStep &) const = default;
};

namespace PlayerModel {

// How long Winamp is given to start before the first track reaches it.
inline constexpr int WinampStartMs = 6000;

// The path in double quotes, as one argument of a command line read by the
// Windows rules: a quote inside is escaped, and backslashes before a quote
// or the closing quote are doubled. A path without quotes and without a
// trailing backslash is simply '"' + path + '"'.
QString Quoted(const QString &path);

// Enabling rules.
inline bool CanPlayAlbum(int kind, int rows)
{
    return PlayerKind::IsPlayer(kind) && rows > 0;
}
inline bool CanAddAlbum(int kind, int rows)
{
    return PlayerKind::CanAdd(kind) && rows > 0;
}
inline bool CanPlaySelected(int kind, bool rowSelected)
{
    return PlayerKind::IsPlayer(kind) && rowSelected;
}
inline bool CanAddSelected(int kind, bool rowSelected)
{
    return PlayerKind::CanAdd(kind) && rowSelected;
}
// Transport: while the player runs (a Windows player's window exists, a
// Linux player's MPRIS2 name is on the bus).
inline bool CanUseTransport(int kind, bool playerRunning)
{
    return PlayerKind::IsPlayer(kind) && playerRunning;
}

// ---- What the user is told

// The player's name for the user: the options page's caption.
QString PlayerName(int kind);
// Why a player could not be started.
enum class TLaunchFailure {
    NoPath,          // no program given
    NotAProgram,     // no such file, or not a program
    Refused,         // the system did not start it
    NoDesktopPlayer, // the desktop names no program for audio files
};
// The message of a player that could not be started: names the program
// (and its path) and says where to choose another.
QString LaunchFailedText(const QString &name, const QString &path, TLaunchFailure failure);
// What a player command says while "brak odtwarzacza" is chosen.
QString NoPlayerText();

// "Odtwórz album": with Winamp not running, start it and wait; foobar2000
// and Winamp get one launch per track, Windows Media Player one launch with
// every track (the text begins with a blank). Nothing for other kinds.
QList<TPlayerStep> PlayAlbumSteps(int kind, const QStringList &paths, bool winampRunning);
// "Dodaj album": with Winamp not running, start it and wait; then (foobar2000
// and Winamp) one launch without parameters and one "/add" launch per track.
// Nothing for other kinds.
QList<TPlayerStep> AddAlbumSteps(int kind, const QStringList &paths, bool winampRunning);

// The rows (in order) whose ranking is at least the threshold; a ranking of
// 0 (none) is never sent.
QList<int> RatedRows(const QList<int> &rankings, int threshold);

} // namespace PlayerModel
