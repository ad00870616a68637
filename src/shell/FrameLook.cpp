/*
 * Applies look settings and themes to the main window's parts by forwarding each setter to the
 * track view, library tree, info panel, toolbars, dock and tray. It keeps the values that are read
 * back later: close effect, hints switch, tray mode, theme identifier, desktop-style flag and
 * gradient colours. Both theme selection and the desktop-style flag go through RestyleTheme, which
 * restyles the window only when their combination changes.
 */
#include "shell/FrameLook.h"

#include "settings/ThemeStyle.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/TrackView.h"
#include "widgets/SettingColor.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <QToolBar>

TFrameLook::TFrameLook(const TFrameLookParts &parts)
    : window_(*parts.Window), toolBar_(parts.ToolBar), playbackBar_(parts.PlaybackBar), viewPanel_(parts.ViewPanel),
      tray_(parts.Tray), trackView_(parts.TrackView), libraryTree_(parts.LibraryTree), infoPanel_(parts.InfoPanel),
      setStatusBarShown_(parts.SetStatusBarShown)
{}

void TFrameLook::SetTrackColumnsVisible(const std::array<bool, TSettings::ColumnCount> &visible)
{
    trackView_->SetColumnsVisible(visible);
}
void TFrameLook::SetTreeLook(bool hotTracking, bool autoExpand, bool showLines)
{
    libraryTree_->SetHotTracking(hotTracking);
    libraryTree_->SetAutoExpand(autoExpand);
    libraryTree_->SetShowLines(showLines);
}
void TFrameLook::SetInfoFontStyle(int fontStyle)
{
    infoPanel_->SetFontStyle(fontStyle);
}
void TFrameLook::SetTrackGridLook(bool columnMoving, bool fullRowSelect, int grid)
{
    trackView_->SetColumnMoving(columnMoving);
    trackView_->SetFullRowSelect(fullRowSelect);
    trackView_->SetGridStyle(grid);
}
void TFrameLook::SetRankingBarLook(int style, bool showText, int32_t color, int32_t borderColor)
{
    trackView_->SetBarStyle(style);
    trackView_->SetBarShowText(showText);
    trackView_->SetBarColors(color, borderColor);
}
void TFrameLook::SetInfoPanelLook(bool gradients, bool coverSmoothing)
{
    infoPanel_->SetGradientsVisible(gradients);
    infoPanel_->SetCoverSmoothing(coverSmoothing);
}
void TFrameLook::SetBarsVisible(bool toolBar, bool playbackBar, bool statusBar, bool viewPanel)
{
    toolBar_->setVisible(toolBar);
    playbackBar_->setVisible(playbackBar);
    // The status bar is shown or hidden through the callback taken from the parts.
    setStatusBarShown_(statusBar);
    viewPanel_->setVisible(viewPanel);
}
void TFrameLook::SetInfoHints(bool artist, bool album)
{
    infoPanel_->SetHintsEnabled(artist, album);
}
void TFrameLook::SetTrayMode(int mode)
{
    // Modes outside 0 to 2 are ignored, leaving the stored mode and the tray as they were. Mode 0
    // hides the tray icon, and 1 or 2 show it.
    if (mode < 0 || mode > 2)
        return;
    trayMode_ = mode;
    tray_->setVisible(mode != 0);
}
void TFrameLook::SetDesktopStyle(bool on)
{
    desktopStyle_ = on;
    RestyleTheme();
}
void TFrameLook::SelectTheme(const QString &identifier)
{
    themeIdentifier_ = identifier;
    RestyleTheme();
}
void TFrameLook::RestyleTheme()
{
    // Nothing is styled until a theme is selected, so a desktop-style change made before that only
    // records the flag.
    if (themeIdentifier_.isEmpty())
        return;
    // The key joins the identifier and the flag. For example, "dark" with desktop style gives
    // "dark+", so toggling the flag restyles the same theme, while repeating the same pair returns
    // early.
    const QString key = themeIdentifier_ + (desktopStyle_ ? QStringLiteral("+") : QString());
    if (key == styledTheme_)
        return;
    styledTheme_ = key;
    const TThemeLook look = ThemeLook(themeIdentifier_, desktopStyle_);
    window_.setStyleSheet(look.StyleSheet);
    // Only the Window role of the current palette is replaced, and the other roles are kept.
    QPalette ground = window_.palette();
    ground.setColor(QPalette::Window, look.Ground);
    window_.setPalette(ground);
}
void TFrameLook::SetInfoGradientColors(int32_t topLeft, int32_t bottomRight)
{
    // The raw setting values are stored for InfoGradientColors, while the panel receives them
    // converted by SettingColor.
    gradientColors_ = {topLeft, bottomRight};
    infoPanel_->SetGradientColors(SettingColor(topLeft), SettingColor(bottomRight));
}
