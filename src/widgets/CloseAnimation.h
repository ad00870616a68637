#pragma once

#include "settings/Look.h"

#include <functional>

class QWidget;

// Fades a closing window out through the companion library's window
// animation when CloseAnimated allows it for this kind of window (a hidden
// window is never animated). effect is the close-effect number.
void AnimateClose(QWidget *window, TClosingWindow kind, int animation, int effect = CloseEffectFade);

// Tests: every animation is handed to sink instead of the companion library
// (an empty function restores it).
void SetCloseAnimationSink(std::function<void(QWidget *window, int effect)> sink);
