#pragma once

#include "shell/MainForm.h"

#include <memory>

// The composition root: the main window with the command set of every
// feature area.
std::unique_ptr<TMainForm> ComposeMainWindow(const TMainFormSetup &setup = {});
