#pragma once

#include <QString>

struct TMarlowInfo;
class TAudioLibrary;

// What the library tree, the track view and the long operations need of the
// main window. TMainForm implements it; tests implement it with a recorder.
class TBrowserHost {
public:
    virtual ~TBrowserHost() = default;

    virtual TMarlowInfo &Info() = 0;
    virtual TAudioLibrary &AudioLibrary() = 0;

    // Busy state of the main window (SetBusy).
    virtual void SetBusy(bool busy) = 0;
    // The status bar's progress bar: shown or hidden, and its position (percent).
    virtual void ShowProgress(bool visible) = 0;
    virtual void SetProgress(int percent) = 0;
    // The status text (shortened in the middle by the status bar itself).
    virtual void SetStatusText(const QString &text) = 0;
    // "Wykonawców:" and "Albumów:" fields.
    virtual void SetLibraryCounts(int artists, int albums) = 0;
    // Shows the status bar for the duration of a long operation when the
    // StatusBar setting hides it, and hides it again afterwards.
    virtual void ShowStatusBarTemporarily(bool show) = 0;
    // Lets pending window events through during a long operation.
    virtual void ProcessEvents() = 0;
};
