#pragma once

// The front end for tests of the views and models: owns an application
// object (state record, audio binding, listed tracks), records every
// progress call in Log as one line and keeps the last values for the checks.

#include "app/Application.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "platform/Version.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>
#include <vector>

// Readable QString values in test failures.
static inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

class TRecordingHost : public TProgress {
public:
    TApplication App;
    TMarlowInfo &MarlowInfo = App.Info();
    TAudioLibrary &Audio = App.AudioLibrary();
    QStringList Log;
    QList<int> Progress; // every percentage set
    QString Status = Version::Title();
    int Artists = -1;
    int Albums = -1;
    bool Busy = false;
    bool ProgressVisible = false;
    int ProcessEventsCalls = 0;
    // Run at every ProcessEvents (a test's way to act in the middle of a
    // long operation); pending window events pass only with PassEvents.
    std::function<void()> OnProcessEvents;
    bool PassEvents = false;

    TRecordingHost() { MarlowInfo = TMarlowInfo(); }

    TMarlowInfo &Info() { return MarlowInfo; }
    TAudioLibrary &AudioLibrary() { return Audio; }
    void SetBusy(bool busy) override
    {
        Busy = busy;
        Log << QStringLiteral("busy %1").arg(busy);
    }
    void ShowProgress(bool visible) override
    {
        ProgressVisible = visible;
        Log << QStringLiteral("progress shown %1").arg(visible);
    }
    void SetProgress(int percent) override
    {
        Progress.append(percent);
        Log << QStringLiteral("progress %1").arg(percent);
    }
    void SetStatusText(const QString &text) override
    {
        Status = text;
        Log << QStringLiteral("status ") + text;
    }
    void SetLibraryCounts(int artists, int albums) override
    {
        Artists = artists;
        Albums = albums;
        Log << QStringLiteral("counts %1 %2").arg(artists).arg(albums);
    }
    void ShowStatusBarTemporarily(bool show) override { Log << QStringLiteral("statusbar %1").arg(show); }
    void ProcessEvents() override
    {
        ++ProcessEventsCalls;
        if (OnProcessEvents)
            OnProcessEvents();
        if (PassEvents)
            QCoreApplication::processEvents();
    }

    // Lists a row for each file of CurrentFolder (file-name cell, path and
    // the ranking given, 0 for the rest) and selects one (-1 none).
    void ListRows(const QStringList &files, const std::vector<int> &rankings = {}, int selected = -1)
    {
        TTrackListing &tracks = App.Tracks();
        tracks.Clear();
        for (int i = 0; i < files.size(); ++i) {
            TTrackRow row;
            row.Cells[ColumnFileName] = files[i];
            row.Path = MarlowInfo.Path.CurrentFolder + files[i];
            row.Ranking = i < int(rankings.size()) ? rankings[i] : 0;
            tracks.AppendRow(row);
        }
        tracks.SetSelectedRow(selected);
    }

    // The log lines that start with one of the prefixes.
    QStringList Lines(const QStringList &prefixes) const
    {
        QStringList lines;
        for (const QString &line : Log) {
            for (const QString &prefix : prefixes) {
                if (line.startsWith(prefix)) {
                    lines << line;
                    break;
                }
            }
        }
        return lines;
    }
    QStringList Lines(const QString &prefix) const { return Lines(QStringList{prefix}); }
};
