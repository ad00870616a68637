/*
 * Plays a window's close animation, or hands it to a function tests set. The sink is a
 * function-local static, made on first use and shared by every call.
 */
#include "widgets/CloseAnimation.h"

#include "Bin.h"

#include <QWidget>

namespace {

std::function<void(QWidget *, int)> &Sink()
{
    static std::function<void(QWidget *, int)> sink;
    return sink;
}

} // namespace

void AnimateClose(QWidget *window, TClosingWindow kind, int animation, int effect)
{
    if (!window || !window->isVisible())
        return;
    if (!CloseAnimated(kind, animation, window->isMaximized()))
        return;
    if (Sink())
        Sink()(window, effect);
    else
        AnimationCloseForm(effect, static_cast<TWindowHandle>(window->winId()));
}

void SetCloseAnimationSink(std::function<void(QWidget *, int)> sink)
{
    Sink() = std::move(sink);
}
