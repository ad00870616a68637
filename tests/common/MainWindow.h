#pragma once

#include "commands/CommandGuard.h"
#include "shell/MainForm.h"
#include "shell/Program.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// A test of the main window on folders of its own: an application folder
// with an empty database folder and a hive path, in a temporary folder
// (root); the messages the commands would show are collected in errors, and
// a test that leaves any fails.
class TMainWindowFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path() + QLatin1Char('/');
        appFolder = root + "app/";
        hivePath = root + "config/Tonaris.reg";
        QDir().mkpath(appFolder + "database");
        CommandGuard::SetErrorSink([this](const QString &text) { errors.append(text); });
    }
    void TearDown() override
    {
        CommandGuard::SetErrorSink({});
        EXPECT_TRUE(errors.isEmpty()) << errors.join(" | ").toStdString();
    }

    QTemporaryDir dir;
    QString root;
    QString appFolder;
    QString hivePath;
    QStringList errors;
};

} // namespace TestSupport
