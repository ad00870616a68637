#pragma once

#include <QString>

// How a long operation (import, clean-up, listing an album, summaries,
// writing tags) reports its progress to whoever started it. The main window
// answers it with its status bar, progress bar and busy state; the terminal
// program with a progress line; tests with a recorder.
class TProgress {
public:
    virtual ~TProgress() = default;

    // Busy state of the front end (SetBusy).
    virtual void SetBusy(bool busy) = 0;
    // The progress bar: shown or hidden, and its position (percent).
    virtual void ShowProgress(bool visible) = 0;
    virtual void SetProgress(int percent) = 0;
    // The status text (shortened in the middle by the status bar itself).
    virtual void SetStatusText(const QString &text) = 0;
    // "Wykonawców:" and "Albumów:" fields.
    virtual void SetLibraryCounts(int artists, int albums) = 0;
    // Shows the status bar for the duration of a long operation when the
    // StatusBar setting hides it, and hides it again afterwards.
    virtual void ShowStatusBarTemporarily(bool show) = 0;
    // Lets pending events through during a long operation.
    virtual void ProcessEvents() = 0;
};

// A question in a message box titled "Tonaris" with a question icon and the
// buttons Yes and No. True for Yes. A terminal answers it from its options.
class TQuestion {
public:
    virtual ~TQuestion() = default;
    virtual bool AskYesNo(const QString &text) = 0;
};

// A progress that shows nothing: for operations run where nobody watches.
class TSilentProgress : public TProgress {
public:
    void SetBusy(bool) override {}
    void ShowProgress(bool) override {}
    void SetProgress(int) override {}
    void SetStatusText(const QString &) override {}
    void SetLibraryCounts(int, int) override {}
    void ShowStatusBarTemporarily(bool) override {}
    void ProcessEvents() override {}
};
