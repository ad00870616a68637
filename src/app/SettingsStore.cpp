/*
 * Moves a TSettings record to and from the registry keys below the settings root. Tables pair each
 * value name with a member pointer and a fallback, so LoadSettings and SaveSettings walk the same
 * lists in the same order. Flags are stored by presence: 1 is written when a flag is on and the
 * value is deleted when it is off. Integers and strings are stored by value. LoadSettings takes a
 * missing "Default" marker as a first start: ResetSettings fills the first-run values and the
 * detected players, and the whole record is saved with the marker in one update.
 */
#include "app/SettingsStore.h"

#include "app/LinuxPlayers.h"
#include "platform/Error.h"
#include "platform/Registry.h"

#include <QDir>

// Value names of the Columns key, in column order; they must stay index for index with
// TSettings::Columns.
const char *const ColumnValueNames[TSettings::ColumnCount] = {
    "ID",   "Name",   "Time",     "RantingPercent", "RantingStars", "Bitrate", "Format",
    "Size", "Profil", "FileName", "Genre",          "Artist",       "Album",   "Year",
};

// Value names of the FormatSearch key, in the same order as FormatFlags below.
const char *const FormatSearchValueNames[FormatSearchCount] = {
    "mpc", "mpp",  "mpplus", "mp3", "wma",  "ogg", "wav", "vqf",  "aac",
    "ape", "flac", "ofr",    "m4a", "opus", "wv",  "aif", "aiff",
};

