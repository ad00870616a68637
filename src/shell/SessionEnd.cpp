#include "shell/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> EndSignals = {SIGTERM, SIGINT, SIGHUP};
// A modal window that will not go is hidden after this many rounds.
constexpr int StubbornRounds = 20;
// How often windows opened after the end are answered.
constexpr int SweepIntervalMs = 100;

// The pipe from the signal handler to the event loop; -1 while no TSessionEnd
// lives.
int signalPipe[2] = {-1, -1};
struct sigaction formerActions[EndSignals.size()];

extern "C" void OnEndSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (signalPipe[1] >= 0) [[maybe_unused]]
        const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

void RestoreFormerHandlers()
{
    for (std::size_t i = 0; i < EndSignals.size(); ++i)
        ::sigaction(EndSignals[i], &formerActions[i], nullptr);
}

// Answers a modal window the way its Escape key does (a question box its
// No or Cancel, a dialog its rejection); one that ignores the key is
// rejected or closed.
void Dismiss(QWidget *modal)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(modal, &escape);
    if (!modal->isVisible())
        return;
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace

TSessionEnd::TSessionEnd(QWidget *mainWindow, QObject *parent) : QObject(parent), window_(mainWindow)
{
    Q_ASSERT(signalPipe[0] < 0);
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &TSessionEnd::ReadSignals);
        struct sigaction action = {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < EndSignals.size(); ++i)
            ::sigaction(EndSignals[i], &action, &formerActions[i]);
    } else {
        signalPipe[0] = signalPipe[1] = -1;
    }
#ifndef QT_NO_SESSIONMANAGER
    // The session is ending: the settings are saved now, whatever the
    // session manager does next.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        emit EndRequested(0);
        EndProgram();
    });
#endif
}

TSessionEnd::~TSessionEnd()
{
    if (signalPipe[0] < 0)
        return;
    RestoreFormerHandlers();
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TSessionEnd::ReadSignals()
{
    unsigned char bytes[16];
    int last = 0;
    ssize_t count;
    while ((count = ::read(signalPipe[0], bytes, sizeof bytes)) > 0)
        last = bytes[count - 1];
    if (last == 0)
        return;
    emit EndRequested(last);
    EndProgram();
}

void TSessionEnd::EndProgram()
{
    if (ending_)
        return;
    ending_ = true;
    // A program that does not manage to end is ended by the next signal.
    if (signalPipe[0] >= 0)
        RestoreFormerHandlers();
    CloseWhenNoModalWindow(0);
}

void TSessionEnd::CloseWhenNoModalWindow(int round)
{
    // Every modal window is answered; each one's loop returns to the code
    // that opened it, which may open another: that one is answered in the
    // next round.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (round >= StubbornRounds)
            modal->hide();
        else
            Dismiss(modal);
        QTimer::singleShot(0, this, [this, round] { CloseWhenNoModalWindow(round + 1); });
        return;
    }
    if (window_)
        window_->close();
    QCoreApplication::quit();
    // A window opened after this (a timer's, a late request's) would hold
    // its own event loop open past the end: every one is answered too, and
    // the end asked for again, until the program is gone.
    auto *sweep = new QTimer(this);
    connect(sweep, &QTimer::timeout, this, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            Dismiss(modal);
        QCoreApplication::quit();
    });
    sweep->start(SweepIntervalMs);
}
