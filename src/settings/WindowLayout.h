#pragma once

#include "app/Settings.h"

#include <array>
#include <cstdint>

// The main window's layout as the Position settings and the four bar flags
// keep it. The frame implements it.
class TLayoutTarget {
public:
    enum TBar { MenuBarDock = 0, ToolBarDock = 1, PlaybackBarDock = 2 };
    using TColumns = std::array<int32_t, TSettings::ColumnCount>;

    virtual ~TLayoutTarget() = default;

    // A bar's dock row and its position within the row (pixels from the
    // row's left end).
    virtual void SetBarDock(TBar bar, int32_t row, int32_t left) = 0;
    virtual void BarDock(TBar bar, int32_t &row, int32_t &left) const = 0;
    // The view panel: docked at the right edge or the left one, its width.
    virtual void SetViewPanelSide(bool right) = 0;
    virtual bool ViewPanelOnRight() const = 0;
    virtual void SetPanelWidth(int32_t width) = 0;
    virtual int32_t PanelWidth() const = 0;
    // Display position and width of each track grid column, by column.
    virtual void SetColumnLayout(const TColumns &positions, const TColumns &sizes) = 0;
    virtual void ColumnLayout(TColumns &positions, TColumns &sizes) const = 0;
    // The checked state of "Panel widoku", "Pasek narzędzi", "Pasek
    // odtwarzania" and "Pasek statusu".
    virtual void SetViewCommandsChecked(bool viewPanel, bool toolBar, bool playbackBar, bool statusBar) = 0;
    virtual void ViewCommandsChecked(bool &viewPanel, bool &toolBar, bool &playbackBar, bool &statusBar) const = 0;
    // The window's size (also while maximised) and state.
    virtual void WindowSize(int32_t &width, int32_t &height, bool &maximized) const = 0;
};

// Restores the layout, in this order: dock rows and positions of the menu
// bar, the main toolbar and the player toolbar; the view panel's side, then
// its width; the columns' positions, then their widths; the checked state
// of the four view commands.
void RestoreLayout(TLayoutTarget &target, const TSettings &settings);

// Reads the same values back, with the window's size and maximised state.
void CaptureLayout(const TLayoutTarget &target, TSettings &settings);
