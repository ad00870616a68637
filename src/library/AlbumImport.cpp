#include "library/AlbumImport.h"

#include "platform/Error.h"
#include "platform/LongOperation.h"

#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>

#include <utility>

#include "app/Application.h"
#include "app/MarlowInfo.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "catalog/LibraryIndexBatch.h"
#include "library/FolderWalk.h"
#include "library/LibraryCleanup.h"
#include "platform/FileStamp.h"
#include "platform/TextChars.h"

#include <QtMath>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

namespace {

// A name (artist, title, genre) as the import uses it, from tags or from the
// description file: line breaks and other control characters (C0, DEL, C1,
// the line and paragraph separators) become blanks, and a lone surrogate
// the replacement character, so a name can always be written to the index
// and the description file and shown on one line.
QString CleanName(const QString &name)
{
    QString clean = name;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const char16_t c = clean[i].unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            clean[i] = u' ';
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 < clean.size() && clean[i + 1].isLowSurrogate())
                ++i;
            else
                clean[i] = QChar::ReplacementCharacter;
        } else if (QChar::isLowSurrogate(c)) {
            clean[i] = QChar::ReplacementCharacter;
        }
    }
    return clean;
}

// A name of only blanks is no name: such an artist would be the nameless
// part of the index, which the library tree cannot show.
QString NameOrNothing(const QString &name)
{
    const QString clean = CleanName(name);
    return TextChars::IsBlankName(clean) ? QString() : clean;
}

} // namespace

const QList<TImportFileType> &ImportFileTypes()
{
    static const QList<TImportFileType> types = {
        {"mp3", "*.mp3", true},
        {"wma", "*.wma", true},
        {"ogg", "*.ogg", true},
        {"mpc", "*.mpc", true},
        {"mpp", "*.mpp", false},
        {"mp+", "*.mp+", false},
        {"ape", "*.ape", false},
        {"flac", "*.flac", false},
        {"wav", "*.wav", false},
        {"aac", "*.aac", false},
        {"vqf", "*.vqf", false},
        {"ofr", "*.ofr", false},
        {"m4a", "*.m4a", true, &TSettings::FormatSearchValues::m4a},
        {"opus", "*.opus", true, &TSettings::FormatSearchValues::opus},
        {"wv", "*.wv", false, &TSettings::FormatSearchValues::wv},
        {"aif", "*.aif", false, &TSettings::FormatSearchValues::aif},
        {"aiff", "*.aiff", false, &TSettings::FormatSearchValues::aiff},
    };
    return types;
}

QStringList DefaultImportMasks(const TSettings::FormatSearchValues *formats)
{
    QStringList masks;
    for (const TImportFileType &type : ImportFileTypes())
        if (formats != nullptr && type.Flag != nullptr ? formats->*type.Flag : type.CheckedAtFirst)
            masks << QString::fromLatin1(type.Mask);
    return masks;
}

std::optional<QStringList> ImportMasksOf(const QStringList &captions)
{
    QStringList masks;
    for (const QString &caption : captions) {
        const auto &types = ImportFileTypes();
        const auto type = std::find_if(types.begin(), types.end(), [&](const TImportFileType &t) {
            return caption.compare(QLatin1String(t.Caption), Qt::CaseInsensitive) == 0;
        });
        if (type == types.end())
            return std::nullopt;
        masks << QString::fromLatin1(type->Mask);
    }
    return masks;
}

// ---------------------------------------------------------------------------
// Tags read ahead
// ---------------------------------------------------------------------------

// The tags of the first file of the album folders a scan meets, read on the
// pool's threads in the walk's order, at most `window` album folders before
// the one the scan handles. Each worker read has a binding of its own.
class TTagReadAhead {
public:
    struct TFacts {
        QString Artist, Album, Year, Genre;
    };

    TTagReadAhead(QThreadPool &pool, int window) : pool_(pool), window_(std::max(window, 1)) {}
    ~TTagReadAhead() { Stop(); }

    // An album folder the walk met, in the walk's order (not one that holds
    // a description file: it takes its facts from that file, and its tags
    // are read, by the scan, only when the file lacks some).
    void AddAlbum(const QString &folder, const QString &fileName)
    {
        auto slot = std::make_shared<TSlot>();
        slot->Folder = folder;
        slot->FileName = fileName;
        byFolder_.insert(folder, slots_.size());
        slots_.push_back(std::move(slot));
        StartUpTo(reached_ + 1 + window_, false);
    }

