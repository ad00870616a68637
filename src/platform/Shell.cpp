/*
 * Opens paths and addresses by starting xdg-open detached with the target as its one argument. A
 * starter that SetStarter places in a function-local static can take the program and arguments
 * instead.
 */
#include "platform/Shell.h"

#include <QFileInfo>
#include <QProcess>

namespace Shell {
namespace {
TStarter &Starter()
{
    static TStarter starter;
    return starter;
}

bool Start(const QString &target)
{
    // An empty target starts nothing and reports failure.
    if (target.isEmpty())
        return false;
    const QString program = QStringLiteral("xdg-open");
    const QStringList arguments{target};
    if (Starter())
        return Starter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}
} // namespace

void SetStarter(TStarter starter)
{
    Starter() = std::move(starter);
}

bool OpenPath(const QString &path)
{
    // An absolute path never reads as an option of the handler.
    return Start(path.isEmpty() ? path : QFileInfo(path).absoluteFilePath());
}

bool OpenUrl(const QString &url)
{
    return Start(url);
}

} // namespace Shell
