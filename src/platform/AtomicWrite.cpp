#include "platform/AtomicWrite.h"

#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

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

// ".<name>.tmp<pid>-<n>" beside the file: the name RemoveLeftovers knows.
QByteArray TemporaryPath(const QByteArray &target)
{
    static std::atomic<uint64_t> counter{0};
    const auto [folder, name] = Split(target);
    return folder + "/." + name + ".tmp" + QByteArray::number(qint64(::getpid())) + "-" + QByteArray::number(++counter);
}

bool NoRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// Copies the bytes of one open file into another from the start; errno
// tells why when it fails.
bool CopyBytes(int from, int to, int64_t size)
{
    loff_t in = 0;
    loff_t out = 0;
    bool plain = false;
    while (!plain && in < size) {
        const ssize_t done = ::copy_file_range(from, &in, to, &out, size_t(std::min<int64_t>(size - in, 1 << 30)), 0);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0 && in == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
            plain = true; // file systems that cannot: read and write
        else if (done < 0)
            return false;
        else if (done == 0)
            break;
    }
    if (plain) {
        std::vector<char> buffer(1 << 20);
        while (in < size) {
            const ssize_t got = ::pread(from, buffer.data(), buffer.size(), in);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            if (!WriteAll(to, QByteArrayView(buffer.data(), got)))
                return false;
            in += got;
        }
    }
    if (in != size) {
        errno = EIO; // the file became shorter meanwhile
        return false;
    }
    return true;
}

// Extended attributes (POSIX access lists among them) from one open file to
// another, as far as the file systems take them.
void CopyAttributes(int from, int to)
{
    const ssize_t length = ::flistxattr(from, nullptr, 0);
    if (length <= 0)
        return;
    std::vector<char> names(size_t(length) + 1, '\0');
    if (::flistxattr(from, names.data(), names.size()) <= 0)
        return;
    std::vector<char> value;
    for (const char *name = names.data(); *name; name += std::strlen(name) + 1) {
        const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
        if (size < 0)
            continue;
        value.resize(size_t(size) + 1);
        const ssize_t got = ::fgetxattr(from, name, value.data(), value.size());
        if (got >= 0)
            (void)::fsetxattr(to, name, value.data(), size_t(got), 0);
    }
}

// The first offset at which two open files differ (the shorter size when one
// is the start of the other); -1 when they cannot be read.
int64_t FirstDifference(int a, int b, int64_t sizeA, int64_t sizeB)
{
    const int64_t common = std::min(sizeA, sizeB);
    std::vector<char> first(1 << 16);
    std::vector<char> second(1 << 16);
    int64_t at = 0;
    while (at < common) {
        const size_t want = size_t(std::min<int64_t>(common - at, int64_t(first.size())));
        const ssize_t gotA = ::pread(a, first.data(), want, at);
        const ssize_t gotB = ::pread(b, second.data(), want, at);
        if (gotA <= 0 || gotB <= 0)
            return -1;
        const size_t got = size_t(std::min(gotA, gotB));
        for (size_t i = 0; i < got; ++i)
            if (first[i] != second[i])
                return at + int64_t(i);
        at += int64_t(got);
    }
    return common;
}

enum class CreateResult { Created, Failed, NotPossible };

// Writes a file that does not exist yet as an unnamed file of the folder
// (O_TMPFILE) and links it under its name once it is whole: readers and a
// crash see no file or the whole file, and a killed writer leaves nothing
// behind (an unnamed file goes with its last descriptor). NotPossible when
// the file system has no unnamed files or the name was taken meanwhile.
CreateResult CreateNew(const QByteArray &folder, const QByteArray &target, QByteArrayView bytes, bool flush,
                       std::optional<TFileStamp> *written)
{
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == ENOENT || errno == EACCES || errno == EROFS || NoRoom(errno) ? CreateResult::Failed
                                                                                     : CreateResult::NotPossible;
    bool ok = WriteAll(fd, bytes);
    ok = ok && (!flush || ::fsync(fd) == 0);
    if (!ok) {
        ::close(fd);
        return CreateResult::Failed;
    }
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, procPath, AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return error == EEXIST || error == ENOENT || error == EXDEV || error == EPERM || error == EOPNOTSUPP
                   ? CreateResult::NotPossible
                   : CreateResult::Failed;
    }
    // The stamp after the link (which changes the status-change time).
    const std::optional<TFileStamp> made = TFileStamp::OfDescriptor(fd);
    ::close(fd);
    if (flush)
        FlushFolder(folder);
    if (written)
        *written = made;
    return CreateResult::Created;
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

