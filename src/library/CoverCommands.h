#pragma once

#include "shell/CommandSet.h"

class TFrameHost;

// The album cover: adding one and the cover window.
class TCoverCommands : public TCommandSet {
public:
    explicit TCoverCommands(TFrameHost &host) : host_(host) {}

    void CreateCommands(TCommands &commands) override;

private:
    [[maybe_unused]] TFrameHost &host_;
};
