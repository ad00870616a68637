#include "platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace {

int64_t Nanoseconds(const timespec &time)
{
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
