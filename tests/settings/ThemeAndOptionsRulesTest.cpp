/*
 * Tests the pure rules behind the theme and options windows and the main window layout. Each rule
 * is either checked through a case table whose failure message names the inputs, or driven against
 * a small recorder that implements a target interface. TThemeRecorder turns the look calls these
 * tests care about into lines of text, so ApplyTheme's effect compares as a list. TLayoutRecorder
 * stores what RestoreLayout sets and hands it back to CaptureLayout, so one object checks both the
 * order of the restore steps and the round trip through TSettings.
 */
#include "settings/Look.h"
#include "settings/OptionsModel.h"
#include "settings/ThemeTable.h"
#include "settings/WindowLayout.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Records what ApplyTheme asks of the window, one line per call.
class TThemeRecorder : public TLookTarget {
public:
    // Grows by one entry per recorded call, in call order; it starts empty, so a case expecting
    // only "desktop off" twice shows that nothing else was recorded.
    QStringList Calls;

    // Setters that do nothing here are never recorded, so they can't appear in any expected list.
    void SetCloseEffect(int) override {}
    void SetTrackColumnsVisible(const std::array<bool, TSettings::ColumnCount> &) override {}
    void SetTreeLook(bool, bool, bool) override {}
    void SetInfoFontStyle(int) override {}
    void SetTrackGridLook(bool, bool, int) override {}
    void SetRankingBarLook(int, bool, int32_t, int32_t) override {}
    void SetInfoPanelLook(bool, bool) override {}
    void SetBarsVisible(bool, bool, bool, bool) override {}
    void SetTrayMode(int) override {}
    void SetInfoHints(bool, bool) override {}
    void SetHintsEnabled(bool) override {}
    void SetDesktopStyle(bool on) override { Calls << (on ? "desktop on" : "desktop off"); }
    void SelectTheme(const QString &identifier) override { Calls << "theme " + identifier; }
    void SetInfoGradientColors(int32_t topLeft, int32_t bottomRight) override
    {
        // Colours are cast to uint32_t before printing in base 16, so a negative int32_t prints as
        // its raw bits (ff00001b) rather than with a minus sign; no zero padding is added.
        Calls << QStringLiteral("gradient %1 %2").arg(uint32_t(topLeft), 0, 16).arg(uint32_t(bottomRight), 0, 16);
    }
};

// Each case spells out one pass of ApplyTheme and this doubles it, because the whole sequence is
// expected twice: {"a", "b"} becomes {"a", "b", "a", "b"}.
QStringList Twice(const QStringList &pass)
{
    return pass + pass;
}

} // namespace

TEST(ThemeTable, ListsTheEighteenNamesInTableOrder)
{
    const QStringList names = FillThemeList();
    // ASSERT stops the test on a size mismatch, so the element-by-element comparison below only
    // runs when the count matches.
    ASSERT_EQ(names.size(), ThemeCount);
    EXPECT_EQ(names, QStringList({"Aluminium", "Athen", "Dream", "Nexos v.2", "Nexos v.3", "Nexos v.4", "Nexos v.5",
                                  "NexosX", "Office 11 Adaptive", "Office 11 Silver", "Office 11 Orange", "Office XP",
                                  "OfficeK", "SentimoX", "Tristan", "Windows XP", "Windows", "Xito"}));
    // DefaultTheme must index "Dream", position 2 in the list above.
    EXPECT_STREQ(ThemeAt(DefaultTheme)->DisplayName, "Dream");
    // Preview files are numbered from 1: index 0 gives 1.jpg and index 17 gives 18.jpg, appended
    // to the folder exactly as passed, trailing slash included.
    EXPECT_EQ(ThemePreviewPath("/app/", 0), "/app/themes/1.jpg");
    EXPECT_EQ(ThemePreviewPath("/app/", 17), "/app/themes/18.jpg");
}

