#include "library/RankingCommands.h"

void TRankingCommands::CreateCommands(TCommands &commands)
{
    // Disabled until their windows are part of the program.
    AddPendingCommands(commands, {
        {TCommandId::RankingDetailed, "Szczegółowy", 0},
        {TCommandId::Ranking100, "10 - idealny", 0},
        {TCommandId::Ranking90, "9 - doskonały", 0},
        {TCommandId::Ranking80, "8 - bardzo dobry", 0},
        {TCommandId::Ranking70, "7 - dobry", 0},
        {TCommandId::Ranking60, "6 - niewyróżniający się", 0},
        {TCommandId::Ranking50, "5 - przeciętny", 0},
        {TCommandId::Ranking40, "4 - w ostateczności", 0},
        {TCommandId::Ranking30, "3 - słaby", 0},
        {TCommandId::Ranking20, "2 - bardzo słaby", 0},
        {TCommandId::Ranking10, "1 - okropny", 0},
        {TCommandId::RankingNone, "Brak rankingu", 0},
    });
}
