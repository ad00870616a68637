#pragma once

#include "shell/CommandSet.h"

class TFrameHost;

// Ranking the selected track: the detailed ranking, the ten levels and
// "Brak rankingu".
class TRankingCommands : public TCommandSet {
public:
    explicit TRankingCommands(TFrameHost &host) : host_(host) {}

    void CreateCommands(TCommands &commands) override;

private:
    [[maybe_unused]] TFrameHost &host_;
};