namespace {

constexpr auto User = TRegistryRoot::CurrentUser;

using TOptions = TSettings::OptionsValues;
using TPosition = TSettings::PositionValues;
using TFormats = TSettings::FormatSearchValues;

// One value of the Options key: a flag or an integer with its fallback.
struct TOptionsEntry {
    const char *Name;
    // Exactly one of Flag and Integer is set; the load and save loops test Flag to tell the two
    // kinds apart.
    bool TOptions::*Flag;
    int32_t TOptions::*Integer;
    // Read only for Integer entries, because a flag that is missing always loads as false.
    int32_t Fallback;
    const char *LoadName; // the name the load step looks up, when it differs
};

constexpr TOptionsEntry Flag(const char *name, bool TOptions::*flag, const char *loadName = nullptr)
{
    return {name, flag, nullptr, 0, loadName};
}

constexpr TOptionsEntry Integer(const char *name, int32_t TOptions::*integer, int32_t fallback)
{
    return {name, nullptr, integer, fallback, nullptr};
}

// The entries are read and written in this order. A missing Select value loads as 0, while the
// first-run value in TSettings is 1. ToolBar1 is written under its Name but read under its
// LoadName, Toolbar1.
const TOptionsEntry OptionsEntries[] = {
    Flag("ShowID3", &TOptions::ShowID3),
    Integer("NoneID3", &TOptions::NoneID3, 0),
    Integer("CharID", &TOptions::CharID, 2),
    Integer("CharNameSong", &TOptions::CharNameSong, 6),
    Flag("ShowHint", &TOptions::ShowHint),
    Flag("ShowBallonHint", &TOptions::ShowBallonHint),
    Flag("ShowYear", &TOptions::ShowYear),
    Flag("ShowStatAlbum", &TOptions::ShowStatAlbum),
    Flag("ShowStatArtist", &TOptions::ShowStatArtist),
    Integer("FontStyle", &TOptions::FontStyle, 0),
    Integer("Style", &TOptions::Style, 1),
    Flag("ShowText", &TOptions::ShowText),
    Integer("Color", &TOptions::Color, -16777203),
    Integer("BorderColor", &TOptions::BorderColor, 8421504),
    Flag("AutoColumnName", &TOptions::AutoColumnName),
    Flag("MoveColumn", &TOptions::MoveColumn),
    Flag("SelectFullRow", &TOptions::SelectFullRow),
    Integer("Grid", &TOptions::Grid, 0),
    Flag("Hottrack", &TOptions::Hottrack),
    Flag("AutoExpand", &TOptions::AutoExpand),
    Flag("ShowLines", &TOptions::ShowLines),
    Integer("Select", &TOptions::Select, 0),
    Flag("OriginalGradient", &TOptions::OriginalGradient),
    Flag("AntiAlias", &TOptions::AntiAlias),
    Flag("BuforAlbum", &TOptions::BuforAlbum),
    Flag("StartTreeChange", &TOptions::StartTreeChange),
    Integer("Animation", &TOptions::Animation, 1),
    Integer("Tray", &TOptions::Tray, 0),
    Flag("ToolBar1", &TOptions::ToolBar1, "Toolbar1"),
    Flag("ToolBar2", &TOptions::ToolBar2),
    Flag("StatusBar", &TOptions::StatusBar),
    Flag("ViewBar", &TOptions::ViewBar),
};

// The integers of the Position key before the column values.
struct TPositionEntry {
    const char *Name;
    int32_t TPosition::*Integer;
    int32_t Fallback;
};

const TPositionEntry PositionEntries[] = {
    {"MenuBar", &TPosition::MenuBar, 0},
    {"MenuBarLeft", &TPosition::MenuBarLeft, 0},
    {"Toolbar1", &TPosition::Toolbar1, 1},
    {"Toolbar1Left", &TPosition::Toolbar1Left, 0},
    {"Toolbar2", &TPosition::Toolbar2, 1},
    {"Toolbar2Left", &TPosition::Toolbar2Left, 514},
    {"Height", &TPosition::Height, 569},
    {"Width", &TPosition::Width, 690},
    {"ControlPanelSide", &TPosition::ControlPanelSide, 0},
    {"ControlPanelWidth", &TPosition::ControlPanelWidth, 224},
};

// Column widths when a width value is missing: the first-run widths, except
// column 4, which falls back to 65.
constexpr int32_t ColumnSizeFallbacks[TSettings::ColumnCount] = {28, 190, 46,  86, 65,  55,  53,
                                                                 60, 70,  230, 80, 140, 170, 90};

// Member pointers of the FormatSearch flags, in the order of FormatSearchValueNames; the load and
// save loops index both arrays with the same i.
bool TFormats::*const FormatFlags[FormatSearchCount] = {
    &TFormats::mpc, &TFormats::mpp,  &TFormats::mpplus, &TFormats::mp3, &TFormats::wma,  &TFormats::ogg,
    &TFormats::wav, &TFormats::vqf,  &TFormats::aac,    &TFormats::ape, &TFormats::flac, &TFormats::ofr,
    &TFormats::m4a, &TFormats::opus, &TFormats::wv,     &TFormats::aif, &TFormats::aiff,
};

// The value that keeps the remembered executable of a Linux player.
QString LinuxPlayName(int32_t kind)
{
    // PlayerVlc (6) is kept as Play7 and PlayerMpv (13) as Play14.
    return QStringLiteral("Play%1").arg(kind + 1);
}

QString ColumnName(int column)
{
    // The column is padded to two digits with a zero: column 3 gives Column03 and Column03Size,
    // column 12 gives Column12.
    return QStringLiteral("Column%1").arg(column, 2, 10, QLatin1Char('0'));
}

QString ColumnSizeName(int column)
{
    return ColumnName(column) + QStringLiteral("Size");
}

bool ReadFlag(const TRegistry &registry, const QString &key, const QString &name)
{
    // A flag is on exactly when its value exists; the stored number is never read, so any value
    // that is present counts as on.
    return registry.ValueExists(User, key, name);
}

int32_t ReadInteger(const TRegistry &registry, const QString &key, const QString &name, int32_t fallback)
{
    bool exists = false;
    const int32_t value = registry.ReadInteger(User, key, name, &exists);
    // A missing value takes the fallback; a present value is used whatever number it holds.
    return exists ? value : fallback;
}

void WriteFlag(TRegistry &registry, const QString &key, const QString &name, bool value)
{
    // Off deletes the value instead of writing 0, which keeps the presence rule that ReadFlag
    // relies on.
    if (value)
        registry.WriteInteger(User, key, name, 1);
    else
        registry.DeleteValue(User, key, name);
}

// The player's executable in the folder named by a registry value, or empty
// when the value is missing or empty.
QString DetectPlayer(const TRegistry &registry, TRegistryRoot root, const QString &key, const QString &name,
                     const QString &executable)
{
    bool exists = false;
    const QString folder = registry.ReadString(root, key, name, &exists);
    if (!exists || folder.isEmpty())
        return {};
    // A folder value "C:\Apps" with winamp.exe gives "C:\Apps", the separator, then winamp.exe.
    // QDir::separator is the running system's separator, so on Linux it is a slash.
    return folder + QDir::separator() + executable;
}

} // namespace