TEST(ThemeTable, ApplyThemeSelectsTheLookAndGradientTwice)
{
    // The identifier given to SelectTheme need not match the display name: index 0 "Aluminium"
    // selects "Aluminum" and index 10 "Office 11 Orange" selects "OfficeC".
    const struct {
        int Theme;
        QStringList Pass;
    } cases[] = {
        {2, {"desktop off", "theme Dream", "gradient ffffff f1e8e4"}},
        {0, {"desktop off", "theme Aluminum", "gradient d2d2d2 eeeeee"}},
        {10, {"desktop off", "theme OfficeC", "gradient ffffff 1ec4fb"}},
        // Adaptive ends in the system colour of the active caption's gradient.
        {8, {"desktop off", "theme Office11Adaptive", "gradient ffffff ff00001b"}},
        // "Windows XP" and "Windows" share the look; only the first follows
        // the desktop style.
        {15, {"desktop off", "desktop on", "theme Default", "gradient ffffff ff00000f"}},
        {16, {"desktop off", "theme Default", "gradient ffffff ff00000f"}},
        {17, {"desktop off", "theme Xito", "gradient ffffff e9eaeb"}},
        // An index from an edited registry selects nothing and keeps the colours.
        {25, {"desktop off"}},
        {18, {"desktop off"}},
        {-1, {"desktop off"}},
    };
    // A fresh recorder per case keeps calls from an earlier theme out of the next comparison.
    // Indices 18, 25 and -1 still record "desktop off" twice, so the desktop style is reset before
    // the index is checked.
    for (const auto &c : cases) {
        TThemeRecorder recorder;
        ApplyTheme(recorder, c.Theme);
        EXPECT_EQ(recorder.Calls, Twice(c.Pass)) << "theme " << c.Theme;
    }
}

TEST(ThemeTable, WindowRules)
{
    // (selected position, Theme) -> apply, save
    const struct {
        int Selected, Theme;
        bool Apply, Save;
    } cases[] = {{-1, 2, false, false}, {2, 2, false, true}, {3, 2, true, true}, {0, 25, true, true}};
    for (const auto &c : cases) {
        EXPECT_EQ(CanApplyTheme(c.Selected, c.Theme), c.Apply) << c.Selected << " " << c.Theme;
        EXPECT_EQ(CanSaveTheme(c.Selected), c.Save) << c.Selected;
    }
}

// Animation 0 is off for every window. The main window animates at 1 and 2 only when not
// maximised; the splash animates at 1 and 2; a dialog only at 2; the tag editor at neither. Out of
// range, 3 on a dialog is off while -1 on the main window animates.
TEST(CloseAnimation, ByWindowAnimationAndMaximisedState)
{
    using W = TClosingWindow;
    const struct {
        W Window;
        int Animation;
        bool Maximized;
        bool Animated;
    } cases[] = {
        {W::Main, 0, false, false},      {W::Main, 1, false, true},    {W::Main, 2, false, true},
        {W::Main, 1, true, false},       {W::Main, 2, true, false},    {W::Splash, 0, false, false},
        {W::Splash, 1, false, true},     {W::Splash, 2, false, true},  {W::Dialog, 0, false, false},
        {W::Dialog, 1, false, false},    {W::Dialog, 2, false, true},  {W::TagEditor, 1, false, false},
        {W::TagEditor, 2, false, false}, {W::Dialog, 3, false, false}, {W::Main, -1, false, true},
    };
    for (const auto &c : cases) {
        // The enum is cast to int so the failure message can stream it.
        EXPECT_EQ(CloseAnimated(c.Window, c.Animation, c.Maximized), c.Animated)
            << int(c.Window) << " animation " << c.Animation << " maximized " << c.Maximized;
    }
}

// Empty text reads as 0, and "03" gives 3, so a leading zero does not switch to octal.
TEST(OptionsRules, CountEditsParseAsDecimalAndEmptyAsZero)
{
    const struct {
        const char *Text;
        int32_t Value;
    } cases[] = {{"", 0}, {"0", 0}, {"7", 7}, {"12", 12}, {"03", 3}, {"99", 99}};
    for (const auto &c : cases)
        EXPECT_EQ(ParseCount(QString::fromLatin1(c.Text)), c.Value) << c.Text;
}

