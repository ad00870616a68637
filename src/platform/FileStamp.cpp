/*
 * Takes stat snapshots of files, by path or by descriptor, into TFileStamp, and opens or reads
 * regular files without blocking on a named pipe. ReadRegularFile stamps the descriptor it reads
 * from, so the stamp and the bytes describe the same opened file even when the path is replaced
 * meanwhile.
 */
#include "platform/FileStamp.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int64_t Nanoseconds(const timespec &time)
{
    // Whole seconds are scaled to nanoseconds and the sub-second part is added; 64 bits cover
    // about 292 years either side of the epoch.
    return int64_t(time.tv_sec) * 1'000'000'000LL + time.tv_nsec;
}

TFileStamp FromStat(const struct stat &st)
{
    TFileStamp stamp;
    stamp.Size = st.st_size;
    stamp.ModifiedNs = Nanoseconds(st.st_mtim);
    stamp.ChangedNs = Nanoseconds(st.st_ctim);
    stamp.Inode = st.st_ino;
    stamp.Device = st.st_dev;
    stamp.RegularFile = S_ISREG(st.st_mode);
    return stamp;
}

} // namespace

std::optional<TFileStamp> TFileStamp::OfPath(const QString &path)
{
    return OfNativePath(QFile::encodeName(path));
}

std::optional<TFileStamp> TFileStamp::OfNativePath(const QByteArray &nativePath)
{
    struct stat st;
    if (::stat(nativePath.constData(), &st) != 0)
        return std::nullopt;
    return FromStat(st);
}

std::optional<TFileStamp> TFileStamp::OfDescriptor(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FromStat(st);
}

bool TFileStamp::IsOtherFile(const QString &other, const QString &path)
{
    const std::optional<TFileStamp> them = OfPath(other);
    if (!them || !them->RegularFile)
        return false;
    const std::optional<TFileStamp> me = OfPath(path);
    // A missing `path` counts as another file; only equal inode and device on both sides mean the
    // same file.
    return !me || me->Inode != them->Inode || me->Device != them->Device;
}

int OpenRegularFileForWriting(const QByteArray &nativePath)
{
    const int fd = ::open(nativePath.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    const int flags = ::fcntl(fd, F_GETFL);
    // The non-blocking flag was needed only for the open, so it is cleared and later reads and
    // writes wait as usual; any failed check closes the descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TFileRead ReadRegularFile(const QByteArray &nativePath, QByteArray *bytes, TFileStamp *stamp)
{
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TFileRead::Missing : TFileRead::Unreadable;
    const std::optional<TFileStamp> opened = TFileStamp::OfDescriptor(fd);
    if (!opened || !opened->RegularFile) {
        ::close(fd);
        return TFileRead::Unreadable;
    }
    QByteArray data;
    // The buffer starts at the size fstat reported. Each time it fills, 4096 more bytes are added,
    // so a file that grew is still read to its end, and truncate then trims the slack.
    data.resize(qsizetype(opened->Size));
    qsizetype filled = 0;
    bool failed = false;
    for (;;) {
        if (filled == data.size())
            data.resize(data.size() + 4096);
        const ssize_t got = ::read(fd, data.data() + filled, size_t(data.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failed = true;
        if (got <= 0)
            break;
        filled += got;
    }
    ::close(fd);
    if (failed)
        return TFileRead::Unreadable; // never taken for the whole file
    data.truncate(filled);
    *bytes = std::move(data);
    *stamp = *opened;
    return TFileRead::Read;
}
