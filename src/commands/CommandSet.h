#pragma once

struct TSettings;
class TCommands;

// The commands of one feature area. The composition root makes one object
// per area; the main window asks each to make its commands (every command
// once, with its caption, picture, action and enabling rule), hands it the
// settings when the window's controls are set from them or read back into
// them, and tells it when the window is first activated.
class TCommandSet {
public:
    virtual ~TCommandSet() = default;

    virtual void CreateCommands(TCommands &commands) = 0;

    // The controls of the area's windows from the settings, and back.
    virtual void SettingsToControls(const TSettings &) {}
    virtual void ControlsToSettings(TSettings &) {}

    // After the menus are made: work on the finished menus (e.g. a submenu
    // filled when it opens).
    virtual void MenusCreated(TCommands &) {}

    // Once, at the end of the main window's first activation.
    virtual void FirstActivation() {}
};