TEST(OptionsRules, PlayersTheirPathsAndExecutables)
{
    // Position in the array is the radio's place and the value is the player number; places 1 and
    // 2 hold players 2 and 1, swapped against their numbers.
    EXPECT_EQ(PlayerRadioOrder, (std::array<int32_t, 4>{0, 2, 1, 3}));

    TSettings settings;
    // The first three kinds each own a fixed field, Play1 to Play3. PlayerNone stores nothing and
    // reads back as empty.
    SetRememberedPlayerPath(settings, PlayerFoobar2000, "/f/foobar2000.exe");
    SetRememberedPlayerPath(settings, PlayerMediaPlayer, "/m/wmplayer.exe");
    SetRememberedPlayerPath(settings, PlayerWinamp, "/w/winamp.exe");
    SetRememberedPlayerPath(settings, PlayerNone, "/n");
    EXPECT_EQ(settings.Play1, "/f/foobar2000.exe");
    EXPECT_EQ(settings.Play2, "/m/wmplayer.exe");
    EXPECT_EQ(settings.Play3, "/w/winamp.exe");
    EXPECT_EQ(RememberedPlayerPath(settings, PlayerWinamp), "/w/winamp.exe");
    EXPECT_EQ(RememberedPlayerPath(settings, PlayerNone), "");
    // A Linux player's path is remembered by its kind; an empty one is
    // forgotten; a number no player has keeps nothing.
    SetRememberedPlayerPath(settings, PlayerRhythmbox, "/usr/bin/rhythmbox");
    SetRememberedPlayerPath(settings, PlayerQmmp, "/usr/bin/qmmp");
    // Setting an empty path removes Qmmp's entry instead of storing "", and 14 adds nothing.
    // PlayLinux therefore compares equal to a one-entry map holding only Rhythmbox.
    SetRememberedPlayerPath(settings, PlayerQmmp, "");
    SetRememberedPlayerPath(settings, 14, "/x");
    EXPECT_EQ(settings.PlayLinux, (QMap<int32_t, QString>{{PlayerRhythmbox, "/usr/bin/rhythmbox"}}));
    EXPECT_EQ(RememberedPlayerPath(settings, PlayerRhythmbox), "/usr/bin/rhythmbox");

    // BrowsedPlayerPath joins the chosen folder and the player's executable name with exactly one
    // slash: "/" gives "/winamp.exe" and "/usr/bin/" gives no double slash. An empty folder stays
    // empty, and PlayerNone returns the folder unchanged.
    const struct {
        const char *Folder;
        int32_t Player;
        const char *Path;
    } browsed[] = {
        {"/opt/foobar", PlayerFoobar2000, "/opt/foobar/foobar2000.exe"},
        {"/opt/wmp", PlayerMediaPlayer, "/opt/wmp/wmplayer.exe"},
        {"/opt/winamp", PlayerWinamp, "/opt/winamp/winamp.exe"},
        {"/", PlayerWinamp, "/winamp.exe"},
        {"", PlayerFoobar2000, ""},
        {"/opt/x", PlayerNone, "/opt/x"},
        {"/usr/local/bin", PlayerDeadbeef, "/usr/local/bin/deadbeef"},
        {"/usr/bin/", PlayerSystemDefault, "/usr/bin/xdg-open"},
    };
    for (const auto &c : browsed)
        EXPECT_EQ(BrowsedPlayerPath(QString::fromLatin1(c.Folder), c.Player), c.Path) << c.Folder;
}

TEST(OptionsRules, SourceRadiosEnableTheFallbackAndTheCounts)
{
    // (from tags, fallback splits) -> fallback radios, count edits
    const struct {
        // The fallback radios follow FromTags alone. The count edits are disabled only when
        // reading from tags without fallback splits, the (true, false) case.
        bool FromTags, FallbackSplits, Radios, Counts;
    } cases[] = {
        {true, false, true, false}, {true, true, true, true}, {false, false, false, true}, {false, true, false, true}};
    for (const auto &c : cases) {
        const TSourceEnabling enabling = SourceEnabling(c.FromTags, c.FallbackSplits);
        EXPECT_EQ(enabling.FallbackRadios, c.Radios) << c.FromTags << c.FallbackSplits;
        EXPECT_EQ(enabling.CountEdits, c.Counts) << c.FromTags << c.FallbackSplits;
    }
}

namespace {

// A window layout in memory that records the order of the restore steps.
class TLayoutRecorder : public TLayoutTarget {
public:
    // Names each setter call in order, so the test can check the sequence RestoreLayout uses.
    QStringList Steps;
    // Indexed by the TBar value, which must therefore be 0, 1 or 2; each pair is (row, left).
    std::array<std::pair<int32_t, int32_t>, 3> Docks{};
    bool Right = false;
    int32_t Width = 0;
    TColumns Positions{}, Sizes{};
    std::array<bool, 4> Checked{}; // view panel, toolbar, player toolbar, status bar
    // Only the test sets these, before CaptureLayout reads them through WindowSize.
    int32_t WindowWidth = 0, WindowHeight = 0;
    bool Maximized = false;

