#pragma once

#include "commands/CommandSet.h"

class TFrameHost;
class TOptions;
class TSettingsHost;
class TThemes;

// The options window ("Opcje programu") and the theme window ("Wygląd
// programu"), each made once with the main window.
class TOptionsCommands : public TCommandSet {
public:
    TOptionsCommands(TFrameHost &host, TSettingsHost &settingsHost);

    void CreateCommands(TCommands &commands) override;
    void SettingsToControls(const TSettings &settings) override;
    void ControlsToSettings(TSettings &settings) override;
    void FirstActivation() override;

    // The options window's commands.
    void SaveOptions();     // "Zapisz ustawienia"
    void RestoreDefaults(); // "Przywróć domyślne", after asking

    TOptions *OptionsWindow() const { return options_; }
    TThemes *ThemesWindow() const { return themes_; }

private:
    TFrameHost &host_;
    TSettingsHost &settingsHost_;
    TOptions *options_;
    TThemes *themes_;
    bool filled_ = false;
};
