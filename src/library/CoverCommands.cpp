#include "library/CoverCommands.h"

void TCoverCommands::CreateCommands(TCommands &commands)
{
    // Disabled until their windows are part of the program.
    AddPendingCommands(commands, {
        {TCommandId::AddCover, "Dodaj okładkę albumu", 6},
        {TCommandId::CoverWindow, "Okładka albumu", 47},
    });
}
