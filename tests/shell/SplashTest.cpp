/*
 * Google Test cases for the splash window and for the picture library that loads images from a
 * shared graphics library. The splash tests build a TSplash from a library path and show it. They
 * inspect its child labels by object name, then call CloseSplash and check that the window deleted
 * itself. The picture tests check list sizes, index bounds, magenta keying and what happens when
 * the file is not a loadable library.
 */
#include "shell/Splash.h"
#include "widgets/PictureLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// All tests that need real pictures use this one helper, so they agree on the library path.
QString GraphicsLibrary()
{
    return TPictureLibrary::DefaultLibraryPath();
}

TEST(Splash, WindowPictureAndSteps)
{
    ASSERT_TRUE(QFile::exists(GraphicsLibrary())) << "libgraphics.so is built beside the tests";
    // QPointer turns null when the widget is destroyed, which lets the end of the test see that
    // CloseSplash removed the window.
    QPointer<TSplash> splash = new TSplash(GraphicsLibrary());
    EXPECT_EQ(splash->size(), QSize(477, 281));
    const Qt::WindowFlags flags = splash->windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowTransparentForInput);
    splash->show();
    EXPECT_TRUE(splash->HasPicture());
    const QPixmap picture = splash->findChild<QLabel *>("SplashPicture")->pixmap();
    EXPECT_EQ(picture.size(), QSize(477, 281));

    const QStringList captions = {splash->findChild<QLabel *>("LoadingLabel")->text(),
                                  splash->findChild<QLabel *>("AnalysisLabel")->text()};
    EXPECT_EQ(captions, QStringList({"wczytywanie", "analiza biblioteki"}));
    // The pictures are compared as QImage because QPixmap has no equality operator.
    auto state = [&](const char *name) { return splash->findChild<QLabel *>(name)->pixmap().toImage(); };
    const QImage waiting = TSplash::StatePicture(0).toImage();
    const QImage done = TSplash::StatePicture(1).toImage();
    // If the two state pictures were equal, the checks below could not tell a finished step from a
    // waiting one.
    ASSERT_NE(waiting, done);
    EXPECT_EQ(state("LoadingState"), waiting);
    EXPECT_EQ(state("AnalysisState"), waiting);
    splash->SetStepDone(TSplash::StepLoading);
    EXPECT_EQ(state("LoadingState"), done);
    EXPECT_EQ(state("AnalysisState"), waiting);

    splash->CloseSplash(0, 6);
    // Runs pending deleteLater requests without an event loop, so the QPointer check sees the
    // deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST(Splash, WithoutThePictureLibraryTheVersionStillShows)
{
    QTemporaryDir dir;
    // The library renamed away.
    QPointer<TSplash> splash = new TSplash(dir.filePath("libgraphics.so"));
    splash->show();
    EXPECT_FALSE(splash->HasPicture());
    auto *version = splash->findChild<QLabel *>("Version");
    EXPECT_EQ(version->text(), "wersja 3.02");
    EXPECT_FALSE(version->isHidden());
    // The fade-out returns after the window is hidden.
    splash->CloseSplash(1, 6);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

TEST(Pictures, ImageListsAndIcons)
{
    TPictureLibrary pictures(GraphicsLibrary());
    ASSERT_TRUE(pictures.LoadImageLists());
    // With 58 entries, pictures 0 and 59 sit just outside the one-based range and are expected to
    // be null.
    ASSERT_EQ(pictures.MainList().size(), 58);
    ASSERT_EQ(pictures.TreeList().size(), 2);
    EXPECT_EQ(pictures.TreeList()[0].toImage(), pictures.Picture(20).toImage());
    EXPECT_EQ(pictures.TreeList()[1].toImage(), pictures.Picture(22).toImage());
    EXPECT_TRUE(pictures.Picture(0).isNull());
    EXPECT_TRUE(pictures.Picture(59).isNull());
    // The pictures differ from each other: the numbers are not all one picture.
    EXPECT_NE(pictures.Picture(30).toImage(), pictures.Picture(31).toImage());

    QPixmap artist, album;
    pictures.LoadInfoIcons(artist, album);
    EXPECT_FALSE(artist.isNull());
    EXPECT_FALSE(album.isNull());
    EXPECT_TRUE(artist.hasAlphaChannel());
    EXPECT_FALSE(pictures.LoadSplash().isNull());
}

TEST(Pictures, MagentaBecomesTransparent)
{
    // Only exact magenta is keyed: the pixel with red 254 must come back opaque and unchanged.
    QImage bitmap(2, 1, QImage::Format_RGB32);
    bitmap.setPixel(0, 0, qRgb(255, 0, 255));
    bitmap.setPixel(1, 0, qRgb(254, 0, 255));
    const QImage picture = TPictureLibrary::MakeTransparent(bitmap);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(picture.pixel(1, 0), qRgb(254, 0, 255));
}

TEST(Pictures, ABrokenLibraryGivesNoPictures)
{
    QTemporaryDir dir;
    const QString fake = dir.filePath("libgraphics.so");
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists under the expected name but is not a library, so this tests a failed load
    // rather than a missing file.
    file.write("not a library");
    file.close();
    TPictureLibrary pictures(fake);
    EXPECT_FALSE(pictures.LoadImageLists());
    EXPECT_TRUE(pictures.MainList().isEmpty());
    EXPECT_TRUE(pictures.LoadSplash().isNull());
    // Each accessor yields an empty result after the failed load.
    EXPECT_TRUE(pictures.Icon(1).isNull());
}

} // namespace
