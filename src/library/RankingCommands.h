#pragma once

#include "commands/CommandSet.h"
#include "library/RankingEditing.h"

class TFrameHost;
class TValueDialog;

// Ranking the selected track: the detailed ranking, the ten levels and
// "Brak rankingu". The detailed ranking uses the shared edit dialog. Stands
// for the track view and the info panel towards the model (TRankingViews).
class TRankingCommands : public TCommandSet, public TRankingViews {
public:
    TRankingCommands(TFrameHost &host, TValueDialog &dialog);

    void CreateCommands(TCommands &commands) override;

    TRankingEditing &Ranking() { return ranking_; }

    // A selected row in the library view.
    bool CanRank() const;

    // TRankingViews
    void ShowAlbumRanking() override;
    void FocusTrackView() override;

private:
    TFrameHost &host_;
    TRankingEditing ranking_;
};
