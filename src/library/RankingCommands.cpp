/*
 * Registers the ranking commands with TCommands and passes the ranking model's view requests on to
 * the frame host's views. Every command is enabled by the same rule, CanRank, and runs through the
 * owned TRankingEditing.
 */
#include "library/RankingCommands.h"

#include "app/MarlowInfo.h"
#include "commands/Commands.h"
#include "commands/FrameHost.h"

TRankingCommands::TRankingCommands(TFrameHost &host, TValueDialog &dialog)
    : host_(host), ranking_(host.App(), *this, dialog)
{}

void TRankingCommands::CreateCommands(TCommands &commands)
{
    using Id = TCommandId;
    // One rule for all twelve commands: a track is selected and the view is not the playlist.
    const auto rule = [this] { return CanRank(); };
    commands.Add(
        Id::RankingDetailed, QStringLiteral("Szczegółowy"), 0, [this] { ranking_.DetailedRanking(); }, rule);
    const struct {
        TCommandId Id;
        const char *Caption;
        int Ranking;
    } levels[] = {
        {Id::Ranking100, "10 - idealny", 100},          {Id::Ranking90, "9 - doskonały", 90},
        {Id::Ranking80, "8 - bardzo dobry", 80},        {Id::Ranking70, "7 - dobry", 70},
        {Id::Ranking60, "6 - niewyróżniający się", 60}, {Id::Ranking50, "5 - przeciętny", 50},
        {Id::Ranking40, "4 - w ostateczności", 40},     {Id::Ranking30, "3 - słaby", 30},
        {Id::Ranking20, "2 - bardzo słaby", 20},        {Id::Ranking10, "1 - okropny", 10},
        {Id::RankingNone, "Brak rankingu", 0},
    };
    // Each level's ranking is captured by value. Level n stores n × 10, so level 7 stores 70, and
    // the last entry stores 0.
    for (const auto &level : levels) {
        const int ranking = level.Ranking;
        commands.Add(
            level.Id, QString::fromUtf8(level.Caption), 0, [this, ranking] { ranking_.SetTrackRanking(ranking); },
            rule);
    }
}

bool TRankingCommands::CanRank() const
{
    return host_.Tracks().HasSelection() && !host_.Info().PlaylistView;
}

void TRankingCommands::ShowAlbumRanking()
{
    host_.Views().ShowAlbumRanking();
}

void TRankingCommands::FocusTrackView()
{
    host_.Views().FocusTrackList();
}
