#pragma once

// Opens every window of the program in turn: the main window, every window
// it owns (the dialogs made at start-up, the file choosers among them) and
// the splash window.

#include "shell/MainForm.h"
#include "shell/Splash.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace TestSupport {

// Whether the object belongs to the window owner (is it or one of its
// descendants, across windows).
inline bool OwnedBy(const QObject *object, const QObject *owner)
{
    for (; object != nullptr; object = object->parent()) {
        if (object == owner)
            return true;
    }
    return false;
}

// Shows each window (not popups: menus, a combo box's list) and calls visit
// while it is up; a window that was hidden is hidden again.
inline void ForEveryWindow(TMainForm &form, const std::function<void(QWidget *window)> &visit)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isWindow() && widget->windowType() != Qt::Popup && OwnedBy(widget, &form))
            windows << widget;
    }
    auto splash = std::make_unique<TSplash>();
    windows << splash.get();
    for (const QPointer<QWidget> &window : windows) {
        if (!window)
            continue;
        const bool wasVisible = window->isVisible();
        window->show();
        QTest::qWait(1);
        visit(window);
        if (!wasVisible && window)
            window->hide();
    }
}

} // namespace TestSupport
