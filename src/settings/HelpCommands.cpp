#include "settings/HelpCommands.h"

void THelpCommands::CreateCommands(TCommands &commands)
{
    // Disabled until their windows are part of the program.
    AddPendingCommands(commands, {
        {TCommandId::Print, "Drukuj", 2},
        {TCommandId::HelpFaq, "Pomoc - FAQ", 53},
        {TCommandId::ContactAuthor, "Kontakt z autorem", 54},
        {TCommandId::HomePage, "Strona domowa programu Tonaris", 55},
        {TCommandId::Forum, "Forum programu Tonaris", 56},
        {TCommandId::CheckNewVersion, "Sprawdź czy jest nowa wersja...", 57},
        {TCommandId::About, "O programie...", 58},
    });
}
