/*
 * Moves the window layout between the settings record and a TLayoutTarget in both directions.
 * RestoreLayout pushes the Position values and the four bar flags into the target, and
 * CaptureLayout reads them back into the same fields, adding the window's size and maximised
 * state.
 */
#include "settings/WindowLayout.h"

void RestoreLayout(TLayoutTarget &target, const TSettings &settings)
{
    const auto &position = settings.Position;
    const auto &options = settings.Options;
    target.SetBarDock(TLayoutTarget::MenuBarDock, position.MenuBar, position.MenuBarLeft);
    target.SetBarDock(TLayoutTarget::ToolBarDock, position.Toolbar1, position.Toolbar1Left);
    target.SetBarDock(TLayoutTarget::PlaybackBarDock, position.Toolbar2, position.Toolbar2Left);
    // ControlPanelSide is stored as an integer: only 1 docks the panel on the right, and any other
    // value docks it on the left. CaptureLayout writes back only 1 or 0.
    target.SetViewPanelSide(position.ControlPanelSide == 1);
    target.SetPanelWidth(position.ControlPanelWidth);
    target.SetColumnLayout(position.Column, position.ColumnSize);
    // Copied first: checking a command stores its bar's flag at once, and
    // the settings may be the record the target writes to.
    const bool viewPanel = options.ViewBar;
    const bool toolBar = options.ToolBar1;
    const bool playbackBar = options.ToolBar2;
    const bool statusBar = options.StatusBar;
    target.SetViewCommandsChecked(viewPanel, toolBar, playbackBar, statusBar);
}

void CaptureLayout(const TLayoutTarget &target, TSettings &settings)
{
    auto &position = settings.Position;
    auto &options = settings.Options;
    target.BarDock(TLayoutTarget::MenuBarDock, position.MenuBar, position.MenuBarLeft);
    target.BarDock(TLayoutTarget::ToolBarDock, position.Toolbar1, position.Toolbar1Left);
    target.BarDock(TLayoutTarget::PlaybackBarDock, position.Toolbar2, position.Toolbar2Left);
    position.ControlPanelSide = target.ViewPanelOnRight() ? 1 : 0;
    position.ControlPanelWidth = target.PanelWidth();
    target.ColumnLayout(position.Column, position.ColumnSize);
    // The target writes straight into the four option fields through its reference parameters.
    target.ViewCommandsChecked(options.ViewBar, options.ToolBar1, options.ToolBar2, options.StatusBar);
    // Size and maximised state are read last and have no counterpart in RestoreLayout.
    target.WindowSize(position.Width, position.Height, position.Maximized);
}
