#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QThreadPool;

// File-name masks with the wildcards "*" (any run of characters) and "?"
// (one character), letter case ignored; "*.mp3" matches "Intro.MP3".
class TFileMasks {
public:
    TFileMasks() = default;
    explicit TFileMasks(const QStringList &masks);

    bool IsEmpty() const { return masks_.isEmpty(); }
    bool Matches(QStringView fileName) const;

    // One mask against one name.
    static bool MatchMask(QStringView fileName, QStringView mask);

private:
    QStringList masks_; // case-folded
};

// The breadth-first walk of a folder tree that the album import runs twice
// (counting pass and import pass).
//
// The root's entries are listed first; every subfolder met is appended to a
// queue and the queue is worked off in order. On entering a folder the walk
// reports the folder (path with a trailing "/"), then every regular file of
// that folder whose name matches one of the masks (name, folder), so all
// matching files of one folder come together, before any file of another
// folder. Hidden files and folders take part.
//
// The entries of a folder are taken in name order, letter case ignored (the
// order an NTFS folder lists them in), so "the first file of a folder" is the
// same file on every file system and in every run.
//
// The walk never fails and never hangs on the disk it meets:
// - a folder that cannot be listed (no permission, gone meanwhile) is passed
//   over without a report;
// - only regular files are reported (a named pipe called "x.mp3" would block
//   the first reader);
// - a file or folder whose name is not text in the system's encoding
//   (FileName::IsAddressable false: bytes that do not come back the same
//   from QFile::decodeName/encodeName, as in a name copied over in another
//   code page) cannot be reached by any path the program builds from text,
//   so it is not reported as a folder or a file; instead every matching
//   file of such a name, and every folder of such a name (or below one)
//   holding matching files, is reported as refused, with its path as
//   ShownName writes it, so that the user learns of it (the counting pass,
//   without files, passes them over);
// - a symbolic link to a folder is followed only when it leads out of the
//   walk: a link whose target is the root, a folder below the root, or a
//   folder above the link itself is not followed, and no folder (by device
//   and inode) is entered twice, so link cycles and bind-mount loops end;
// - it keeps a queue, not a call stack, so depth costs nothing.
//
// With a thread pool (SetPool) the folders are listed on the pool's threads
// ahead of the walk: each folder's listing starts as soon as the walk has
// queued it, and the walk takes the listings in its own order. Reports and
// results are the same as without a pool: every handler is called on the
// calling thread, in the walk's order. Listings still queued when the walk
// ends (a handler stopped it) are not made.
class TFolderWalk {
public:
    // Return false to stop the walk.
    using FolderHandler = std::function<bool(const QString &folder)>;
    using FileHandler = std::function<bool(const QString &fileName, const QString &folder)>;
    // A folder (shown with a trailing "/") or a file the walk cannot hand
    // over because of its name.
    using RefusedHandler = std::function<void(const QString &shownPath)>;

    explicit TFolderWalk(TFileMasks masks = {});

    // Walks the tree below root (a folder path, with or without trailing
    // "/"). onFile may be empty: then files are not looked at at all (the
    // counting pass). Returns false when a handler stopped the walk.
    bool Walk(const QString &root, const FolderHandler &onFolder, const FileHandler &onFile = {},
              const RefusedHandler &onRefused = {}) const;

    // A name from the file system as text for a message (FileName::Shown):
    // its UTF-8 as it is, each byte that is not part of valid UTF-8 as
    // "\xNN".
    static QString ShownName(const QByteArray &bytes);

    // The root as the walk reports it: cleaned, absolute, with trailing "/".
    static QString NormalizeRoot(const QString &root);

    // The pool that lists folders ahead of the walk; nothing lists each
    // folder on the calling thread when the walk comes to it.
    void SetPool(QThreadPool *pool) { pool_ = pool; }

    // A name the listings look out for (any kind of entry, the exact
    // bytes): a folder that holds it is reported to onNoted right after
    // onFolder, from the listing the walk made anyway.
    using NotedHandler = std::function<void(const QString &folder)>;
    void SetNoted(const QString &name, NotedHandler onNoted)
    {
        noted_ = name;
        onNoted_ = std::move(onNoted);
    }

private:
    TFileMasks masks_;
    QThreadPool *pool_ = nullptr;
    QString noted_;
    NotedHandler onNoted_;
};
