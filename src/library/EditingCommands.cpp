#include "library/EditingCommands.h"

void TEditingCommands::CreateCommands(TCommands &commands)
{
    // Disabled until their windows are part of the program.
    AddPendingCommands(commands, {
        {TCommandId::RenameTrack, "Zmień nazwę utworu", 7},
        {TCommandId::AlbumName, "Nazwa albumu", 9},
        {TCommandId::ReleaseYear, "Rok wydania", 10},
        {TCommandId::Artist, "Wykonawca", 11},
        {TCommandId::Genre, "Gatunek muzyczny", 12},
        {TCommandId::DeleteTrack, "Usuń utwór z komputera", 13},
    });
}
