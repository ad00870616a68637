#pragma once

#include "shell/CommandSet.h"

class TFrameHost;

// The tag editor of the selected track.
class TTagEditorCommands : public TCommandSet {
public:
    explicit TTagEditorCommands(TFrameHost &host) : host_(host) {}

    void CreateCommands(TCommands &commands) override;

private:
    [[maybe_unused]] TFrameHost &host_;
};
