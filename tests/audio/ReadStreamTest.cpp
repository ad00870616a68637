// The read stream the binding gives TagLib's parsers: reads are served up to
// the file's end whatever length is asked for.

#include "audio/ReadStream.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <climits>

namespace {

QByteArray Counting(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 1);
    return bytes;
}

TEST(AudioLibraryReadStream, ARequestPastTheEndGetsWhatTheFileHolds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.mpc"));
    const QByteArray bytes = Counting(183);
    TestSupport::WriteBytes(path, bytes);

    // Sizes near 2^64 are what TagLib asks for when it subtracts a header
    // from a packet size smaller than the header (2^64 - 2 from a Musepack
    // packet of size 1).
    const unsigned long sizes[] = {ULONG_MAX, ULONG_MAX - 1, 1UL << 63, (1UL << 32) + 5, 0xFFFFFFFFUL, 184, 183};
    const long positions[] = {0, 7, 182};
    for (const unsigned long size : sizes) {
        for (const long position : positions) {
            SCOPED_TRACE(testing::Message() << "size " << size << " at " << position);
            TReadStream stream(QFile::encodeName(path));
            ASSERT_TRUE(stream.isOpen());
            stream.seek(position, TagLib::IOStream::Beginning);
            const TagLib::ByteVector block = stream.readBlock(size);
            EXPECT_EQ(QByteArray(block.data(), block.size()), bytes.mid(position));
            EXPECT_EQ(stream.tell(), 183);
        }
    }

    // At or past the end, nothing; a short read in the middle, what is asked.
    TReadStream stream(QFile::encodeName(path));
    stream.seek(0, TagLib::IOStream::End);
    EXPECT_EQ(stream.readBlock(ULONG_MAX).size(), 0u);
    stream.seek(500, TagLib::IOStream::Beginning);
    EXPECT_EQ(stream.readBlock(10).size(), 0u);
    stream.seek(-10, TagLib::IOStream::End);
    stream.seek(-20, TagLib::IOStream::Current);
    const TagLib::ByteVector middle = stream.readBlock(5);
    EXPECT_EQ(QByteArray(middle.data(), middle.size()), bytes.mid(153, 5));
}

} // namespace
