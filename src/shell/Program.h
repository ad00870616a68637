#pragma once

#include "shell/MainForm.h"

#include <functional>
#include <memory>

// Opens the import window ("Dodaj nowe albumy") on a folder: the command
// line's folder, or one a second copy of the program was started on.
using TImportOpener = std::function<void(const QString &folder)>;

// The composition root: the main window with the command set of every
// feature area. importOpener, when given, receives the window's import
// opener (valid as long as the window).
std::unique_ptr<TMainForm> ComposeMainWindow(const TMainFormSetup &setup = {}, TImportOpener *importOpener = nullptr);
