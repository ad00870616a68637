#pragma once

// The platform services the companion library uses, behind one small
// interface: finding a player's main window and sending it a command, asking
// the shell to run a program, showing a file's properties and animating one
// of the program's windows away. The exports speak only to BinBackend(); a
// test installs a recording backend with BinSetBackend.
//
// Internal to the library: nothing here is exported from libbin.so.

#include "Bin.h"

#include <QString>
#include <cstdint>

namespace Bin {

// Windows message and show-command values the exports hand to the backend.
inline constexpr uint32_t WmCommand = 0x0111;
inline constexpr int ShowHidden = 0;
inline constexpr int ShowNormal = 1;

// Flags of the window animation (the Windows AnimateWindow values).
inline constexpr uint32_t AnimateHorizontalPositive = 0x00001; // left to right
inline constexpr uint32_t AnimateHorizontalNegative = 0x00002; // right to left
inline constexpr uint32_t AnimateVerticalPositive = 0x00004;   // downwards
inline constexpr uint32_t AnimateVerticalNegative = 0x00008;   // upwards
inline constexpr uint32_t AnimateCenter = 0x00010;             // collapse towards the centre
inline constexpr uint32_t AnimateHide = 0x10000;
inline constexpr uint32_t AnimateSlide = 0x40000;
inline constexpr uint32_t AnimateBlend = 0x80000; // fade

// The class of a player's main window by player kind (0 foobar2000,
// 1 Windows Media Player, 2 Winamp); empty for any other kind.
inline QString PlayerWindowClass(int32_t kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("{DA7CD0DE-1602-45e6-89A1-C2CA151E008E}");
    case 1:
        return QStringLiteral("WMPlayerApp");
    case 2:
        return QStringLiteral("Winamp v1.x");
    default:
        return {};
    }
}

} // namespace Bin

class TBinBackend {
public:
    virtual ~TBinBackend() = default;

    // The top-level window whose class is className (no title matched), or 0.
    virtual TWindowHandle FindTopLevelWindow(const QString &className) = 0;
    // Sends a message synchronously.
    virtual void SendWindowMessage(TWindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
    // Runs file with verb ("Open"), the parameter text as one command line,
    // the working folder (empty: none) and a show command; true when started.
    virtual bool Execute(TWindowHandle owner, const QString &verb, const QString &file, const QString &parameters,
                         const QString &directory, int showCommand) = 0;
    // Asks the desktop to show the properties of an existing file or folder;
    // true when the request was accepted.
    virtual bool ShowProperties(TWindowHandle owner, const QString &path) = 0;
    // Plays a hiding animation on one of the calling program's windows and
    // returns when it is done.
    virtual void Animate(TWindowHandle window, int durationMs, uint32_t flags) = 0;
};

// The backend in use: the installed one, or this platform's own.
TBinBackend &BinBackend();
// Installs a backend (nullptr: this platform's own) and returns the previous
// one (nullptr when it was the platform's own).
TBinBackend *BinSetBackend(TBinBackend *backend);
// This platform's backend.
TBinBackend &PlatformBinBackend();
