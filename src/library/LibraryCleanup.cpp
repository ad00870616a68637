/*
 * Cleans up the library index. VerifyLibrary walks every artist and album of the index: it drops
 * entries whose folder is gone and, depending on the mode, entries with an unusable description
 * file, or it erases each album's statistics. It drives the progress bar through TProgress, using
 * the application's Temp progress fields as the running position. RemoveStaleEntries and
 * RemoveStatistics both go through that walk. DeleteLibrary and RemoveFromLibrary ask a yes/no
 * question first, and each command opens the index afresh from Info().Path.LibraryIndexPath.
 */
#include "library/LibraryCleanup.h"

#include "app/Application.h"
#include "app/MarlowInfo.h"
#include "app/Progress.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "library/ImportDialogs.h"
#include "platform/Registry.h"

#include <QFile>
#include <QList>
#include <QThread>
#include <QtMath>

#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace {

// Runs the given action when the scope ends, also by an exception.
template <typename F>
class TFinally {
public:
    explicit TFinally(F action) : action_(std::move(action)) {}
    // The action also runs during stack unwinding, so an action that threw there would end the
    // program.
    ~TFinally() { action_(); }
    TFinally(const TFinally &) = delete;
    TFinally &operator=(const TFinally &) = delete;

private:
    F action_;
};

// Only a folder that is not there is gone: one that cannot be looked at
// (no permission on the way, an input/output error) may well hold the album.
bool FolderGone(const QString &folder)
{
    // An empty folder string counts as gone, so an entry without a folder is always dropped.
    if (folder.isEmpty())
        return true;
    struct stat st;
    // stat follows links; a path that exists but is not a directory counts as gone.
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0)
        return !S_ISDIR(st.st_mode);
    // Any other failure, such as EACCES or EIO, keeps the entry.
    return errno == ENOENT || errno == ENOTDIR;
}

} // namespace

const QString TLibraryCleanup::StatisticsKey = QStringLiteral("Software\\quillforge\\Tonaris\\Statistics");

TLibraryCleanup::TLibraryCleanup(TApplication &app, TProgress &progress, TLibraryViews &views, TQuestion &question,
                                 TRegistry &registry)
    : app_(app), progress_(progress), views_(views), question_(question), registry_(registry)
{}

QString TLibraryCleanup::DeleteLibraryQuestion()
{
    return QStringLiteral("Czy na pewno mam usunąć bibliotekę utworów programu Tonaris?");
}

QString TLibraryCleanup::RemoveArtistQuestion(const QString &artist)
{
    return QStringLiteral("Czy na pewno mam usunąć wykonawcę \"") + artist + QStringLiteral("\" z biblioteki?");
}

QString TLibraryCleanup::RemoveAlbumQuestion(const QString &album)
{
    return QStringLiteral("Czy na pewno mam usunąć album \"") + album + QStringLiteral("\" z biblioteki?");
}

