#pragma once

#include "app/Settings.h"

#include <QString>
#include <cstdint>

class TRegistry;

// Where the settings live, under HKEY_CURRENT_USER.
inline const QString SettingsRootKey = QStringLiteral("Software\\quillforge\\Tonaris\\");
inline const QString SettingsOptionsKey = QStringLiteral("Software\\quillforge\\Tonaris\\Options");
inline const QString SettingsPositionKey = QStringLiteral("Software\\quillforge\\Tonaris\\Position");
inline const QString SettingsColumnsKey = QStringLiteral("Software\\quillforge\\Tonaris\\Columns");
inline const QString SettingsFormatSearchKey = QStringLiteral("Software\\quillforge\\Tonaris\\FormatSearch");

// TreeSelected when no node of the library tree is selected.
inline constexpr int32_t NoTreeSelection = 9999999;

// Value names of the Columns key by column index, and of the FormatSearch key
// in the order of TSettings::FormatSearchValues (the twelve, then today's).
inline constexpr int FormatSearchCount = 17;
extern const char *const ColumnValueNames[TSettings::ColumnCount];
extern const char *const FormatSearchValueNames[FormatSearchCount];

// Fills every field of the record from the registry. When the root key has no
// value Default (the settings were never written) nothing is read and
// ResetSettings gives the first-run values instead, and the player becomes
// the desktop's handler of audio files when there is one, else the first
// Linux player found, else none (LinuxPlayers::FirstChoice). Flags are true exactly when
// their value exists, whatever its type or content; integers take their
// fallback when missing or not a number (a string holding a decimal number is
// read as that number); Player becomes 3 when PlayerPath is missing. Ends by
// writing Default = 0, so the next start reads the registry even if this run
// never saves; on the first run the first-run values are written with it, so
// that start reads them back. A hive that cannot be written does not stop
// the load.
void LoadSettings(TSettings &settings, TRegistry &registry);

// Writes the record: keys FormatSearch, Position, Columns, Options, then the
// root key. A true flag is written as DWORD 1, a false one deleted. Height and
// Width are written only while Position.Maximized is false, so the hive keeps
// the last normal size. Writes neither TreeSelected nor Default. The whole
// record is stored in one update; throws TError when the hive cannot be
// written.
void SaveSettings(const TSettings &settings, TRegistry &registry);

// Sets every field to its first-run value, except PlayerPath and SearchPath,
// which stay as they are, and looks up the three Windows players'
// executables in the registry (Play1..Play3; empty for a player that is not
// installed) and the Linux players' on the PATH (PlayLinux, values Play5 ..
// Play14). Player stays 3. Writes nothing.
void ResetSettings(TSettings &settings, TRegistry &registry);

// TreeSelected in the root key: the absolute index of the selected library
// tree node, NoTreeSelection for none. The caller skips saving while the
// playlist view is shown.
void SaveTreeSelection(TRegistry &registry, int32_t absoluteIndex);
// NoTreeSelection when the value is missing or not a number.
int32_t ReadTreeSelection(TRegistry &registry);
