/*
 * Tests loading, saving and resetting the settings record against a registry kept as .reg text
 * files, through THiveRegistry pointed at temporary files. The fixture replaces the player lookup
 * with a fake machine in SetUp and clears it in TearDown. It also offers helpers that write a hive
 * and cut out one key's block, so tests can compare exact bytes. NonDefault and Fallbacks build
 * the two reference records: one with every field changed, one with what a hive holding only the
 * Default marker loads. Later tests log registry writes through a recording wrapper and cover
 * damaged, unwritable and full-disk hives.
 */
#include "app/LinuxPlayers.h"
#include "app/SettingsStore.h"
#include "common/SmallDisk.h"
#include "common/TestSupport.h"
#include "platform/Error.h"
#include "platform/HiveRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

// Failures show file contents as text.
static void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << "\n" << bytes.toStdString();
}

// Failures show a record as the hive a save of it would write.
static void PrintTo(const TSettings &settings, std::ostream *out)
{
    // The record is saved into a throw-away hive in its own temporary folder, so printing a
    // failure never changes the hive under test.
    QTemporaryDir dir;
    THiveRegistry registry(dir.filePath(QStringLiteral("print.reg")));
    SaveSettings(settings, registry);
    *out << "\n"
         << ReadBytes(registry.UserHivePath()).toStdString() << "(Maximized " << settings.Position.Maximized
         << ", Height " << settings.Position.Height << ", Width " << settings.Position.Width << ")\n";
}

namespace {

constexpr auto User = TRegistryRoot::CurrentUser;
// Every hive file starts with this line and a blank line; PutHive and the cases that write whole
// files prepend it.
const QByteArray Header = "Windows Registry Editor Version 5.00\n\n";
// Header line of the root key's block; the following constants name its subkeys, and Block uses
// them to find a key in the hive text.
const QByteArray TonarisKey = "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris]\n";
const QByteArray OptionsKey = "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Options]\n";
const QByteArray PositionKey = "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Position]\n";
const QByteArray ColumnsKey = "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Columns]\n";
const QByteArray FormatSearchKey = "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\FormatSearch]\n";
// The root key holding only the Default marker. When the marker is present, LoadSettings reads the
// record as stored and writes nothing.
const QByteArray DefaultOnly = TonarisKey + "\"Default\"=dword:00000000\n";

// Every field away from both its first-run value and its fallback.
TSettings NonDefault()
{
    // A default-constructed record holds the first-run values, as the first test compares.
    TSettings s;
    s.Player = PlayerMediaPlayer;
    s.PlayerPath = QStringLiteral("/opt/wmp/wmplayer.exe");
    // The quote, the backslash and the non-ASCII letters make a save exercise escaping in the hive
    // text.
    s.SearchPath = QStringLiteral("/home/ala/Muzyka \"Żółć\"\\");
    s.Theme = 11;
    s.Play1 = QStringLiteral("/a/foobar2000.exe");
    s.Play2 = QStringLiteral("/b/wmplayer.exe");
    s.Play3 = QStringLiteral("/c/winamp.exe");
    s.PlayLinux = {{PlayerSystemDefault, QStringLiteral("/usr/bin/xdg-open")},
                   {PlayerVlc, QStringLiteral("/opt/vlc/vlc")},
                   {PlayerMpv, QStringLiteral("/usr/local/bin/mpv")}};

    auto &o = s.Options;
    o.ShowID3 = false;
    o.NoneID3 = 2;
    o.CharID = 3;
    o.CharNameSong = 5;
    o.ShowHint = false;
    o.ShowBallonHint = false;
    o.ShowYear = true;
    o.ShowStatAlbum = true;
    o.ShowStatArtist = true;
    o.FontStyle = 2;
    o.Style = 0;
    o.ShowText = false;
    o.Color = 0x00112233;
    // A negative value, so signed integers are checked as well.
    o.BorderColor = -1;
    o.AutoColumnName = false;
    o.MoveColumn = false;
    o.SelectFullRow = false;
    o.Grid = 1;
    o.Hottrack = false;
    o.AutoExpand = false;
    o.ShowLines = true;
    o.Select = 2;
    o.OriginalGradient = true;
    o.AntiAlias = false;
    o.BuforAlbum = true;
    o.StartTreeChange = true;
    o.Animation = 2;
    o.Tray = 1;
    o.ToolBar1 = false;
    o.ToolBar2 = false;
    o.StatusBar = false;
    o.ViewBar = false;

    auto &p = s.Position;
    p.Maximized = false; // so that Height and Width are saved
    p.MenuBar = 1;
    p.MenuBarLeft = 12;
    p.Toolbar1 = 2;
    p.Toolbar1Left = 30;
    p.Toolbar2 = 0;
    p.Toolbar2Left = 100;
    p.Height = 700;
    p.Width = 900;
    p.ControlPanelSide = 1;
    p.ControlPanelWidth = 300;
    // Reverses the column order, gives each size a distinct value (1, 11, 21, and so on) and flips
    // every column flag.
    for (int i = 0; i < TSettings::ColumnCount; ++i) {
        p.Column[i] = TSettings::ColumnCount - 1 - i;
        p.ColumnSize[i] = 10 * i + 1;
        s.Columns[i] = !s.Columns[i];
    }

    auto &f = s.FormatSearch;
    // Flips all seventeen format flags: the twelve stored formats and today's five.
    for (bool *flag : {&f.mpc, &f.mpp, &f.mpplus, &f.mp3, &f.wma, &f.ogg, &f.wav, &f.vqf, &f.aac, &f.ape, &f.flac,
                       &f.ofr, &f.m4a, &f.opus, &f.wv, &f.aif, &f.aiff})
        *flag = !*flag;
    return s;
}

// What a hive holding Default alone loads: every flag false, every integer
// at its fallback.
TSettings Fallbacks()
{
    // Starts from the first-run record. Integers other than Select and ColumnSize[4] are left as
    // they are, so for those the fallback equals the first-run value.
    TSettings s;
    auto &o = s.Options;
    for (bool *flag :
         {&o.ShowID3,   &o.ShowHint,         &o.ShowBallonHint, &o.ShowYear,      &o.ShowStatAlbum,   &o.ShowStatArtist,
          &o.ShowText,  &o.AutoColumnName,   &o.MoveColumn,     &o.SelectFullRow, &o.Hottrack,        &o.AutoExpand,
          &o.ShowLines, &o.OriginalGradient, &o.AntiAlias,      &o.BuforAlbum,    &o.StartTreeChange, &o.ToolBar1,
          &o.ToolBar2,  &o.StatusBar,        &o.ViewBar})
        *flag = false;
    o.Select = 0;
    s.Position.ColumnSize[4] = 65;
    s.Columns.fill(false);
    // Seventeen positional falses, one per format flag.
    s.FormatSearch = {false, false, false, false, false, false, false, false, false,
                      false, false, false, false, false, false, false, false};
    return s;
}

// A machine with these programs on its PATH (in /usr/bin), and a desktop
// that names a handler of audio files or none.
LinuxPlayers::TLookup Machine(const QStringList &installed, bool handler)
{
    LinuxPlayers::TLookup lookup;
    // Answers /usr/bin/ followed by the name only for the listed programs, and an empty string
    // otherwise.
    lookup.FindExecutable = [installed](const QString &executable) {
        return installed.contains(executable) ? QStringLiteral("/usr/bin/") + executable : QString();
    };
    // With a handler, the desktop always names the same fixed program with a %U argument; without
    // one it names none.
    lookup.DesktopAudioHandler = [handler]() -> std::optional<LinuxPlayers::TDesktopProgram> {
        if (!handler)
            return std::nullopt;
        LinuxPlayers::TDesktopProgram program;
        program.Program = QStringLiteral("vlc");
        program.Arguments = QStringList{QStringLiteral("%U")};
        return program;
    };
    return lookup;
}

class SettingsTest : public ::testing::Test {
protected:
    // The players of this machine stay out: none unless a test says so.
    void SetUp() override { LinuxPlayers::SetLookup(Machine({}, false)); }
    void TearDown() override { LinuxPlayers::SetLookup(std::nullopt); }

