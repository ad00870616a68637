#pragma once

#include <QSize>

class QWidget;

// A window as large as its layout needs at the font it is shown in. Qt gives
// a window the minimum of its layout, but not the height its word-wrapped
// texts need at the window's width (heightForWidth), and a window of a fixed
// size gets no more than that size: a larger font then squeezes or cuts its
// texts.

// The window keeps a fixed size (the user cannot resize it) of at least
// least, grown to what its layout needs whenever it is shown or its contents
// change.
void KeepFixedSizeFitting(QWidget *window, QSize least);

// The window's minimum height follows the height its layout needs at the
// window's width, whenever it is shown, resized or its contents change.
void KeepHeightForWidth(QWidget *window);

// Applies the window's rule now (before it is placed, for instance).
void FitWindow(QWidget *window);
