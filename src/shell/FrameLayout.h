#pragma once

#include "settings/WindowLayout.h"

#include <array>
#include <functional>
#include <utility>

class QAction;
class QDockWidget;
class QMainWindow;
class QToolBar;
class TTrackView;

// The parts of the main window whose places the window layout keeps.
struct TFrameLayoutParts {
    QMainWindow *Window = nullptr;
    QToolBar *ToolBar = nullptr;
    QToolBar *PlaybackBar = nullptr;
    QDockWidget *ViewPanel = nullptr;
    TTrackView *TrackView = nullptr;
    QAction *StatusBarToggle = nullptr;
    std::function<void(bool)> SetStatusBarShown;
};

// The main window's layout as the Position settings keep it: the docks of
// the menu bar and the two toolbars, the view panel's side and width, the
// track columns, the bars shown and the window's size.
class TFrameLayout : public TLayoutTarget {
public:
    TFrameLayout(const TFrameLayoutParts &parts, int viewPanelMaxWidth);

    // True while the layout moves bars and the panel itself (their toggles
    // then store nothing).
    bool Changing() const { return changing_; }

    void SetBarDock(TBar bar, int32_t row, int32_t left) override;
    void BarDock(TBar bar, int32_t &row, int32_t &left) const override;
    void SetViewPanelSide(bool right) override;
    bool ViewPanelOnRight() const override;
    void SetPanelWidth(int32_t width) override;
    int32_t PanelWidth() const override;
    void SetColumnLayout(const TColumns &positions, const TColumns &sizes) override;
    void ColumnLayout(TColumns &positions, TColumns &sizes) const override;
    void SetViewCommandsChecked(bool viewPanel, bool toolBar, bool playbackBar, bool statusBar) override;
    void ViewCommandsChecked(bool &viewPanel, bool &toolBar, bool &playbackBar, bool &statusBar) const override;
    void WindowSize(int32_t &width, int32_t &height, bool &maximized) const override;

private:
    void ArrangeToolBars();
    void FitToolBarRow();

    QMainWindow &window_;
    QToolBar *toolBar_;
    QToolBar *playbackBar_;
    QDockWidget *viewPanel_;
    TTrackView *trackView_;
    QAction *statusBarToggle_;
    std::function<void(bool)> setStatusBarShown_;
    const int ViewPanelMaxWidth;
    // Dock row and position of the menu bar, the main toolbar and the
    // player toolbar, as last restored or captured.
    std::array<std::pair<int32_t, int32_t>, 3> barDocks_{{{0, 0}, {1, 0}, {1, 514}}};
    int32_t panelWidth_ = 224;
    bool changing_ = false;
};