    // PutHive creates the hive's subfolder; tests that skip PutHive rely on the registry creating
    // it when it first writes.
    QString HivePath() const { return dir_.filePath(QStringLiteral("quillforge/Tonaris.reg")); }
    // The machine-wide hive, which stays missing unless a test writes it.
    QString SystemPath() const { return dir_.filePath(QStringLiteral("system.reg")); }
    QByteArray Hive() const { return ReadBytes(HivePath()); }
    void PutHive(const QByteArray &blocks) const
    {
        QDir().mkpath(QFileInfo(HivePath()).absolutePath());
        WriteBytes(HivePath(), Header + blocks);
    }
    // The hive's block of one key, up to the blank line after it.
    QByteArray Block(const QByteArray &keyLine) const
    {
        const QByteArray bytes = Hive();
        const qsizetype start = bytes.indexOf(keyLine);
        if (start < 0)
            return {};
        return bytes.mid(start, bytes.indexOf("\n\n", start) + 2 - start);
    }

    // dir_ is declared before registry_, so it is constructed first and HivePath() already has a
    // directory when registry_ is initialised.
    QTemporaryDir dir_;
    THiveRegistry registry_{HivePath(), SystemPath()};
};

// User-hive keys that player detection reads install folders from, one as a named value and one as
// the key's default value (@). The executable name is appended to the folder, as the expected
// Play1 and Play3 show.
const QByteArray PlayerKeys = "[HKEY_CURRENT_USER\\Software\\foobar2000]\n"
                              "\"InstallDir\"=\"/opt/foobar2000\"\n\n"
                              "[HKEY_CURRENT_USER\\Software\\WinAmp]\n"
                              "@=\"/opt/Winamp\"\n\n";

TEST_F(SettingsTest, AnEmptyRegistryGivesFirstRunValuesAndDetectedPlayers)
{
    PutHive(PlayerKeys);
    // Play2 is detected from this machine-wide key, which is read from the system hive only.
    WriteBytes(SystemPath(), Header + "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\MediaPlayer]\n"
                                      "\"Installation Directory\"=\"/opt/Windows Media Player\"\n\n");
    // Starting from a changed record shows that the load overwrites every field. The two paths are
    // cleared so that the comparison with a fresh record does not depend on them.
    TSettings settings = NonDefault();
    settings.PlayerPath.clear();
    settings.SearchPath.clear();
    LoadSettings(settings, registry_);

    TSettings expected;
    expected.Play1 = QStringLiteral("/opt/foobar2000/foobar2000.exe");
    expected.Play2 = QStringLiteral("/opt/Windows Media Player/wmplayer.exe");
    expected.Play3 = QStringLiteral("/opt/Winamp/winamp.exe");
    EXPECT_EQ(settings, expected);
    // Players are detected, but none is chosen.
    EXPECT_EQ(settings.Player, PlayerNone);

    // The first-run values were written with the marker: a run killed now
    // (nothing saved on closing) starts the next time with the same record,
    // not with every flag off.
    EXPECT_TRUE(registry_.ValueExists(User, SettingsRootKey, QStringLiteral("Default")));
    // The marker is now there, so this load reads what the first load stored, and the flags come
    // back true.
    TSettings second = NonDefault();
    LoadSettings(second, registry_);
    EXPECT_EQ(second, expected);
    EXPECT_TRUE(second.Options.ToolBar1 && second.Options.StatusBar && second.Options.ViewBar);
    EXPECT_TRUE(second.Columns[0] && second.Columns[1]);

    // The player keys read for the detection are left as they were.
    EXPECT_TRUE(Hive().startsWith(Header + "[HKEY_CURRENT_USER\\Software\\foobar2000]\n"
                                           "\"InstallDir\"=\"/opt/foobar2000\"\n\n"));
    EXPECT_TRUE(Hive().contains("[HKEY_CURRENT_USER\\Software\\WinAmp]\n@=\"/opt/Winamp\"\n\n"));
}

TEST_F(SettingsTest, PlayersThatAreNotInstalledGetEmptyPaths)
{
    const struct {
        const char *Name;
        QByteArray UserHive;
    } cases[] = {
        {"no hive", {}},
        {"empty folders", "[HKEY_CURRENT_USER\\Software\\foobar2000]\n\"InstallDir\"=\"\"\n\n"
                          "[HKEY_CURRENT_USER\\Software\\WinAmp]\n@=\"\"\n\n"},
        {"keys without the values", "[HKEY_CURRENT_USER\\Software\\foobar2000]\n\"Version\"=\"1.6\"\n\n"
                                    "[HKEY_CURRENT_USER\\Software\\WinAmp]\n\"Skin\"=\"/opt/Winamp\"\n\n"},
        {"machine key in the user hive", "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\MediaPlayer]\n"
                                         "\"Installation Directory\"=\"/opt/wmp\"\n\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tonaris.reg"));
        if (!c.UserHive.isEmpty())
            WriteBytes(path, Header + c.UserHive);
        // The system hive does not exist, so only the user hive can supply paths.
        THiveRegistry registry(path, dir.filePath(QStringLiteral("missing-system.reg")));
        TSettings settings = NonDefault();
        LoadSettings(settings, registry);
        EXPECT_EQ(settings.Play1, QString());
        EXPECT_EQ(settings.Play2, QString());
        EXPECT_EQ(settings.Play3, QString());
        // Even with nothing detected, the first-run record is stored with its marker.
        EXPECT_TRUE(registry.ValueExists(User, SettingsRootKey, QStringLiteral("Default")));
    }
}

