#pragma once

#include "app/Progress.h"
#include "summaries/LibrarySummary.h"

#include <QElapsedTimer>
#include <QString>

class TTerminal;

// The progress of a long operation as a terminal shows it: a line at the
// bottom of standard error with a bar, the percentage and the status text
// (shortened in the middle to the terminal's width), drawn while the
// operation shows its progress and only when standard error is a terminal.
// Busy state, status bar and library counts mean nothing here.
class TTerminalProgress : public TProgress, public TSummaryProgress {
public:
    explicit TTerminalProgress(TTerminal &terminal) : terminal_(terminal) {}
    ~TTerminalProgress() override;

    // TProgress and TSummaryProgress
    void SetBusy(bool) override {}
    void ShowProgress(bool visible) override;
    void SetProgress(int percent) override;
    void SetStatusText(const QString &text) override;
    void SetLibraryCounts(int, int) override {}
    void ShowStatusBarTemporarily(bool) override {}
    void ProcessEvents() override {}

    const QString &StatusText() const { return status_; }
    int Percent() const { return percent_; }

    // The line for a width: "[#####.....]  45% status".
    static QString Line(int percent, const QString &status, int width);

private:
    void Draw(bool force);

    TTerminal &terminal_;
    bool visible_ = false;
    int percent_ = 0;
    QString status_;
    QElapsedTimer drawn_;
};
