#pragma once

#include "shell/CommandSet.h"

class TFrameHost;

// The album, artist and library summaries.
class TSummaryCommands : public TCommandSet {
public:
    explicit TSummaryCommands(TFrameHost &host) : host_(host) {}

    void CreateCommands(TCommands &commands) override;

private:
    [[maybe_unused]] TFrameHost &host_;
};