TEST_F(SettingsTest, DefaultAloneGivesEveryFallback)
{
    PutHive(DefaultOnly);
    TSettings settings = NonDefault();
    // Set so that loading has to clear it; with no value present it reads as false.
    settings.Position.Maximized = true;
    LoadSettings(settings, registry_);
    EXPECT_EQ(settings, Fallbacks());
    EXPECT_EQ(settings.Options.Select, 0);
    EXPECT_EQ(settings.Position.ColumnSize[4], 65);
    EXPECT_EQ(Hive(), Header + DefaultOnly); // the marker was there already: nothing written
}

TEST_F(SettingsTest, AFlagIsTrueWhenItsValueExistsWhateverItHolds)
{
    // Values of several types, even a string "0", a DWORD 0 and "false", count as present. The
    // names are matched without regard to letter case: "toolbar1" sets ToolBar1, and "size" sets
    // column 7.
    PutHive(DefaultOnly + "\n" + OptionsKey +
            "\"ShowYear\"=\"0\"\n\"ShowLines\"=dword:00000000\n"
            "\"BuforAlbum\"=hex:00\n\"toolbar1\"=\"\"\n\n" +
            ColumnsKey + "\"size\"=\"no\"\n\n" + FormatSearchKey + "\"FLAC\"=dword:ffffffff\n\n" + PositionKey +
            "\"Maximized\"=\"false\"\n\n");
    TSettings settings;
    LoadSettings(settings, registry_);
    TSettings expected = Fallbacks();
    expected.Options.ShowYear = true;
    expected.Options.ShowLines = true;
    expected.Options.BuforAlbum = true;
    expected.Options.ToolBar1 = true;
    expected.Columns[7] = true;
    expected.FormatSearch.flac = true;
    expected.Position.Maximized = true;
    EXPECT_EQ(settings, expected);

    // A false flag is deleted, whatever the type and letter case it was stored with.
    settings.Options.ShowYear = false;
    settings.Options.ToolBar1 = false;
    settings.Columns[7] = false;
    settings.FormatSearch.flac = false;
    settings.Position.Maximized = false;
    SaveSettings(settings, registry_);
    // Each value below is looked up with a different letter case from the one it was stored with.
    const QString options = SettingsOptionsKey;
    EXPECT_FALSE(registry_.ValueExists(User, options, QStringLiteral("ShowYear")));
    EXPECT_FALSE(registry_.ValueExists(User, options, QStringLiteral("ToolBar1")));
    EXPECT_FALSE(registry_.ValueExists(User, SettingsColumnsKey, QStringLiteral("Size")));
    EXPECT_FALSE(registry_.ValueExists(User, SettingsFormatSearchKey, QStringLiteral("flac")));
    EXPECT_FALSE(registry_.ValueExists(User, SettingsPositionKey, QStringLiteral("Maximized")));
    // A true flag is a DWORD 1; the main toolbar's flag is saved as ToolBar1.
    EXPECT_TRUE(Block(OptionsKey).contains("\"ShowLines\"=dword:00000001\n\"BuforAlbum\"=dword:00000001\n"));
    // With the old lower-case value deleted, setting the flag writes it again under the spelling
    // ToolBar1.
    settings.Options.ToolBar1 = true;
    SaveSettings(settings, registry_);
    EXPECT_TRUE(Block(OptionsKey).contains("\"ToolBar1\"=dword:00000001\n")) << Hive().constData();
}

