#pragma once

#include "shell/MainForm.h"
#include "shell/Program.h"

#include <memory>

namespace TestSupport {

// The program's main window as the program composes it, with its
// application folder and user hive, shown and through its first activation.
inline std::unique_ptr<TMainForm> OpenMainWindow(const QString &appFolder, const QString &hivePath)
{
    TMainFormSetup setup;
    setup.AppFolder = appFolder;
    setup.HivePath = hivePath;
    auto form = ComposeMainWindow(setup);
    form->show();
    form->RunFirstActivation();
    return form;
}

} // namespace TestSupport
