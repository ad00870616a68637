#include "shell/FrameLayout.h"

#include "shell/TrackView.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

TFrameLayout::TFrameLayout(const TFrameLayoutParts &parts, int viewPanelMaxWidth)
    : window_(*parts.Window), toolBar_(parts.ToolBar), playbackBar_(parts.PlaybackBar), viewPanel_(parts.ViewPanel),
      trackView_(parts.TrackView), statusBarToggle_(parts.StatusBarToggle), setStatusBarShown_(parts.SetStatusBarShown),
      ViewPanelMaxWidth(viewPanelMaxWidth)
{}

void TFrameLayout::SetBarDock(TBar bar, int32_t row, int32_t left)
{
    barDocks_[bar] = {row, left};
    // The menu bar keeps its place above the toolbars.
    if (bar != MenuBarDock)
        ArrangeToolBars();
}

void TFrameLayout::ArrangeToolBars()
{
    // The two toolbars in the order of their rows and, within a row, of
    // their positions; a new row where the rows differ.
    const auto &[toolRow, toolLeft] = barDocks_[ToolBarDock];
    const auto &[playRow, playLeft] = barDocks_[PlaybackBarDock];
    const bool toolFirst = std::pair(toolRow, toolLeft) <= std::pair(playRow, playLeft);
    QToolBar *first = toolFirst ? toolBar_ : playbackBar_;
    QToolBar *second = toolFirst ? playbackBar_ : toolBar_;
    const bool firstShown = !first->isHidden();
    const bool secondShown = !second->isHidden();
    changing_ = true;
    window_.removeToolBarBreak(toolBar_);
    window_.removeToolBarBreak(playbackBar_);
    window_.removeToolBar(first);
    window_.removeToolBar(second);
    window_.addToolBar(Qt::TopToolBarArea, first);
    if (toolRow != playRow)
        window_.addToolBarBreak(Qt::TopToolBarArea);
    window_.addToolBar(Qt::TopToolBarArea, second);
    first->setVisible(firstShown);
    second->setVisible(secondShown);
    changing_ = false;
}

void TFrameLayout::BarDock(TBar bar, int32_t &row, int32_t &left) const
{
    if (bar == MenuBarDock) {
        row = 0;
        left = 0;
        return;
    }
    // What is on screen: the toolbars' rows count from 1 below the menu
    // bar's row 0. A bar not on screen keeps the place it was given.
    const QToolBar *self = bar == ToolBarDock ? toolBar_ : playbackBar_;
    const QToolBar *other = bar == ToolBarDock ? playbackBar_ : toolBar_;
    if (!self->isVisible()) {
        row = barDocks_[bar].first;
        left = barDocks_[bar].second;
        return;
    }
    left = self->x();
    row = other->isVisible() && other->y() < self->y() ? 2 : 1;
}

void TFrameLayout::SetViewPanelSide(bool right)
{
    const Qt::DockWidgetArea side = right ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
    if (viewPanel_->isFloating())
        viewPanel_->setFloating(false);
    if (window_.dockWidgetArea(viewPanel_) != side) {
        changing_ = true;
        const bool shown = !viewPanel_->isHidden();
        window_.removeDockWidget(viewPanel_);
        window_.addDockWidget(side, viewPanel_);
        viewPanel_->setVisible(shown);
        changing_ = false;
    }
}

bool TFrameLayout::ViewPanelOnRight() const
{
    return !viewPanel_->isFloating() && window_.dockWidgetArea(viewPanel_) == Qt::RightDockWidgetArea;
}

void TFrameLayout::SetPanelWidth(int32_t width)
{
    panelWidth_ = width;
    window_.resizeDocks({viewPanel_}, {qBound(120, int(width), ViewPanelMaxWidth)}, Qt::Horizontal);
}

int32_t TFrameLayout::PanelWidth() const
{
    if (viewPanel_->isVisible() && !viewPanel_->isFloating())
        return viewPanel_->width();
    return panelWidth_;
}

void TFrameLayout::SetColumnLayout(const TColumns &positions, const TColumns &sizes)
{
    trackView_->ApplyColumnLayout(positions, sizes);
}

void TFrameLayout::ColumnLayout(TColumns &positions, TColumns &sizes) const
{
    trackView_->CaptureColumnLayout(positions, sizes);
}

void TFrameLayout::SetViewCommandsChecked(bool viewPanel, bool toolBar, bool playbackBar, bool statusBar)
{
    toolBar_->setVisible(toolBar);
    playbackBar_->setVisible(playbackBar);
    viewPanel_->setVisible(viewPanel);
    setStatusBarShown_(statusBar);
    FitToolBarRow();
}

void TFrameLayout::FitToolBarRow()
{
    // Two bars sharing a row: the window is made wide enough for every
    // button of both (up to the screen's width), so that none hides behind
    // the overflow arrow ("Stop", "Poprzedni", "Następny" at the first-run
    // width with a wider font than the bars were laid out for).
    if (window_.isMaximized() || window_.isFullScreen() || toolBar_->isHidden() || playbackBar_->isHidden() ||
        barDocks_[ToolBarDock].first != barDocks_[PlaybackBarDock].first)
        return;
    toolBar_->ensurePolished();
    playbackBar_->ensurePolished();
    const QMargins margins = window_.contentsMargins();
    const int spacing = window_.style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, &window_);
    int needed = toolBar_->sizeHint().width() + playbackBar_->sizeHint().width() + 2 * spacing + margins.left() +
                 margins.right();
    if (const QScreen *screen = window_.screen())
        needed = qMin(needed, screen->availableGeometry().width());
    if (window_.width() >= needed)
        return;
    // A window not shown yet stays centred where it was placed.
    if (!window_.isVisible())
        window_.move(window_.x() - (needed - window_.width()) / 2, window_.y());
    window_.resize(needed, window_.height());
}

void TFrameLayout::ViewCommandsChecked(bool &viewPanel, bool &toolBar, bool &playbackBar, bool &statusBar) const
{
    toolBar = toolBar_->toggleViewAction()->isChecked();
    playbackBar = playbackBar_->toggleViewAction()->isChecked();
    viewPanel = viewPanel_->toggleViewAction()->isChecked();
    statusBar = statusBarToggle_->isChecked();
}

void TFrameLayout::WindowSize(int32_t &width, int32_t &height, bool &maximized) const
{
    maximized = window_.isMaximized();
    width = window_.width();
    height = window_.height();
}