void LoadSettings(TSettings &settings, TRegistry &registry)
{
    // A missing marker is taken as a first start, and the first-run values replace whatever the
    // record held.
    if (!registry.ValueExists(User, SettingsRootKey, QStringLiteral("Default"))) {
        ResetSettings(settings, registry);
        // A first start on a Linux desktop plays with the desktop's handler
        // of audio files, or with the first player found: the catalogue can
        // hand an album to a player from the start.
        const LinuxPlayers::TLookup lookup = LinuxPlayers::CurrentLookup();
        // FirstChoice gets the players Detect found inside ResetSettings, so the player and its
        // path come from the same lookup.
        const int32_t player = LinuxPlayers::FirstChoice(lookup, settings.PlayLinux);
        // When no player is found, the record keeps PlayerNone and the PlayerPath that
        // ResetSettings carried over.
        if (player != PlayerNone) {
            settings.Player = player;
            settings.PlayerPath = settings.PlayLinux.value(player);
        }
        // The first-run values go to the hive together with the marker: a
        // run that ends without closing (killed, crashed) must not leave the
        // marker alone, which the next start would read as every flag off
        // (no bars, no columns). A hive that cannot be written leaves the
        // program with the first-run values; the next save reports it.
        try {
            TRegistryUpdate update(registry);
            registry.WriteInteger(User, SettingsRootKey, QStringLiteral("Default"), 0);
            SaveSettings(settings, registry);
            update.Commit();
        } catch (const TError &) {
        }
        // Returning here skips the reads below, since the record already holds the values that
        // were just saved.
        return;
    }

    // Each format flag comes back by presence alone, so a format whose value was deleted on save
    // loads as off.
    for (int i = 0; i < FormatSearchCount; ++i)
        settings.FormatSearch.*FormatFlags[i] =
            ReadFlag(registry, SettingsFormatSearchKey, QLatin1String(FormatSearchValueNames[i]));

    TPosition &position = settings.Position;
    position.Maximized = ReadFlag(registry, SettingsPositionKey, QStringLiteral("Maximized"));
    for (const TPositionEntry &entry : PositionEntries)
        position.*entry.Integer = ReadInteger(registry, SettingsPositionKey, QLatin1String(entry.Name), entry.Fallback);
    // A missing ColumnNN value falls back to its own index, which gives the identity order.
    for (int i = 0; i < TSettings::ColumnCount; ++i)
        position.Column[i] = ReadInteger(registry, SettingsPositionKey, ColumnName(i), i);
    for (int i = 0; i < TSettings::ColumnCount; ++i)
        position.ColumnSize[i] = ReadInteger(registry, SettingsPositionKey, ColumnSizeName(i), ColumnSizeFallbacks[i]);

    for (int i = 0; i < TSettings::ColumnCount; ++i)
        settings.Columns[i] = ReadFlag(registry, SettingsColumnsKey, QLatin1String(ColumnValueNames[i]));

    // Load and save differ only in the name that is looked up; an entry with a LoadName is read
    // under that name.
    for (const TOptionsEntry &entry : OptionsEntries) {
        const QString name = QLatin1String(entry.LoadName ? entry.LoadName : entry.Name);
        if (entry.Flag)
            settings.Options.*entry.Flag = ReadFlag(registry, SettingsOptionsKey, name);
        else
            settings.Options.*entry.Integer = ReadInteger(registry, SettingsOptionsKey, name, entry.Fallback);
    }

    // Player is read here but set back to none below when PlayerPath is absent. A PlayerPath that
    // is present but empty still keeps the player.
    settings.Player = ReadInteger(registry, SettingsRootKey, QStringLiteral("Player"), PlayerNone);
    settings.SearchPath = registry.ReadString(User, SettingsRootKey, QStringLiteral("SearchPath"));
    if (registry.ValueExists(User, SettingsRootKey, QStringLiteral("PlayerPath"))) {
        settings.PlayerPath = registry.ReadString(User, SettingsRootKey, QStringLiteral("PlayerPath"));
    } else {
        settings.Player = PlayerNone;
        settings.PlayerPath.clear();
    }
    settings.Theme = ReadInteger(registry, SettingsRootKey, QStringLiteral("Theme"), 2);
    settings.Play1 = registry.ReadString(User, SettingsRootKey, QStringLiteral("Play1"));
    settings.Play2 = registry.ReadString(User, SettingsRootKey, QStringLiteral("Play2"));
    settings.Play3 = registry.ReadString(User, SettingsRootKey, QStringLiteral("Play3"));
    // Cleared first, so that only kinds with a non-empty stored path appear. The empty strings
    // SaveSettings writes for the other kinds read back as absent.
    settings.PlayLinux.clear();
    for (int32_t kind = FirstLinuxPlayer; kind <= LastLinuxPlayer; ++kind) {
        const QString path = registry.ReadString(User, SettingsRootKey, LinuxPlayName(kind));
        if (!path.isEmpty())
            settings.PlayLinux.insert(kind, path);
    }

    // The marker is written on every load. A hive that cannot be written
    // leaves the program with the values just read; the next save reports it.
    try {
        registry.WriteInteger(User, SettingsRootKey, QStringLiteral("Default"), 0);
    } catch (const TError &) {
    }
}