TEST_F(SettingsTest, PlayerIsNoneWithoutAPlayerPath)
{
    const struct {
        QByteArray Values;
        int32_t Player;
        QString PlayerPath;
    } cases[] = {
        {"\"Player\"=dword:00000001\n", PlayerNone, {}},
        {"\"Player\"=dword:00000001\n\"PlayerPath\"=\"\"\n", PlayerMediaPlayer, {}},
        {"\"Player\"=dword:00000002\n\"playerpath\"=\"/opt/winamp.exe\"\n", PlayerWinamp, "/opt/winamp.exe"},
        {"\"PlayerPath\"=\"/opt/winamp.exe\"\n", PlayerNone, "/opt/winamp.exe"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Values.constData());
        QTemporaryDir dir;
        WriteBytes(dir.filePath(QStringLiteral("Tonaris.reg")), Header + DefaultOnly + c.Values);
        THiveRegistry registry(dir.filePath(QStringLiteral("Tonaris.reg")));
        TSettings settings = NonDefault();
        LoadSettings(settings, registry);
        EXPECT_EQ(settings.Player, c.Player);
        EXPECT_EQ(settings.PlayerPath, c.PlayerPath);
    }
}

TEST_F(SettingsTest, AValueOfAnotherTypeReadsAsItsFallbackUnlessItIsADecimalNumber)
{
    const struct {
        QByteArray Blocks;
        // Exactly one of RootField, OptionsField or Column is set per case, and it picks the field
        // to check.
        int32_t TSettings::*RootField;
        int32_t TSettings::OptionsValues::*OptionsField;
        int Column;
        int32_t Expected;
    } cases[] = {
        {TonarisKey + "\"Theme\"=\"abc\"\n", &TSettings::Theme, nullptr, -1, 2},
        {TonarisKey + "\"Theme\"=\"42\"\n", &TSettings::Theme, nullptr, -1, 42},
        {TonarisKey + "\"Theme\"=hex:2a,00,00,00\n", &TSettings::Theme, nullptr, -1, 2},
        {OptionsKey + "\"CharID\"=\"abc\"\n", nullptr, &TSettings::OptionsValues::CharID, -1, 2},
        {OptionsKey + "\"Color\"=\"-5\"\n", nullptr, &TSettings::OptionsValues::Color, -1, -5},
        {OptionsKey + "\"Select\"=\"two\"\n", nullptr, &TSettings::OptionsValues::Select, -1, 0},
        {PositionKey + "\"Column04Size\"=\"abc\"\n", nullptr, nullptr, 4, 65},
        {PositionKey + "\"Column04Size\"=\" 80\"\n", nullptr, nullptr, 4, 80},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Blocks.constData());
        QTemporaryDir dir;
        WriteBytes(dir.filePath(QStringLiteral("Tonaris.reg")), Header + DefaultOnly + "\n" + c.Blocks);
        THiveRegistry registry(dir.filePath(QStringLiteral("Tonaris.reg")));
        TSettings settings = NonDefault();
        LoadSettings(settings, registry);
        if (c.RootField)
            EXPECT_EQ(settings.*c.RootField, c.Expected);
        else if (c.OptionsField)
            EXPECT_EQ(settings.Options.*c.OptionsField, c.Expected);
        else
            EXPECT_EQ(settings.Position.ColumnSize[c.Column], c.Expected);
    }
}

TEST_F(SettingsTest, SaveThenLoadGivesTheSameRecord)
{
    TSettings first;
    LoadSettings(first, registry_); // writes the marker
    // Four records saved and loaded in turn, so a value left over from the previous save would
    // show up as a mismatch.
    for (const TSettings &record : {NonDefault(), TSettings{}, NonDefault(), Fallbacks()}) {
        SaveSettings(record, registry_);
        // The record being loaded into always differs from the one just saved, so a load that
        // changed nothing would fail the comparison.
        TSettings loaded = record == TSettings{} ? NonDefault() : TSettings{};
        LoadSettings(loaded, registry_);
        EXPECT_EQ(loaded, record);
    }
    // The root key holds exactly what save and load wrote, strings even when empty.
    EXPECT_EQ(Block(TonarisKey), TonarisKey + "\"Default\"=dword:00000000\n"
                                              "\"Theme\"=dword:00000002\n"
                                              "\"Player\"=dword:00000003\n"
                                              "\"PlayerPath\"=\"\"\n"
                                              "\"SearchPath\"=\"\"\n"
                                              "\"Play1\"=\"\"\n"
                                              "\"Play2\"=\"\"\n"
                                              "\"Play3\"=\"\"\n"
                                              "\"Play5\"=\"\"\n\"Play6\"=\"\"\n\"Play7\"=\"\"\n\"Play8\"=\"\"\n"
                                              "\"Play9\"=\"\"\n\"Play10\"=\"\"\n\"Play11\"=\"\"\n\"Play12\"=\"\"\n"
                                              "\"Play13\"=\"\"\n\"Play14\"=\"\"\n\n");
}

