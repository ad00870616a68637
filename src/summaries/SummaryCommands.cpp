#include "summaries/SummaryCommands.h"

#include "shell/Pictures.h"

void TSummaryCommands::CreateCommands(TCommands &commands)
{
    // Disabled until their windows are part of the program.
    AddPendingCommands(commands, {
        {TCommandId::AlbumSummary, "Albumu", TPictures::AlbumIconNumber},
        {TCommandId::ArtistSummary, "Wykonawcy", TPictures::ArtistIconNumber},
        {TCommandId::LibrarySummary, "Biblioteki albumów", 14},
    });
}