void SaveSettings(const TSettings &settings, TRegistry &registry)
{
    // One store for the whole record, so a save costs one file write.
    TRegistryUpdate update(registry);

    // Every key is created when missing, also when no value of it is written.
    registry.CreateKey(User, SettingsFormatSearchKey);
    // Formats that are off are deleted, so a saved FormatSearch key holds only the formats that
    // are on.
    for (int i = 0; i < FormatSearchCount; ++i)
        WriteFlag(registry, SettingsFormatSearchKey, QLatin1String(FormatSearchValueNames[i]),
                  settings.FormatSearch.*FormatFlags[i]);

    const TPosition &position = settings.Position;
    registry.CreateKey(User, SettingsPositionKey);
    WriteFlag(registry, SettingsPositionKey, QStringLiteral("Maximized"), position.Maximized);
    for (const TPositionEntry &entry : PositionEntries) {
        // Picks the two size entries out of PositionEntries by comparing member pointers.
        const bool size = entry.Integer == &TPosition::Height || entry.Integer == &TPosition::Width;
        // While the window is maximized, the stored Height and Width are left as they were, so the
        // last normal size is what loads back.
        if (size && position.Maximized)
            continue;
        registry.WriteInteger(User, SettingsPositionKey, QLatin1String(entry.Name), position.*entry.Integer);
    }
    for (int i = 0; i < TSettings::ColumnCount; ++i)
        registry.WriteInteger(User, SettingsPositionKey, ColumnName(i), position.Column[i]);
    for (int i = 0; i < TSettings::ColumnCount; ++i)
        registry.WriteInteger(User, SettingsPositionKey, ColumnSizeName(i), position.ColumnSize[i]);

    registry.CreateKey(User, SettingsColumnsKey);
    for (int i = 0; i < TSettings::ColumnCount; ++i)
        WriteFlag(registry, SettingsColumnsKey, QLatin1String(ColumnValueNames[i]), settings.Columns[i]);

    registry.CreateKey(User, SettingsOptionsKey);
    for (const TOptionsEntry &entry : OptionsEntries) {
        const QString name = QLatin1String(entry.Name);
        if (entry.Flag)
            WriteFlag(registry, SettingsOptionsKey, name, settings.Options.*entry.Flag);
        else
            registry.WriteInteger(User, SettingsOptionsKey, name, settings.Options.*entry.Integer);
    }

    // PlayerPath is written even when it is empty, which keeps the next LoadSettings from setting
    // Player back to none.
    registry.WriteInteger(User, SettingsRootKey, QStringLiteral("Theme"), settings.Theme);
    registry.WriteInteger(User, SettingsRootKey, QStringLiteral("Player"), settings.Player);
    registry.WriteString(User, SettingsRootKey, QStringLiteral("PlayerPath"), settings.PlayerPath);
    registry.WriteString(User, SettingsRootKey, QStringLiteral("SearchPath"), settings.SearchPath);
    registry.WriteString(User, SettingsRootKey, QStringLiteral("Play1"), settings.Play1);
    registry.WriteString(User, SettingsRootKey, QStringLiteral("Play2"), settings.Play2);
    registry.WriteString(User, SettingsRootKey, QStringLiteral("Play3"), settings.Play3);
    // Every Linux kind gets a value, an empty string for each kind missing from PlayLinux.
    for (int32_t kind = FirstLinuxPlayer; kind <= LastLinuxPlayer; ++kind)
        registry.WriteString(User, SettingsRootKey, LinuxPlayName(kind), settings.PlayLinux.value(kind));
    // The writes above are grouped by the update and committed here together.
    update.Commit();
}