TEST_F(SettingsTest, TodaysFormatsAreValuesBesideTheTwelveThatNeitherCopyDisturbs)
{
    // A hive of a copy that knows the twelve: its flags read as they did, and
    // today's formats, which it never wrote, are off.
    PutHive(DefaultOnly + "\n" + FormatSearchKey + "\"mpc\"=dword:00000001\n\"flac\"=dword:00000001\n\n");
    TSettings settings;
    LoadSettings(settings, registry_);
    // Fallbacks gives every format false; only the two stored flags are turned on.
    TSettings::FormatSearchValues expected = Fallbacks().FormatSearch;
    expected.mpc = true;
    expected.flac = true;
    EXPECT_EQ(settings.FormatSearch, expected);

    // Saved with two of today's on: their values follow the twelve's in the
    // key, under their own names.
    settings.FormatSearch.opus = true;
    settings.FormatSearch.aiff = true;
    SaveSettings(settings, registry_);
    EXPECT_EQ(Block(FormatSearchKey), FormatSearchKey + "\"mpc\"=dword:00000001\n\"flac\"=dword:00000001\n"
                                                        "\"opus\"=dword:00000001\n\"aiff\"=dword:00000001\n\n");

    // A value this copy does not know (one of a later copy's formats) stays
    // through a load and a save, as today's stay through the older copy's.
    registry_.WriteInteger(User, SettingsFormatSearchKey, QStringLiteral("dsf"), 1);
    LoadSettings(settings, registry_);
    SaveSettings(settings, registry_);
    EXPECT_TRUE(registry_.ValueExists(User, SettingsFormatSearchKey, QStringLiteral("dsf")));
    TSettings again;
    LoadSettings(again, registry_);
    EXPECT_EQ(again.FormatSearch, settings.FormatSearch);
}

TEST_F(SettingsTest, SavingTheFirstRunRecordWritesTheWholeLayout)
{
    SaveSettings(TSettings{}, registry_);
    // Only true flags are written: the six columns on at first run appear, and the rest are
    // absent.
    EXPECT_EQ(Block(ColumnsKey), ColumnsKey + "\"ID\"=dword:00000001\n\"Name\"=dword:00000001\n"
                                              "\"Time\"=dword:00000001\n\"RantingStars\"=dword:00000001\n"
                                              "\"Bitrate\"=dword:00000001\n\"Format\"=dword:00000001\n\n");
    // The twelve, then today's formats (m4a and opus checked at first).
    EXPECT_EQ(Block(FormatSearchKey), FormatSearchKey + "\"mpc\"=dword:00000001\n\"mp3\"=dword:00000001\n"
                                                        "\"wma\"=dword:00000001\n\"ogg\"=dword:00000001\n"
                                                        "\"m4a\"=dword:00000001\n\"opus\"=dword:00000001\n\n");
    QByteArray position = PositionKey + "\"MenuBar\"=dword:00000000\n\"MenuBarLeft\"=dword:00000000\n"
                                        "\"Toolbar1\"=dword:00000001\n\"Toolbar1Left\"=dword:00000000\n"
                                        "\"Toolbar2\"=dword:00000001\n\"Toolbar2Left\"=dword:00000202\n"
                                        "\"Height\"=dword:00000239\n\"Width\"=dword:000002b2\n"
                                        "\"ControlPanelSide\"=dword:00000000\n\"ControlPanelWidth\"=dword:000000e0\n";
    // First-run column widths, in column order.
    const int sizes[] = {28, 190, 46, 86, 75, 55, 53, 60, 70, 230, 80, 140, 170, 90};
    // Each column name is zero-padded to two decimal digits and each value to eight hex digits;
    // for example, i = 10 gives "Column10"=dword:0000000a, and its width 230 gives
    // "Column10Size"=dword:000000e6.
    for (int i = 0; i < 14; ++i)
        position += QStringLiteral("\"Column%1\"=dword:%2\n")
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(i, 8, 16, QLatin1Char('0'))
                        .toUtf8();
    for (int i = 0; i < 14; ++i)
        position += QStringLiteral("\"Column%1Size\"=dword:%2\n")
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(sizes[i], 8, 16, QLatin1Char('0'))
                        .toUtf8();
    EXPECT_EQ(Block(PositionKey), position + "\n");
    // False first-run options such as ShowYear and ShowLines are missing, while every integer
    // option shown here is written.
    EXPECT_EQ(Block(OptionsKey), OptionsKey + "\"ShowID3\"=dword:00000001\n\"NoneID3\"=dword:00000000\n"
                                              "\"CharID\"=dword:00000002\n\"CharNameSong\"=dword:00000006\n"
                                              "\"ShowHint\"=dword:00000001\n\"ShowBallonHint\"=dword:00000001\n"
                                              "\"FontStyle\"=dword:00000000\n\"Style\"=dword:00000001\n"
                                              "\"ShowText\"=dword:00000001\n\"Color\"=dword:ff00000d\n"
                                              "\"BorderColor\"=dword:00808080\n\"AutoColumnName\"=dword:00000001\n"
                                              "\"MoveColumn\"=dword:00000001\n\"SelectFullRow\"=dword:00000001\n"
                                              "\"Grid\"=dword:00000000\n\"Hottrack\"=dword:00000001\n"
                                              "\"AutoExpand\"=dword:00000001\n\"Select\"=dword:00000001\n"
                                              "\"AntiAlias\"=dword:00000001\n\"Animation\"=dword:00000001\n"
                                              "\"Tray\"=dword:00000000\n\"ToolBar1\"=dword:00000001\n"
                                              "\"ToolBar2\"=dword:00000001\n\"StatusBar\"=dword:00000001\n"
                                              "\"ViewBar\"=dword:00000001\n\n");
    // Neither the marker nor the tree selection is saved.
    EXPECT_FALSE(Hive().contains("Default"));
    // The tree selection is saved separately, by SaveTreeSelection.
    EXPECT_FALSE(Hive().contains("TreeSelected"));
}

