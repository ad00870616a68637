// Changing a file through a copy beside it (AtomicWrite::TFileCopy): the file
// is replaced only by Commit, and never over someone else's change.

#include "common/TestSupport.h"
#include "platform/AtomicWrite.h"
#include "platform/FileStamp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using AtomicWrite::TFileCopy;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// Lists every entry, hidden ones included, sorted by name. Tests compare the list to prove that no
// copy or temporary file is left beside the target. The list does not descend into subfolders.
QStringList Entries(const QTemporaryDir &dir)
{
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The files this process holds open that are no longer in any folder.
QStringList OpenDeletedFiles()
{
    QStringList deleted;
    // Each entry in /proc/self/fd is a link to an open file. Linux adds " (deleted)" to the target
    // of a file that has since been unlinked.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.endsWith(QLatin1String(" (deleted)")))
            deleted << target;
    }
    return deleted;
}

} // namespace

TEST(FileCopy, TheFileChangesOnlyWhenTheCopyIsCommitted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.mp3"));
    WriteBytes(path, "stare bajty");
    // The first pass does not commit, so the file still holds the old bytes when the second pass
    // commits.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        {
            // Scoped so that the copy is destroyed before the checks below. Those checks prove
            // that destroying an uncommitted copy leaves the file untouched and removes the copy.
            TFileCopy copy;
            ASSERT_TRUE(copy.Make(QFile::encodeName(path)));
            // The copy starts as an exact duplicate of the file.
            EXPECT_EQ(ReadBytes(QFile::decodeName(copy.CopyPath())), ReadBytes(path));
            WriteBytes(QFile::decodeName(copy.CopyPath()), "nowe bajty");
            // Writing the copy must not reach the original before Commit.
            EXPECT_EQ(ReadBytes(path), QByteArray("stare bajty"));
            if (commit) {
                EXPECT_TRUE(copy.Commit());
            }
        }
        EXPECT_EQ(ReadBytes(path), commit ? QByteArray("nowe bajty") : QByteArray("stare bajty"));
        EXPECT_EQ(Entries(dir), QStringList({QStringLiteral("a.mp3")}));
    }
}

