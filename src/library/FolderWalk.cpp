#include "library/FolderWalk.h"

#include "platform/FileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Masks
// ---------------------------------------------------------------------------

TFileMasks::TFileMasks(const QStringList &masks)
{
    for (const QString &mask : masks)
        if (!mask.isEmpty())
            masks_.append(mask.toCaseFolded());
}

bool TFileMasks::Matches(QStringView fileName) const
{
    if (masks_.isEmpty())
        return false;
    const QString folded = fileName.toString().toCaseFolded();
    for (const QString &mask : masks_)
        if (MatchMask(folded, mask))
            return true;
    return false;
}

bool TFileMasks::MatchMask(QStringView name, QStringView mask)
{
    // Iterative wildcard match with back-tracking to the last "*": linear in
    // practice, never exponential.
    qsizetype n = 0, m = 0;
    qsizetype starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == QLatin1Char('*')) {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() &&
                   (mask[m] == QLatin1Char('?') || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == QLatin1Char('*'))
        ++m;
    return m == mask.size();
}

// ---------------------------------------------------------------------------
// Walk
// ---------------------------------------------------------------------------

namespace {

struct TQueuedFolder {
    QByteArray Path;         // file-system bytes, trailing "/"
    QString Display;         // as reported, trailing "/" (ShownName where it is no text)
    QByteArray Canonical;    // real path, trailing "/"
    bool Addressable = true; // the path is text that leads back to its bytes
};

struct TEntry {
    QString Name;
    QByteArray Bytes;
    QByteArray Canonical; // set for a followed link only
    bool Addressable = true;
};

bool NameLess(const TEntry &a, const TEntry &b)
{
    const int c = QString::compare(a.Name, b.Name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.Bytes < b.Bytes;
}

QByteArray WithSlash(QByteArray path)
{
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

QByteArray RealPath(const QByteArray &path)
{
    char buffer[PATH_MAX];
    if (::realpath(path.constData(), buffer) == nullptr)
        return {};
    return WithSlash(QByteArray(buffer));
}

} // namespace

TFolderWalk::TFolderWalk(TFileMasks masks) : masks_(std::move(masks)) {}

QString TFolderWalk::ShownName(const QByteArray &bytes)
{
    return FileName::Shown(bytes);
}

QString TFolderWalk::NormalizeRoot(const QString &root)
{
    QString cleaned = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    if (!cleaned.endsWith(QLatin1Char('/')))
        cleaned += QLatin1Char('/');
    return cleaned;
}

namespace {

// One folder as a listing found it: its matching files and its subfolders
// (links to folders resolved and filtered), each in name order.
struct TListing {
    bool Listed = false; // opened and read
    dev_t Device = 0;
    ino_t Inode = 0;
    bool HoldsNoted = false; // an entry of the rules' noted name
    std::vector<TEntry> Files;
    std::vector<TEntry> Folders;
};

// What every listing of one walk shares (copied, so a listing still running
// on a worker after the walk ended touches nothing of the walk).
struct TListingRules {
    TFileMasks Masks;
    bool WantFiles = false;
    bool WantRefused = false;
    QByteArray RootCanonical;
    QByteArray Noted; // empty: none
};

// Lists one folder: only reading, no handler called, safe on any thread.
TListing ListFolder(const TQueuedFolder &folder, const TListingRules &rules)
{
    TListing listing;
    const int fd = ::open(folder.Path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return listing;
    struct stat folderStat {};
    if (::fstat(fd, &folderStat) != 0) {
        ::close(fd);
        return listing;
    }
    DIR *dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return listing;
    }
    listing.Listed = true;
    listing.Device = folderStat.st_dev;
    listing.Inode = folderStat.st_ino;

    std::vector<TEntry> linkedFolders;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if (!rules.Noted.isEmpty() && rules.Noted == name)
            listing.HoldsNoted = true;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : DT_FIFO;
        }
        if (type == DT_REG && !rules.WantFiles)
            continue;
        const QByteArray bytes(name);
        QString decoded;
        // The name as text, or (no text) as far as it decodes, for the
        // masks and the order; such an entry is marked not addressable.
        const bool text = folder.Addressable && FileName::Decode(bytes, decoded);
        if (!text)
            decoded = QFile::decodeName(bytes);
        if (type == DT_DIR) {
            if (text || rules.WantRefused)
                listing.Folders.push_back({decoded, bytes, {}, text});
        } else if (type == DT_REG) {
            if (rules.WantFiles && (text || rules.WantRefused) && rules.Masks.Matches(decoded))
                listing.Files.push_back({decoded, bytes, {}, text});
        } else if (type == DT_LNK) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), name, &st, 0) != 0 || !(text || rules.WantRefused))
                continue; // dangling link, or a name of no text with nobody to tell
            if (S_ISDIR(st.st_mode))
                linkedFolders.push_back({decoded, bytes, {}, text});
            else if (S_ISREG(st.st_mode) && rules.WantFiles && rules.Masks.Matches(decoded))
                listing.Files.push_back({decoded, bytes, {}, text});
        }
    }
    ::closedir(dir);

    std::sort(listing.Files.begin(), listing.Files.end(), NameLess);
    // Links to folders: followed only when the target lies outside the
    // walk's own tree and is not an ancestor of the link.
    for (TEntry &link : linkedFolders) {
        link.Canonical = RealPath(folder.Path + link.Bytes);
        const QByteArray &target = link.Canonical;
        if (target.isEmpty() || target.startsWith(rules.RootCanonical) || rules.RootCanonical.startsWith(target) ||
            folder.Canonical.startsWith(target))
            continue;
        listing.Folders.push_back(std::move(link));
    }
    std::sort(listing.Folders.begin(), listing.Folders.end(), NameLess);
    return listing;
}

