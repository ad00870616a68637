/*
 * Test double for the main window's host interface. Info and AudioLibrary hand back objects the
 * recorder owns. The other overrides write each call into public fields, so a test can drive
 * library tree or track view code against it and then read what was asked, and in what order.
 * ProcessEvents also lets a test run its own code at the moment the code under test yields.
 */
#pragma once

// A TBrowserHost for window tests: owns the state record and an audio
// binding, and records what the library tree and the track view ask of the
// main window.

#include "audio/AudioLibrary.h"
#include "shell/BrowserHost.h"
#include "shell/MarlowInfo.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>

// Readable QString values in test failures.
static inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

class TBrowserRecorder : public TBrowserHost {
public:
    TMarlowInfo &Info() override { return info; }
    TAudioLibrary &AudioLibrary() override { return audio; }

    void SetBusy(bool busy) override
    {
        // Busy, progress and status bar changes all go into one Log, so a test can check their
        // relative order (for example "busy" before "progress shown"), while Busy keeps only the
        // latest value.
        Log.append(busy ? QStringLiteral("busy") : QStringLiteral("idle"));
        Busy = busy;
    }
    void ShowProgress(bool visible) override
    {
        Log.append(visible ? QStringLiteral("progress shown") : QStringLiteral("progress hidden"));
        ProgressVisible = visible;
    }
    void SetProgress(int percent) override
    {
        // Every percent is kept in call order, not just the last one, so a test can check the
        // whole sequence that was reported.
        Progress.append(percent);
    }
    void SetStatusText(const QString &text) override { StatusText = text; }
    void SetLibraryCounts(int artists, int albums) override
    {
        Artists = artists;
        Albums = albums;
    }
    void ShowStatusBarTemporarily(bool show) override
    {
        Log.append(show ? QStringLiteral("status bar shown") : QStringLiteral("status bar hidden"));
    }
    void ProcessEvents() override
    {
        ++ProcessEventsCalls;
        // The hook runs before Qt's queue is drained, so a test can act at the exact point the
        // code under test yields and still have pending events delivered afterwards.
        if (OnProcessEvents)
            OnProcessEvents();
        QCoreApplication::processEvents();
    }

    TMarlowInfo info;
    TAudioLibrary audio;
    QStringList Log;
    QList<int> Progress;
    QString StatusText;
    // -1 tells a test that SetLibraryCounts was never called, which a real call with zero counts
    // cannot be confused with.
    int Artists = -1;
    int Albums = -1;
    bool Busy = false;
    bool ProgressVisible = false;
    int ProcessEventsCalls = 0;
    std::function<void()> OnProcessEvents;
};