    void SetBarDock(TBar bar, int32_t row, int32_t left) override
    {
        Steps << QStringLiteral("bar %1").arg(int(bar));
        Docks[bar] = {row, left};
    }
    void BarDock(TBar bar, int32_t &row, int32_t &left) const override
    {
        row = Docks[bar].first;
        left = Docks[bar].second;
    }
    void SetViewPanelSide(bool right) override
    {
        Steps << "side";
        Right = right;
    }
    bool ViewPanelOnRight() const override { return Right; }
    void SetPanelWidth(int32_t width) override
    {
        Steps << "width";
        Width = width;
    }
    int32_t PanelWidth() const override { return Width; }
    void SetColumnLayout(const TColumns &positions, const TColumns &sizes) override
    {
        Steps << "columns";
        Positions = positions;
        Sizes = sizes;
    }
    void ColumnLayout(TColumns &positions, TColumns &sizes) const override
    {
        positions = Positions;
        sizes = Sizes;
    }
    void SetViewCommandsChecked(bool viewPanel, bool toolBar, bool playbackBar, bool statusBar) override
    {
        Steps << "checked";
        Checked = {viewPanel, toolBar, playbackBar, statusBar};
    }
    void ViewCommandsChecked(bool &viewPanel, bool &toolBar, bool &playbackBar, bool &statusBar) const override
    {
        viewPanel = Checked[0];
        toolBar = Checked[1];
        playbackBar = Checked[2];
        statusBar = Checked[3];
    }
    void WindowSize(int32_t &width, int32_t &height, bool &maximized) const override
    {
        width = WindowWidth;
        height = WindowHeight;
        maximized = Maximized;
    }
};

} // namespace

// Bars 0 to 2 take their (row, left) from MenuBar, Toolbar1 and Toolbar2. The reversed Column
// array and rising ColumnSize make a swapped or shifted entry show up in the round trip.
TEST(WindowLayout, RestoreInOrderAndCaptureBack)
{
    TSettings settings;
    auto &p = settings.Position;
    p.MenuBar = 0;
    p.MenuBarLeft = 3;
    p.Toolbar1 = 2;
    p.Toolbar1Left = 10;
    p.Toolbar2 = 1;
    p.Toolbar2Left = 0;
    p.ControlPanelSide = 1;
    p.ControlPanelWidth = 250;
    p.Column = {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    p.ColumnSize = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    settings.Options.ViewBar = false;
    settings.Options.ToolBar1 = true;
    settings.Options.ToolBar2 = false;
    settings.Options.StatusBar = true;

    TLayoutRecorder window;
    RestoreLayout(window, settings);
    // Bars are docked first, then the panel side, its width, the columns, and last the view
    // command checks.
    EXPECT_EQ(window.Steps, QStringList({"bar 0", "bar 1", "bar 2", "side", "width", "columns", "checked"}));
    EXPECT_TRUE(window.Right);
    EXPECT_EQ(window.Width, 250);
    // The check order is view panel, toolbar, player toolbar, status bar, taken from ViewBar,
    // ToolBar1, ToolBar2 and StatusBar.
    EXPECT_EQ(window.Checked, (std::array<bool, 4>{false, true, false, true}));

    // CaptureLayout also records the window size and maximised state, which RestoreLayout never
    // sets; the expected settings get the same three values before the whole structs are compared.
    window.WindowWidth = 900;
    window.WindowHeight = 640;
    window.Maximized = true;
    TSettings captured;
    CaptureLayout(window, captured);
    settings.Position.Width = 900;
    settings.Position.Height = 640;
    settings.Position.Maximized = true;
    EXPECT_EQ(captured.Position, settings.Position);
    EXPECT_EQ(captured.Options, settings.Options);

    // Any side other than 1 is the left one.
    for (const int side : {0, 2, -1}) {
        // The recorder is reused with Right still true from the first restore, so each false
        // result shows the side is actively set to left.
        settings.Position.ControlPanelSide = side;
        RestoreLayout(window, settings);
        EXPECT_FALSE(window.Right) << side;
    }
}