bool ReplaceFile(const QByteArray &nativePath, QByteArrayView bytes, bool flush, std::optional<TFileStamp> *written,
                 bool expectMissing)
{
    if (written)
        written->reset();
    if (nativePath.isEmpty())
        return false;
    if (expectMissing) {
        const CreateResult created = CreateNew(Split(nativePath).first, nativePath, bytes, flush, written);
        if (created != CreateResult::NotPossible)
            return created == CreateResult::Created;
    }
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
        if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(target.constData(), W_OK) != 0)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }

    const QByteArray folder = Split(target).first;
    if (!exists) {
        // A new file: written unnamed in its folder and given its name when
        // whole, one write and one link. Where the file system has no unnamed
        // files, or a file of the name came meanwhile, the temporary file
        // below does it.
        const CreateResult created = CreateNew(folder, target, bytes, flush, written);
        if (created != CreateResult::NotPossible)
            return created == CreateResult::Created;
    }

    RemoveLeftovers(target);
    const QByteArray temporary = TemporaryPath(target);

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

// ---------------------------------------------------------------------------

TFileCopy::~TFileCopy()
{
    Discard();
}

void TFileCopy::Discard()
{
    if (!copy_.isEmpty())
        ::unlink(copy_.constData());
    copy_.clear();
    if (source_ >= 0)
        ::close(source_);
    source_ = -1;
    flushed_ = false;
}

bool TFileCopy::Fail(TProblem problem)
{
    problem_ = problem;
    Discard();
    return false;
}

namespace {
constexpr long long EarlyWritebackBytes = 1 << 20;
} // namespace

