#pragma once

class QToolBar;
class QWidget;

// A button is drawn hovered while Qt holds it under the pointer
// (Qt::WA_UnderMouse), which only a leave event clears. When a popup menu of
// a toolbar button runs a command that shows a modal window, the pointer
// leaves the button while the menu and then the window have it, the button
// is never told, and after the window closes it stays drawn hovered wherever
// the pointer is, until the pointer passes over it again.

// Clears the widget's hovered state when the pointer is not over it: the
// attribute, a leave event for the widget's own bookkeeping, a repaint.
// Returns whether it was stale.
bool ClearStaleHover(QWidget *widget);

// Checks the buttons of the bar each time its window becomes active again
// (a modal window it opened closed).
void RepairHoverAfterModal(QToolBar *bar);
