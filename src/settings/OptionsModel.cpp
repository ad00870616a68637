/*
 * Rules of the options window that work on plain values: count text to a number, a player number
 * to its executable and remembered path, the path built by the browse button, and page 1 enabling.
 * The three Windows players have fixed cases; any other number goes through the LinuxPlayers
 * table, so an unknown number gives an empty result.
 */
#include "settings/OptionsModel.h"

#include "app/LinuxPlayers.h"

int32_t ParseCount(const QString &text)
{
    bool ok = false;
    // Base 10 after trimming: " 07 " gives 7, while "" or "x" fail the parse and give 0.
    const int32_t value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString PlayerExecutable(int32_t player)
{
    switch (player) {
    case PlayerFoobar2000:
        return QStringLiteral("foobar2000.exe");
    case PlayerMediaPlayer:
        return QStringLiteral("wmplayer.exe");
    case PlayerWinamp:
        return QStringLiteral("winamp.exe");
    default:
        break;
    }
    const LinuxPlayers::TEntry *entry = LinuxPlayers::Find(player);
    return entry ? entry->Executable : QString();
}

QString RememberedPlayerPath(const TSettings &settings, int32_t player)
{
    switch (player) {
    case PlayerFoobar2000:
        return settings.Play1;
    case PlayerMediaPlayer:
        return settings.Play2;
    case PlayerWinamp:
        return settings.Play3;
    default:
        return settings.PlayLinux.value(player);
    }
}

void SetRememberedPlayerPath(TSettings &settings, int32_t player, const QString &path)
{
    switch (player) {
    case PlayerFoobar2000:
        settings.Play1 = path;
        break;
    case PlayerMediaPlayer:
        settings.Play2 = path;
        break;
    case PlayerWinamp:
        settings.Play3 = path;
        break;
    default:
        // Numbers missing from the Linux table, no player among them, are ignored, so PlayLinux
        // never gains a key without a player.
        if (!LinuxPlayers::Find(player))
            break;
        if (path.isEmpty())
            settings.PlayLinux.remove(player);
        else
            settings.PlayLinux.insert(player, path);
        break;
    }
}

QString BrowsedPlayerPath(const QString &folder, int32_t player)
{
    const QString executable = PlayerExecutable(player);
    if (folder.isEmpty() || executable.isEmpty())
        return folder;
    // A slash is added only when missing: "C:/Apps" and "C:/Apps/" both give
    // "C:/Apps/foobar2000.exe" for foobar2000.
    return folder.endsWith(QLatin1Char('/')) ? folder + executable : folder + QLatin1Char('/') + executable;
}

TSourceEnabling SourceEnabling(bool fromTags, bool fallbackSplits)
{
    // Without the tags source, the fallback radios are disabled and the count edits are always
    // enabled.
    if (fromTags)
        return {true, fallbackSplits};
    return {false, true};
}
