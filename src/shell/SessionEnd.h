#pragma once

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

// The end of the desktop session and the signals that end a program from
// outside (SIGTERM, SIGINT, SIGHUP: logging out, a service manager, kill,
// Ctrl+C in a terminal) close the program the way closing its main window
// does: its settings, layout and tree selection are saved. A question or
// window open at that moment is dismissed first (its Escape answer), so no
// answer is left waiting. The signals reach the event loop through a pipe
// the signal handler writes to; the session manager's request to save
// (QGuiApplication::commitDataRequest) takes the same way.
//
// One at a time per process; the signals' former handlers come back when it
// is destroyed. A second signal after the first ends the program as the
// system would.
class TSessionEnd : public QObject {
    Q_OBJECT

public:
    explicit TSessionEnd(QWidget *mainWindow, QObject *parent = nullptr);
    ~TSessionEnd() override;

    // Dismisses the open modal windows, then closes the main window and
    // ends the event loop. Runs once; later calls do nothing.
    void EndProgram();
    bool Ending() const { return ending_; }

signals:
    // A signal or the session manager asked the program to end; the last
    // signal's number (0 for the session manager).
    void EndRequested(int signalNumber);

private:
    void ReadSignals();
    void CloseWhenNoModalWindow(int round);

    QPointer<QWidget> window_;
    QSocketNotifier *notifier_ = nullptr;
    bool ending_ = false;
};