    // The scan comes to the folder: the reads ahead of it start.
    void Reached(const QString &folder)
    {
        const qsizetype at = byFolder_.value(folder, -1);
        if (at < 0)
            return;
        reached_ = std::max(reached_, at);
        // The next few are needed soon: they start now, whole tasks or not.
        StartUpTo(reached_ + 1 + window_, false);
        StartUpTo(reached_ + 1 + window_ / 2, true);
    }

    // The facts a worker read from the file, when it read this file as it
    // is now; nothing when it did not (then the scan reads it itself).
    std::optional<TFacts> Take(const QString &folder, const QString &fileName)
    {
        const qsizetype at = byFolder_.value(folder, -1);
        if (at < 0 || slots_[at]->FileName != fileName)
            return std::nullopt;
        TSlot &slot = *slots_[at];
        int state = Idle;
        if (slot.State.compare_exchange_strong(state, Taken))
            return std::nullopt;
        state = Queued;
        if (slot.State.compare_exchange_strong(state, Taken))
            return std::nullopt; // not begun: read at once on this thread
        {
            std::unique_lock lock(shared_->Mutex);
            shared_->Finished.wait(lock, [&] { return slot.State.load() == Done; });
        }
        if (!slot.Stamp || slot.Stamp != TFileStamp::OfPath(folder + fileName))
            return std::nullopt;
        return slot.Facts;
    }

    // Reads not started are dropped at once; returns when the running ones
    // have ended.
    void Stop()
    {
        shared_->Cancelled = true;
        pool_.clear();
        pool_.waitForDone();
    }

    int Started() const { return shared_->Started.load(); }

    // True once the reads show a slow file system: after a few reads, each
    // waited on average more than a millisecond beyond its own work.
    bool LooksSlow() const
    {
        const long long reads = shared_->Timed.load();
        return reads >= 8 && shared_->WaitNs.load() / reads > 1'000'000;
    }

private:
    enum { Idle, Queued, Running, Done, Taken };
    struct TSlot {
        QString Folder;
        QString FileName;
        std::atomic<int> State{Idle};
        std::optional<TFileStamp> Stamp; // of the file read; nothing when not read
        TFacts Facts;
    };
    struct TShared {
        std::mutex Mutex;
        std::condition_variable Finished;
        std::atomic<bool> Cancelled{false};
        std::atomic<int> Started{0};
        std::atomic<long long> Timed{0};
        std::atomic<long long> WaitNs{0};
    };

    static long long Nanoseconds(clockid_t clock)
    {
        timespec now{};
        clock_gettime(clock, &now);
        return (long long)now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    }

    static void Read(TShared &shared, TSlot &slot)
    {
        int state = Queued;
        if (shared.Cancelled || !slot.State.compare_exchange_strong(state, Running))
            return;
        // The first reads are timed, then every fourth: enough to see a slow
        // file system, without two clock calls around every read.
        const int number = shared.Started++;
        const bool timed = number < 16 || number % 4 == 0;
        const long long wallStart = timed ? Nanoseconds(CLOCK_MONOTONIC) : 0;
        const long long cpuStart = timed ? Nanoseconds(CLOCK_THREAD_CPUTIME_ID) : 0;
        // What DllReadArtist, DllReadAlbum, DllReadYear and DllReadGenre
        // give, from one look at the file, and the stamp the file had.
        const TTrackInfo info =
            TAudioLibrary::ReadTags(slot.Folder + slot.FileName, FormatKey(slot.FileName), &slot.Stamp);
        slot.Facts = {info.Artist, info.Album, info.Year, info.Genre};
        if (timed) {
            const long long wall = Nanoseconds(CLOCK_MONOTONIC) - wallStart;
            const long long cpu = Nanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
            shared.WaitNs += std::max(0LL, wall - cpu);
            ++shared.Timed;
        }
        const std::lock_guard lock(shared.Mutex);
        slot.State = Done;
        shared.Finished.notify_all();
    }

    // Starts the reads of the slots before end that have not started,
    // several to a task, so that a worker hands over to the next read
    // without a wake-up in between. With many workers (a slow file system)
    // the tasks are smaller, so that every worker has reads to wait on.
    // A last part smaller than a task waits for more slots unless the scan
    // needs it now (urgent).
    void StartUpTo(qsizetype end, bool urgent)
    {
        end = std::min<qsizetype>(end, qsizetype(slots_.size()));
        const qsizetype perTask = std::clamp<qsizetype>(window_ / (2 * std::max(1, pool_.maxThreadCount())), 1, 16);
        while (started_ < end && (urgent || end - started_ >= perTask)) {
            std::vector<std::shared_ptr<TSlot>> task;
            for (; started_ < end && qsizetype(task.size()) < perTask; ++started_) {
                int state = Idle;
                if (slots_[started_]->State.compare_exchange_strong(state, Queued))
                    task.push_back(slots_[started_]);
            }
            if (!task.empty())
                pool_.start([shared = shared_, task = std::move(task)] {
                    for (const std::shared_ptr<TSlot> &slot : task)
                        Read(*shared, *slot);
                });
        }
    }

