/*
 * Errors go to the sink function when one is set and otherwise to a critical message box over the
 * active window; setting an empty function brings the box back.
 */
#include "commands/CommandGuard.h"

#include <QApplication>
#include <QMessageBox>

namespace CommandGuard {
namespace {
std::function<void(const QString &)> &Sink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}
} // namespace

void SetErrorSink(std::function<void(const QString &)> sink)
{
    Sink() = std::move(sink);
}

void ShowError(const QString &text)
{
    if (Sink()) {
        Sink()(text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Tonaris"), text);
}

} // namespace CommandGuard
