/*
 * Tests the options and theme windows, the themes' looks and the track list's layout through a
 * full main window on the fixture's folders and hive. The fixture keeps the machine's media
 * players out, records close animations, and offers PrepareHive and SavedSettings to write
 * settings before a start and to read what a save or a close wrote. WhileOpen triggers a command
 * and runs steps while its window is up, so the modal windows can be driven and closed from
 * inside. Changed gives settings with every value the dialog shows away from its first-run
 * default, used for the round trip through the controls. The tests set Animation to 0 before
 * closing the form unless the fade itself is under test.
 */
#include "app/LinuxPlayers.h"
#include "app/SettingsStore.h"
#include "common/MainWindow.h"
#include "common/ModalWindows.h"
#include "common/TestSupport.h"
#include "platform/HiveRegistry.h"
#include "settings/Options.h"
#include "settings/OptionsCommands.h"
#include "settings/ThemeTable.h"
#include "settings/Themes.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "shell/TrackView.h"
#include "widgets/CloseAnimation.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A main window with every command set on the test's own application folder
// and hive; the options and theme windows are reached through their set.
class OptionsWindowTest : public TestSupport::TMainWindowFolders {
protected:
    void SetUp() override
    {
        // The base prepares appFolder and hivePath, which the rest of the fixture uses.
        TMainWindowFolders::SetUp();
        // The players of this machine stay out: a first start finds none.
        LinuxPlayers::TLookup nothing;
        nothing.FindExecutable = [](const QString &) { return QString(); };
        nothing.DesktopAudioHandler = [] { return std::optional<LinuxPlayers::TDesktopProgram>(); };
        // Installed for each test; TearDown passes nullopt to drop it again.
        LinuxPlayers::SetLookup(nothing);
        // Each close animation is recorded as "<objectName> <effect>" instead of being played.
        SetCloseAnimationSink([this](QWidget *window, int effect) {
            animated.append(window->objectName() + QStringLiteral(" %1").arg(effect));
        });
    }
    void TearDown() override
    {
        SetCloseAnimationSink({});
        LinuxPlayers::SetLookup(std::nullopt);
        TMainWindowFolders::TearDown();
    }

    // Each call opens a new main form on the same folder and hive, so a second Start sees what the
    // first wrote on closing.
    std::unique_ptr<TMainForm> Start() { return TestSupport::OpenMainWindow(appFolder, hivePath); }
    template <typename F>
    void PrepareHive(F change)
    {
        // Loads the hive's settings, lets change edit them and saves them back, so the next Start
        // opens with them; values change leaves alone keep what was loaded.
        THiveRegistry registry(hivePath);
        TSettings settings;
        LoadSettings(settings, registry);
        change(settings);
        SaveSettings(settings, registry);
    }
    TSettings SavedSettings() const
    {
        // Reads the hive afresh, so only what a save or a close wrote shows up.
        THiveRegistry registry(hivePath);
        TSettings settings;
        LoadSettings(settings, registry);
        return settings;
    }
    template <typename T = QWidget>
    static T *Control(QWidget *window, const QString &name)
    {
        // A missing child fails the test without stopping it; the caller then gets nullptr.
        T *control = window->findChild<T *>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    // Runs the command and the steps while its window is up; the test fails
    // when the window never comes up.
    static void WhileOpen(TMainForm &form, TCommandId command, QWidget *window, const std::function<void()> &steps)
    {
        // Every use below closes the window in its steps, through Cancel, Save or Restore.
        TestSupport::WhileShown(
            window, [&] { form.Command(command)->trigger(); }, steps);
    }

    QStringList animated;
};

TOptions *OptionsOf(TMainForm &form)
{
    // The windows are found by object name among the form's children, nullptr when absent.
    return form.findChild<TOptions *>(QStringLiteral("Options"));
}

TThemes *ThemesOf(TMainForm &form)
{
    return form.findChild<TThemes *>(QStringLiteral("Themes"));
}

// Every setting the dialog shows, away from its first-run value.
TSettings Changed()
{
    TSettings s;
    s.Player = PlayerWinamp;
    s.PlayerPath = QStringLiteral("/opt/winamp/winamp.exe");
    // Play3 is the remembered path for the Player_2 radio, so it must equal PlayerPath for the
    // read-back to match.
    s.Play3 = s.PlayerPath;
    auto &o = s.Options;
    o.ShowID3 = false;
    o.NoneID3 = 2;
    o.CharID = 3;
    o.CharNameSong = 14;
    o.ShowHint = false;
    o.ShowBallonHint = false;
    o.ShowYear = true;
    o.ShowStatAlbum = true;
    o.ShowStatArtist = true;
    o.FontStyle = 2;
    o.Style = 0;
    o.ShowText = false;
    o.Color = 0x00112233;
    o.BorderColor = 0x00445566;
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
    o.Tray = 2;
    // Fourteen columns alternating, so a mix-up of neighbouring check boxes changes the result.
    s.Columns = {false, true, false, true, false, true, false, true, false, true, false, true, false, true};
    return s;
}

} // namespace

