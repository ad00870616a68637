#include "platform/Jpeg.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A picture with a smooth gradient (JPEG keeps it close) of the given size.
Jpeg::TRgbPicture Gradient(int width, int height)
{
    Jpeg::TRgbPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Pixels.resize(static_cast<qsizetype>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            char *pixel = picture.Pixels.data() + (static_cast<qsizetype>(y) * width + x) * 3;
            pixel[0] = static_cast<char>(x * 255 / (width - 1));
            pixel[1] = static_cast<char>(y * 255 / (height - 1));
            pixel[2] = static_cast<char>(128);
        }
    }
    return picture;
}

int Channel(const Jpeg::TRgbPicture &picture, int x, int y, int channel)
{
    return static_cast<unsigned char>(picture.Pixels[(static_cast<qsizetype>(y) * picture.Width + x) * 3 + channel]);
}

} // namespace

TEST(JpegTest, EncodedPictureDecodesToTheSameSizeAndColours)
{
    const Jpeg::TRgbPicture source = Gradient(64, 48);
    const QByteArray data = Jpeg::Encode(source, 95);
    ASSERT_GT(data.size(), 100);
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(data[1]), 0xD8);

    QString error;
    const Jpeg::TRgbPicture decoded = Jpeg::Decode(data, &error);
    ASSERT_FALSE(decoded.IsNull()) << error.toStdString();
    EXPECT_EQ(decoded.Width, 64);
    EXPECT_EQ(decoded.Height, 48);
    EXPECT_EQ(decoded.SourceWidth, 64);
    EXPECT_EQ(decoded.SourceHeight, 48);
    ASSERT_EQ(decoded.Pixels.size(), 64 * 48 * 3);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 47}, std::pair{32, 24}, std::pair{63, 47}}) {
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(Channel(decoded, x, y, c) - Channel(source, x, y, c)), 8) << x << "," << y << "," << c;
    }
}

TEST(JpegTest, ScaledDecodingKeepsAtLeastTheAskedSize)
{
    const QByteArray data = Jpeg::Encode(Gradient(800, 600));
    const struct {
        int MinWidth, MinHeight, Width, Height;
    } cases[] = {
        {0, 0, 800, 600},     // no scaling asked
        {100, 75, 100, 75},   // 1/8 is still large enough
        {100, 99, 200, 150},  // 1/8 would be 75 high: 1/4
        {401, 10, 500, 375},  // 4/8 would be too narrow: 5/8
        {701, 10, 800, 600},  // even 7/8 is too narrow
        {150, 10, 200, 150},  // 2/8
        {400, 300, 400, 300}, // 1/2 exactly
    };
    for (const auto &c : cases) {
        const Jpeg::TRgbPicture picture = Jpeg::Decode(data, nullptr, c.MinWidth, c.MinHeight);
        EXPECT_EQ(picture.Width, c.Width) << c.MinWidth << "x" << c.MinHeight;
        EXPECT_EQ(picture.Height, c.Height) << c.MinWidth << "x" << c.MinHeight;
        EXPECT_EQ(picture.SourceWidth, 800);
        EXPECT_EQ(picture.SourceHeight, 600);
        EXPECT_EQ(picture.Pixels.size(), static_cast<qsizetype>(c.Width) * c.Height * 3);
    }
}

TEST(JpegTest, DataThatIsNoJpegGivesAReasonAndNoPicture)
{
    const QByteArray jpeg = Jpeg::Encode(Gradient(16, 16));
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("BM this is a bitmap header, not a JPEG"),
        jpeg.left(2), // the start marker and nothing else
        QByteArray(300, '\0'),
    };
    for (const QByteArray &data : cases) {
        QString error;
        const Jpeg::TRgbPicture picture = Jpeg::Decode(data, &error);
        EXPECT_TRUE(picture.IsNull()) << data.size();
        EXPECT_FALSE(error.isEmpty()) << data.size();
    }
    QString error;
    EXPECT_TRUE(Jpeg::DecodeFile(QStringLiteral("/nonexistent/folder.jpg"), &error).IsNull());
    EXPECT_FALSE(error.isEmpty());
    // A picture without pixels is not encoded.
    EXPECT_TRUE(Jpeg::Encode(Jpeg::TRgbPicture{}).isEmpty());
}

namespace {

QString Cover(const char *name)
{
    return TestSupport::DataPath(QStringLiteral("covers/") + QString::fromUtf8(name));
}

// Whether the build runs under AddressSanitizer, which reserves more address
// space than any limit on it would leave.
constexpr bool UnderAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// In a child: limits on memory and time, then every decode of the bombs,
// whole and for a thumbnail.
bool BombsRefusedUnderLimits()
{
    ::alarm(60);
    if (!UnderAddressSanitizer) {
        const rlimit limit{1LL << 30, 1LL << 30};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    bool refused = true;
    for (const char *name : {"bomb-65000.jpg", "scans-500.jpg"}) {
        for (const int min : {0, 100}) {
            QString error;
            const Jpeg::TRgbPicture picture = Jpeg::DecodeFile(Cover(name), &error, min, min);
            refused = refused && picture.IsNull() && !error.isEmpty();
        }
    }
    return refused;
}

} // namespace

TEST(JpegTest, PicturesOverThePixelOrScanBudgetAreRefusedInBoundedMemoryAndTime)
{
    // The tiny files of tests/data/make-cover-bombs.py: 65,000 x 65,000
    // pixels declared in 148 bytes, and 500 scans of a 64 x 64 picture. In a
    // child with 1 GB of address space and a minute of time, every decode,
    // whole or for a thumbnail, ends with a reason and no picture.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char *name : {"bomb-65000.jpg", "scans-500.jpg"})
        ASSERT_TRUE(QFile::exists(Cover(name))) << name;
    EXPECT_EXIT(std::exit(BombsRefusedUnderLimits() ? 0 : 1), testing::ExitedWithCode(0), "");

    // The reasons, and the same picture with 50 scans decodes: the scans
    // alone refuse the other.
    QString error;
    EXPECT_TRUE(Jpeg::DecodeFile(Cover("scans-500.jpg"), &error).IsNull());
    EXPECT_EQ(error, QStringLiteral("Too many scans in a progressive JPEG"));
    const Jpeg::TRgbPicture fifty = Jpeg::DecodeFile(Cover("scans-50.jpg"), &error);
    ASSERT_FALSE(fifty.IsNull()) << error.toStdString();
    EXPECT_EQ(fifty.Width, 64);
    EXPECT_EQ(fifty.Height, 64);
    EXPECT_TRUE(Jpeg::DecodeFile(Cover("bomb-65000.jpg"), &error).IsNull());
    EXPECT_EQ(error, QStringLiteral("Picture larger than 50 megapixels"));
}

TEST(JpegTest, ANamedPipeIsNotOpenedAsAPicture)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("folder.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString error;
    EXPECT_TRUE(Jpeg::DecodeFile(pipe, &error).IsNull());
    EXPECT_FALSE(error.isEmpty());
}
