#pragma once

#include "platform/FileStamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Replacing a whole file so that readers, a crash and a full disk see the old
// or the new content, never a mix and never an empty file.
namespace AtomicWrite {

// Writes the bytes to a temporary file beside the target (".<name>.tmp<pid>-<n>"
// in the same folder), closes it and renames it over the target. The first
// replacement of a file in a run first removes what killed writers left of
// it (see RemoveLeftovers). A link is
// written through to the file it names; an existing file keeps its
// permissions and owner. With flush the data and the folder entry are forced
// to the disk before the call returns.
//
// Every step is checked: when one fails (folder missing, target read-only or
// not a regular file, disk full, a failed close or rename) the target stays
// as it was, the temporary file is removed and the result is false.
// On success *written (when given) is the stamp of the file now at the
// target, or nothing when another writer replaced it in the meantime.
bool ReplaceFile(const QByteArray &nativePath, QByteArrayView bytes, bool flush,
                 std::optional<TFileStamp> *written = nullptr);

// Removes the temporary files a writer of this file left beside it when it
// was killed mid-write (".<name>.tmp<pid>-<n>"): those whose process is gone,
// and those more than a day old (the number went to another process since).
// A temporary file of a live writer is never touched. Done once per file and
// run; the first ReplaceFile of a file does it too.
void RemoveLeftovers(const QByteArray &nativePath);

} // namespace AtomicWrite