    QThreadPool &pool_;
    int window_;
    std::shared_ptr<TShared> shared_ = std::make_shared<TShared>();
    std::deque<std::shared_ptr<TSlot>> slots_;
    QHash<QString, qsizetype> byFolder_;
    qsizetype started_ = 0;
    qsizetype reached_ = -1;
};

int TAlbumImport::DefaultReadWorkers()
{
    return std::max(1, QThread::idealThreadCount());
}

TAlbumImport::TAlbumImport(TApplication &app, TProgress &progress, TLibraryViews &views, TAlbumParametersDialog &dialog,
                           TLibraryCleanup &cleanup)
    : app_(app), progress_(progress), views_(views), dialog_(dialog), cleanup_(cleanup)
{
    trayTimer_.setSingleShot(true);
    trayTimer_.setInterval(5500);
    QObject::connect(&trayTimer_, &QTimer::timeout, [this] { TrayTimerFired(); });
}

TAlbumImport::~TAlbumImport() = default;

QStringList TAlbumImport::SplitFolderPath(const QString &folder)
{
    QStringList parts;
    QString normalized = folder;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString &part : normalized.split(QLatin1Char('/'))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts;
}

TSearchAlbum TAlbumImport::CompleteFromFolderPath(const TSearchAlbum &candidate, const QString &folder)
{
    const QStringList parts = SplitFolderPath(folder);
    TSearchAlbum completed = candidate;
    if (completed.Album.isEmpty() && !parts.isEmpty())
        completed.Album = parts.last();
    if (completed.Artist.isEmpty() && parts.size() >= 2)
        completed.Artist = parts[parts.size() - 2];
    return completed;
}

QString TAlbumImport::RefusedNamesText(const QStringList &shownPaths)
{
    return FileName::ListText(QStringLiteral("Tych folderów i plików nie dodano do biblioteki: ich nazwy nie są "
                                             "zapisane w UTF-8, więc program nie może ich otworzyć. Zmień ich "
                                             "nazwy i dodaj albumy ponownie."),
                              shownPaths);
}

QString TAlbumImport::BalloonText(int artists, int albums)
{
    return QStringLiteral("W obecnej chwili w bibliotece programu skatalogowanych jest:\rwykonawców: ") +
           QString::number(artists) + QStringLiteral(", albumów: ") + QString::number(albums) + QStringLiteral(".");
}

QString TAlbumImport::CountingStatusText()
{
    return QStringLiteral("Sprawdzanie struktury podanego katalogu...");
}

void TAlbumImport::ResetProgress()
{
    TMarlowInfo &info = app_.Info();
    info.Temp.ProgressPosition = 0.0;
    info.Temp.ProgressStep = 0.0;
    progress_.SetProgress(0);
}

