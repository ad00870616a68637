#pragma once

#include "shell/CommandSet.h"

class TFrameHost;

// Attribute editing: renaming a track, the album title, year, artist and
// genre, and deleting a track file.
class TEditingCommands : public TCommandSet {
public:
    explicit TEditingCommands(TFrameHost &host) : host_(host) {}

    void CreateCommands(TCommands &commands) override;

private:
    [[maybe_unused]] TFrameHost &host_;
};
