#include "platform/FileStamp.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::WriteBytes;

namespace {

TEST(FileStampTest, TellsEveryChangeOfAFileAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    const QByteArray native = QFile::encodeName(path);
    WriteBytes(path, "[A]\r\nk=1\r\n");
    const timespec fixed[2] = {{1200000000, 0}, {1200000000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), fixed, 0), 0);

    const std::optional<TFileStamp> first = TFileStamp::OfPath(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->RegularFile);
    EXPECT_EQ(first->Size, 10);
    EXPECT_EQ(first->ModifiedNs, 1200000000LL * 1000000000LL + 5);
    EXPECT_NE(first->Inode, 0u);
    EXPECT_EQ(TFileStamp::OfPath(path), first); // reading changes nothing

    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(TFileStamp::OfDescriptor(fd), first); // the open file has the same stamp
    ::close(fd);

    // Same size and modification time put back: the status-change time still
    // tells (once the kernel's coarse clock has moved on).
    ::usleep(30000);
    WriteBytes(path, "[A]\r\nk=2\r\n");
    ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), fixed, 0), 0);
    const std::optional<TFileStamp> rewritten = TFileStamp::OfPath(path);
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_EQ(rewritten->ModifiedNs, first->ModifiedNs);
    EXPECT_NE(rewritten, first);

    // Replaced by another file: another inode.
    const QString other = dir.filePath(QStringLiteral("b.ini"));
    WriteBytes(other, "[A]\r\nk=3\r\n");
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), native.constData()), 0);
    const std::optional<TFileStamp> replaced = TFileStamp::OfPath(path);
    ASSERT_TRUE(replaced.has_value());
    EXPECT_NE(replaced->Inode, rewritten->Inode);

    // A folder has a stamp but is no regular file; a missing file has none.
    const std::optional<TFileStamp> folder = TFileStamp::OfPath(dir.path());
    ASSERT_TRUE(folder.has_value());
    EXPECT_FALSE(folder->RegularFile);
    errno = 0;
    EXPECT_FALSE(TFileStamp::OfPath(dir.filePath(QStringLiteral("missing"))).has_value());
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