TEST_F(SettingsTest, AMaximisedWindowKeepsTheLastNormalSize)
{
    // A normal window size of 600 by 800, as the load after the save confirms.
    PutHive(DefaultOnly + "\n" + PositionKey + "\"Height\"=dword:00000258\n\"Width\"=dword:00000320\n");
    TSettings settings;
    LoadSettings(settings, registry_);
    // A maximised window with screen-sized numbers: the save keeps the stored normal size and only
    // adds Maximized.
    settings.Position.Maximized = true;
    settings.Position.Height = 1080;
    settings.Position.Width = 1920;
    SaveSettings(settings, registry_);
    EXPECT_TRUE(Block(PositionKey)
                    .startsWith(PositionKey + "\"Height\"=dword:00000258\n\"Width\"=dword:00000320\n"
                                              "\"Maximized\"=dword:00000001\n"))
        << Hive().constData();

    TSettings next;
    LoadSettings(next, registry_);
    EXPECT_TRUE(next.Position.Maximized);
    EXPECT_EQ(next.Position.Height, 600);
    EXPECT_EQ(next.Position.Width, 800);

    // Once the window is no longer maximised, the new height is written and Maximized is deleted.
    next.Position.Maximized = false;
    next.Position.Height = 650;
    SaveSettings(next, registry_);
    EXPECT_FALSE(registry_.ValueExists(User, SettingsPositionKey, QStringLiteral("Maximized")));
    EXPECT_EQ(registry_.ReadInteger(User, SettingsPositionKey, QStringLiteral("Height")), 650);
}

// Logs every call that changes the registry, then passes it on.
class TRecordingRegistry : public TRegistry {
public:
    // Reads pass straight through unlogged. Each change adds one entry whose first word is the
    // key, followed by the value name, "delete key" or "rename".
    explicit TRecordingRegistry(TRegistry &inner) : inner_(inner) {}
    QStringList Log;

    void CreateKey(TRegistryRoot root, const QString &key) override { inner_.CreateKey(root, key); }
    bool KeyExists(TRegistryRoot root, const QString &key) const override { return inner_.KeyExists(root, key); }
    bool DeleteKey(TRegistryRoot root, const QString &key) override
    {
        Log << key + QStringLiteral(" delete key");
        return inner_.DeleteKey(root, key);
    }
    QStringList ValueNames(TRegistryRoot root, const QString &key) const override
    {
        return inner_.ValueNames(root, key);
    }
    TRegistryValueType ValueType(TRegistryRoot root, const QString &key, const QString &name) const override
    {
        return inner_.ValueType(root, key, name);
    }
    int32_t ReadInteger(TRegistryRoot root, const QString &key, const QString &name, bool *exists) const override
    {
        return inner_.ReadInteger(root, key, name, exists);
    }
    QString ReadString(TRegistryRoot root, const QString &key, const QString &name, bool *exists) const override
    {
        return inner_.ReadString(root, key, name, exists);
    }
    void WriteInteger(TRegistryRoot root, const QString &key, const QString &name, int32_t value) override
    {
        Log << key + QLatin1Char(' ') + name;
        inner_.WriteInteger(root, key, name, value);
    }
    void WriteString(TRegistryRoot root, const QString &key, const QString &name, const QString &value) override
    {
        Log << key + QLatin1Char(' ') + name;
        inner_.WriteString(root, key, name, value);
    }
    bool DeleteValue(TRegistryRoot root, const QString &key, const QString &name) override
    {
        Log << key + QLatin1Char(' ') + name;
        return inner_.DeleteValue(root, key, name);
    }
    bool RenameValue(TRegistryRoot root, const QString &key, const QString &oldName, const QString &newName) override
    {
        Log << key + QStringLiteral(" rename");
        return inner_.RenameValue(root, key, oldName, newName);
    }
    void BeginUpdate() override { inner_.BeginUpdate(); }
    void EndUpdate() override { inner_.EndUpdate(); }

private:
    // Held by reference, so the wrapped registry must outlive the wrapper.
    TRegistry &inner_;
};

TEST_F(SettingsTest, SaveWritesTheKeysInTheirOrder)
{
    TRecordingRegistry recording(registry_);
    SaveSettings(NonDefault(), recording);
    QStringList keys;
    // Collapses runs of entries for the same key, turning the log into the order in which keys
    // were written.
    for (const QString &entry : recording.Log) {
        const QString key = entry.section(QLatin1Char(' '), 0, 0);
        if (keys.isEmpty() || keys.last() != key)
            keys << key;
    }
    // The format flags are written first and the root key last.
    EXPECT_EQ(keys, (QStringList{SettingsFormatSearchKey, SettingsPositionKey, SettingsColumnsKey, SettingsOptionsKey,
                                 SettingsRootKey}));
    // The root key ends with Theme, the player fields, then Play1 to Play3 and Play5 to Play14.
    QStringList root{SettingsRootKey + " Theme",      SettingsRootKey + " Player", SettingsRootKey + " PlayerPath",
                     SettingsRootKey + " SearchPath", SettingsRootKey + " Play1",  SettingsRootKey + " Play2",
                     SettingsRootKey + " Play3"};
    for (int value = 5; value <= 14; ++value)
        root << SettingsRootKey + QStringLiteral(" Play%1").arg(value);
    EXPECT_EQ(recording.Log.mid(recording.Log.size() - root.size()), root);
    // The twelve format flags and today's five, then the other keys.
    EXPECT_EQ(recording.Log.size(), 12 + 5 + 1 + 10 + 28 + 14 + 32 + 7 + 10);
}