TEST(FileCopy, AChangeByAnotherWriterMeanwhileIsNotOverwritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.mp3"));
    const struct {
        const char *What;
        // A plain function pointer; the captureless lambdas below convert to it.
        void (*Change)(const QString &path);
    } cases[] = {
        {"written in place", [](const QString &p) { WriteBytes(p, "cudza zmiana"); }},
        {"replaced",
         [](const QString &p) {
             // The second case puts a different file in place under the same name, so the change
             // shows up even if the contents were not compared in place.
             WriteBytes(p + ".new", "cudza zmiana");
             QFile::remove(p);
             QFile::rename(p + ".new", p);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        WriteBytes(path, "stare bajty");
        TFileCopy copy;
        ASSERT_TRUE(copy.Make(QFile::encodeName(path)));
        WriteBytes(QFile::decodeName(copy.CopyPath()), "nowe bajty");
        c.Change(path);
        // Both kinds of change make Commit refuse. The other writer's bytes stay, and the copy is
        // removed, as the entry list checks.
        EXPECT_FALSE(copy.Commit());
        EXPECT_EQ(copy.Problem(), TFileCopy::TProblem::Changed);
        EXPECT_EQ(ReadBytes(path), QByteArray("cudza zmiana"));
        EXPECT_EQ(Entries(dir), QStringList({QStringLiteral("a.mp3")}));
    }
}

TEST(FileCopy, WhatCannotBeWrittenIsRefusedBeforeACopyIsMade)
{
    QTemporaryDir dir;
    const QString readOnly = dir.filePath(QStringLiteral("ro.mp3"));
    WriteBytes(readOnly, "bajty");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString pipe = dir.filePath(QStringLiteral("pipe.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A read-only file, a FIFO, a missing name and a folder must all fail Make with NotWritable.
    for (const QString &path : {readOnly, pipe, dir.filePath(QStringLiteral("missing.mp3")), dir.path()}) {
        SCOPED_TRACE(qPrintable(path));
        TFileCopy copy;
        EXPECT_FALSE(copy.Make(QFile::encodeName(path)));
        EXPECT_EQ(copy.Problem(), TFileCopy::TProblem::NotWritable);
    }
    // Only the two entries made above remain, so a refused Make leaves no copy behind.
    EXPECT_EQ(Entries(dir), QStringList({QStringLiteral("pipe.mp3"), QStringLiteral("ro.mp3")}));
    EXPECT_EQ(ReadBytes(readOnly), QByteArray("bajty"));
}

TEST(ReplaceFile, ANewOrAReplacedFileIsWholeWithNothingBesideIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tonaris.tnv"));
    // umask can only be read by setting it, so it is set to 0 and at once put back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A new file (written unnamed and linked), then the same file replaced.
    for (const QByteArray &bytes :
         {QByteArray("[setup]\r\nAlbum=Nowy\r\n"), QByteArray("[setup]\r\nAlbum=Drugi\r\n")}) {
        SCOPED_TRACE(bytes.toStdString());
        std::optional<TFileStamp> written;
        // The loop's first pass creates the file and the second replaces it; both go through the
        // same call.
        ASSERT_TRUE(AtomicWrite::ReplaceFile(QFile::encodeName(path), bytes, false, &written));
        EXPECT_EQ(ReadBytes(path), bytes);
        EXPECT_EQ(Entries(dir), QStringList({QStringLiteral("tonaris.tnv")}));
        // The stamp handed back is the file's as it stands.
        EXPECT_EQ(written, TFileStamp::OfPath(path));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // A new file gets 0666 less the umask; for example, a umask of 022 gives 0644.
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
        // A single link means that no second name for the file is left from writing it.
        EXPECT_EQ(st.st_nlink, 1u);
    }
    // Into a folder that is not there: refused, nothing made.
    EXPECT_FALSE(
        AtomicWrite::ReplaceFile(QFile::encodeName(dir.filePath(QStringLiteral("brak/tonaris.tnv"))), "x", false));
    // Nothing was created for the path in the missing folder; only the earlier file remains.
    EXPECT_EQ(Entries(dir), QStringList({QStringLiteral("tonaris.tnv")}));
}

TEST(ReplaceFile, AFileThatCameAfterTheCallerSawNoneIsTreatedAsAnyExistingFile)
{
    // The caller's "nothing there" may be out of date by the write: what is
    // there then is handled as without the hint.
    for (const bool expectMissing : {false, true}) {
        SCOPED_TRACE(expectMissing ? "expected missing" : "no hint");
        QTemporaryDir dir;
        // Builds the path in its file-system encoding, as the POSIX calls and ReplaceFile take it.
        const auto native = [&](const char *name) { return QFile::encodeName(dir.filePath(QString::fromUtf8(name))); };

        // A file of its own mode keeps it.
        WriteBytes(dir.filePath(QStringLiteral("own.tnv")), "stary");
        ASSERT_EQ(::chmod(native("own.tnv").constData(), 0600), 0);
        // The last argument is the caller's hint that no file exists. Each case below must come
        // out the same with and without that hint.
        ASSERT_TRUE(AtomicWrite::ReplaceFile(native("own.tnv"), "nowy", false, nullptr, expectMissing));
        EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("own.tnv"))), QByteArray("nowy"));
        struct stat st {};
        ASSERT_EQ(::stat(native("own.tnv").constData(), &st), 0);
        // An existing file keeps its own mode (0600) rather than taking the umask default.
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // A read-only file is refused, and stays.
        WriteBytes(dir.filePath(QStringLiteral("ro.tnv")), "stary");
        ASSERT_EQ(::chmod(native("ro.tnv").constData(), 0444), 0);
        EXPECT_FALSE(AtomicWrite::ReplaceFile(native("ro.tnv"), "nowy", false, nullptr, expectMissing));
        EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("ro.tnv"))), QByteArray("stary"));

        // A link is written through to its file and stays a link; a link to
        // nothing is refused.
        WriteBytes(dir.filePath(QStringLiteral("target.tnv")), "stary");
        // The link target is relative to the link's folder.
        ASSERT_EQ(::symlink("target.tnv", native("link.tnv").constData()), 0);
        // Writing through the link changes target.tnv, and the link stays a link.
        ASSERT_TRUE(AtomicWrite::ReplaceFile(native("link.tnv"), "nowy", false, nullptr, expectMissing));
        EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("target.tnv"))), QByteArray("nowy"));
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("link.tnv"))).isSymLink());
        ASSERT_EQ(::symlink("brak.tnv", native("dangling.tnv").constData()), 0);
        // A link to nothing is refused and left as it was.
        EXPECT_FALSE(AtomicWrite::ReplaceFile(native("dangling.tnv"), "nowy", false, nullptr, expectMissing));
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("dangling.tnv"))).isSymLink());

        // No temporary files are left over from any of the writes above.
        EXPECT_EQ(Entries(dir),
                  QStringList({QStringLiteral("dangling.tnv"), QStringLiteral("link.tnv"), QStringLiteral("own.tnv"),
                               QStringLiteral("ro.tnv"), QStringLiteral("target.tnv")}));
    }
}

