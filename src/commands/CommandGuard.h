#pragma once

#include "platform/Error.h"

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// Every command runs through RunGuarded: an error raised inside it ends the
// command and reaches ShowError, and the program keeps running. Slots never
// let an exception escape into the event loop.
namespace CommandGuard {

// Shows the text in a message box titled "Tonaris". Tests replace the box
// with a recorder through SetErrorSink.
void ShowError(const QString &text);
void SetErrorSink(std::function<void(const QString &)> sink);

template <typename F>
bool RunGuarded(F &&command)
{
    try {
        command();
        return true;
    } catch (const TError &error) {
        ShowError(error.Message());
    } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
    }
    return false;
}

} // namespace CommandGuard
