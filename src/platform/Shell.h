#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Opens documents, folders, mail and web addresses with the desktop's
// handler. The handler (xdg-open) is started detached with the target as its
// one argument; nothing passes through a shell, so no text of a path or an
// address can change what is run.
namespace Shell {

// "Open" on a file or folder (a folder opens in the file manager).
bool OpenPath(const QString &path);
// A web or mail address ("https://...", "mailto:...").
bool OpenUrl(const QString &url);

// The starter used by OpenPath and OpenUrl: program and arguments, true when
// it started. Tests replace it; an empty function restores xdg-open.
using TStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
void SetStarter(TStarter starter);

} // namespace Shell