TVerifyReport TLibraryCleanup::VerifyLibrary(TVerifyMode mode)
{
    TVerifyReport report;
    TMarlowInfo &info = app_.Info();

    progress_.SetBusy(true);
    // Taken before the status text is changed below; the guard puts it back on every exit, thrown
    // or not.
    const QString rememberedStatus = views_.StatusText();
    // Declared right after SetBusy(true), so the busy state is left even if anything below throws.
    TFinally restore([&] {
        progress_.SetStatusText(rememberedStatus);
        progress_.ShowProgress(false);
        progress_.SetBusy(false);
    });
    info.Temp.ProgressPosition = 0.0;
    info.Temp.ProgressStep = 0.0;
    progress_.SetProgress(0);
    progress_.SetStatusText(mode == TVerifyMode::Locations ? QStringLiteral("Trwa sprawdzanie lokalizacji...")
                                                           : QStringLiteral("Trwa usuwanie statystyk..."));

    TLibraryIndex index(info.Path.LibraryIndexPath);
    const QStringList artists = index.ListArtists();
    progress_.ShowProgress(true);
    // With no artists the step stays 0, which avoids dividing by zero, and the bar jumps straight
    // to 100 at the end. With 3 artists the step is 33.33…, so the bar shows 33, 67 and 100.
    if (!artists.isEmpty())
        info.Temp.ProgressStep = 100.0 / artists.size();

    for (const QString &artist : artists) {
        // The position is advanced before the artist is handled, so the bar reaches 100 as the
        // last artist starts.
        info.Temp.ProgressPosition += info.Temp.ProgressStep;
        progress_.SetProgress(qRound(info.Temp.ProgressPosition));
        // Lets the window repaint the bar between artists.
        progress_.ProcessEvents();

        // The entries are collected first and dropped after the artist's list has been walked, so
        // the index is not changed while it is being iterated.
        QList<TIndexEntry> stale;
        try {
            for (const TIndexEntry &entry : index.ListAlbums(artist)) {
                // A gone folder makes the entry stale in both modes, and no description file is
                // opened for it.
                if (FolderGone(entry.Folder)) {
                    stale.append(entry);
                    continue;
                }
                TAlbumFile albumFile(entry.Folder);
                if (mode == TVerifyMode::Statistics) {
                    albumFile.EraseStatistics();
                } else if (albumFile.State() != TProfileFileState::Unreadable) {
                    // A missing file, or a readable one without artist or
                    // album; a file that cannot be read keeps its entry.
                    const TAlbumSetup setup = albumFile.ReadSetup();
                    if (setup.Artist.isEmpty() || setup.Album.isEmpty())
                        stale.append(entry);
                }
            }
        } catch (...) {
            // Entries found stale before a failing erase still go.
            try {
                // Any error from this drop is swallowed, so the original exception is the one
                // rethrown.
                index.DropStaleEntries(artist, stale);
            } catch (...) {
            }
            throw;
        }
        // A true result is taken as the artist's section having gone, and the artist is then
        // listed in the report.
        if (index.DropStaleEntries(artist, stale))
            report.Artists.append(artist);
        for (const TIndexEntry &entry : stale)
            report.Albums.append({artist, entry});
    }

    // Set explicitly whatever the rounded sum came to, including when there were no artists.
    progress_.SetProgress(100);
    // The pause blocks the main thread; a value of zero or less skips it.
    if (FinalPauseMs > 0)
        QThread::msleep(static_cast<unsigned long>(FinalPauseMs));
    return report;
}

TVerifyReport TLibraryCleanup::RemoveStaleEntries()
{
    TVerifyReport report = VerifyLibrary(TVerifyMode::Locations);
    // Not reached when the walk throws, so the trees are then left as they were.
    views_.ResetViews(true, true);
    return report;
}

TVerifyReport TLibraryCleanup::RemoveStatistics()
{
    return VerifyLibrary(TVerifyMode::Statistics);
}

bool TLibraryCleanup::DeleteLibrary()
{
    if (!question_.AskYesNo(DeleteLibraryQuestion()))
        return false;
    TLibraryIndex(app_.Info().Path.LibraryIndexPath).DeleteLibrary();
    views_.ShowStartPage();
    // The key is created first, and then its "Default" value, the mark of a stored library
    // summary, is removed.
    registry_.CreateKey(TRegistryRoot::CurrentUser, StatisticsKey);
    registry_.DeleteValue(TRegistryRoot::CurrentUser, StatisticsKey, QStringLiteral("Default"));
    views_.ResetViews(true, true);
    return true;
}

bool TLibraryCleanup::RemoveFromLibrary(int level, const QString &nodeText)
{
    TMarlowInfo &info = app_.Info();
    TLibraryIndex index(info.Path.LibraryIndexPath);
    if (level == 0) {
        if (!question_.AskYesNo(RemoveArtistQuestion(nodeText)))
            return false;
        index.RemoveArtistFromLibrary(nodeText);
        views_.DeleteSelectedNode(false);
        return true;
    }
    if (level == 1) {
        // The question and the removal use the main window's current album, not nodeText.
        if (!question_.AskYesNo(RemoveAlbumQuestion(info.Album.CurrentAlbum)))
            return false;
        const bool artistRemoved = index.RemoveAlbum(info.Album.CurrentArtist, info.Album.CurrentYear,
                                                     info.Album.CurrentAlbum, info.Path.CurrentFolder);
        // RemoveAlbum's result says whether the artist went too, and it is passed on as
        // withParent.
        views_.DeleteSelectedNode(artistRemoved);
        return true;
    }
    // Any other level returns false without asking.
    return false;
}
