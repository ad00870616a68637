/*
 * Stands in for the platform behind the exports. While an instance exists, it is the backend
 * BinSetBackend has installed, and each request is appended to Calls as one line of text. Window
 * handles and owners are written in hex. Execute and ShowProperties return Accepts, and
 * FindTopLevelWindow returns FoundWindow, so a test can choose the platform's answers before
 * calling an export.
 */
#pragma once

// A backend that records, as text, everything the exports would ask of the
// platform, and "finds" a player window at FoundWindow (0: no window).

#include "BinBackend.h"

#include <QStringList>

class TRecordingBackend : public TBinBackend {
public:
    // The window every search returns; tests set it to 0 to act as if no player window is open.
    TWindowHandle FoundWindow = 0x5150;
    bool Accepts = true;
    QStringList Calls;

    // The constructor installs this backend and the destructor puts back the one it replaced.
    // Nested instances must therefore end in reverse order of creation.
    TRecordingBackend() { previous_ = BinSetBackend(this); }
    ~TRecordingBackend() override { BinSetBackend(previous_); }

    TWindowHandle FindTopLevelWindow(const QString &className) override
    {
        Calls << QStringLiteral("find %1").arg(className);
        return FoundWindow;
    }
    void SendWindowMessage(TWindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        // For example, window 0x5150 and message 0x111 give "send 5150 0x111 <wParam> <lParam>".
        Calls << QStringLiteral("send %1 0x%2 %3 %4")
                     .arg(QString::number(window, 16), QString::number(message, 16))
                     .arg(wParam)
                     .arg(lParam);
    }
    bool Execute(TWindowHandle owner, const QString &verb, const QString &file, const QString &parameters,
                 const QString &directory, int showCommand) override
    {
        // The file, parameters and directory are written in brackets so an empty value is still
        // visible.
        Calls << QStringLiteral("execute %1 %2 [%3] [%4] [%5] %6")
                     .arg(QString::number(owner, 16), verb, file, parameters, directory)
                     .arg(showCommand);
        return Accepts;
    }
    bool ShowProperties(TWindowHandle owner, const QString &path) override
    {
        Calls << QStringLiteral("properties %1 [%2]").arg(QString::number(owner, 16), path);
        return Accepts;
    }
    void Animate(TWindowHandle window, int durationMs, uint32_t flags) override
    {
        Calls << QStringLiteral("animate %1 %2 0x%3")
                     .arg(QString::number(window, 16))
                     .arg(durationMs)
                     .arg(QString::number(flags, 16));
    }

private:
    TBinBackend *previous_ = nullptr;
};