TEST(FileCopy, CopiesCommittedTogetherTakeTheirPlacesAndLetTheOldFilesGo)
{
    // Three files in two folders; the second is changed by another writer
    // after its copy was made.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("CD2")));
    const QStringList paths = {dir.filePath(QStringLiteral("01.mp3")), dir.filePath(QStringLiteral("02.mp3")),
                               dir.filePath(QStringLiteral("CD2/01.mp3"))};
    std::vector<std::unique_ptr<TFileCopy>> copies;
    std::vector<TFileCopy *> together;
    for (const QString &path : paths) {
        // 300 000 bytes, so each file has real content to replace.
        WriteBytes(path, QByteArray(300'000, 'a'));
        // This mode is checked below to survive the replacement.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        copies.push_back(std::make_unique<TFileCopy>());
        ASSERT_TRUE(copies.back()->Make(QFile::encodeName(path)));
        // Each copy holds its own path, so the file that took each copy can be told apart.
        WriteBytes(QFile::decodeName(copies.back()->CopyPath()), "nowe " + QFile::encodeName(path));
        together.push_back(copies.back().get());
    }
    // The second file changes after its copy was made, so its commit must be refused.
    WriteBytes(paths[1], "zmiana innego programu");

    // Returns one flag per copy, in the order given. The refused second copy does not stop the
    // first and third.
    const std::vector<bool> took = TFileCopy::CommitTogether(together);
    EXPECT_EQ(took, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(copies[1]->Problem(), TFileCopy::TProblem::Changed);
    EXPECT_EQ(ReadBytes(paths[0]), "nowe " + QFile::encodeName(paths[0]));
    EXPECT_EQ(ReadBytes(paths[1]), QByteArray("zmiana innego programu"));
    EXPECT_EQ(ReadBytes(paths[2]), "nowe " + QFile::encodeName(paths[2]));
    // A file in another folder ends up with the same permissions as one in the top folder.
    EXPECT_EQ(QFileInfo(paths[2]).permissions() & 0x7777, QFileInfo(paths[0]).permissions() & 0x7777);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(paths[2]).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // CD2 appears as one entry because the listing does not descend into it.
    EXPECT_EQ(Entries(dir), QStringList({QStringLiteral("01.mp3"), QStringLiteral("02.mp3"), QStringLiteral("CD2")}));

    // The replaced files are let go off the caller's thread; once that is
    // done, nothing of them stays open.
    copies.clear();
    QThreadPool::globalInstance()->waitForDone();
    // An empty list means no replaced file is still held open after being unlinked.
    EXPECT_EQ(OpenDeletedFiles(), QStringList());
}
