#pragma once

#include "shell/CommandSet.h"

class TFrameHost;

// The options window and the theme window.
class TOptionsCommands : public TCommandSet {
public:
    explicit TOptionsCommands(TFrameHost &host) : host_(host) {}

    void CreateCommands(TCommands &commands) override;

private:
    [[maybe_unused]] TFrameHost &host_;
};