void TAlbumImport::Scan(const TImportOptions &options)
{
    TMarlowInfo &info = app_.Info();
    options_ = options;

    // The import window is hidden now, so nothing modal holds the main
    // window: the busy state keeps other commands out until the end.
    views_.ResetAlbumTotals();
    progress_.ShowStatusBarTemporarily(true);
    progress_.SetBusy(true);

    refused_.clear();
    LongOperation::Run(
        [&] {
            if (options.RemoveLibrary)
                cleanup_.DeleteLibrary();
            if (options.VerifyLibrary) {
                cleanup_.VerifyLibrary(TVerifyMode::Locations);
                progress_.SetBusy(true);
                ResetProgress();
            }

            progress_.ShowProgress(true);
            progress_.SetStatusText(CountingStatusText());
            progress_.ProcessEvents();

            folderCount_ = 0;
            info.Temp.SearchAlbum.LastAlbumFolder.clear();
            TFolderWalk walk{TFileMasks(options.Masks)};
            batch_ = std::make_unique<TLibraryIndexBatch>(info.Path.LibraryIndexPath, IndexWriteIntervalMs);
            tagReadsAhead_ = 0;
            raisedWorkers_ = false;
            indexWrites_ = 0;
            if (ReadWorkers > 0) {
                pool_ = std::make_unique<QThreadPool>();
                pool_->setMaxThreadCount(ReadWorkers);
                walk.SetPool(pool_.get());
                if (options.ReadTags)
                    readAhead_ = std::make_unique<TTagReadAhead>(*pool_, ReadAhead);
            }

            // The counting pass lists the tree once, files included; the
            // import pass goes over that listing. The tags read ahead start
            // with the first album folder met.
            struct TEvent {
                enum TKind : uint8_t { FolderEntered, File, Refused } Kind;
                QString Name;
                QString Folder;
            };
            std::vector<TEvent> events;
            QString lastFolder;
            QString describedFolder;
            walk.SetNoted(TAlbumFile::FileName, [&](const QString &folder) { describedFolder = folder; });
            walk.Walk(
                options.Root,
                [&](const QString &folder) {
                    ++folderCount_;
                    events.push_back({TEvent::FolderEntered, {}, folder});
                    if (readAhead_ && !raisedWorkers_ && readAhead_->LooksSlow())
                        RaiseWorkers();
                    return !StopRequested();
                },
                [&](const QString &fileName, const QString &folder) {
                    events.push_back({TEvent::File, fileName, folder});
                    if (readAhead_ && folder != lastFolder && folder != describedFolder)
                        readAhead_->AddAlbum(folder, fileName);
                    lastFolder = folder;
                    return true;
                },
                [&](const QString &shownPath) {
                    events.push_back({TEvent::Refused, shownPath, {}});
                });

            info.Temp.ProgressStep = folderCount_ > 0 ? 100.0 / folderCount_ : 0.0;

            for (const TEvent &event : events) {
                if (event.Kind == TEvent::FolderEntered) {
                    // A stop asked for from outside ends the scan here,
                    // between two album folders.
                    if (StopRequested())
                        break;
                    info.Temp.ProgressPosition += info.Temp.ProgressStep;
                    progress_.SetProgress(qRound(info.Temp.ProgressPosition));
                    progress_.SetStatusText(event.Folder);
                    progress_.ProcessEvents();
                    batch_->FlushIfDue();
                    if (readAhead_ && !raisedWorkers_ && readAhead_->LooksSlow())
                        RaiseWorkers();
                } else if (event.Kind == TEvent::File) {
                    if (readAhead_)
                        readAhead_->Reached(event.Folder);
                    if (!HandleFile(event.Name, event.Folder))
                        break;
                } else {
                    refused_ << event.Name;
                }
            }
        },
        {// The reading ahead ends first, at once.
         [this] { StopReading(); },
         // The albums of the last batch reach the index before the finishing
         // steps, after a stop and after an error too.
         [this] {
             if (batch_) {
                 const auto done = qScopeGuard([this] {
                     indexWrites_ = batch_->WriteCount();
                     batch_.reset();
                 });
                 batch_->Flush();
             }
         },
         [this] { Finish(); }});
    // Never passed over in silence: what could not be imported is named.
    if (!refused_.isEmpty())
        throw TError(RefusedNamesText(std::exchange(refused_, {})));
}

void TAlbumImport::Finish()
{
    TMarlowInfo &info = app_.Info();
    progress_.ShowProgress(false);
    progress_.ShowStatusBarTemporarily(false);
    progress_.SetBusy(false);
    views_.ResetViews(true, true);
    if (info.Settings.Options.ShowBallonHint) {
        const TLibraryIndex index(info.Path.LibraryIndexPath);
        views_.SetTrayIconActive(true);
        views_.ShowTrayBalloon(QStringLiteral("Tonaris"), BalloonText(index.CountArtists(), index.CountAlbums()), 1000);
        trayTimer_.start();
    }
}

void TAlbumImport::TrayTimerFired()
{
    trayTimer_.stop();
    views_.SetTrayIconActive(false);
    if (app_.Info().Settings.Options.Tray != 0)
        views_.SetTrayIconActive(true);
}

bool TAlbumImport::HandleFile(const QString &fileName, const QString &folder)
{
    TSearchAlbum &candidate = app_.Info().Temp.SearchAlbum;
    if (folder == candidate.LastAlbumFolder)
        return true;

    flags_.SkipAlbum = false;
    flags_.StopScan = true;
    candidate.Artist.clear();
    candidate.Album.clear();
    candidate.Year.clear();
    dialog_.ClearParametersPage();

    const TAlbumSetup setup = TAlbumFile(folder).ReadSetup();
    candidate.Artist = NameOrNothing(setup.Artist);
    candidate.Album = NameOrNothing(setup.Album);
    candidate.Year = setup.Year;
    candidate.Genre = CleanName(setup.Genre);

    if ((candidate.Artist.isEmpty() || candidate.Album.isEmpty()) && options_.ReadTags) {
        ReadTagsInto(candidate, folder, fileName);
        if ((!candidate.Artist.isEmpty() || !candidate.Album.isEmpty()) && !CheckDuplicates(folder))
            return false;
    }

    if (!flags_.SkipAlbum) {
        if (!candidate.Artist.isEmpty() && !candidate.Album.isEmpty()) {
            flags_.StopScan = false;
        } else {
            dialog_.ShowParametersPage(folder, SplitFolderPath(folder), candidate, flags_);
            if (flags_.StopScan)
                return false;
            if (!flags_.SkipAlbum && !CheckDuplicates(folder))
                return false;
        }
    }

    if (!flags_.SkipAlbum)
        WriteAlbum(folder);
    candidate.LastAlbumFolder = folder;
    if (AlbumHandled)
        AlbumHandled(folder, candidate, !flags_.SkipAlbum);
    return true;
}