bool TFileCopy::Make(const QByteArray &nativePath)
{
    Discard();
    problem_ = TProblem::None;
    cloned_ = false;
    if (nativePath.isEmpty())
        return Fail(TProblem::NotWritable);
    target_ = nativePath;
    struct stat st;
    if (::lstat(target_.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char *resolved = ::realpath(target_.constData(), nullptr);
        if (!resolved)
            return Fail(TProblem::NotWritable);
        target_ = resolved;
        std::free(resolved);
    }
    // Opened for writing, so that what cannot be written (no permission, an
    // immutable file, a read-only file system) is refused before anything
    // is made; and only a regular file, without waiting on a named pipe.
    source_ = OpenRegularFileForWriting(target_);
    if (source_ < 0 || ::fstat(source_, &st) != 0)
        return Fail(TProblem::NotWritable);
    // A read-only file is refused also where the writer's rights would let
    // the rename replace it.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return Fail(TProblem::NotWritable);
    const std::optional<TFileStamp> stamp = TFileStamp::OfDescriptor(source_);
    if (!stamp)
        return Fail(TProblem::Failed);
    stamp_ = *stamp;
    mode_ = st.st_mode & 07777;
    uid_ = st.st_uid;
    gid_ = st.st_gid;
    linkCount_ = st.st_nlink;
    accessSec_ = st.st_atim.tv_sec;
    accessNsec_ = st.st_atim.tv_nsec;

    RemoveLeftovers(target_);
    const QByteArray copy = TemporaryPath(target_);
    const int fd = ::open(copy.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(NoRoom(errno) ? TProblem::NoRoom : TProblem::NotWritable);
    copy_ = copy;
    cloned_ = ::ioctl(fd, FICLONE, source_) == 0;
    bool ok = cloned_ || CopyBytes(source_, fd, stamp_.Size);
    const int error = errno;
    // A large copy's bytes start for the disk at once, so the flush before
    // the commit finds most of them written; a small one goes with the
    // commit (each start costs a request to the disk of its own).
    if (ok && !cloned_ && stamp_.Size >= EarlyWritebackBytes)
        (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        return Fail(NoRoom(error) || NoRoom(errno) ? TProblem::NoRoom : TProblem::Failed);
    return true;
}

bool TFileCopy::Commit()
{
    return Commit(true);
}

void TFileCopy::StartWriteback()
{
    if (copy_.isEmpty())
        return;
    const int fd = ::open(copy_.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
}

std::vector<bool> TFileCopy::CommitTogether(const std::vector<TFileCopy *> &copies)
{
    // Every copy's bytes start for the disk (again, for a caller that has
    // not started them) before the first flush waits, so the flushes mostly
    // find them written.
    for (TFileCopy *copy : copies)
        copy->StartWriteback();
    // Every copy that is to replace its file takes the file's attributes
    // first, and only then are the copies flushed: the first flush writes
    // the journal entries of all of them, and the others find theirs written
    // (an attribute set between two flushes would cost a journal commit of
    // its own each time).
    std::vector<int> fds(copies.size(), -1);
    for (size_t i = 0; i < copies.size(); ++i) {
        TFileCopy &copy = *copies[i];
        if (copy.copy_.isEmpty() || copy.source_ < 0 || copy.linkCount_ > 1)
            continue; // put in place by Commit as it is
        const int fd = ::open(copy.copy_.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && copy.TakeAttributes(fd))
            fds[i] = fd;
        else if (fd >= 0)
            ::close(fd);
    }
    for (size_t i = 0; i < copies.size(); ++i) {
        if (fds[i] < 0)
            continue;
        copies[i]->Flush(fds[i]);
        ::close(fds[i]);
    }
    std::vector<bool> took(copies.size(), false);
    std::vector<QByteArray> folders;
    for (size_t i = 0; i < copies.size(); ++i) {
        TFileCopy &copy = *copies[i];
        const QByteArray folder = Split(copy.target_).first;
        // A copy that failed its flush above is refused here with why.
        if (copy.copy_.isEmpty() && copy.problem_ != TProblem::None)
            continue;
        copy.closeReplacedLater_ = true;
        took[i] = copy.Commit(false);
        copy.closeReplacedLater_ = false;
        if (took[i] && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const QByteArray &folder : folders)
        FlushFolder(folder); // best effort: the new content is in place either way
    return took;
}

bool TFileCopy::Commit(bool flushFolder)
{
    if (copy_.isEmpty() || source_ < 0)
        return Fail(TProblem::Failed);
    // The caller's writer may have replaced the copy by a file of its own.
    const int fd = ::open(copy_.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return Fail(TProblem::Failed);
    }
    // Someone else's change to the file since the copy was made is not
    // overwritten.
    const std::optional<TFileStamp> now = TFileStamp::OfDescriptor(source_);
    const std::optional<TFileStamp> atPath = TFileStamp::OfNativePath(target_);
    if (!now || *now != stamp_ || !atPath || atPath->Inode != stamp_.Inode || atPath->Device != stamp_.Device) {
        ::close(fd);
        return Fail(TProblem::Changed);
    }
    const bool ok = linkCount_ > 1 ? CommitInPlace(fd) : CommitByRename(fd, flushFolder);
    ::close(fd);
    return ok;
}

bool TFileCopy::TakeAttributes(int copyFd)
{
    // The owner first: a change of owner clears the set-id bits of the mode.
    if (uid_ != ::geteuid() || gid_ != ::getegid())
        (void)!::fchown(copyFd, uid_, gid_);
    if (::fchmod(copyFd, mode_) != 0)
        return Fail(TProblem::Failed);
    CopyAttributes(source_, copyFd);
    const timespec times[2] = {{time_t(accessSec_), long(accessNsec_)}, {0, UTIME_NOW}};
    (void)::futimens(copyFd, times);
    return true;
}

bool TFileCopy::Flush(int copyFd)
{
    // The flush also tells of a disk that had no room for the copy's data
    // after all (a network file system, a copy-on-write one).
    if (::fsync(copyFd) != 0)
        return Fail(NoRoom(errno) ? TProblem::NoRoom : TProblem::Failed);
    flushed_ = true;
    return true;
}

bool TFileCopy::CommitByRename(int copyFd, bool flushFolder)
{
    // Done already for a copy CommitTogether flushed with the others.
    if (!flushed_ && !(TakeAttributes(copyFd) && Flush(copyFd)))
        return false;
    if (::rename(copy_.constData(), target_.constData()) != 0)
        return Fail(NoRoom(errno) ? TProblem::NoRoom : TProblem::Failed);
    copy_.clear();
    if (closeReplacedLater_ && source_ >= 0) {
        // The replaced file goes with this last descriptor.
        QThreadPool::globalInstance()->start([fd = source_] { ::close(fd); });
        source_ = -1;
    }
    if (flushFolder)
        FlushFolder(Split(target_).first); // best effort: the new content is in place either way
    Discard();
    return true;
}

bool TFileCopy::CommitInPlace(int copyFd)
{
    // Several names share the file: it is written in place, never replaced
    // (see the header). Only the bytes from the first difference on are
    // written, and only when the disk has room for all of them.
    struct stat st;
    if (::fstat(copyFd, &st) != 0)
        return Fail(TProblem::Failed);
    const int64_t newSize = st.st_size;
    const int64_t from = FirstDifference(source_, copyFd, stamp_.Size, newSize);
    if (from < 0)
        return Fail(TProblem::Failed);
    struct statvfs disk;
    if (::fstatvfs(source_, &disk) != 0)
        return Fail(TProblem::Failed);
    const unsigned long long blockSize = disk.f_frsize ? disk.f_frsize : disk.f_bsize;
    const unsigned long long freeBytes = (unsigned long long)disk.f_bavail * blockSize;
    const unsigned long long needed = (unsigned long long)(newSize - from) + 16 * blockSize;
    if (freeBytes < needed)
        return Fail(TProblem::NoRoom);

    std::vector<char> buffer(1 << 20);
    for (int64_t at = from; at < newSize;) {
        const ssize_t got =
            ::pread(copyFd, buffer.data(), size_t(std::min<int64_t>(newSize - at, int64_t(buffer.size()))), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return Fail(TProblem::Failed);
        for (ssize_t put = 0; put < got;) {
            const ssize_t done = ::pwrite(source_, buffer.data() + put, size_t(got - put), at + put);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return Fail(done < 0 && NoRoom(errno) ? TProblem::NoRoom : TProblem::Failed);
            put += done;
        }
        at += got;
    }
    if (::ftruncate(source_, newSize) != 0 || ::fsync(source_) != 0)
        return Fail(NoRoom(errno) ? TProblem::NoRoom : TProblem::Failed);
    const timespec times[2] = {{time_t(accessSec_), long(accessNsec_)}, {0, UTIME_NOW}};
    (void)::futimens(source_, times);
    Discard();
    return true;
}

} // namespace AtomicWrite