TEST_F(OptionsWindowTest, EveryControlCarriesItsSettingBothWays)
{
    auto form = Start();
    TOptions *options = OptionsOf(*form);
    ASSERT_NE(options, nullptr);
    const TSettings changed = Changed();
    // Settings into the controls and back must give the same values; read starts from a fresh
    // TSettings, so every value compared came from the controls.
    options->SettingsToControls(changed);
    TSettings read;
    options->ControlsToSettings(read);
    EXPECT_EQ(read.Options, changed.Options);
    EXPECT_EQ(read.Columns, changed.Columns);
    EXPECT_EQ(read.Player, PlayerWinamp);
    EXPECT_EQ(read.PlayerPath, changed.PlayerPath);
    EXPECT_EQ(read.Play3, changed.PlayerPath);
    // The page texts the user sees, a few by their controls.
    EXPECT_EQ(Control<QRadioButton>(options, "Player_2")->text(), "WinAmp");
    EXPECT_EQ(Control<QRadioButton>(options, "Player_1")->text(), "Windows Media Player (od wersji 7.0)");
    EXPECT_EQ(Control<QCheckBox>(options, "ColumnProfil")->text(), "Profil\\Enkoder");
    EXPECT_EQ(Control<QRadioButton>(options, "Animation_1")->text(),
              "Animuj tylko ekran startowy i główne okno programu");

    // A value without a radio leaves its group as it was.
    TSettings outside = changed;
    // Grid 7, Tray -1 and Player 14 match no radio, so each group keeps its earlier choice: Grid
    // 1, Tray 2 and Player_2.
    outside.Options.Grid = 7;
    outside.Options.Tray = -1;
    outside.Player = 14; // no player has it
    options->SettingsToControls(outside);
    options->ControlsToSettings(read);
    EXPECT_EQ(read.Options.Grid, 1);
    EXPECT_EQ(read.Options.Tray, 2);
    EXPECT_EQ(read.Player, PlayerWinamp);
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST_F(OptionsWindowTest, OpensOnTheFirstPageAndCancelKeepsTheSettings)
{
    auto form = Start();
    TOptions *options = OptionsOf(*form);
    const TSettings before = form->Info().Settings;
    int pageShown = -1;
    WhileOpen(*form, TCommandId::Options, options, [&] {
        pageShown = options->CurrentPage();
        // Clicking the page entry named "Kolumny listy utworów" switches to page 7.
        QTest::mouseClick(Control<QWidget>(options, "Kolumny listy utworów"), Qt::LeftButton);
        EXPECT_EQ(options->CurrentPage(), 7);
        Control<QCheckBox>(options, "ShowHint")->setChecked(false);
        // Cancel leaves the program's settings as before the window opened.
        options->CancelAction()->trigger();
    });
    EXPECT_EQ(pageShown, 0);
    EXPECT_EQ(form->Info().Settings, before);

    // The window opens on page 0 again, but its controls are not refilled from the settings.
    WhileOpen(*form, TCommandId::Options, options, [&] {
        pageShown = options->CurrentPage();
        // The controls keep what the user left in them.
        EXPECT_FALSE(Control<QCheckBox>(options, "ShowHint")->isChecked());
        options->CancelAction()->trigger();
    });
    EXPECT_EQ(pageShown, 0);
    EXPECT_TRUE(form->Command(TCommandId::Options)->isEnabled());
    EXPECT_TRUE(form->Command(TCommandId::Themes)->isEnabled());
    form->Info().Settings.Options.Animation = 0;
    form->close();
    // What was left in the window becomes a setting when the program closes.
    EXPECT_FALSE(SavedSettings().Options.ShowHint);
}

TEST_F(OptionsWindowTest, PlayerRadiosShowTheRememberedPathsAndSaveWritesThem)
{
    // Remembered paths for Player_0 and Player_2; Player stays at its default, shown as Player_3
    // with the path disabled.
    PrepareHive([](TSettings &s) {
        s.Play1 = "/opt/foobar/foobar2000.exe";
        s.Play3 = "/opt/winamp/winamp.exe";
    });
    auto form = Start();
    TOptions *options = OptionsOf(*form);
    auto *path = Control<QLineEdit>(options, "PlayerPath");
    EXPECT_TRUE(Control<QRadioButton>(options, "Player_3")->isChecked());
    EXPECT_FALSE(path->isEnabled());

    // Choosing a radio shows its remembered path and enables the edit.
    Control<QRadioButton>(options, "Player_2")->click(); // WinAmp
    EXPECT_EQ(path->text(), "/opt/winamp/winamp.exe");
    EXPECT_TRUE(path->isEnabled());
    Control<QRadioButton>(options, "Player_1")->click(); // Windows Media Player: nothing remembered
    EXPECT_EQ(path->text(), "");
    Control<QRadioButton>(options, "Player_0")->click();
    EXPECT_EQ(path->text(), "/opt/foobar/foobar2000.exe");
    // The edited path belongs to Player_0 and is written to Play1 on save.
    path->setText("/usr/local/foobar2000.exe");
    // Save applies the settings and writes the hive at once; SavedSettings reads them back before
    // any close.
    WhileOpen(*form, TCommandId::Options, options, [&] { options->SaveAction()->trigger(); });
    TSettings saved = SavedSettings();
    EXPECT_EQ(saved.Player, PlayerFoobar2000);
    EXPECT_EQ(saved.PlayerPath, "/usr/local/foobar2000.exe");
    EXPECT_EQ(saved.Play1, "/usr/local/foobar2000.exe");
    // The player path in use follows the save at once.
    EXPECT_EQ(form->Info().Path.PlayerPath, "/usr/local/foobar2000.exe");

    // Player_3 empties and disables the path and the browse button; saving it keeps Play1.
    Control<QRadioButton>(options, "Player_3")->click();
    EXPECT_EQ(path->text(), "");
    EXPECT_FALSE(path->isEnabled());
    EXPECT_FALSE(Control<QWidget>(options, "BrowsePlayer")->isEnabled());
    WhileOpen(*form, TCommandId::Options, options, [&] { options->SaveAction()->trigger(); });
    saved = SavedSettings();
    EXPECT_EQ(saved.Player, PlayerNone);
    EXPECT_EQ(saved.PlayerPath, "");
    EXPECT_EQ(saved.Play1, "/usr/local/foobar2000.exe");
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST_F(OptionsWindowTest, TheLinuxPlayersAreOfferedBesideTheWindowsOnes)
{
    // PlayLinux maps a player kind to its remembered path; here PlayerVlc has one.
    PrepareHive([](TSettings &s) { s.PlayLinux = {{PlayerVlc, "/usr/bin/vlc"}}; });
    auto form = Start();
    TOptions *options = OptionsOf(*form);
    auto *path = Control<QLineEdit>(options, "PlayerPath");
    QStringList captions;
    // Radios 4 to 13 are the kinds beside the first four; their captions in order.
    for (int kind = 4; kind <= 13; ++kind)
        captions << Control<QRadioButton>(options, QStringLiteral("Player_%1").arg(kind))->text();
    EXPECT_EQ(captions, (QStringList{"domyślny odtwarzacz systemu", "Audacious", "VLC", "Strawberry", "Clementine",
                                     "Qmmp", "DeaDBeeF", "Elisa", "Rhythmbox", "mpv"}));
    EXPECT_TRUE(Control<QRadioButton>(options, "Player_3")->isChecked());

    Control<QRadioButton>(options, "Player_6")->click();
    EXPECT_FALSE(Control<QRadioButton>(options, "Player_3")->isChecked());
    // Player_6 is the kind remembered as /usr/bin/vlc.
    EXPECT_EQ(path->text(), "/usr/bin/vlc");
    EXPECT_TRUE(path->isEnabled());
    Control<QRadioButton>(options, "Player_13")->click();
    EXPECT_EQ(path->text(), "");
    // The chooser returns /opt/mpv; browsing appends the player's executable name and stores the
    // path in PlayLinux at once, before any save.
    options->SetFolderChooser([](const QString &) { return QStringLiteral("/opt/mpv"); });
    options->BrowsePlayer();
    EXPECT_EQ(path->text(), "/opt/mpv/mpv");
    EXPECT_EQ(form->Info().Settings.PlayLinux.value(PlayerMpv), "/opt/mpv/mpv");

    WhileOpen(*form, TCommandId::Options, options, [&] { options->SaveAction()->trigger(); });
    const TSettings saved = SavedSettings();
    EXPECT_EQ(saved.Player, PlayerMpv);
    EXPECT_EQ(saved.PlayerPath, "/opt/mpv/mpv");
    // After saving, the map holds both entries.
    EXPECT_EQ(saved.PlayLinux, (QMap<int32_t, QString>{{PlayerVlc, "/usr/bin/vlc"}, {PlayerMpv, "/opt/mpv/mpv"}}));
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST_F(OptionsWindowTest, BrowseAppendsTheExecutableAndRemembersItAtOnce)
{
    auto form = Start();
    TOptions *options = OptionsOf(*form);
    // Player_0 chosen, so browsing appends that player's executable name.
    Control<QRadioButton>(options, "Player_0")->click();
    QString offered;
    options->SetFolderChooser([&](const QString &start) {
        offered = start;
        return QStringLiteral("/opt/foobar");
    });
    options->BrowsePlayer();
    EXPECT_EQ(Control<QLineEdit>(options, "PlayerPath")->text(), "/opt/foobar/foobar2000.exe");
    // The remembered path goes into the live settings at once, while the chosen player is written
    // only on save.
    EXPECT_EQ(form->Info().Settings.Play1, "/opt/foobar/foobar2000.exe");
    EXPECT_EQ(form->Info().Settings.Player, PlayerNone); // not saved yet

    // A cancelled folder choice changes nothing.
    options->SetFolderChooser([](const QString &) { return QString(); });
    Control<QRadioButton>(options, "Player_2")->click();
    options->BrowsePlayer();
    EXPECT_EQ(Control<QLineEdit>(options, "PlayerPath")->text(), "");
    EXPECT_EQ(form->Info().Settings.Play3, "");
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST_F(OptionsWindowTest, CountEditsTakeTwoDigitsAndEmptyIsZero)
{
    auto form = Start();
    TOptions *options = OptionsOf(*form);
    auto *charId = Control<QLineEdit>(options, "CharID");
    auto *charNameSong = Control<QLineEdit>(options, "CharNameSong");
    // The first-run counts are 2 and 6.
    EXPECT_EQ(charId->text(), "2");
    EXPECT_EQ(charNameSong->text(), "6");
    Control<QRadioButton>(options, "ShowID3_0")->click(); // the counts are enabled
    charId->clear();
    // Only digits are taken: typing "a4-b" leaves "4".
    QTest::keyClicks(charId, "a4-b");
    EXPECT_EQ(charId->text(), "4");
    // Two digits at most: typing "56" after "4" gives "45", the 6 is refused.
    QTest::keyClicks(charId, "56");
    EXPECT_EQ(charId->text(), "45");
    charNameSong->selectAll();
    QTest::keyClick(charNameSong, Qt::Key_Backspace);
    EXPECT_EQ(charNameSong->text(), "");
    TSettings read;
    options->ControlsToSettings(read);
    EXPECT_EQ(read.Options.CharID, 45);
    // An empty edit reads as 0.
    EXPECT_EQ(read.Options.CharNameSong, 0);
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST_F(OptionsWindowTest, SourceRadiosEnableTheFallbackAndTheCounts)
{
    auto form = Start();
    TOptions *options = OptionsOf(*form);
    auto *fallbackSplit = Control<QRadioButton>(options, "NoneID3_1");
    auto *charId = Control<QLineEdit>(options, "CharID");
    // First run: tags, the file name as fallback.
    EXPECT_TRUE(fallbackSplit->isEnabled());
    EXPECT_FALSE(charId->isEnabled());
    fallbackSplit->click();
    EXPECT_TRUE(charId->isEnabled());
    Control<QRadioButton>(options, "NoneID3_2")->click();
    EXPECT_FALSE(Control<QLineEdit>(options, "CharNameSong")->isEnabled());
    // ShowID3_0 disables the fallback radios and enables both counts.
    Control<QRadioButton>(options, "ShowID3_0")->click();
    EXPECT_FALSE(fallbackSplit->isEnabled());
    EXPECT_FALSE(Control<QRadioButton>(options, "NoneID3_0")->isEnabled());
    EXPECT_TRUE(charId->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(options, "CharNameSong")->isEnabled());
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST_F(OptionsWindowTest, SaveAppliesTheLookAndListsTheAlbumAgain)
{
    auto form = Start();
    TOptions *options = OptionsOf(*form);
    // Grid_2 gives rows 18 pixels high and no grid lines, checked on the track view after saving.
    Control<QRadioButton>(options, "Grid_2")->click();
    // ColumnFileName is column 9, shown after saving.
    Control<QCheckBox>(options, "ColumnFileName")->setChecked(true);
    WhileOpen(*form, TCommandId::Options, options, [&] { options->SaveAction()->trigger(); });
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(form->TrackView()->verticalHeader()->defaultSectionSize(), 18);
    EXPECT_FALSE(form->TrackView()->showGrid());
    EXPECT_FALSE(form->TrackView()->isColumnHidden(9));
    const TSettings saved = SavedSettings();
    EXPECT_EQ(saved.Options.Grid, 2);
    EXPECT_TRUE(saved.Columns[9]);
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST_F(OptionsWindowTest, RestoreDefaultsAsksAndResetsTheLayoutAtOnce)
{
    // A layout away from its defaults: theme 11, the panel on the right, the toolbars on rows 1
    // and 2, column 0 moved to place 1 and column 2 at 99 pixels.
    PrepareHive([](TSettings &s) {
        s.Theme = 11;
        s.Player = PlayerWinamp;
        s.PlayerPath = "/opt/winamp/winamp.exe";
        s.Position.ControlPanelSide = 1;
        s.Position.ControlPanelWidth = 300;
        s.Position.Toolbar1 = 1;
        s.Position.Toolbar2 = 2;
        s.Position.Toolbar2Left = 0;
        s.Position.Column = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        s.Position.ColumnSize[2] = 99;
        s.Options.Grid = 2;
    });
    auto form = Start();
    TOptions *options = OptionsOf(*form);
    QHeaderView *header = form->TrackView()->horizontalHeader();
    EXPECT_EQ(header->visualIndex(0), 1);
    EXPECT_EQ(header->sectionSize(2), 99);
    EXPECT_EQ(form->dockWidgetArea(form->ViewPanel()), Qt::RightDockWidgetArea);
    EXPECT_GT(form->PlaybackBar()->y(), form->ToolBar()->y());
    EXPECT_EQ(form->Look().ThemeIdentifier(), "OfficeXP");

    QStringList asked;
    bool answer = false;
    // The confirmation goes through a hook; answer decides it.
    options->SetQuestion([&](const QString &text) {
        asked << text;
        return answer;
    });
    const TSettings before = form->Info().Settings;
    bool stillOpen = false;
    // With no, the window stays open and the settings are untouched; Cancel closes it.
    WhileOpen(*form, TCommandId::Options, options, [&] {
        options->RestoreAction()->trigger();
        stillOpen = options->isVisible();
        options->CancelAction()->trigger();
    });
    EXPECT_EQ(asked, QStringList{"Czy na pewno mam przywrócić domyślną konfigurację?"});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(form->Info().Settings, before);

    answer = true;
    // With yes, the defaults apply at once and the window closes.
    WhileOpen(*form, TCommandId::Options, options, [&] { options->RestoreAction()->trigger(); });
    EXPECT_FALSE(options->isVisible());
    // Processing events lets the header and the toolbars lay out again before they are measured.
    QCoreApplication::processEvents();
    for (int column = 0; column < TSettings::ColumnCount; ++column)
        EXPECT_EQ(header->visualIndex(column), column);
    // The defaults: column 2 at 46 pixels, the panel on the left, both bars on one row, rows 17
    // pixels high and theme 2.
    EXPECT_EQ(header->sectionSize(2), 46);
    EXPECT_EQ(form->dockWidgetArea(form->ViewPanel()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(form->PlaybackBar()->y(), form->ToolBar()->y());
    EXPECT_EQ(form->TrackView()->verticalHeader()->defaultSectionSize(), 17);
    EXPECT_EQ(form->Look().ThemeIdentifier(), "Dream");
    EXPECT_EQ(form->Info().Settings.Theme, 2);
    // The remembered path is kept while the player radio is back at Player_3.
    EXPECT_EQ(form->Info().Settings.PlayerPath, "/opt/winamp/winamp.exe");
    EXPECT_TRUE(Control<QRadioButton>(options, "Player_3")->isChecked());
    // Nothing written yet.
    EXPECT_EQ(SavedSettings().Theme, 11);
    form->Info().Settings.Options.Animation = 0;
    form->close();
    // The close writes the restored theme.
    EXPECT_EQ(SavedSettings().Theme, 2);
}

TEST_F(OptionsWindowTest, ColumnOrderAndBarRowsSurviveARestart)
{
    {
        auto form = Start();
        QHeaderView *header = form->TrackView()->horizontalHeader();
        // Logical column 6 moves to the front; the others shift right, so column 0 lands at place
        // 1.
        header->moveSection(header->visualIndex(6), 0); // Format first
        header->resizeSection(5, 77);
        // The player toolbar on a row of its own.
        form->addToolBarBreak(Qt::TopToolBarArea);
        form->removeToolBar(form->PlaybackBar());
        form->addToolBar(Qt::TopToolBarArea, form->PlaybackBar());
        form->PlaybackBar()->show();
        QCoreApplication::processEvents();
        // ASSERT, so the saved values are not checked against a layout that never took.
        ASSERT_GT(form->PlaybackBar()->y(), form->ToolBar()->y());
        form->Info().Settings.Options.Animation = 0;
        form->close();
    }
    const TSettings saved = SavedSettings();
    // Column maps each logical column to its visual place; Toolbar1 and Toolbar2 give the rows 1
    // and 2.
    EXPECT_EQ(saved.Position.Column[6], 0);
    EXPECT_EQ(saved.Position.Column[0], 1);
    EXPECT_EQ(saved.Position.ColumnSize[5], 77);
    EXPECT_EQ(saved.Position.Toolbar1, 1);
    EXPECT_EQ(saved.Position.Toolbar2, 2);

    auto form = Start();
    QHeaderView *header = form->TrackView()->horizontalHeader();
    EXPECT_EQ(header->visualIndex(6), 0);
    EXPECT_EQ(header->visualIndex(0), 1);
    EXPECT_EQ(header->sectionSize(5), 77);
    EXPECT_GT(form->PlaybackBar()->y(), form->ToolBar()->y());
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST_F(OptionsWindowTest, ThemesFifteenAndSixteenShareTheLookButNotTheDesktopStyle)
{
    // Themes 15 and 16 both give "Default"; 15 takes the desktop style, 16 does not and gets
    // another style sheet.
    PrepareHive([](TSettings &s) { s.Theme = 15; });
    auto form = Start();
    EXPECT_EQ(form->Look().ThemeIdentifier(), "Default");
    EXPECT_TRUE(form->Look().DesktopStyle());
    const QString xpSheet = form->styleSheet();
    form->Info().Settings.Theme = 16;
    form->ApplyTheme();
    EXPECT_EQ(form->Look().ThemeIdentifier(), "Default");
    EXPECT_FALSE(form->Look().DesktopStyle());
    EXPECT_NE(form->styleSheet(), xpSheet);

    // An index from an edited registry selects nothing and keeps the colours.
    form->Info().Settings.Theme = 10;
    // 25 has no entry: the identifier reads "OfficeC" and the gradient and style sheet left by
    // theme 10 stay.
    form->ApplyTheme();
    const auto orange = form->Look().InfoGradientColors();
    EXPECT_EQ(orange, std::make_pair(int32_t(0xFFFFFF), int32_t(0x1EC4FB)));
    const QString orangeSheet = form->styleSheet();
    form->Info().Settings.Theme = 25;
    form->ApplyTheme();
    EXPECT_EQ(form->Look().ThemeIdentifier(), "OfficeC");
    EXPECT_EQ(form->Look().InfoGradientColors(), orange);
    EXPECT_EQ(form->styleSheet(), orangeSheet);
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST_F(OptionsWindowTest, EighteenDistinctLooks)
{
    // The main window's toolbar and the whole window as each theme draws
    // them: no two themes look alike in either.
    auto form = Start();
    std::vector<QImage> bars, windows;
    // Each of the ThemeCount themes is applied and both the toolbar and the whole window are
    // grabbed.
    for (int theme = 0; theme < ThemeCount; ++theme) {
        form->Info().Settings.Theme = theme;
        form->ApplyTheme();
        bars.push_back(form->ToolBar()->grab().toImage());
        windows.push_back(form->grab().toImage());
        ASSERT_FALSE(bars.back().isNull());
    }
    // Each pair is compared once, with a below b; the display names identify a failing pair.
    for (int a = 0; a < ThemeCount; ++a) {
        for (int b = a + 1; b < ThemeCount; ++b) {
            EXPECT_NE(bars[a], bars[b]) << ThemeAt(a)->DisplayName << " / " << ThemeAt(b)->DisplayName;
            EXPECT_NE(windows[a], windows[b]) << ThemeAt(a)->DisplayName << " / " << ThemeAt(b)->DisplayName;
        }
    }
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST_F(OptionsWindowTest, ThemeWindowAppliesSavesAndCancels)
{
    QDir().mkpath(appFolder + "themes");
    // The preview for row 3 is themes/4.jpg, so row r shows (r + 1).jpg; it is scaled to 322 x
    // 268.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(appFolder + "themes/4.jpg", "JPG"));
    // A preview that is no picture is shown as none.
    TestSupport::WriteBytes(appFolder + "themes/5.jpg", "\xFF\xD8\xFF\xE0 broken");
    auto form = Start();
    TThemes *themes = ThemesOf(*form);
    ASSERT_NE(themes, nullptr);
    QListWidget *list = themes->List();
    // Eighteen themes, the last one "Xito" at row 17.
    ASSERT_EQ(list->count(), 18);
    EXPECT_EQ(list->item(17)->text(), "Xito");

    bool applyEnabled = true, saveEnabled = false, previewShown = true;
    int selected = -1;
    WhileOpen(*form, TCommandId::Themes, themes, [&] {
        // The list opens on the current theme, 2 at first run.
        selected = list->currentRow();
        applyEnabled = themes->ApplyAction()->isEnabled();
        saveEnabled = themes->SaveAction()->isEnabled();
        previewShown = themes->HasPreview(); // no 3.jpg: empty without a message
        list->setCurrentRow(3);
        EXPECT_TRUE(themes->HasPreview());
        EXPECT_EQ(themes->Preview()->pixmap().size(), QSize(322, 268));
        // The middle of the scaled preview must be dark cyan, (0, 128, 128), within a summed
        // channel difference of 12 to allow for JPEG loss.
        const QColor middle = themes->Preview()->pixmap().toImage().pixelColor(160, 134);
        EXPECT_LT(std::abs(middle.red() - 0) + std::abs(middle.green() - 128) + std::abs(middle.blue() - 128), 12)
            << middle.name().toStdString();
        list->setCurrentRow(4);
        EXPECT_FALSE(themes->HasPreview());
        list->setCurrentRow(3);
        EXPECT_TRUE(themes->ApplyAction()->isEnabled());
        // Apply changes the theme at once and disables itself, as it was on opening with the
        // current theme selected.
        themes->ApplyAction()->trigger();
        EXPECT_FALSE(themes->ApplyAction()->isEnabled());
        themes->CancelAction()->trigger();
    });
    EXPECT_EQ(selected, 2);
    EXPECT_FALSE(applyEnabled);
    EXPECT_TRUE(saveEnabled);
    EXPECT_FALSE(previewShown);
    // Applied before the cancel: stays.
    EXPECT_EQ(form->Info().Settings.Theme, 3);
    EXPECT_EQ(form->Look().ThemeIdentifier(), "Nexos2");

    WhileOpen(*form, TCommandId::Themes, themes, [&] {
        list->setCurrentRow(17);
        themes->SaveAction()->trigger();
    });
    EXPECT_FALSE(themes->isVisible());
    EXPECT_EQ(form->Info().Settings.Theme, 17);
    EXPECT_EQ(form->Look().ThemeIdentifier(), "Xito");

    // Theme 25: the window opens with the entry it had.
    form->Info().Settings.Theme = 25;
    WhileOpen(*form, TCommandId::Themes, themes, [&] {
        selected = list->currentRow();
        themes->CancelAction()->trigger();
    });
    // The list keeps its last row, 17, when the theme has no entry.
    EXPECT_EQ(selected, 17);
    // Back to 17, so the close writes 17.
    form->Info().Settings.Theme = 17;
    form->Info().Settings.Options.Animation = 0;
    form->close();
    EXPECT_EQ(SavedSettings().Theme, 17);
}

TEST_F(OptionsWindowTest, CloseAnimationByWindow)
{
    auto form = Start();
    TOptions *options = OptionsOf(*form);
    TThemes *themes = ThemesOf(*form);
    auto closeBoth = [&] {
        WhileOpen(*form, TCommandId::Options, options, [&] { options->CancelAction()->trigger(); });
        WhileOpen(*form, TCommandId::Themes, themes, [&] { themes->CancelAction()->trigger(); });
    };
    // With Animation 1 neither dialog fades; with 2 both record effect 6.
    form->Info().Settings.Options.Animation = 1;
    closeBoth();
    EXPECT_TRUE(animated.isEmpty()) << animated.join(", ").toStdString();
    form->Info().Settings.Options.Animation = 2;
    closeBoth();
    EXPECT_EQ(animated, QStringList({"Options 6", "Themes 6"}));
    animated.clear();
    // Animation is still 2, so the form's own close records "MainForm 6".
    form->close();
    EXPECT_EQ(animated, QStringList({"MainForm 6"}));
}

// Every window of the list fades out when it closes, with Animation 2 only;
// the tag editor never does.
TEST_F(OptionsWindowTest, DialogsFadeOutOnlyWithAnimationTwoAndNeverTheTagEditor)
{
    auto form = Start();
    const QStringList fading{"About",        "Picture", "TStat",       "TStatArt", "Search",
                             "ManualSearch", "Edit",    "TNewVersion", "Options",  "Themes"};
    QList<QDialog *> dialogs;
    // TagEditor is checked with the others but must never appear in animated.
    for (const QString &name : fading + QStringList{"TagEditor"}) {
        auto *dialog = form->findChild<QDialog *>(name);
        ASSERT_NE(dialog, nullptr) << name.toStdString();
        dialogs << dialog;
    }
    for (int animation : {0, 1, 2}) {
        form->Info().Settings.Options.Animation = animation;
        animated.clear();
        for (QDialog *dialog : dialogs) {
            // Shown, then closed through reject, as a Cancel would.
            dialog->show();
            dialog->reject();
            EXPECT_FALSE(dialog->isVisible()) << dialog->objectName().toStdString();
        }
        QStringList expected;
        if (animation == 2)
            for (const QString &name : fading)
                expected << name + " 6";
        EXPECT_EQ(animated, expected) << "Animation " << animation;
    }
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST_F(OptionsWindowTest, MaximisedMainWindowClosesWithoutAnimation)
{
    auto form = Start();
    form->Info().Settings.Options.Animation = 2;
    form->showMaximized();
    // Events are processed so the maximised state has taken effect before it is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isMaximized());
    form->close();
    EXPECT_TRUE(animated.isEmpty()) << animated.join(", ").toStdString();
}

TEST_F(OptionsWindowTest, TitleColumnFillsTheListDownToItsFloor)
{
    auto form = Start();
    TTrackView *view = form->TrackView();
    QHeaderView *header = view->horizontalHeader();
    QCoreApplication::processEvents();
    // The viewport's width; othersWidth sums the visible columns except the title, column 1.
    const int width = view->viewport()->width();
    auto othersWidth = [&] {
        int sum = 0;
        for (int column = 0; column < TSettings::ColumnCount; ++column) {
            if (column != 1 && !header->isSectionHidden(column))
                sum += header->sectionSize(column);
        }
        return sum;
    };
    // The checks below need more than 121 pixels left over for the title.
    ASSERT_GT(width - othersWidth() - 5, 121) << "the list is too narrow for this test";

    // Wider than the columns: the title takes the rest.
    header->resizeSection(1, 40);
    // FitTitleColumn gives column 1 the viewport width less the other columns and 5 pixels.
    view->FitTitleColumn();
    EXPECT_EQ(header->sectionSize(1), width - othersWidth() - 5);

    // Narrower: the title gives way while it stays above 120 pixels.
    header->resizeSection(1, 900);
    // Shrinking from 900 is done too, as the result stays above 120 pixels.
    view->FitTitleColumn();
    EXPECT_EQ(header->sectionSize(1), width - othersWidth() - 5);

    // Shrinking to 120 or less is not done at all.
    header->resizeSection(2, width - othersWidth() + header->sectionSize(2) - 5 - 120);
    header->resizeSection(1, 300);
    view->FitTitleColumn();
    EXPECT_EQ(header->sectionSize(1), 300);
    // One pixel less in column 2 leaves 121, above the floor, so the title shrinks to 121.
    header->resizeSection(2, header->sectionSize(2) - 1); // 121 left for the title
    view->FitTitleColumn();
    EXPECT_EQ(header->sectionSize(1), 121);
    form->Info().Settings.Options.Animation = 0;
    form->close();
}
