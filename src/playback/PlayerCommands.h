#pragma once

#include "shell/CommandSet.h"

class TFrameHost;

// The external player: starting it, sending the album, the rated tracks
// and the selected track, the transport commands, the player's set-up, and
// the recently played albums the album commands feed.
class TPlayerCommands : public TCommandSet {
public:
    explicit TPlayerCommands(TFrameHost &host) : host_(host) {}

    void CreateCommands(TCommands &commands) override;

private:
    [[maybe_unused]] TFrameHost &host_;
};