void ResetSettings(TSettings &settings, TRegistry &registry)
{
    // PlayerPath and SearchPath survive the reset, and Player is set to none whatever path was
    // kept.
    const QString playerPath = settings.PlayerPath;
    const QString searchPath = settings.SearchPath;
    settings = TSettings{};
    settings.PlayerPath = playerPath;
    settings.SearchPath = searchPath;
    settings.Player = PlayerNone;

    // The Windows players' folders are read from registry values under each player's key:
    // foobar2000 and Winamp under the current user, Media Player under the local machine. Winamp's
    // folder is read under an empty value name.
    settings.Play1 = DetectPlayer(registry, TRegistryRoot::CurrentUser, QStringLiteral("Software\\foobar2000\\"),
                                  QStringLiteral("InstallDir"), QStringLiteral("foobar2000.exe"));
    settings.Play2 =
        DetectPlayer(registry, TRegistryRoot::LocalMachine, QStringLiteral("Software\\Microsoft\\MediaPlayer\\"),
                     QStringLiteral("Installation Directory"), QStringLiteral("wmplayer.exe"));
    settings.Play3 = DetectPlayer(registry, TRegistryRoot::CurrentUser, QStringLiteral("Software\\WinAmp\\"), QString(),
                                  QStringLiteral("winamp.exe"));
    // The Linux players come from the lookup in use, so a test that installed its own with
    // SetLookup decides what is found.
    settings.PlayLinux = LinuxPlayers::Detect(LinuxPlayers::CurrentLookup());
}

void SaveTreeSelection(TRegistry &registry, int32_t absoluteIndex)
{
    // Written on its own, without the TRegistryUpdate that SaveSettings uses.
    registry.WriteInteger(User, SettingsRootKey, QStringLiteral("TreeSelected"), absoluteIndex);
}

int32_t ReadTreeSelection(TRegistry &registry)
{
    // NoTreeSelection when no selection was saved.
    return ReadInteger(registry, SettingsRootKey, QStringLiteral("TreeSelected"), NoTreeSelection);
}
