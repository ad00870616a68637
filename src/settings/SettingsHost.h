#pragma once

// What the options and theme windows need of the main window beyond
// TFrameHost. TMainForm implements it.
class TSettingsHost {
public:
    virtual ~TSettingsHost() = default;

    // The settings into the controls of every window (the options window,
    // the add-albums folder, the main window's layout), and back.
    virtual void SettingsToControls() = 0;
    virtual void ControlsToSettings() = 0;
    // TreeSelected from the library tree (nothing in the playlist view).
    virtual void SaveTreeSelection() = 0;
    // The look settings and the theme Theme applied to the main window.
    virtual void ApplyLook() = 0;
    virtual void ApplyTheme() = 0;
    // After saved options: the track grid repainted, the title column fitted
    // again and the selected album listed anew.
    virtual void RefreshAfterOptions() = 0;
};
