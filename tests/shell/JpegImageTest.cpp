/*
 * Checks that JpegImage::Write produces files that start the way JPEG files do and that
 * Jpeg::DecodeFile reads back at their full size. It checks that JpegImage::Read returns each
 * half's colour within a tolerance and reports the source size even when asked to shrink while
 * decoding. It also checks that broken, missing or empty input gives null pictures or false, with
 * an error text for a broken file and no file left behind.
 */
#include "widgets/JpegImage.h"
#include "common/TestSupport.h"
#include "platform/Jpeg.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// Whether each of red, green and blue in a differs from b by less than 16, a margin for lossy
// coding at quality 90; alpha is not compared.
bool Near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) < 16 && std::abs(qGreen(a) - b.green()) < 16 &&
           std::abs(qBlue(a) - b.blue()) < 16;
}

} // namespace

TEST(JpegImage, WrittenPicturesAreRealJpegThatReadBackWithTheirColours)
{
    QTemporaryDir dir;
    // Left half red and right half blue, so the pixels sampled at x=40 and x=280 sit 120 pixels
    // from the edge between the two colours.
    QImage picture(320, 240, QImage::Format_ARGB32);
    picture.fill(QColor(200, 30, 30));
    QPainter(&picture).fillRect(160, 0, 160, 240, QColor(20, 40, 220));
    const QString path = dir.path() + "/1.jpg";
    ASSERT_TRUE(JpegImage::Write(picture, path, 90));
    EXPECT_TRUE(ReadBytes(path).startsWith("\xFF\xD8\xFF"));

    // libjpeg-turbo itself reads what was written.
    const Jpeg::TRgbPicture decoded = Jpeg::DecodeFile(path);
    EXPECT_EQ(QSize(decoded.Width, decoded.Height), QSize(320, 240));

    QSize source;
    const QImage full = JpegImage::Read(path, nullptr, {}, &source);
    ASSERT_EQ(full.size(), QSize(320, 240));
    EXPECT_EQ(source, QSize(320, 240));
    EXPECT_TRUE(Near(full.pixel(40, 120), QColor(200, 30, 30)));
    EXPECT_TRUE(Near(full.pixel(280, 120), QColor(20, 40, 220)));

    // Reduced while decoding, never below the size asked for.
    const QImage reduced = JpegImage::Read(path, nullptr, QSize(70, 50), &source);
    // 80x60 is a quarter of 320x240. An eighth, 40x30, would fall below the 70x50 asked for, so
    // the quarter is the smallest allowed size.
    EXPECT_EQ(reduced.size(), QSize(80, 60));
    EXPECT_EQ(source, QSize(320, 240));
}

TEST(JpegImage, FailuresAreNullPicturesAndFalse)
{
    QTemporaryDir dir;
    const QString broken = dir.path() + "/broken.jpg";
    // The file opens like a JPEG but the rest is text, so the failure comes from decoding rather
    // than opening, and Read fills error.
    WriteBytes(broken, QByteArray("\xFF\xD8\xFF\xE0 not really a picture"));
    QString error;
    EXPECT_TRUE(JpegImage::Read(broken, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    // A missing file also gives a null picture; no error pointer is passed here, so none is
    // written.
    EXPECT_TRUE(JpegImage::Read(dir.path() + "/missing.jpg").isNull());

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A null picture is refused and leaves no file behind, as the last check confirms.
    EXPECT_FALSE(JpegImage::Write(QImage(), dir.path() + "/empty.jpg"));
    // Write fails for a folder that does not exist rather than creating it.
    EXPECT_FALSE(JpegImage::Write(picture, dir.path() + "/no/such/folder/1.jpg"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/empty.jpg"));
}