// A folder of the walk's queue with its listing, made by a worker ahead of
// the walk or by the walk itself when it comes to the folder.
struct TQueueSlot {
    enum { Queued, Running, Taken };
    TQueuedFolder Folder;
    TListing Listing;
    std::atomic<int> State{Queued}; // who lists it: a worker (Running) or the walk (Taken)
    bool Done = false;              // guarded by TSharedListings::Mutex
};

struct TSharedListings {
    TListingRules Rules;
    std::mutex Mutex;
    std::condition_variable Finished;
    std::atomic<bool> Cancelled{false};
};

} // namespace

bool TFolderWalk::Walk(const QString &root, const FolderHandler &onFolder, const FileHandler &onFile,
                       const RefusedHandler &onRefused) const
{
    const QString rootDisplay = NormalizeRoot(root);
    const QByteArray rootPath = QFile::encodeName(rootDisplay);
    const QByteArray rootCanonical = RealPath(rootPath);
    if (rootCanonical.isEmpty())
        return true;

    auto shared = std::make_shared<TSharedListings>();
    shared->Rules.Masks = masks_;
    shared->Rules.WantFiles = static_cast<bool>(onFile) && !masks_.IsEmpty();
    // Names that are no text are looked into only to report what they hold.
    shared->Rules.WantRefused = shared->Rules.WantFiles && static_cast<bool>(onRefused);
    shared->Rules.RootCanonical = rootCanonical;
    if (onNoted_)
        shared->Rules.Noted = QFile::encodeName(noted_);
    // Listings still queued on the pool when the walk ends are not made.
    const auto cancel = qScopeGuard([&] { shared->Cancelled = true; });

    std::deque<std::shared_ptr<TQueueSlot>> queue;
    // The folders queued since the last start, listed on the pool several
    // to a task (in the walk's order), so that a worker goes on to the next
    // listing without a wake-up in between; spread over all the workers
    // when there are few. They wait to be started until there are enough
    // for a task for every worker, or until the walk comes to the first of
    // them: in breadth-first order a folder is queued long before the walk
    // comes to it, except at the top of the tree.
    std::vector<std::shared_ptr<TQueueSlot>> toStart;
    const auto startListings = [&] {
        if (pool_ == nullptr || toStart.empty())
            return;
        const size_t workers = size_t(std::max(1, pool_->maxThreadCount()));
        if (toStart.size() < 16 * workers && queue.size() > toStart.size())
            return;
        const size_t perTask = std::clamp<size_t>(toStart.size() / workers, 1, 16);
        for (size_t from = 0; from < toStart.size(); from += perTask) {
            std::vector<std::shared_ptr<TQueueSlot>> task(toStart.begin() + qsizetype(from),
                                                          toStart.begin() +
                                                              qsizetype(std::min(from + perTask, toStart.size())));
            pool_->start([shared, task = std::move(task)] {
                for (const std::shared_ptr<TQueueSlot> &slot : task) {
                    int state = TQueueSlot::Queued;
                    if (shared->Cancelled)
                        return;
                    if (!slot->State.compare_exchange_strong(state, TQueueSlot::Running))
                        continue;
                    TListing listing = ListFolder(slot->Folder, shared->Rules);
                    const std::lock_guard lock(shared->Mutex);
                    slot->Listing = std::move(listing);
                    slot->Done = true;
                    shared->Finished.notify_all();
                }
            });
        }
        toStart.clear();
    };
    const auto enqueue = [&](TQueuedFolder folder) {
        auto slot = std::make_shared<TQueueSlot>();
        slot->Folder = std::move(folder);
        queue.push_back(slot);
        if (pool_ != nullptr)
            toStart.push_back(std::move(slot));
    };
    enqueue({rootPath, rootDisplay, rootCanonical});
    startListings();
    std::set<std::pair<dev_t, ino_t>> entered;

    // Where the walk looks for a folder to list while a worker lists the
    // one it waits for: every queued folder before it has been begun (by a
    // worker or the walk), so the look goes on from there. An index into the
    // whole run of the queue, of which `popped` have left it.
    size_t helpFrom = 0;
    size_t popped = 0;
    while (!queue.empty()) {
        const std::shared_ptr<TQueueSlot> slot = std::move(queue.front());
        queue.pop_front();
        ++popped;
        // A listing no worker has begun is made here at once: the walk
        // never waits for a worker that has not started.
        int state = TQueueSlot::Queued;
        if (slot->State.compare_exchange_strong(state, TQueueSlot::Taken)) {
            slot->Listing = ListFolder(slot->Folder, shared->Rules);
        } else if (state == TQueueSlot::Running) {
            // A worker lists it. Meanwhile the walk lists the next folders no
            // worker has begun (taken, so no worker lists them again), and
            // sleeps only when there are none: fewer waits and wake-ups.
            for (;;) {
                {
                    const std::lock_guard lock(shared->Mutex);
                    if (slot->Done)
                        break;
                }
                helpFrom = std::max(helpFrom, popped);
                std::shared_ptr<TQueueSlot> help;
                for (; helpFrom - popped < queue.size() && !help; ++helpFrom) {
                    const std::shared_ptr<TQueueSlot> &next = queue[helpFrom - popped];
                    int nextState = TQueueSlot::Queued;
                    if (next->State.compare_exchange_strong(nextState, TQueueSlot::Taken))
                        help = next;
                }
                if (!help) {
                    std::unique_lock lock(shared->Mutex);
                    shared->Finished.wait(lock, [&] { return slot->Done; });
                    break;
                }
                help->Listing = ListFolder(help->Folder, shared->Rules);
            }
        }
        // Otherwise (Taken) the walk listed it while it waited for another.
        const TQueuedFolder &folder = slot->Folder;
        const TListing &listing = slot->Listing;
        // No folder (by device and inode) is entered twice: the first in
        // the walk's order is.
        if (!listing.Listed || !entered.insert({listing.Device, listing.Inode}).second)
            continue;

        if (!folder.Addressable) {
            // Nothing here can be handed over; a folder that would have been
            // an album is named once.
            if (!listing.Files.empty())
                onRefused(folder.Display);
        } else {
            if (onFolder && !onFolder(folder.Display))
                return false;
            if (listing.HoldsNoted && onNoted_)
                onNoted_(folder.Display);
            for (const TEntry &file : listing.Files) {
                if (!file.Addressable)
                    onRefused(folder.Display + ShownName(file.Bytes));
                else if (!onFile(file.Name, folder.Display))
                    return false;
            }
        }

        for (const TEntry &sub : listing.Folders) {
            QByteArray canonical = sub.Canonical.isEmpty() ? folder.Canonical + sub.Bytes + '/' : sub.Canonical;
            const QString shown = sub.Addressable ? sub.Name : ShownName(sub.Bytes);
            enqueue({folder.Path + sub.Bytes + '/', folder.Display + shown + QLatin1Char('/'), std::move(canonical),
                     sub.Addressable});
        }
        startListings();
    }
    return true;
}
