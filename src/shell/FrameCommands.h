#pragma once

#include "commands/CommandSet.h"

class TMainForm;

// The frame's own commands: the file menu's folder, properties and exit,
// the view menu (the two views, the bar toggles, expanding and collapsing
// the tree), the tree's and track list's copy commands, "Powrót" and the
// tray's "Pokaż okno programu".
class TFrameCommands : public TCommandSet {
public:
    explicit TFrameCommands(TMainForm &form) : form_(form) {}

    void CreateCommands(TCommands &commands) override;

private:
    TMainForm &form_;
};
