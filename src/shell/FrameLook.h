#pragma once

#include "settings/Look.h"

#include <QString>
#include <functional>
#include <utility>

class QDockWidget;
class QMainWindow;
class QSystemTrayIcon;
class QToolBar;
class TInfoPanel;
class TLibraryTree;
class TTrackView;

// The parts of the main window the look settings and the themes change.
struct TFrameLookParts {
    QMainWindow *Window = nullptr;
    QToolBar *ToolBar = nullptr;
    QToolBar *PlaybackBar = nullptr;
    QDockWidget *ViewPanel = nullptr;
    QSystemTrayIcon *Tray = nullptr;
    TTrackView *TrackView = nullptr;
    TLibraryTree *LibraryTree = nullptr;
    TInfoPanel *InfoPanel = nullptr;
    std::function<void(bool)> SetStatusBarShown;
};

// The main window's look as ApplyLook and ApplyTheme set it: the views'
// looks, the bars shown, the tray mode, hints, the close effect and the
// theme's style sheet.
class TFrameLook : public TLookTarget {
public:
    explicit TFrameLook(const TFrameLookParts &parts);

    void SetCloseEffect(int effect) override { closeEffect_ = effect; }
    void SetTrackColumnsVisible(const std::array<bool, TSettings::ColumnCount> &visible) override;
    void SetTreeLook(bool hotTracking, bool autoExpand, bool showLines) override;
    void SetInfoFontStyle(int fontStyle) override;
    void SetTrackGridLook(bool columnMoving, bool fullRowSelect, int grid) override;
    void SetRankingBarLook(int style, bool showText, int32_t color, int32_t borderColor) override;
    void SetInfoPanelLook(bool gradients, bool coverSmoothing) override;
    void SetBarsVisible(bool toolBar, bool playbackBar, bool statusBar, bool viewPanel) override;
    void SetTrayMode(int mode) override;
    void SetInfoHints(bool artist, bool album) override;
    void SetHintsEnabled(bool on) override { hintsEnabled_ = on; }
    void SetDesktopStyle(bool on) override;
    void SelectTheme(const QString &identifier) override;
    void SetInfoGradientColors(int32_t topLeft, int32_t bottomRight) override;

    int CloseEffect() const { return closeEffect_; }
    bool HintsEnabled() const { return hintsEnabled_; }
    int TrayMode() const { return trayMode_; }
    // The selected look, whether it follows the desktop style, and the info
    // panel's gradient colours as set.
    QString ThemeIdentifier() const { return themeIdentifier_; }
    bool DesktopStyle() const { return desktopStyle_; }
    std::pair<int32_t, int32_t> InfoGradientColors() const { return gradientColors_; }

private:
    void RestyleTheme();

    QMainWindow &window_;
    QToolBar *toolBar_;
    QToolBar *playbackBar_;
    QDockWidget *viewPanel_;
    QSystemTrayIcon *tray_;
    TTrackView *trackView_;
    TLibraryTree *libraryTree_;
    TInfoPanel *infoPanel_;
    std::function<void(bool)> setStatusBarShown_;
    QString themeIdentifier_;
    bool desktopStyle_ = false;
    QString styledTheme_;
    std::pair<int32_t, int32_t> gradientColors_{0, 0};
    int closeEffect_ = 6;
    int trayMode_ = 0;
    bool hintsEnabled_ = true;
};
