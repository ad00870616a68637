#pragma once

// The companion library's services on Linux.
//
// - Player windows: the players' main-window classes exist only inside Wine,
//   which nothing bridges to yet, so no window is ever found and the window
//   commands do nothing, as for a player that is not running.
// - Execute runs the program itself (never through a shell) with the
//   parameter text split by the Windows command-line rules. Only the verb
//   "Open" is known. Like the shell, it returns once the program has taken
//   the request: when it has ended (a player's second copy hands its file to
//   the running one and ends), or after ExecuteSettleMs while it keeps
//   running (it is the player itself). So launches made one after another
//   reach the player in that order. There is no hidden start for a native program; the child
//   never receives a startup-notification or activation token (ours or one we
//   inherited), so the window manager's focus-stealing prevention keeps the
//   focus with the calling program where it has any.
// - ShowProperties asks the desktop's file manager over D-Bus
//   (org.freedesktop.FileManager1.ShowItemProperties).
// - Animate finds the window among the calling program's own widgets by its
//   native id and plays the effect with Qt's property animations.

#include "BinBackend.h"

class QDBusConnection;
class QWidget;

class TLinuxBackend : public TBinBackend {
public:
    TWindowHandle FindTopLevelWindow(const QString &className) override;
    void SendWindowMessage(TWindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool Execute(TWindowHandle owner, const QString &verb, const QString &file, const QString &parameters,
                 const QString &directory, int showCommand) override;
    bool ShowProperties(TWindowHandle owner, const QString &path) override;
    void Animate(TWindowHandle window, int durationMs, uint32_t flags) override;
};

namespace Bin {

// How long a properties request may wait for the file manager's answer.
inline constexpr int PropertiesTimeoutMs = 3000;

// How long Execute waits for a started program that keeps running.
inline constexpr int ExecuteSettleMs = 1500;

// Waits until the process has ended, at most timeoutMs; true when it ended.
bool WaitForProgramEnd(qint64 pid, int timeoutMs);

// Sends ShowItemProperties([file URI of path], "") over bus; true when the
// file manager answered without an error within timeoutMs.
bool ShowItemProperties(const QDBusConnection &bus, const QString &path, int timeoutMs);

// The calling program's widget with the native window id, or nullptr.
QWidget *FindProgramWindow(TWindowHandle window);

} // namespace Bin
