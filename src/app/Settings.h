#pragma once

#include <QMap>
#include <QString>
#include <array>
#include <cstdint>

// The player chosen for playback. 0..2 are the Windows players reached
// through the companion library (also the first argument of its commands);
// the players of a Linux desktop follow the "no player" value, so a stored
// setting means the same on every system. The Linux players' table is
// app/LinuxPlayers.cpp.
enum TPlayerKind : int32_t {
    PlayerFoobar2000 = 0,
    PlayerMediaPlayer = 1,
    PlayerWinamp = 2,
    PlayerNone = 3,
    PlayerSystemDefault = 4, // the desktop's handler of audio files
    PlayerAudacious = 5,
    PlayerVlc = 6,
    PlayerStrawberry = 7,
    PlayerClementine = 8,
    PlayerQmmp = 9,
    PlayerDeadbeef = 10,
    PlayerElisa = 11,
    PlayerRhythmbox = 12,
    PlayerMpv = 13,
};
inline constexpr int32_t FirstLinuxPlayer = PlayerSystemDefault;
inline constexpr int32_t LastLinuxPlayer = PlayerMpv;

// Every user preference, one field per registry value, named after the value.
// Defaults here are the first-run values; LoadSettings/ResetSettings set them.
struct TSettings {
    static constexpr int ColumnCount = 14;

    // Root key
    int32_t Player = PlayerNone;
    QString PlayerPath;
    QString SearchPath;
    int32_t Theme = 2;
    QString Play1;
    QString Play2;
    QString Play3;
    // Remembered executables of the Linux players by kind, kept as the
    // values Play<kind + 1> (Play5 .. Play14) beside Play1..Play3 of kinds
    // 0..2; a kind missing here has no path.
    QMap<int32_t, QString> PlayLinux;

    // Key Options
    struct OptionsValues {
        bool ShowID3 = true;
        int32_t NoneID3 = 0;
        int32_t CharID = 2;
        int32_t CharNameSong = 6;
        bool ShowHint = true;
        bool ShowBallonHint = true;
        bool ShowYear = false;
        bool ShowStatAlbum = false;
        bool ShowStatArtist = false;
        int32_t FontStyle = 0;
        int32_t Style = 1;
        bool ShowText = true;
        int32_t Color = -16777203; // the system highlight colour
        int32_t BorderColor = 0x808080;
        bool AutoColumnName = true;
        bool MoveColumn = true;
        bool SelectFullRow = true;
        int32_t Grid = 0;
        bool Hottrack = true;
        bool AutoExpand = true;
        bool ShowLines = false;
        int32_t Select = 1;
        bool OriginalGradient = false;
        bool AntiAlias = true;
        bool BuforAlbum = false;
        bool StartTreeChange = false;
        int32_t Animation = 1;
        int32_t Tray = 0;
        bool ToolBar1 = true;
        bool ToolBar2 = true;
        bool StatusBar = true;
        bool ViewBar = true;

        bool operator==(const OptionsValues &) const = default;
    } Options;

    // Key Position
    struct PositionValues {
        bool Maximized = false;
        int32_t MenuBar = 0;
        int32_t MenuBarLeft = 0;
        int32_t Toolbar1 = 1;
        int32_t Toolbar1Left = 0;
        int32_t Toolbar2 = 1;
        int32_t Toolbar2Left = 514;
        int32_t Height = 569;
        int32_t Width = 690;
        int32_t ControlPanelSide = 0;
        int32_t ControlPanelWidth = 224;
        std::array<int32_t, ColumnCount> Column = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        std::array<int32_t, ColumnCount> ColumnSize = {28, 190, 46, 86, 75, 55, 53, 60, 70, 230, 80, 140, 170, 90};

        bool operator==(const PositionValues &) const = default;
    } Position;

    // Key Columns: visibility of the track grid columns, by column index
    // (ID, Name, Time, RantingPercent, RantingStars, Bitrate, Format, Size,
    // Profil, FileName, Genre, Artist, Album, Year).
    std::array<bool, ColumnCount> Columns = {true,  true,  true,  false, true,  true,  true,
                                             false, false, false, false, false, false, false};

    // Key FormatSearch: mpc, mpp, mpplus, mp3, wma, ogg, wav, vqf, aac, ape, flac, ofr
    struct FormatSearchValues {
        bool mpc = true;
        bool mpp = false;
        bool mpplus = false;
        bool mp3 = true;
        bool wma = true;
        bool ogg = true;
        bool wav = false;
        bool vqf = false;
        bool aac = false;
        bool ape = false;
        bool flac = false;
        bool ofr = false;

        // Today's formats: values beside the twelve, which a copy of the
        // program that knows only the twelve leaves alone. They keep the
        // import window's boxes of these types (the twelve boxes keep their
        // own state): m4a, opus, wv, aif, aiff.
        bool m4a = true;
        bool opus = true;
        bool wv = false;
        bool aif = false;
        bool aiff = false;

        bool operator==(const FormatSearchValues &) const = default;
    } FormatSearch;

    bool operator==(const TSettings &) const = default;
};
