/*
 * Connects the options window and the theme window to the main window. The constructor makes both
 * windows once, as children of the host window, and registers them as busy widgets. The two menu
 * commands only open them. Save and restore-defaults from the options toolbar go back through the
 * settings host, which moves settings and controls for every window, so the options window is
 * filled and read like any other command set. filled_ keeps ControlsToSettings from reading the
 * options window before SettingsToControls has filled it at least once.
 */
#include "settings/OptionsCommands.h"

#include "app/MarlowInfo.h"
#include "app/SettingsStore.h"
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "commands/FrameHost.h"
#include "platform/HiveRegistry.h"
#include "settings/Options.h"
#include "settings/SettingsHost.h"
#include "settings/ThemeTable.h"
#include "settings/Themes.h"

TOptionsCommands::TOptionsCommands(TFrameHost &host, TSettingsHost &settingsHost)
    : host_(host), settingsHost_(settingsHost), options_(new TOptions(host.Info(), host.Window())),
      themes_(new TThemes(host.Info(), host.Window()))
{
    // Both toolbar commands run inside CommandGuard::RunGuarded, and the lambdas capture this, so
    // the options window must not outlive this object.
    options_->SetCommands([this] { CommandGuard::RunGuarded([this] { SaveOptions(); }); },
                          [this] { CommandGuard::RunGuarded([this] { RestoreDefaults(); }); });
    // The theme window applies a theme only through the settings host, the same path that
    // RestoreDefaults uses.
    themes_->SetApplyTheme([this] { settingsHost_.ApplyTheme(); });
    host.AddBusyWidget(options_);
    host.AddBusyWidget(themes_);
}

void TOptionsCommands::CreateCommands(TCommands &commands)
{
    commands.Add(
        TCommandId::Themes, QStringLiteral("Wygląd programu"), 51, [this] { themes_->Open(); }, [] { return true; });
    commands.Add(
        TCommandId::Options, QStringLiteral("Opcje programu"), 52, [this] { options_->Open(); }, [] { return true; });
}

void TOptionsCommands::SettingsToControls(const TSettings &settings)
{
    options_->SettingsToControls(settings);
    filled_ = true;
}

void TOptionsCommands::ControlsToSettings(TSettings &settings)
{
    // Until the window was filled its controls hold nothing of the user's.
    if (!filled_)
        return;
    options_->ControlsToSettings(settings);
    // Besides the record, the host's path record takes PlayerPath and the three Windows player
    // paths; PlayLinux is not copied here.
    TPath &path = host_.Info().Path;
    path.PlayerPath = settings.PlayerPath;
    path.Play1 = settings.Play1;
    path.Play2 = settings.Play2;
    path.Play3 = settings.Play3;
}

void TOptionsCommands::FirstActivation()
{
    themes_->FillList(FillThemeList());
}

void TOptionsCommands::SaveOptions()
{
    // The tree selection is stored first so that ControlsToSettings writes it into the record; the
    // record reaches the registry before the look is applied, and the window closes only after
    // everything is refreshed.
    settingsHost_.SaveTreeSelection();
    settingsHost_.ControlsToSettings();
    SaveSettings(host_.Info().Settings, host_.Registry());
    settingsHost_.ApplyLook();
    settingsHost_.RefreshAfterOptions();
    options_->accept();
}

void TOptionsCommands::RestoreDefaults()
{
    // A No answer returns at once, leaving both the window and the settings unchanged.
    if (!options_->AskYesNo(QStringLiteral("Czy na pewno mam przywrócić domyślną konfigurację?")))
        return;
    ResetSettings(host_.Info().Settings, host_.Registry());
    // After the reset, every window's controls are refilled from the defaults, and the theme is
    // applied again with the look, because the defaults may name a different theme.
    settingsHost_.SettingsToControls();
    settingsHost_.ApplyLook();
    settingsHost_.ApplyTheme();
    options_->accept();
}
