#pragma once

#include "shell/CommandSet.h"

class TFrameHost;

// Printing the track list, help, contact, web links, the new-version check
// and the about window.
class THelpCommands : public TCommandSet {
public:
    explicit THelpCommands(TFrameHost &host) : host_(host) {}

    void CreateCommands(TCommands &commands) override;

private:
    [[maybe_unused]] TFrameHost &host_;
};
