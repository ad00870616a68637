#include "playback/PlayerCommands.h"

#include "shell/Commands.h"

#include <QAction>

void TPlayerCommands::CreateCommands(TCommands &commands)
{
    using Id = TCommandId;
    // Disabled until the player integration is part of the program.
    AddPendingCommands(commands, {
        {Id::StartPlayer, "Uruchom zewnętrzny odtwarzacz", 23},
        {Id::PlayAlbum, "Odtwórz album", 24},
        {Id::AddAlbum, "Dodaj album", 25},
        {Id::PlaySelected, "Odtwórz zaznaczony", 28},
        {Id::AddSelected, "Dodaj zaznaczony", 29},
        {Id::Play, "Odtwórz", 30},
        {Id::Pause, "Pauza", 31},
        {Id::Stop, "Stop", 32},
        {Id::PreviousTrack, "Poprzedni utwór", 33},
        {Id::NextTrack, "Następny utwór", 34},
        {Id::PlayerSetup, "Konfiguracja programu odtwarzającego", 35},
        {Id::RecentAlbums, "Ostatnio odtwarzane albumy", 3},
    });
    commands.Action(Id::PreviousTrack)->setIconText(QStringLiteral("Poprzedni"));
    commands.Action(Id::NextTrack)->setIconText(QStringLiteral("Następny"));

    // The rated commands share their captions between the two submenus;
    // their object names tell them apart.
    const Id play[] = {Id::PlayRated50, Id::PlayRated60, Id::PlayRated70, Id::PlayRated80, Id::PlayRated90};
    const Id add[] = {Id::AddRated50, Id::AddRated60, Id::AddRated70, Id::AddRated80, Id::AddRated90};
    for (int i = 0; i < 5; ++i) {
        const int threshold = 50 + 10 * i;
        const QString caption = QStringLiteral("%1% i więcej").arg(threshold);
        commands.AddPending(play[i], caption, 0)
            ->setObjectName(QStringLiteral("Odtwórz utwory ocenione %1").arg(threshold));
        commands.AddPending(add[i], caption, 0)
            ->setObjectName(QStringLiteral("Dodaj utwory ocenione %1").arg(threshold));
    }
}
