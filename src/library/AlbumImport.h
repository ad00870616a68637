#pragma once

#include "app/MarlowInfo.h"
#include "catalog/LibraryIndexBatch.h"
#include "library/ImportDialogs.h"
#include "platform/FileName.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class TApplication;
class TProgress;
class TLibraryCleanup;
class TTagReadAhead;
class QThreadPool;

// The file types of the import window's type boxes, in the order of the
// boxes: caption ("mp3"), mask ("*.mp3") and whether the box is checked when
// the window first opens; today's formats after the twelve keep their state
// in the settings (Flag, of FormatSearch).
struct TImportFileType {
    const char *Caption;
    const char *Mask;
    bool CheckedAtFirst;
    bool TSettings::FormatSearchValues::*Flag = nullptr;
};
const QList<TImportFileType> &ImportFileTypes();
// The masks of the boxes checked when the window opens: the twelve's first
// state ("*.mp3", "*.wma", "*.ogg", "*.mpc") and today's formats as the
// settings keep them (their first-run state without settings).
QStringList DefaultImportMasks(const TSettings::FormatSearchValues *formats = nullptr);
// The masks of the named types (captions, letter case ignored), in the order
// the names are given; nothing when a name is none of the captions.
std::optional<QStringList> ImportMasksOf(const QStringList &captions);

// What the import window hands to a scan.
struct TImportOptions {
    QString Root;               // BrowseEdit
    QStringList Masks;          // "*.mp3" ... of the checked type boxes
    bool ReadTags = true;       // CheckBoxID3
    bool VerifyLibrary = true;  // CheckBoxClear
    bool RemoveLibrary = false; // CheckBoxRemove
};

// The album import by folder scan: walks the tree below the root, makes
// every folder that directly holds a matching file one album, decides its
// artist, title, year and genre (album description file, then the tags of
// the folder's first file, then the user) and catalogues it in the folder's
// description file and in the library index.
//
// The candidate album is Info().Temp.SearchAlbum. The user is asked through
// TAlbumParametersDialog; everything else goes through the application
// object and the progress interface.
//
// Within a scan the albums go into the library index in batches
// (TLibraryIndexBatch): written at most every few hundred milliseconds (and
// never more than a tenth of the scan's time), and always before the
// finishing steps, after a stop and after an error. A question to the user
// writes nothing: the duplicate check is answered from the batch. Each
// album's description file is written at once, so a crash loses at most the
// index lines of the last batch, which the next scan restores from those
// files.
//
// Reading runs ahead on a pool of worker threads (ReadWorkers): the folders
// are listed as soon as the walk has met them, and the tags of an album
// folder's first file are read up to ReadAhead album folders before the scan
// comes to it (not where the folder holds a description file). Everything
// else stays on the calling thread in the walk's order: the description
// files, the index, the progress and every question, so a scan catalogues
// the same albums with the same facts and asks the same questions in the
// same order as a scan without workers, whatever the timing. A tag read
// ahead is used only while its file keeps the stamp it was read with;
// otherwise the file is read again when the scan comes to it. A stop ends
// the reading at once: reads not started are dropped, and the scan waits
// only for the ones running before its finishing steps.
class TAlbumImport {
public:
    TAlbumImport(TApplication &app, TProgress &progress, TLibraryViews &views, TAlbumParametersDialog &dialog,
                 TLibraryCleanup &cleanup);
    ~TAlbumImport();

    // The scan from the reset of the progress to the finishing steps (the
    // import window hides itself before and closes itself after). The
    // finishing steps run also after a stop and after an error, which is then
    // passed on (a write that cannot be done: "Unable to write to ...").
    void Scan(const TImportOptions &options);

    // The album handling for one file reported by the walk; false when the
    // scan is to stop.
    bool HandleFile(const QString &fileName, const QString &folder);
    // The duplicate check of the candidate found in folder; false when the
    // scan is to stop.
    bool CheckDuplicates(const QString &folder);
    // Writes the candidate into folder's description file and the index
    // (within a scan: into the scan's batch).
    void WriteAlbum(const QString &folder);

