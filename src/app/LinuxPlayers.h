#pragma once

#include "app/Settings.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The players of a Linux desktop the program hands files to: what each is
// called, which program it is, how one launch gives it several files in
// order, how it adds files to its playlist, and its MPRIS2 name. The table
// is LinuxPlayers.cpp; everything about a Linux player reads it.
namespace LinuxPlayers {

// How one launch gives the player several files.
enum class TFileArguments {
    // Every file its own argument, in order; the player keeps that order.
    InOrder,
    // One file a launch (the desktop's handler may be such a program):
    // several files go as one playlist file holding them in order.
    OneFile,
};

struct TEntry {
    int32_t Kind = PlayerNone;
    QString Name;       // on the options page
    QString Executable; // the program's file name, looked for on the PATH
    // Before the files: the files replace the playlist and the first plays.
    QStringList PlayArguments;
    // Before the files: the files are appended to the playlist. None: the
    // player cannot add from its command line.
    std::optional<QStringList> AddArguments;
    TFileArguments Files = TFileArguments::InOrder;
    // The player's well-known name on the session bus; a second copy of a
    // player takes this name + ".instance<pid>". Empty: none.
    QString BusName;
};

// Every Linux player, in the order the options page offers them and first
// start looks for them (the desktop's handler first).
const std::vector<TEntry> &Table();
// The entry of a kind; null for the Windows players and "no player".
const TEntry *Find(int32_t kind);
// The entry whose program has this file name (a path's last part).
const TEntry *FindByExecutable(const QString &program);

// The launch arguments that play or add the files with the entry. A path
// is given absolute (so it is never read as an option) and each its own
// argument. AddArguments has nothing for a player that cannot add.
QStringList PlayArguments(const TEntry &entry, const QStringList &paths);
std::optional<QStringList> AddArguments(const TEntry &entry, const QStringList &paths);

// ---- The desktop's handler of audio files

// A program as a desktop entry (.desktop file) starts it.
struct TDesktopProgram {
    QString DesktopFile;   // the entry's file
    QString Name;          // its Name
    QString Icon;          // its Icon
    QString Program;       // the Exec line's program, as written
    QStringList Arguments; // the Exec line's arguments, field codes kept
};

// The Exec line of a desktop entry split into its program and arguments
// by the desktop entry rules (double quotes group; \" \` \$ \\ inside them;
// the string escapes \s \n \t \r \\ of the file before that). Empty when
// the line is not well formed.
QStringList SplitExec(const QString &exec);
// Reads the [Desktop Entry] of a desktop file: its Exec line split, or
// nothing when the file cannot be read, is hidden or has no Exec.
std::optional<TDesktopProgram> ReadDesktopFile(const QString &path);
// The arguments the desktop program gets for the files: %F and %U take every
// file (paths or file URLs), %f and %u one, %i, %c and %k what the entry
// says, %% a percent sign; the deprecated codes are dropped. A program
// without a code for files gets them appended. A program that takes one
// file (TakesSeveralFiles false) is given one path: the caller makes several
// files one playlist file first.
QStringList DesktopArguments(const TDesktopProgram &program, const QStringList &paths);
// Whether the desktop program takes several files in one launch (%F, %U, or
// no code for files at all).
bool TakesSeveralFiles(const TDesktopProgram &program);

// The M3U playlist of the files, in order (UTF-8, one path a line): what a
// one-file player is given for several files.
QByteArray PlaylistText(const QStringList &paths);

// ---- Finding the players

// How the players are looked for: the PATH, and the desktop's handler of
// audio files (the desktop entry found for "xdg-mime query default
// audio/mpeg").
struct TLookup {
    std::function<QString(const QString &executable)> FindExecutable; // full path, or empty
    std::function<std::optional<TDesktopProgram>()> DesktopAudioHandler;
};
// The system's: QStandardPaths on the PATH, xdg-mime and the desktop entry
// folders of XDG_DATA_HOME and XDG_DATA_DIRS.
TLookup SystemLookup();
// The lookup in use: the system's, or one a test installed. Tests install
// their own with SetLookup (nullopt: the system's again).
TLookup CurrentLookup();
void SetLookup(std::optional<TLookup> lookup);

// The program of every Linux player by kind (empty when it is not found).
// The desktop's handler is reached through xdg-open, so its path is that.
QMap<int32_t, QString> Detect(const TLookup &lookup);
// The player a first start chooses: the desktop's handler when there is
// one, else the first player found in the table's order, else none.
int32_t FirstChoice(const TLookup &lookup, const QMap<int32_t, QString> &found);

} // namespace LinuxPlayers
