#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// One state of a file on disk as stat reports it: two stamps are equal when
// nothing the kernel records about the file's content has changed (size,
// modification and status-change time, inode and device). Caches of parsed
// files compare the stamp of the file now with the one their copy was
// taken from.
struct TFileStamp {
    int64_t Size = 0;
    int64_t ModifiedNs = 0; // modification time, nanoseconds since the epoch
    int64_t ChangedNs = 0;  // status-change time, nanoseconds since the epoch
    uint64_t Inode = 0;
    uint64_t Device = 0;
    bool RegularFile = false; // a regular file, not a folder, pipe, device or socket

    bool operator==(const TFileStamp &) const = default;

    // The stamp of the file a path names, links followed; nothing when stat
    // fails (errno tells why).
    static std::optional<TFileStamp> OfPath(const QString &path);
    static std::optional<TFileStamp> OfNativePath(const QByteArray &nativePath);
    // The stamp of an open file.
    static std::optional<TFileStamp> OfDescriptor(int fd);

    // True when `other` is an existing regular file that is not the file at
    // `path` (on a file system that ignores letter case both names reach one
    // file, and so do two hard links).
    static bool IsOtherFile(const QString &other, const QString &path);
};

// How reading a whole file ended.
enum class TFileRead {
    Read,       // *bytes and *stamp hold the file
    Missing,    // no file at the path (or a folder on the way is missing)
    Unreadable, // anything else: no permission, not a regular file, a read error
};

// Reads a whole regular file with the stamp of the open file. The open does
// not wait on anything (a named pipe at the path would block a plain open),
// and only a regular file is read.
TFileRead ReadRegularFile(const QByteArray &nativePath, QByteArray *bytes, TFileStamp *stamp);

// Opens a regular file for reading and writing in place. The open does not
// wait on anything, and what is opened is checked to be a regular file, so a
// named pipe put at the path after any earlier check is never written or read
// from. The descriptor (blocking again, closed by the caller), or -1.
int OpenRegularFileForWriting(const QByteArray &nativePath);
