#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the player commands send and when they are enabled. The player is
// reached through the companion library's exports; the album commands run
// the player's executable themselves, one step at a time as listed here.

// Player kinds (the setting Player).
namespace PlayerKind {
inline constexpr int Foobar2000 = 0;
inline constexpr int MediaPlayer = 1;
inline constexpr int Winamp = 2;
// One of the three players (3 is "no player"; other values count as none).
inline bool IsPlayer(int kind) { return kind >= 0 && kind <= 2; }
// The players that take a track to add to their list.
inline bool CanAdd(int kind) { return kind == Foobar2000 || kind == Winamp; }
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
inline bool CanPlayAlbum(int kind, int rows) { return PlayerKind::IsPlayer(kind) && rows > 0; }
inline bool CanAddAlbum(int kind, int rows) { return PlayerKind::CanAdd(kind) && rows > 0; }
inline bool CanPlaySelected(int kind, bool rowSelected) { return PlayerKind::IsPlayer(kind) && rowSelected; }
inline bool CanAddSelected(int kind, bool rowSelected) { return PlayerKind::CanAdd(kind) && rowSelected; }
inline bool CanUseTransport(int kind, bool playerWindowExists)
{
    return PlayerKind::IsPlayer(kind) && playerWindowExists;
}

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