    // The parts of a folder path for the parameters page's list: split at
    // each separator, each part trimmed, empty parts left out.
    static QStringList SplitFolderPath(const QString &folder);
    // The candidate with a missing artist or title taken from the parts of
    // its folder's path (SplitFolderPath), as a user copies them with "<<"
    // in the usual Artist/Album layout: the title from the last part, the
    // artist from the part before it. What the candidate knows stays; a path
    // of one part gives no artist.
    static TSearchAlbum CompleteFromFolderPath(const TSearchAlbum &candidate, const QString &folder);
    // The balloon text after a scan.
    static QString BalloonText(int artists, int albums);
    // The message after a scan that met folders or files whose names are not
    // text the program can use (TFolderWalk): each path on a line, at most
    // MaxRefusedShown of them, then how many more.
    static QString RefusedNamesText(const QStringList &shownPaths);
    static constexpr int MaxRefusedShown = FileName::MaxShown;
    // The status text while the tree is counted.
    static QString CountingStatusText();

    // The longest a catalogued album waits for its index line within a
    // scan (TLibraryIndexBatch); 0 writes the index after every album.
    int IndexWriteIntervalMs = TLibraryIndexBatch::DefaultIntervalMs;

    // The threads that list folders and read tags during a scan; 0 reads
    // everything on the calling thread. By default as many as the machine
    // has cores.
    int ReadWorkers = DefaultReadWorkers();
    static int DefaultReadWorkers();
    // The threads once the reads show a slow file system (a network share,
    // a slow disk: a read waits longer than a millisecond beyond its own
    // work), where more reads waiting at once bring the scan forward.
    int SlowFileSystemWorkers = 16;
    // How many album folders before the one handled have their tags read.
    int ReadAhead = 64;

    // Figures of the last scan (for measurements and tests): the tag reads
    // the workers started, whether the workers were raised to
    // SlowFileSystemWorkers, and the rewrites of the library index.
    int TagReadsAhead() const { return tagReadsAhead_; }
    bool RaisedWorkers() const { return raisedWorkers_; }
    int IndexWrites() const { return indexWrites_; }

    // Called after each album folder is handled: catalogued true when the
    // album was written, false when it was skipped ("Pomiń album"). The
    // candidate holds the facts it was written with.
    std::function<void(const QString &folder, const TSearchAlbum &candidate, bool catalogued)> AlbumHandled;

    // Asks a scan to end at the next album folder, as "Przerwij" would: the
    // albums handled before stay catalogued and the finishing steps run. A
    // request made before a scan starts ends it before its first folder; it
    // stays until ClearStopRequest. Safe to call from a signal handler.
    void RequestStop() noexcept { stopRequested_.store(true, std::memory_order_relaxed); }
    bool StopRequested() const noexcept { return stopRequested_.load(std::memory_order_relaxed); }
    void ClearStopRequest() noexcept { stopRequested_.store(false, std::memory_order_relaxed); }

    const TScanFlags &Flags() const { return flags_; }
    TScanFlags &Flags() { return flags_; }
    int FolderCount() const { return folderCount_; }
    const TImportOptions &Options() const { return options_; }
    void SetOptions(const TImportOptions &options) { options_ = options; }

    // The one-shot timer started with the balloon (5500 ms); when it fires
    // the tray icon is deactivated and, with the setting Tray not 0,
    // activated again.
    QTimer &TrayTimer() { return trayTimer_; }
    void TrayTimerFired();

private:
    void ResetProgress();
    void Finish();
    // The tags of the folder's first file: read ahead, or read now.
    void ReadTagsInto(TSearchAlbum &candidate, const QString &folder, const QString &fileName);
    // Ends the reading ahead: reads not started are dropped, running ones
    // waited for.
    void StopReading();
    // Raises the workers to SlowFileSystemWorkers.
    void RaiseWorkers();

    TApplication &app_;
    TProgress &progress_;
    TLibraryViews &views_;
    TAlbumParametersDialog &dialog_;
    TLibraryCleanup &cleanup_;
    TImportOptions options_;
    TScanFlags flags_;
    int folderCount_ = 0;
    QStringList refused_; // during a scan: what the walk could not hand over
    QTimer trayTimer_;
    std::unique_ptr<TLibraryIndexBatch> batch_; // during a scan
    std::unique_ptr<QThreadPool> pool_;         // during a scan with workers
    std::unique_ptr<TTagReadAhead> readAhead_;  // during a scan with workers
    int tagReadsAhead_ = 0;
    bool raisedWorkers_ = false;
    int indexWrites_ = 0;
    std::atomic<bool> stopRequested_{false};
    static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the stop request");
};
