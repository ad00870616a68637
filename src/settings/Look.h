#pragma once

#include "app/Settings.h"

#include <QString>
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

    // Themes (ApplyTheme): whether the look follows the desktop's own widget
    // style, the look of menus, toolbars and docked panels by its theme
    // identifier, and the info panel's gradient colours (0x00BBGGRR or a
    // system colour).
    virtual void SetDesktopStyle(bool on) = 0;
    virtual void SelectTheme(const QString &identifier) = 0;
    virtual void SetInfoGradientColors(int32_t topLeft, int32_t bottomRight) = 0;
};

// The windows whose closing may fade out.
enum class TClosingWindow {
    Main,      // the main window
    Splash,    // the splash window
    Dialog,    // options, add albums, manual album parameters, themes, about,
               // edit value, cover, library summary, artist summary, new version
    TagEditor, // the tag editor: never animated
};

// Whether a closing window fades out, by the Animation setting (0 none, 1
// splash and main window, 2 every window) and, for the main window, its
// maximised state.
bool CloseAnimated(TClosingWindow window, int animation, bool maximized = false);

// Applies the look settings to the main window: the close effect, the track
// grid's columns, moving, selection, lines and ranking bar, the trees' hot
// tracking, expanding and lines, the info panel's label fonts, gradients and
// cover scaling, the bars' visibility, the tray icon and the hints. Run at
// start-up, after the options are saved and after restore-defaults.
void ApplyLook(TLookTarget &target, const TSettings &settings);
