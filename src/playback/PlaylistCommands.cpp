#include "playback/PlaylistCommands.h"

void TPlaylistCommands::CreateCommands(TCommands &commands)
{
    // Disabled until their windows are part of the program.
    AddPendingCommands(commands, {
        {TCommandId::NewPlaylist, "Nowa playlista", 40},
        {TCommandId::RenamePlaylist, "Zmień nazwę playlisty", 41},
        {TCommandId::AddToPlaylist, "Dodaj utwór do playlisty", 42},
        {TCommandId::RemoveFromPlaylist, "Usuń utwór z playlisty", 43},
        {TCommandId::ClearPlaylist, "Wyczyść playlistę", 44},
        {TCommandId::DeletePlaylist, "Usuń playlistę", 45},
        {TCommandId::GoToAlbum, "Przejdź do albumu", 46},
    });
}
