#pragma once

#include "app/Settings.h"

#include <QString>
#include <array>
#include <cstdint>

// The rules of the options window that do not need the window.

// A count edit's text as a number: the decimal digits it holds; an empty
// edit (the key filter lets the user delete both digits) counts as 0.
int32_t ParseCount(const QString &text);

// The player radios from top to bottom: foobar2000, WinAmp, Windows Media
// Player, no player; then the Linux players in the order of their table.
inline constexpr std::array<int32_t, 4> PlayerRadioOrder = {PlayerFoobar2000, PlayerWinamp, PlayerMediaPlayer,
                                                            PlayerNone};

// The executable file of a player ("foobar2000.exe", "wmplayer.exe",
// "winamp.exe", a Linux player's program name); empty for no player or an
// unknown number.
QString PlayerExecutable(int32_t player);

// The remembered path of a player (Play1 foobar2000, Play2 Windows Media
// Player, Play3 Winamp, PlayLinux of a Linux player); empty for no player.
// Setting it for no player does nothing; an empty path forgets a Linux
// player's.
QString RememberedPlayerPath(const TSettings &settings, int32_t player);
void SetRememberedPlayerPath(TSettings &settings, int32_t player, const QString &path);

// The path edit's text after the browse button picked a folder: the folder,
// and when it is not empty the player's executable inside it. No player
// adds nothing.
QString BrowsedPlayerPath(const QString &folder, int32_t player);

// Enabling of page 1: the three fallback radios follow the tags source; the
// two count edits are enabled when the names are split, or when the tags are
// used and the fallback splits the name.
struct TSourceEnabling {
    bool FallbackRadios;
    bool CountEdits;
};
TSourceEnabling SourceEnabling(bool fromTags, bool fallbackSplits);
