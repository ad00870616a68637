#pragma once

#include "settings/Settings.h"

#include <array>
#include <cstdint>

// The close-effect number every close animation passes: the fade-out of the
// companion library's window animation.
inline constexpr int CloseEffectFade = 6;

// What the look settings change in the main window. The frame implements it
// and passes each step on to the view it concerns.
class TLookTarget {
public:
    virtual ~TLookTarget() = default;

    virtual void SetCloseEffect(int effect) = 0;
    virtual void SetTrackColumnsVisible(const std::array<bool, TSettings::ColumnCount> &visible) = 0;
    virtual void SetTreeLook(bool hotTracking, bool autoExpand, bool showLines) = 0;
    virtual void SetInfoFontStyle(int fontStyle) = 0;
    // Column moving, whole-row selection and the grid style of the track list.
    virtual void SetTrackGridLook(bool columnMoving, bool fullRowSelect, int grid) = 0;
    virtual void SetRankingBarLook(int style, bool showText, int32_t color, int32_t borderColor) = 0;
    virtual void SetInfoPanelLook(bool gradients, bool coverSmoothing) = 0;
    virtual void SetBarsVisible(bool toolBar, bool playbackBar, bool statusBar, bool viewPanel) = 0;
    // Tray: 0 none, 1 icon, 2 icon and hide into it when minimised.
    virtual void SetTrayMode(int mode) = 0;
    // The play-count hints of the info panel's artist and album lines.
    virtual void SetInfoHints(bool artist, bool album) = 0;
    // The hints of the whole window.
    virtual void SetHintsEnabled(bool on) = 0;
};

// Applies the look settings to the main window: the close effect, the track
// grid's columns, moving, selection, lines and ranking bar, the trees' hot
// tracking, expanding and lines, the info panel's label fonts, gradients and
// cover scaling, the bars' visibility, the tray icon and the hints. Run at
// start-up, after the options are saved and after restore-defaults.
void ApplyLook(TLookTarget &target, const TSettings &settings);
