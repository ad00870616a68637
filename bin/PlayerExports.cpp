// The player commands: transport and configuration reach a running player's
// main window by its class with WM_COMMAND; files go to the player's
// executable as a command line.

#include "Bin.h"
#include "BinBackend.h"
#include "CommandLine.h"

#include <QString>
#include <array>

namespace {

enum TPlayerCommand { CommandPlay, CommandPause, CommandStop, CommandPrev, CommandNext, CommandConfig };

struct TPlayer {
    std::array<int, 6> CommandIds; // by TPlayerCommand; 0 where the player takes a command line
};

// By player kind: 0 foobar2000, 1 Windows Media Player, 2 Winamp (window
// classes: Bin::PlayerWindowClass).
constexpr std::array<TPlayer, 3> Players = {{
    {{40009, 40044, 40010, 40051, 40011, 0}},
    {{32808, 32808, 32809, 32810, 32811, 32825}},
    {{40045, 40046, 40047, 40044, 40048, 40012}},
}};

const TPlayer *PlayerOf(int32_t kind)
{
    return kind >= 0 && kind < int32_t(Players.size()) ? &Players[size_t(kind)] : nullptr;
}

QString Text(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

void SendCommand(int32_t kind, TPlayerCommand command)
{
    const TPlayer *player = PlayerOf(kind);
    if (!player || player->CommandIds[command] == 0)
        return;
    TBinBackend &backend = BinBackend();
    // A player that is not running has no window: the command goes nowhere.
    const TWindowHandle window = backend.FindTopLevelWindow(Bin::PlayerWindowClass(kind));
    if (window != 0)
        backend.SendWindowMessage(window, Bin::WmCommand, uintptr_t(player->CommandIds[command]), 0);
}

// "/play" or "/add", a blank and the joined path in double quotes. A quote or
// trailing backslash inside the path is escaped, so the player receives the
// path as one argument whatever it holds.
void HandFile(TWindowHandle owner, const char *playerPath, const char *folder, const char *fileName,
              const char *switchText)
{
    const QString parameters =
        QLatin1String(switchText) + QLatin1Char(' ') + Bin::QuoteArgument(Text(folder) + Text(fileName));
    BinBackend().Execute(owner, QStringLiteral("Open"), Text(playerPath), parameters, QString(), Bin::ShowNormal);
}

} // namespace

extern "C" {

void gPlay(int32_t kind)
{
    SendCommand(kind, CommandPlay);
}

void gPause(int32_t kind)
{
    SendCommand(kind, CommandPause);
}

void gStop(int32_t kind)
{
    SendCommand(kind, CommandStop);
}

void gPrev(int32_t kind)
{
    SendCommand(kind, CommandPrev);
}

void gNext(int32_t kind)
{
    SendCommand(kind, CommandNext);
}

void gConfig(TWindowHandle owner, const char *playerPath, int32_t kind)
{
    if (kind == 0) {
        BinBackend().Execute(owner, QStringLiteral("Open"), Text(playerPath), QStringLiteral("/config"), QString(),
                             Bin::ShowHidden);
        return;
    }
    SendCommand(kind, CommandConfig);
}

void gPlaySong(TWindowHandle owner, const char *playerPath, const char *folder, const char *fileName, int32_t kind)
{
    if (PlayerOf(kind))
        HandFile(owner, playerPath, folder, fileName, "/play");
}

void gAddSong(TWindowHandle owner, const char *playerPath, const char *folder, const char *fileName, int32_t kind)
{
    // Windows Media Player has no "add" switch.
    if (kind == 0 || kind == 2)
        HandFile(owner, playerPath, folder, fileName, "/add");
}

} // extern "C"
