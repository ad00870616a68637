#pragma once

#include "platform/FileStamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

// Replacing a whole file so that readers, a crash and a full disk see the old
// or the new content, never a mix and never an empty file.
namespace AtomicWrite {

// Writes the bytes to a temporary file beside the target (".<name>.tmp<pid>-<n>"
// in the same folder), closes it and renames it over the target. The first
// replacement of a file in a run first removes what killed writers left of
// it (see RemoveLeftovers). A file that does not exist yet is written as an
// unnamed file of its folder and linked under its name when whole (one
// write, nothing a kill could leave behind), where the file system has
// unnamed files (O_TMPFILE: ext4, XFS, btrfs, tmpfs); elsewhere as above. A link is
// written through to the file it names; an existing file keeps its
// permissions and owner. With flush the data and the folder entry are forced
// to the disk before the call returns.
//
// Every step is checked: when one fails (folder missing, target read-only or
// not a regular file, disk full, a failed close or rename) the target stays
// as it was, the temporary file is removed and the result is false.
// On success *written (when given) is the stamp of the file now at the
// target, or nothing when another writer replaced it in the meantime.
// expectMissing: the caller has just seen nothing at the path, so the
// unnamed file is written and linked at once; only when the name turns out
// taken is the target looked at as above.
bool ReplaceFile(const QByteArray &nativePath, QByteArrayView bytes, bool flush,
                 std::optional<TFileStamp> *written = nullptr, bool expectMissing = false);

// Removes the temporary files a writer of this file left beside it when it
// was killed mid-write (".<name>.tmp<pid>-<n>"): those whose process is gone,
// and those more than a day old (the number went to another process since).
// A temporary file of a live writer is never touched. Done once per file and
// run; the first ReplaceFile of a file does it too.
void RemoveLeftovers(const QByteArray &nativePath);

// Changing a file that must never be seen half-changed (an audio file whose
// tags are written): the change is made on a copy beside the file, under the
// temporary name ReplaceFile uses (so RemoveLeftovers clears what a killed
// writer left), and the copy is then renamed over the file. Until the rename
// the file is untouched, so a full disk, a failed or refused change and a
// kill leave it byte for byte as it was.
//
// The copy is a reflink clone (FICLONE) where the file system shares blocks
// between files (btrfs, XFS), otherwise a copy of the bytes. A link is
// followed to the file it names. The destructor removes a copy that was not
// put in place.
class TFileCopy {
public:
    enum class TProblem {
        None,
        NotWritable, // not a regular file, read-only, gone, or its folder takes no new file
        NoRoom,      // the disk is full (for the copy, or for the change in place)
        Changed,     // the file was changed by someone else while the copy was worked on
        Failed,      // any other failure of the file system
    };

    TFileCopy() = default;
    ~TFileCopy();
    TFileCopy(const TFileCopy &) = delete;
    TFileCopy &operator=(const TFileCopy &) = delete;

    // Makes the copy of the file at nativePath; false (with Problem()) when
    // it cannot be made, and then nothing was left behind. A copy of the
    // bytes of a megabyte or more starts for the disk at once (the flush
    // before the commit then finds most of it written).
    bool Make(const QByteArray &nativePath);
    // The copy, to be changed by the caller (it may replace it by a rename).
    const QByteArray &CopyPath() const { return copy_; }
    // The file the copy stands for (a link resolved).
    const QByteArray &TargetPath() const { return target_; }

    // Starts writing the changed copy to the disk without waiting for it.
    // Copies committed together (CommitTogether) then wait for the disk once
    // rather than once each.
    void StartWriteback();

    // Puts the changed copy in the file's place. The file keeps its mode,
    // owner, extended attributes (access lists among them) and access time;
    // its modification time is that of the change, as an in-place write
    // would leave it, so backups and synchronisers see the change. The copy
    // is flushed to the disk before the rename.
    //
    // A file with several hard links cannot be replaced without cutting the
    // other names off from the new content: its changed bytes are written
    // back into it in place instead, from the first byte that differs, and
    // only after a check that the disk has room for every byte rewritten
    // (a copy-on-write file system allocates anew whatever is overwritten).
    // That write is the one that a kill or a power cut can leave half done.
    //
    // False (with Problem()) leaves the file as it was.
    bool Commit();
    // Drops the copy; the file stays as it was.
    void Discard();

    TProblem Problem() const { return problem_; }
    // True when the copy was a reflink clone (for tests and diagnostics).
    bool Cloned() const { return cloned_; }

    // Puts several changed copies in their files' places, each as Commit
    // does (each copy flushed before its rename), but with the bytes of all
    // of them sent to the disk before the first flush waits, and each
    // folder flushed once after the last rename rather than after each.
    // Returns, for each copy, whether it took; one that did not leaves its
    // file as it was and tells why in Problem(). The files replaced are let
    // go on a worker thread: the last close of a large file frees its
    // blocks, milliseconds each, which need not hold up the caller.
    static std::vector<bool> CommitTogether(const std::vector<TFileCopy *> &copies);

private:
    bool Fail(TProblem problem);
    // Commit, with the folder flushed here or by the caller.
    bool Commit(bool flushFolder);
    bool CommitByRename(int copyFd, bool flushFolder);
    // The file's owner, mode, extended attributes and access time on the
    // copy, its modification time now.
    bool TakeAttributes(int copyFd);
    // The copy's bytes and entry on the disk (flushed_); false drops it.
    bool Flush(int copyFd);
    bool CommitInPlace(int copyFd);

    QByteArray target_;
    QByteArray copy_;
    int source_ = -1;  // the file, open for reading (and writing back in place)
    TFileStamp stamp_; // the file when the copy was made
    unsigned mode_ = 0;
    unsigned uid_ = 0;
    unsigned gid_ = 0;
    unsigned long long linkCount_ = 0;
    long long accessSec_ = 0;
    long long accessNsec_ = 0;
    bool cloned_ = false;
    bool closeReplacedLater_ = false; // CommitTogether: see CommitByRename
    bool flushed_ = false;            // CommitTogether took the attributes and flushed the copy
    TProblem problem_ = TProblem::None;
};

} // namespace AtomicWrite
