#include "settings/OptionsCommands.h"

void TOptionsCommands::CreateCommands(TCommands &commands)
{
    // Disabled until their windows are part of the program.
    AddPendingCommands(commands, {
        {TCommandId::Themes, "Wygląd programu", 51},
        {TCommandId::Options, "Opcje programu", 52},
    });
}
