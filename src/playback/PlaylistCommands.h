#pragma once

#include "shell/CommandSet.h"

class TFrameHost;

// The playlist commands.
class TPlaylistCommands : public TCommandSet {
public:
    explicit TPlaylistCommands(TFrameHost &host) : host_(host) {}

    void CreateCommands(TCommands &commands) override;

private:
    [[maybe_unused]] TFrameHost &host_;
};
