#include "platform/AtomicWrite.h"

#include <QSet>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicWrite {
namespace {

bool WriteAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t done = ::write(fd, data, left);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (done == 0) {
            errno = ENOSPC;
            return false;
        }
        data += done;
        left -= size_t(done);
    }
    return true;
}

void FlushFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// The folder and the name of a path.
std::pair<QByteArray, QByteArray> Split(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArray("."), path};
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

bool AllDigits(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void RemoveLeftoversNow(const QByteArray &target)
{
    const auto [folder, name] = Split(target);
    const QByteArray prefix = "." + name + ".tmp";
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const time_t dayAgo = ::time(nullptr) - 24 * 60 * 60;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView entryName(entry->d_name);
        if (!entryName.startsWith(prefix))
            continue;
        // "<pid>-<n>" and nothing else: a file of ours.
        const QByteArrayView rest = entryName.sliced(prefix.size());
        const qsizetype dash = rest.indexOf('-');
        if (dash < 0 || !AllDigits(rest.first(dash)) || !AllDigits(rest.sliced(dash + 1)))
            continue;
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        const pid_t pid = pid_t(rest.first(dash).toLongLong());
        // Our own number is no live writer: this process writes one file
        // at a time, and not yet.
        const bool alive = pid != ::getpid() && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
        if (!alive || st.st_mtime < dayAgo)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

void RemoveLeftovers(const QByteArray &nativePath)
{
    static std::mutex mutex;
    static QSet<QByteArray> done;
    {
        std::lock_guard lock(mutex);
        if (done.contains(nativePath))
            return;
        done.insert(nativePath);
    }
    RemoveLeftoversNow(nativePath);
}

bool ReplaceFile(const QByteArray &nativePath, QByteArrayView bytes, bool flush, std::optional<TFileStamp> *written)
{
    if (written)
        written->reset();
    if (nativePath.isEmpty())
        return false;
    QByteArray target = nativePath;
    struct stat st;
    bool exists = ::lstat(target.constData(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // Write through a link to the file it names, keeping the link.
        char *resolved = ::realpath(target.constData(), nullptr);
        if (!resolved)
            return false;
        target = resolved;
        std::free(resolved);
        exists = ::stat(target.constData(), &st) == 0;
    }
    if (exists) {
        // A read-only file is refused: the rename alone would replace it.
        if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
            || ::access(target.constData(), W_OK) != 0)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }

    RemoveLeftovers(target);
    const auto [folder, name] = Split(target);
    static std::atomic<uint64_t> counter{0};
    const QByteArray temporary = folder + "/." + name + ".tmp" + QByteArray::number(qint64(::getpid())) + "-"
                                 + QByteArray::number(++counter);

    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    if (exists) {
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
        if (ok && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
            (void)!::fchown(fd, st.st_uid, st.st_gid);
    }
    ok = ok && WriteAll(fd, bytes);
    ok = ok && (!flush || ::fsync(fd) == 0);
    const std::optional<TFileStamp> made = ok ? TFileStamp::OfDescriptor(fd) : std::nullopt;
    ok = ok && made;
    // A close can report what the writes did not (a full disk on a network file system).
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlink(temporary.constData());
        errno = error;
        return false;
    }
    if (flush)
        FlushFolder(folder); // best effort: the new content is in place either way
    if (written) {
        // The stamp after the rename (which changes the status-change time),
        // when the file at the target is still the one written.
        const std::optional<TFileStamp> now = TFileStamp::OfNativePath(target);
        if (now && now->Inode == made->Inode && now->Device == made->Device)
            *written = now;
    }
    return true;
}

} // namespace AtomicWrite
