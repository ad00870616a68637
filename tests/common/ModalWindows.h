#pragma once

// Steps run on a modal window while the action that opens it runs. A test
// that checks a window fails when the action returns without the window
// having been shown, and a step never stays armed for a later showing.

#include <QApplication>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace TestSupport {

namespace Detail {

// Calls open() and, while it runs, step on the window find() gives once it
// is visible; false (and the test failed, naming the window) when it never
// was.
inline bool RunWhenShown(const std::string &what, const std::function<QWidget *()> &find,
                         const std::function<void()> &open, const std::function<void(QWidget *)> &step)
{
    bool ran = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *window = find();
        if (window == nullptr || !window->isVisible())
            return;
        timer.stop();
        ran = true;
        step(window);
    });
    timer.start();
    open();
    timer.stop();
    if (!ran)
        ADD_FAILURE() << what << " was never shown";
    return ran;
}

} // namespace Detail

// Runs open() (the action that shows the window modally) and step once the
// window is up.
inline bool WhileShown(QWidget *window, const std::function<void()> &open, const std::function<void()> &step)
{
    const QPointer<QWidget> watched(window);
    return Detail::RunWhenShown(
        "the window " + window->objectName().toStdString() + " (" + window->metaObject()->className() + ")",
        [watched]() -> QWidget * { return watched.data(); }, open, [&](QWidget *) { step(); });
}

// Runs open() and step on the next modal window of type T (a question box,
// a file chooser) once it is up.
template <typename T>
bool WhenModal(const std::function<void()> &open, const std::function<void(T *)> &step)
{
    return Detail::RunWhenShown(
        std::string("a modal ") + T::staticMetaObject.className(),
        [] { return static_cast<QWidget *>(qobject_cast<T *>(QApplication::activeModalWidget())); }, open,
        [&](QWidget *window) { step(static_cast<T *>(window)); });
}

} // namespace TestSupport