void TAlbumImport::ReadTagsInto(TSearchAlbum &candidate, const QString &folder, const QString &fileName)
{
    QString artist, album, year, genre;
    if (const auto ahead = readAhead_ ? readAhead_->Take(folder, fileName) : std::nullopt) {
        artist = ahead->Artist;
        album = ahead->Album;
        year = ahead->Year;
        genre = ahead->Genre;
    } else {
        // What DllReadArtist, DllReadAlbum, DllReadYear and DllReadGenre
        // give, from one look at the file (its tags: the stream's facts are
        // not needed here).
        const TTrackInfo info = TAudioLibrary::ReadTags(folder + fileName, FormatKey(fileName));
        artist = info.Artist;
        album = info.Album;
        year = info.Year;
        genre = info.Genre;
    }
    candidate.Artist = NameOrNothing(artist);
    candidate.Album = NameOrNothing(album);
    candidate.Year = year;
    candidate.Genre = CleanName(genre);
}

void TAlbumImport::RaiseWorkers()
{
    if (pool_ && SlowFileSystemWorkers > pool_->maxThreadCount())
        pool_->setMaxThreadCount(SlowFileSystemWorkers);
    raisedWorkers_ = true;
}

void TAlbumImport::StopReading()
{
    if (readAhead_) {
        readAhead_->Stop();
        tagReadsAhead_ = readAhead_->Started();
        readAhead_.reset();
    }
    if (pool_) {
        pool_->clear();
        pool_->waitForDone();
        pool_.reset();
    }
}

bool TAlbumImport::CheckDuplicates(const QString &folder)
{
    TSearchAlbum &candidate = app_.Info().Temp.SearchAlbum;
    // The albums of the artist as the check began (the user may change the
    // artist on the duplicate page; the albums compared stay those).
    std::unique_ptr<TLibraryIndexBatch> outsideScan;
    if (!batch_)
        outsideScan = std::make_unique<TLibraryIndexBatch>(app_.Info().Path.LibraryIndexPath);
    const TLibraryIndexBatch &albums = batch_ ? *batch_ : *outsideScan;
    const QString artist = candidate.Artist;
    // The albums in the order of the section, each compared once: the next
    // album compared is the first after the last one whose year followed by
    // title (letter case significant) is the candidate's.
    qsizetype from = 0;
    for (;;) {
        const QString yearAndTitle = candidate.Year + candidate.Album;
        const qsizetype match = albums.FindYearAndTitle(artist, yearAndTitle, from);
        if (match < 0)
            return true;
        dialog_.FillDuplicatePage(candidate);
        // The user's answer is compared again with the same album.
        while (yearAndTitle == candidate.Year + candidate.Album) {
            dialog_.ShowDuplicatePage(folder, candidate, flags_);
            if (flags_.StopScan)
                return false;
            if (flags_.SkipAlbum)
                return true;
        }
        from = match + 1;
    }
}

void TAlbumImport::WriteAlbum(const QString &folder)
{
    const TSearchAlbum &candidate = app_.Info().Temp.SearchAlbum;
    TAlbumFile(folder).WriteSetup({candidate.Album, candidate.Artist, candidate.Year, candidate.Genre});
    if (batch_) {
        batch_->CatalogueAlbum(candidate.Artist, candidate.Year, candidate.Album, folder);
        batch_->FlushIfDue();
    } else {
        TLibraryIndex(app_.Info().Path.LibraryIndexPath)
            .CatalogueAlbum(candidate.Artist, candidate.Year, candidate.Album, folder);
    }
    // The description file is meant to be hidden. The file systems the
    // program meets here (ext4, btrfs, xfs, tmpfs) have no hidden attribute,
    // and hiding by a leading "." is not open to a file whose name is fixed,
    // so there is nothing to set.
}
