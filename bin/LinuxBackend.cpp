#include "LinuxBackend.h"
#include "CommandLine.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QLayout>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPropertyAnimation>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Bin {

bool ShowItemProperties(const QDBusConnection &bus, const QString &path, int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    request << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = bus.call(request, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool WaitForProgramEnd(qint64 pid, int timeoutMs)
{
#ifdef SYS_pidfd_open
    const int pidfd = int(syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (pidfd < 0)
        return errno == ESRCH; // already gone (or no way to tell: carry on)
    pollfd end{pidfd, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&end, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    close(pidfd);
    return ready > 0;
#else
    Q_UNUSED(pid);
    Q_UNUSED(timeoutMs);
    return false;
#endif
}

QWidget *FindProgramWindow(TWindowHandle window)
{
    if (window == 0 || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    if (QWidget *widget = QWidget::find(WId(window)))
        return widget;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        if (widget->internalWinId() == WId(window))
            return widget;
    }
    return nullptr;
}

} // namespace Bin

namespace {

// Where the window's rectangle ends for a slide, or start when the flags name
// no direction.
QRect SlideEnd(const QRect &start, uint32_t flags)
{
    if (flags & Bin::AnimateCenter)
        return QRect(start.center(), QSize(1, 1));
    if (flags & Bin::AnimateVerticalNegative) // the bottom edge moves up
        return QRect(start.left(), start.top(), start.width(), 1);
    if (flags & Bin::AnimateVerticalPositive) // the top edge moves down
        return QRect(start.left(), start.bottom(), start.width(), 1);
    if (flags & Bin::AnimateHorizontalNegative) // the right edge moves left
        return QRect(start.left(), start.top(), 1, start.height());
    if (flags & Bin::AnimateHorizontalPositive) // the left edge moves right
        return QRect(start.right(), start.top(), 1, start.height());
    return start;
}

// A slide shrinks the window below its minimum size, which is lifted for the
// effect. Setting it back by hand would pin a minimum its layout used to keep
// up to date, so the layout computes it again first, and only a minimum the
// layout does not give (one the program set) is set back by hand.
void RestoreMinimumSize(QWidget *widget, const QSize &minimumSize)
{
    widget->setMinimumSize(0, 0);
    if (QLayout *layout = widget->layout()) {
        layout->invalidate();
        layout->activate();
    }
    if (widget->minimumSize() != minimumSize)
        widget->setMinimumSize(minimumSize);
}

void PlayHideAnimation(QWidget *widget, int durationMs, uint32_t flags)
{
    QPointer<QWidget> guard(widget);
    const QRect geometry = widget->geometry();
    const QSize minimumSize = widget->minimumSize();
    const qreal opacity = widget->windowOpacity();
    const bool fade = flags & Bin::AnimateBlend;

    auto *animation = new QPropertyAnimation(widget);
    animation->setTargetObject(widget);
    animation->setDuration(durationMs);
    if (fade) {
        animation->setPropertyName("windowOpacity");
        animation->setStartValue(opacity);
        animation->setEndValue(0.0);
    } else {
        widget->setMinimumSize(0, 0);
        animation->setPropertyName("geometry");
        animation->setStartValue(geometry);
        animation->setEndValue(SlideEnd(geometry, flags));
    }

    // The call returns when the effect is over, as the system animation does;
    // input waits meanwhile.
    QEventLoop loop;
    QObject::connect(animation, &QAbstractAnimation::finished, &loop, &QEventLoop::quit);
    QObject::connect(animation, &QObject::destroyed, &loop, &QEventLoop::quit);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!guard)
        return;

    // Hidden, then put back as it was, so that a later show looks normal.
    widget->hide();
    if (fade) {
        widget->setWindowOpacity(opacity);
    } else {
        widget->setGeometry(geometry);
        RestoreMinimumSize(widget, minimumSize);
    }
}

} // namespace

TWindowHandle TLinuxBackend::FindTopLevelWindow(const QString &)
{
    return 0;
}

void TLinuxBackend::SendWindowMessage(TWindowHandle, uint32_t, uintptr_t, intptr_t) {}

bool TLinuxBackend::Execute(TWindowHandle, const QString &verb, const QString &file, const QString &parameters,
                            const QString &directory, int)
{
    if (verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0 || file.isEmpty())
        return false;
    QProcess process;
    process.setProgram(file);
    process.setArguments(Bin::SplitCommandLine(parameters));
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return false;
    Bin::WaitForProgramEnd(pid, Bin::ExecuteSettleMs);
    return true;
}

bool TLinuxBackend::ShowProperties(TWindowHandle, const QString &path)
{
    if (!QCoreApplication::instance())
        return false;
    return Bin::ShowItemProperties(QDBusConnection::sessionBus(), path, Bin::PropertiesTimeoutMs);
}

void TLinuxBackend::Animate(TWindowHandle window, int durationMs, uint32_t flags)
{
    // Widgets live on the user-interface thread only.
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread())
        return;
    QWidget *widget = Bin::FindProgramWindow(window);
    if (!widget || !widget->isVisible())
        return;
    PlayHideAnimation(widget, durationMs, flags);
}

TBinBackend &PlatformBinBackend()
{
    static TLinuxBackend backend;
    return backend;
}