TEST_F(SettingsTest, ResetKeepsPlayerPathAndSearchPathAndWritesNothing)
{
    PutHive(PlayerKeys);
    const QByteArray before = Hive();
    TSettings settings = NonDefault();
    // Reset re-detects the players but writes nothing.
    ResetSettings(settings, registry_);

    TSettings expected;
    expected.PlayerPath = NonDefault().PlayerPath;
    expected.SearchPath = NonDefault().SearchPath;
    expected.Play1 = QStringLiteral("/opt/foobar2000/foobar2000.exe");
    // Play2 stays empty because this test writes no system hive.
    expected.Play3 = QStringLiteral("/opt/Winamp/winamp.exe");
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(settings.Theme, 2);
    EXPECT_EQ(settings.Player, PlayerNone);
    // The hive is byte for byte the same after the reset.
    EXPECT_EQ(Hive(), before);
}

TEST_F(SettingsTest, AFirstStartPlaysWithTheDesktopsHandlerElseTheFirstPlayerFound)
{
    const struct {
        const char *Name;
        QStringList Installed;
        bool Handler;
        int32_t Player;
        // With a desktop handler, that handler is chosen. Without one, the first installed player
        // in the table is chosen. With only the handler's program installed and no handler, no
        // player is chosen.
        QString PlayerPath;
    } cases[] = {
        {"the desktop's handler", {"xdg-open", "mpv", "audacious"}, true, PlayerSystemDefault, "/usr/bin/xdg-open"},
        {"no handler: the table's first player",
         {"xdg-open", "mpv", "audacious"},
         false,
         PlayerAudacious,
         "/usr/bin/audacious"},
        {"no player at all", {"xdg-open"}, false, PlayerNone, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        LinuxPlayers::SetLookup(Machine(c.Installed, c.Handler));
        QTemporaryDir dir;
        THiveRegistry registry(dir.filePath(QStringLiteral("Tonaris.reg")), dir.filePath(QStringLiteral("none.reg")));
        TSettings settings;
        LoadSettings(settings, registry);
        EXPECT_EQ(settings.Player, c.Player);
        EXPECT_EQ(settings.PlayerPath, c.PlayerPath);
        // The expected Linux player paths: every table entry whose executable is installed, keyed
        // by its kind.
        QMap<int32_t, QString> found;
        for (const LinuxPlayers::TEntry &entry : LinuxPlayers::Table()) {
            if (c.Installed.contains(entry.Executable))
                found.insert(entry.Kind, QStringLiteral("/usr/bin/") + entry.Executable);
        }
        EXPECT_EQ(settings.PlayLinux, found);
        // Stored with the first-run values: the next start reads the same.
        LinuxPlayers::SetLookup(Machine({}, false));
        TSettings second;
        LoadSettings(second, registry);
        EXPECT_EQ(second, settings);
        // Play14 holds the PlayerMpv path; value() gives an empty string when mpv was not
        // installed, and the stored value is then empty too.
        EXPECT_EQ(registry.ReadString(User, SettingsRootKey, QStringLiteral("Play14")), found.value(PlayerMpv));
    }
}

TEST_F(SettingsTest, RestoringTheDefaultsFindsTheLinuxPlayersAgainAndChoosesNone)
{
    LinuxPlayers::SetLookup(Machine({"vlc", "deadbeef"}, true));
    TSettings settings = NonDefault();
    // Reset must drop this choice and choose none, while keeping the player path.
    settings.Player = PlayerMpv;
    ResetSettings(settings, registry_);
    EXPECT_EQ(settings.Player, PlayerNone);
    EXPECT_EQ(settings.PlayerPath, NonDefault().PlayerPath);
    EXPECT_EQ(settings.PlayLinux,
              (QMap<int32_t, QString>{{PlayerVlc, "/usr/bin/vlc"}, {PlayerDeadbeef, "/usr/bin/deadbeef"}}));
}

TEST_F(SettingsTest, TreeSelectionIsItsOwnValueOfTheRootKey)
{
    // Without any hive the call gives NoTreeSelection, but with a hive holding only the marker it
    // gives 9999999.
    EXPECT_EQ(ReadTreeSelection(registry_), NoTreeSelection);
    PutHive(DefaultOnly);
    EXPECT_EQ(ReadTreeSelection(registry_), 9999999);
    SaveTreeSelection(registry_, 12);
    EXPECT_EQ(ReadTreeSelection(registry_), 12);
    // 12 is stored as dword 0000000c at the end of the root block.
    EXPECT_EQ(Hive(), Header + DefaultOnly + "\"TreeSelected\"=dword:0000000c\n\n");
    SaveTreeSelection(registry_, NoTreeSelection);
    // Saving NoTreeSelection stores 0098967f, which reads back as 9999999.
    EXPECT_EQ(Hive(), Header + DefaultOnly + "\"TreeSelected\"=dword:0098967f\n\n");
    EXPECT_EQ(ReadTreeSelection(registry_), 9999999);
    // A string that is not a number reads as NoTreeSelection, while a decimal string under a
    // lower-case name reads as its number.
    PutHive(DefaultOnly + "\"TreeSelected\"=\"abc\"\n");
    EXPECT_EQ(ReadTreeSelection(registry_), NoTreeSelection);
    PutHive(DefaultOnly + "\"treeselected\"=\"17\"\n");
    EXPECT_EQ(ReadTreeSelection(registry_), 17);

    // Loading and saving the record leave it alone.
    TSettings settings;
    // Neither a load nor a save writes TreeSelected.
    LoadSettings(settings, registry_);
    SaveSettings(settings, registry_);
    EXPECT_EQ(ReadTreeSelection(registry_), 17);
}

TEST_F(SettingsTest, TextsWithNulOrLoneSurrogatesComeBackUnchanged)
{
    TSettings first;
    LoadSettings(first, registry_); // writes the marker
    TSettings saved = NonDefault();
    // A NUL inside the text and lone high and low surrogates must survive being written to and
    // read from the hive text.
    saved.SearchPath = QStringLiteral("/home/ala/a") + QChar(0) + QStringLiteral("b/");
    saved.PlayerPath = QStringLiteral("/opt/") + QChar(0xD800) + QStringLiteral("/player");
    saved.Play1 = QString(QChar(0xDC00));
    SaveSettings(saved, registry_);
    // A fresh registry on the same file, so the values come from the file and not from the first
    // registry's memory.
    THiveRegistry again(HivePath());
    TSettings loaded;
    LoadSettings(loaded, again);
    EXPECT_EQ(loaded, saved);
    EXPECT_FALSE(again.UserHiveDamaged());
}

TEST_F(SettingsTest, AHiveThatCannotBeWrittenStillLoadsButFailsToSave)
{
    // A plain file stands where the hive's folder should be, so the hive can be neither created
    // nor written.
    WriteBytes(dir_.filePath(QStringLiteral("plain")), "x");
    THiveRegistry blocked(dir_.filePath(QStringLiteral("plain/Tonaris.reg")));
    TSettings settings = NonDefault();
    settings.PlayerPath.clear();
    settings.SearchPath.clear();
    // Loading does not throw and yields the first-run record, while both kinds of save throw
    // TError.
    EXPECT_NO_THROW(LoadSettings(settings, blocked));
    EXPECT_EQ(settings, TSettings{});
    EXPECT_THROW(SaveSettings(settings, blocked), TError);
    EXPECT_THROW(SaveTreeSelection(blocked, 3), TError);
}

TEST_F(SettingsTest, ASaveOnAFullDiskReportsTheErrorAndKeepsTheHive)
{
    // Skipped where no small disk can be mounted; WhyNot says why.
    TestSupport::TSmallDisk disk;
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    const QString path = disk.Path(QStringLiteral("Tonaris.reg"));
    THiveRegistry registry(path);
    TSettings first;
    LoadSettings(first, registry); // writes the marker
    const TSettings saved = NonDefault();
    SaveSettings(saved, registry);
    const QByteArray before = ReadBytes(path);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(disk.Fill());

    TSettings changed = saved;
    changed.Theme += 1;
    // The longer search path makes the new hive larger than the old one, so the write cannot fit
    // on the filled disk.
    changed.SearchPath = QString(5000, u's');
    EXPECT_EQ(TestSupport::ErrorOf([&] { SaveSettings(changed, registry); }),
              QStringLiteral("Unable to write to ") + path);
    EXPECT_EQ(TestSupport::ErrorOf([&] { SaveTreeSelection(registry, 3); }),
              QStringLiteral("Unable to write to ") + path);
    // The failed writes leave the old hive intact.
    EXPECT_EQ(ReadBytes(path), before);
    // Hidden files are listed too, so any temporary file left behind by a failed write would show
    // up next to the hive and the filler.
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Tonaris.reg"), QStringLiteral("filler")}));
    TSettings loaded;
    LoadSettings(loaded, registry); // its marker write fails quietly
    EXPECT_EQ(loaded, saved);
}

TEST_F(SettingsTest, ADamagedHiveLoadsWhatCanBeReadAndIsKeptBesideTheNewOne)
{
    // A junk line and a DWORD cut off at the end of the file: Theme and ShowYear can still be
    // read, and the truncated CharID falls back to 2.
    const QByteArray damaged = Header + DefaultOnly + "\"Theme\"=dword:00000007\n" + "\x01\x02\xff junk\n" +
                               OptionsKey + "\"ShowYear\"=dword:00000001\n\"CharID\"=dword:0000";
    QDir().mkpath(QFileInfo(HivePath()).absolutePath());
    WriteBytes(HivePath(), damaged);
    TSettings settings;
    LoadSettings(settings, registry_);
    EXPECT_EQ(settings.Theme, 7);
    EXPECT_TRUE(settings.Options.ShowYear);
    EXPECT_EQ(settings.Options.CharID, 2);
    EXPECT_EQ(Hive(), damaged); // the marker was there: nothing written yet

    // The first write after reading a damaged hive keeps the old bytes in a copy named with a
    // damaged- suffix. It then writes a new hive holding the readable values plus the tree
    // selection, without the unreadable CharID.
    SaveTreeSelection(registry_, 3);
    const QStringList copies =
        QDir(QFileInfo(HivePath()).absolutePath()).entryList({QStringLiteral("Tonaris.reg.damaged-*")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(ReadBytes(QFileInfo(HivePath()).absolutePath() + QLatin1Char('/') + copies.first()), damaged);
    EXPECT_EQ(Hive(), Header + DefaultOnly + "\"Theme\"=dword:00000007\n\"TreeSelected\"=dword:00000003\n\n" +
                          OptionsKey + "\"ShowYear\"=dword:00000001\n\n");
}

} // namespace
