/*
 * Drives the album cover commands through a full main window. Each test gets a temporary library
 * with one two-track album, an index entry for it, and an error sink that collects what the
 * command guard reports. Tests put folder.bmp, folder.jpg or folder.jpeg in the album, open it
 * through the library tree, and check the info panel's mini cover, the add, show and delete
 * commands, and the modal cover window handled through WhenModal. Both the mini cover and the
 * window decode on workers, so the fixture waits on the pending counters. Tests swap in loaders
 * held by semaphores to check that slow or late pictures neither block the window nor show in the
 * wrong place.
 */
#include "catalog/LibraryIndex.h"
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "commands/MenuLayout.h"
#include "common/MainWindow.h"
#include "common/ModalWindows.h"
#include "common/TestSupport.h"
#include "library/CoverArt.h"
#include "library/CoverCommands.h"
#include "library/Picture.h"
#include "platform/Jpeg.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "shell/TrackView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using TestSupport::DataPath;
using TestSupport::ReadBytes;
using TestSupport::WhenModal;
using TestSupport::WriteBytes;

namespace {

// Answers the question box that open() shows with Yes or No.
void AnswerQuestion(bool yes, const std::function<void()> &open, QString *text = nullptr)
{
    // WhenModal runs open and hands over the box once it shows; the title and icon are checked on
    // every question.
    WhenModal<QMessageBox>(open, [yes, text](QMessageBox *box) {
        if (text)
            *text = box->text();
        EXPECT_EQ(box->windowTitle(), "Tonaris");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        // The click closes the box, which lets open return.
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
}

// Chooses the file in the file dialog that open() shows (or cancels it with
// an empty name).
void ChooseFile(const QString &path, const std::function<void()> &open, QStringList *filters = nullptr)
{
    WhenModal<QFileDialog>(open, [path, filters](QFileDialog *dialog) {
        if (filters)
            *filters = dialog->nameFilters();
        // An empty path means cancel: the dialog is rejected and nothing is chosen.
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed into the name field, as a user would.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // The name field is found by its object name; without it there is nothing to type into, so
        // the helper stops.
        ASSERT_NE(name, nullptr);
        name->setText(path);
        // Accept is invoked as a button press would be, so the dialog checks the typed name
        // itself.
        QMetaObject::invokeMethod(dialog, "accept");
        // A dialog still visible refused the name. It is rejected so that open returns, and the
        // failure is recorded.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
            dialog->reject();
        }
    });
}

// The action of the cover window's "Zapisz okładkę jako..." item.
std::function<void()> SaveAs(TPicture *window)
{
    // The item is looked up by its object name, which is the menu text.
    return [window] { window->findChild<QAction *>(QString::fromUtf8("Zapisz okładkę jako..."))->trigger(); };
}

QImage TestImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
    return image;
}

QByteArray JpegBytes(int width, int height)
{
    const QImage rgb = TestImage(width, height).convertToFormat(QImage::Format_RGB888);
    Jpeg::TRgbPicture picture;
    picture.Width = width;
    picture.Height = height;
    for (int y = 0; y < height; ++y)
        picture.Pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), width * 3);
    return Jpeg::Encode(picture);
}

void WriteJpeg(const QString &path, int width, int height)
{
    WriteBytes(path, JpegBytes(width, height));
}

void WriteBitmap(const QString &path, int width, int height)
{
    // Qt writes the bitmap; a failed save stops the calling test.
    ASSERT_TRUE(TestImage(width, height).save(path, "BMP"));
}

// One album of two tracks in the library, on a main window of its own.
class CoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path() + QLatin1Char('/');
        appFolder = root + "app/";
        QDir().mkpath(appFolder + "database");
        album = root + "music/Album/";
        QDir().mkpath(album);
        for (const char *name : {"01.mp3", "02.mp3"}) {
            // The same mp3 is copied under two names, giving the album its two rows.
            QFile::copy(DataPath("audio/lame-cbr-id3v1.mp3"), album + name);
            // The copies are made owner-writable so the tests can change them even if the source
            // data is read-only.
            QFile::setPermissions(album + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // The index entry names artist, year, album and folder, which OpenAlbum later selects as
        // "Artysta" and "2001 - Album".
        TLibraryIndex(appFolder + "database/database.tdb").AddEntry("Artysta", "2001", "Album", album);
        // Errors are collected instead of shown, so tests can count them and read their text.
        CommandGuard::SetErrorSink([this](const QString &text) { errors << text; });

        form = TestSupport::OpenMainWindow(appFolder, root + "config/Tonaris.reg");
        form->Command(TCommandId::LibraryView)->trigger();
    }
    void TearDown() override
    {
        // Test loaders are removed first, so no later load calls back into a finished test. The
        // fixture then waits for every pending thumbnail and window load before closing the form.
        TCoverCommands::SetThumbnailLoader({});
        TPicture::SetLoader({});
        SettleThumbnail();
        ASSERT_TRUE(QTest::qWaitFor([] { return TPicture::LoadsPending() == 0; }, 20000));
        form->Info().Settings.Options.Animation = 0;
        form->close();
        form.reset();
        CommandGuard::SetErrorSink({});
    }

    void OpenAlbum()
    {
        // The artist node is selected before the album node, so the album appears under it.
        form->ResetViews(false, true);
        form->LibraryTree()->SelectTreeNode("Artysta", "");
        ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Artysta", "2001 - Album"));
        ASSERT_EQ(form->TrackView()->RowCount(), 2);
        // The thumbnail is settled and commands are refreshed, so tests see the album's cover
        // state and enabled commands.
        SettleThumbnail();
        form->UpdateCommands();
    }
    bool Enabled(TCommandId id)
    {
        // The enabled state is refreshed first, because it changes only on UpdateCommands.
        form->UpdateCommands();
        return form->Command(id)->isEnabled();
    }
    // The action that runs the command.
    std::function<void()> Run(TCommandId id)
    {
        return [this, id] { form->Command(id)->trigger(); };
    }
    TPicture *Picture() { return form->findChild<TPicture *>("Picture"); }
    bool ThumbnailShown() { return form->InfoPanel()->CoverVisible(); }
    // The mini cover is decoded on a worker: wait until it is shown.
    static void SettleThumbnail()
    {
        // The wait gives up after 20 seconds and fails the test.
        ASSERT_TRUE(QTest::qWaitFor([] { return TCoverCommands::ThumbnailsPending() == 0; }, 20000));
    }

    QTemporaryDir dir;
    QString root;
    QString appFolder;
    QString album;
    std::unique_ptr<TMainForm> form;
    QStringList errors;
};

} // namespace

TEST(CoverImageTest, PicturesOfOtherEncodersAreRead)
{
    QTemporaryDir dir;
    // A JPEG written by Qt's own encoder, read through libjpeg-turbo.
    const QString jpeg = dir.path() + "/folder.jpg";
    ASSERT_TRUE(TestImage(120, 80).save(jpeg, "JPEG", 95));
    // LoadCoverImage returns the image, its source size and an error text; a null image comes with
    // the text.
    TCoverImage cover = LoadCoverImage(jpeg);
    ASSERT_FALSE(cover.Image.isNull()) << cover.Error.toStdString();
    EXPECT_EQ(cover.Image.size(), QSize(120, 80));
    EXPECT_EQ(cover.Image.depth(), 32);
    const QRgb pixel = cover.Image.pixel(60, 40);
    EXPECT_NEAR(qRed(pixel), 127, 8);
    EXPECT_NEAR(qGreen(pixel), 127, 8);

    // A thumbnail is decoded at a reduced size, never below the asked one.
    ASSERT_TRUE(TestImage(800, 800).save(jpeg, "JPEG"));
    // The 800 x 800 picture asked for at 100 x 99 comes out 100 x 100: reduced, but no side below
    // the asked size, while SourceSize keeps 800 x 800.
    cover = LoadCoverImage(jpeg, QSize(100, 99));
    EXPECT_EQ(cover.Image.size(), QSize(100, 100));
    EXPECT_EQ(cover.SourceSize, QSize(800, 800));

    const QString bmp = dir.path() + "/folder.bmp";
    WriteBitmap(bmp, 30, 20);
    cover = LoadCoverImage(bmp);
    EXPECT_EQ(cover.Image.size(), QSize(30, 20));

    WriteBytes(jpeg, "no picture at all");
    cover = LoadCoverImage(jpeg);
    // Bytes that are no picture give a null image and a non-empty error.
    EXPECT_TRUE(cover.Image.isNull());
    EXPECT_FALSE(cover.Error.isEmpty());
}

TEST_F(CoverTest, TheBitmapWinsAndDeletingItRevealsTheJpeg)
{
    WriteJpeg(album + "folder.jpg", 40, 30);
    WriteBitmap(album + "folder.bmp", 60, 50);
    // Before the album is opened there is no cover, so the show command is off.
    EXPECT_FALSE(Enabled(TCommandId::CoverWindow));
    OpenAlbum();
    EXPECT_TRUE(ThumbnailShown());
    // The mini cover is drawn at 100 x 99 whatever the picture's own size.
    EXPECT_EQ(form->InfoPanel()->CoverLabel()->pixmap().size(), QSize(100, 99));
    EXPECT_TRUE(Enabled(TCommandId::CoverWindow));
    EXPECT_TRUE(Enabled(TCommandId::DeleteCover));
    // Add is off while the album has a cover.
    EXPECT_FALSE(Enabled(TCommandId::AddCover));

    // The window shows the bitmap with its facts.
    WhenModal<TPicture>(Run(TCommandId::CoverWindow), [](TPicture *window) {
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Okładka albumu"));
        EXPECT_EQ(window->FileNameText(), "folder.bmp");
        EXPECT_EQ(window->ResolutionText(), "60 x 50");
        EXPECT_EQ(window->DepthText(), "32 bitowa");
        EXPECT_EQ(window->SizeText(), " 9 KB"); // 54 + 60 * 50 * 4 bytes
        window->reject();
    });

    // No keeps the file.
    QString question;
    AnswerQuestion(false, Run(TCommandId::DeleteCover), &question);
    EXPECT_EQ(question, QString::fromUtf8("Czy na pewno mam usunąć okładkę albumu?"));
    EXPECT_TRUE(QFile::exists(album + "folder.bmp"));
    EXPECT_TRUE(ThumbnailShown());

    // Yes removes only the bitmap; folder.jpg stays.
    AnswerQuestion(true, Run(TCommandId::DeleteCover));
    EXPECT_FALSE(QFile::exists(album + "folder.bmp"));
    EXPECT_TRUE(QFile::exists(album + "folder.jpg"));
    // The mini cover goes and add returns although folder.jpg is still there; only reopening the
    // album finds it.
    EXPECT_FALSE(ThumbnailShown());
    EXPECT_TRUE(Enabled(TCommandId::AddCover));
    EXPECT_FALSE(Enabled(TCommandId::CoverWindow));

    OpenAlbum();
    EXPECT_TRUE(ThumbnailShown());
    WhenModal<TPicture>(Run(TCommandId::CoverWindow), [](TPicture *window) {
        EXPECT_EQ(window->FileNameText(), "folder.jpg");
        EXPECT_EQ(window->ResolutionText(), "40 x 30");
        window->reject();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(CoverTest, AddingNeedsListedTracksNoCoverAndTheLibraryView)
{
    // With no tracks listed, add is off.
    EXPECT_FALSE(Enabled(TCommandId::AddCover)); // nothing listed
    OpenAlbum();
    EXPECT_TRUE(Enabled(TCommandId::AddCover));
    // The playlist view turns add off, and returning to the library view turns it back on.
    form->Info().PlaylistView = true;
    EXPECT_FALSE(Enabled(TCommandId::AddCover));
    form->Info().PlaylistView = false;
    EXPECT_TRUE(Enabled(TCommandId::AddCover));

    // Cancel adds nothing.
    QStringList filters;
    ChooseFile(QString(), Run(TCommandId::AddCover), &filters);
    // The dialog offers the filters built from CoverArt's add filter.
    EXPECT_EQ(filters, CoverArt::DialogFilters(CoverArt::AddFilter()));
    EXPECT_FALSE(ThumbnailShown());

    // A .JPEG picture becomes folder.jpg and shows at once.
    const QString chosen = root + "Cover.JPEG";
    WriteJpeg(chosen, 50, 50);
    ChooseFile(chosen, Run(TCommandId::AddCover));
    SettleThumbnail();
    // The chosen file is copied byte for byte as folder.jpg.
    EXPECT_EQ(ReadBytes(album + "folder.jpg"), ReadBytes(chosen));
    EXPECT_TRUE(ThumbnailShown());
    // Once the cover exists, add turns off.
    EXPECT_FALSE(Enabled(TCommandId::AddCover));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(CoverTest, TheWindowSavesCopiesByTheCoversKind)
{
    WriteJpeg(album + "folder.jpg", 64, 48);
    OpenAlbum();
    const struct {
        const char *Typed, *Written;
    } cases[] = {{"kopia", "kopia.jpg"}, {"kopia.jpg", "kopia.jpg.jpg"}};
    for (const auto &c : cases) {
        QStringList filters;
        WhenModal<TPicture>(Run(TCommandId::CoverWindow), [&](TPicture *window) {
            ChooseFile(root + c.Typed, SaveAs(window), &filters);
            window->reject();
        });
        // A JPEG cover is offered only the JPEG filter.
        EXPECT_EQ(filters, QStringList{"JPEG Image File (*.jpg)"});
        const QByteArray written = ReadBytes(root + c.Written);
        ASSERT_GT(written.size(), 2) << c.Written;
        // A written JPEG starts with the FF D8 marker.
        EXPECT_TRUE(written.startsWith("\xFF\xD8")) << c.Written;
        EXPECT_EQ(QImage(root + c.Written, "JPEG").size(), QSize(64, 48));
    }

    // A bitmap cover is saved as a bitmap.
    QFile::remove(album + "folder.jpg");
    WriteBitmap(album + "folder.bmp", 20, 10);
    OpenAlbum();
    WhenModal<TPicture>(Run(TCommandId::CoverWindow), [&](TPicture *window) {
        ChooseFile(root + "kopia", SaveAs(window));
        window->reject();
    });
    // A bitmap cover's copy starts with the "BM" header.
    EXPECT_TRUE(ReadBytes(root + "kopia.bmp").startsWith("BM"));
    EXPECT_EQ(QImage(root + "kopia.bmp").size(), QSize(20, 10));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(CoverTest, ViewChoicesScaleThePictureAndAreKept)
{
    WriteJpeg(album + "folder.jpg", 100, 50);
    OpenAlbum();
    WhenModal<TPicture>(Run(TCommandId::CoverWindow), [&](TPicture *window) {
        window->resize(700, 500);
        // Events are processed after the resize, so the view has its final size before it is
        // measured.
        QApplication::processEvents();
        TCoverView *view = window->View();
        const QRect area = view->rect();
        EXPECT_TRUE(window->findChild<QRadioButton *>("NormalRadio")->isChecked());
        EXPECT_TRUE(window->findChild<QCheckBox *>("SmoothCheckBox")->isChecked());
        // The normal mode draws the picture at its own size, centred in the view.
        EXPECT_EQ(view->PictureRect().size(), QSize(100, 50));
        EXPECT_EQ(view->PictureRect().center(), area.center());

        window->findChild<QRadioButton *>("StretchRadio")->click();
        // Stretch fills the whole view.
        EXPECT_EQ(view->PictureRect(), area);
        window->findChild<QRadioButton *>("FitRadio")->click();
        const QRect fit = view->PictureRect();
        // Fit touches at least one side of the view and keeps the 2:1 shape of the 100 x 50
        // picture, within 0.05.
        EXPECT_TRUE(fit.width() == area.width() || fit.height() == area.height());
        EXPECT_NEAR(double(fit.width()) / fit.height(), 2.0, 0.05);
        EXPECT_TRUE(view->Smooth());
        window->findChild<QCheckBox *>("SmoothCheckBox")->click();
        EXPECT_FALSE(view->Smooth());

        // The panel toggle and the panel's own close button agree.
        QAction *panel = window->findChild<QAction *>("Panel informacyjny");
        auto *dock = window->findChild<QWidget *>("InfoDock");
        EXPECT_TRUE(panel->isChecked());
        panel->trigger();
        EXPECT_FALSE(dock->isVisible());
        panel->trigger();
        EXPECT_TRUE(dock->isVisible());
        // Closing the dock itself unchecks the panel action as well.
        dock->close();
        EXPECT_FALSE(panel->isChecked());
        window->findChild<QAction *>(QString::fromUtf8("Zamknij podgląd okładki"))->trigger();
    });

    WhenModal<TPicture>(Run(TCommandId::CoverWindow), [&](TPicture *window) {
        // Reopening the window finds Fit and smoothing off, so both choices are kept between
        // showings.
        EXPECT_TRUE(window->findChild<QRadioButton *>("FitRadio")->isChecked());
        EXPECT_FALSE(window->findChild<QCheckBox *>("SmoothCheckBox")->isChecked());
        EXPECT_EQ(window->View()->Mode(), TCoverView::Fit);
        window->reject();
    });
}

TEST_F(CoverTest, DeletingFromTheWindowClosesIt)
{
    // A cover named folder.jpeg is found too.
    WriteJpeg(album + "folder.jpeg", 10, 10);
    OpenAlbum();
    WhenModal<TPicture>(Run(TCommandId::CoverWindow), [&](TPicture *window) {
        AnswerQuestion(true,
                       [window] { window->findChild<QAction *>(QString::fromUtf8("Usuń okładkę albumu"))->trigger(); });
    });
    // Deleting from inside the window closes it.
    EXPECT_FALSE(Picture()->isVisible());
    EXPECT_FALSE(QFile::exists(album + "folder.jpeg"));
    EXPECT_FALSE(ThumbnailShown());
}

TEST_F(CoverTest, APictureThatCannotBeReadIsReportedAndCanBeDeleted)
{
    WriteBytes(album + "folder.jpg", "this is not a picture");
    OpenAlbum();
    // Opening the album reports the unreadable file once.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QString::fromUtf8("Nie można wczytać okładki albumu:")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(album + "folder.jpg"));
    // The mini cover still counts as shown, so the delete command stays on offer.
    EXPECT_TRUE(ThumbnailShown());

    // The window is not opened; the error is shown instead.
    form->Command(TCommandId::CoverWindow)->trigger();
    // The show command adds a second report instead of opening the window.
    EXPECT_EQ(errors.size(), 2);
    EXPECT_FALSE(Picture()->isVisible());

    AnswerQuestion(true, Run(TCommandId::DeleteCover));
    EXPECT_FALSE(QFile::exists(album + "folder.jpg"));
    EXPECT_FALSE(ThumbnailShown());
}

TEST_F(CoverTest, PicturesOverTheDecodingBudgetShowAsUnreadable)
{
    // The tiny bombs of tests/data/make-cover-bombs.py: 65,000 x 65,000
    // pixels declared in a JPEG and a bitmap header, and 500 progressive
    // scans. Each is reported like any unreadable cover, at once.
    const struct {
        const char *Fixture;
        const char *Name;
    } cases[] = {
        {"bomb-65000.jpg", "folder.jpg"},
        {"bomb-65000.bmp", "folder.bmp"},
        {"scans-500.jpg", "folder.jpg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Fixture);
        const QString path = album + QString::fromUtf8(c.Name);
        // Both names are removed in each round, so only this case's file is in the album.
        for (const char *name : {"folder.jpg", "folder.bmp"})
            QFile::remove(album + name);
        ASSERT_TRUE(QFile::copy(TestSupport::DataPath(QStringLiteral("covers/") + QString::fromUtf8(c.Fixture)), path));
        errors.clear();
        OpenAlbum();
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], QString::fromUtf8("Nie można wczytać okładki albumu:\n%1\n"
                                               "Plik nie jest poprawnym obrazem JPEG ani mapą bitową.")
                                 .arg(path));
        // As with any unreadable cover, the mini cover counts as shown and the window is refused
        // with a second report.
        EXPECT_TRUE(ThumbnailShown());
        form->Command(TCommandId::CoverWindow)->trigger();
        EXPECT_EQ(errors.size(), 2);
        EXPECT_FALSE(Picture()->isVisible());
    }
}

// A picture that takes long to decode holds neither the window nor the next
// album: the album shows at once without a mini cover, the picture follows
// when it is ready, and a picture of an album left meanwhile is dropped.
TEST_F(CoverTest, ASlowPictureNeitherHoldsTheWindowNorShowsOnTheNextAlbum)
{
    WriteJpeg(album + "folder.jpg", 40, 30);
    QSemaphore started;
    QSemaphore release;
    // The loader signals started when a decode begins and then waits for release, holding the
    // worker until the test lets go.
    TCoverCommands::SetThumbnailLoader([&](const QString &path, QSize minSize) {
        started.release();
        release.acquire();
        return LoadCoverImage(path, minSize);
    });

    // The window goes on while the picture is being decoded.
    form->ResetViews(false, true);
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Artysta", "2001 - Album"));
    // The worker has started before the checks, so they run while the decode is held.
    ASSERT_TRUE(started.tryAcquire(1, 20000));
    // The tracks are listed and no mini cover shows while the decode is held.
    EXPECT_EQ(form->TrackView()->RowCount(), 2);
    EXPECT_FALSE(ThumbnailShown());
    EXPECT_EQ(TCoverCommands::ThumbnailsPending(), 1);
    release.release();
    SettleThumbnail();
    EXPECT_TRUE(ThumbnailShown());
    EXPECT_EQ(form->InfoPanel()->CoverLabel()->pixmap().size(), QSize(100, 99));

    // Another album without a cover is chosen before the first one's
    // picture is ready: it stays without a mini cover.
    const QString other = root + "music/Inny/";
    QDir().mkpath(other);
    QFile::copy(DataPath("audio/lame-cbr-id3v1.mp3"), other + "01.mp3");
    TLibraryIndex(appFolder + "database/database.tdb").AddEntry("Artysta", "2002", "Inny", other);
    // The library is reset after the second index entry, so the tree can find "2002 - Inny".
    form->ResetViews(true, true);
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Artysta", "2001 - Album"));
    ASSERT_TRUE(started.tryAcquire(1, 20000));
    // The other album is selected while the first album's decode is still held.
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Artysta", "2002 - Inny"));
    EXPECT_FALSE(ThumbnailShown());
    release.release();
    SettleThumbnail();
    // The first album's late picture is dropped: nothing shows, and the current folder is the
    // other album.
    EXPECT_FALSE(ThumbnailShown());
    EXPECT_EQ(form->Info().Path.CurrentFolder, other);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

// A picture that is held on its worker: the window shows at once and says
// that it is loading, stays responsive, and then shows the picture; or,
// when the picture cannot be read, closes and reports it.
TEST_F(CoverTest, TheCoverWindowShowsAtOnceAndThePictureWhenItIsDecoded)
{
    WriteJpeg(album + "folder.jpg", 40, 30);
    OpenAlbum();
    QSemaphore started;
    QSemaphore release;
    bool readable = true;
    // The loader is held like the thumbnail's above. When readable is false it returns a null
    // image with an error text instead of decoding.
    TPicture::SetLoader([&](const QString &path) {
        started.release();
        release.acquire();
        return readable ? LoadCoverImage(path) : TCoverImage{{}, {}, QStringLiteral("no picture")};
    });
    // Never leaves a worker waiting, whatever fails.
    const auto letGo = qScopeGuard([&] { release.release(10); });

    const bool shown = WhenModal<TPicture>(Run(TCommandId::CoverWindow), [&](TPicture *window) {
        ASSERT_TRUE(window->isVisible());
        ASSERT_TRUE(started.tryAcquire(1, 20000));
        // Loading: nothing of a picture yet, the area and the status line say so.
        const QString loading = QString::fromUtf8("Wczytywanie okładki…");
        EXPECT_EQ(window->findChild<QLabel *>("StatusLine")->text(), loading);
        EXPECT_EQ(window->View()->Placeholder(), loading);
        EXPECT_TRUE(window->View()->Image().isNull());
        EXPECT_EQ(window->FileNameText(), "folder.jpg");
        EXPECT_EQ(window->ResolutionText(), "brak danych");
        EXPECT_FALSE(window->findChild<QAction *>(QString::fromUtf8("Zapisz okładkę jako..."))->isEnabled());
        // The window answers meanwhile: events are handled, choices are taken.
        bool ticked = false;
        // The timer firing proves the event loop kept running while the decode was held.
        QTimer::singleShot(0, window, [&] { ticked = true; });
        window->findChild<QRadioButton *>("FitRadio")->click();
        QApplication::processEvents();
        EXPECT_TRUE(ticked);
        EXPECT_EQ(window->View()->Mode(), TCoverView::Fit);
        // Exactly one window load is pending while the worker waits.
        EXPECT_EQ(TPicture::LoadsPending(), 1);

        release.release();
        // The picture arrives through the event loop, so the test waits until the view has it.
        ASSERT_TRUE(QTest::qWaitFor([window] { return !window->View()->Image().isNull(); }, 20000));
        EXPECT_EQ(window->View()->Image().size(), QSize(40, 30));
        EXPECT_EQ(window->ResolutionText(), "40 x 30");
        EXPECT_EQ(window->DepthText(), "32 bitowa");
        EXPECT_TRUE(window->findChild<QLabel *>("StatusLine")->text().isEmpty());
        EXPECT_TRUE(window->findChild<QAction *>(QString::fromUtf8("Zapisz okładkę jako..."))->isEnabled());
        // Normal mode is restored because the choice is kept and would carry into later showings.
        window->findChild<QRadioButton *>("NormalRadio")->click();
        window->reject();
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();

    // A picture that turns out unreadable closes the window and is reported.
    readable = false;
    WhenModal<TPicture>(Run(TCommandId::CoverWindow), [&](TPicture *window) {
        ASSERT_TRUE(started.tryAcquire(1, 20000));
        EXPECT_EQ(window->findChild<QLabel *>("StatusLine")->text(), QString::fromUtf8("Wczytywanie okładki…"));
        EXPECT_TRUE(errors.isEmpty());
        // With the decode released, the window closes itself on the unreadable result, which ends
        // WhenModal.
        release.release();
    });
    EXPECT_FALSE(Picture()->isVisible());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QString::fromUtf8("Nie można wczytać okładki albumu:\n%1\n"
                                           "Plik nie jest poprawnym obrazem JPEG ani mapą bitową.")
                             .arg(album + "folder.jpg"));
}

// A picture still being decoded when its window is closed, or when another
// album's cover is opened, is dropped: the other cover stays, and a picture
// that turns out unreadable reports nothing.
TEST_F(CoverTest, APictureDecodedAfterItsWindowClosedIsDropped)
{
    WriteJpeg(album + "folder.jpg", 40, 30);
    const QString other = root + "music/Inny/";
    QDir().mkpath(other);
    QFile::copy(DataPath("audio/lame-cbr-id3v1.mp3"), other + "01.mp3");
    // The second album has a bitmap cover, which the second window shows.
    WriteBitmap(other + "folder.bmp", 60, 50);
    TLibraryIndex(appFolder + "database/database.tdb").AddEntry("Artysta", "2002", "Inny", other);
    form->ResetViews(true, true);
    OpenAlbum();
    // One worker stays held below while the other album's picture is read.
    QThreadPool::globalInstance()->setMaxThreadCount(qMax(2, QThreadPool::globalInstance()->maxThreadCount()));

    // The first album's picture is held, and then turns out unreadable.
    QSemaphore started;
    QSemaphore release;
    TPicture::SetLoader([&](const QString &path) {
        // Paths outside the first album decode at once, so only the first album's picture is held.
        if (!path.startsWith(album))
            return LoadCoverImage(path);
        started.release();
        release.acquire();
        return TCoverImage{{}, {}, QStringLiteral("no picture")};
    });
    const auto letGo = qScopeGuard([&] { release.release(10); });

    WhenModal<TPicture>(Run(TCommandId::CoverWindow), [&](TPicture *window) {
        ASSERT_TRUE(started.tryAcquire(1, 20000));
        EXPECT_TRUE(window->View()->Image().isNull());
        // The window is closed while its picture is still held.
        window->reject();
    });
    EXPECT_FALSE(Picture()->isVisible());
    // The load stays pending after the window closed.
    EXPECT_EQ(TPicture::LoadsPending(), 1);

    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Artysta", "2002 - Inny"));
    SettleThumbnail();
    ASSERT_TRUE(Enabled(TCommandId::CoverWindow));
    const bool shown = WhenModal<TPicture>(Run(TCommandId::CoverWindow), [&](TPicture *window) {
        ASSERT_TRUE(QTest::qWaitFor([window] { return !window->View()->Image().isNull(); }, 20000));
        EXPECT_EQ(window->ResolutionText(), "60 x 50");
        // The first album's picture arrives now.
        release.release();
        // Once the late result has arrived and been handled, the open window must still show the
        // other album's bitmap, loaded.
        ASSERT_TRUE(QTest::qWaitFor([] { return TPicture::LoadsPending() == 0; }, 20000));
        QApplication::processEvents();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->FileNameText(), "folder.bmp");
        EXPECT_EQ(window->View()->Image().size(), QSize(60, 50));
        EXPECT_EQ(window->ResolutionText(), "60 x 50");
        EXPECT_EQ(window->LoadState(), TPicture::TLoadState::Loaded);
        window->reject();
    });
    EXPECT_TRUE(shown);
    // The first album's unreadable result was dropped, so it was not reported.
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(CoverTest, MenusCarryTheCoverCommands)
{
    QMenu *tools = form->menuBar()->findChild<QMenu *>(QString::fromUtf8("MenuNarzędzia"));
    ASSERT_NE(tools, nullptr);
    // The tools menu starts with show and delete.
    EXPECT_EQ(tools->actions().at(0), form->Command(TCommandId::CoverWindow));
    EXPECT_EQ(tools->actions().at(1), form->Command(TCommandId::DeleteCover));
    EXPECT_EQ(form->Command(TCommandId::DeleteCover)->text(), QString::fromUtf8("Usuń okładkę albumu"));

    auto *menu = form->findChild<QMenu *>("CoverMenu");
    ASSERT_NE(menu, nullptr);
    // The cover menu has three items; the first two are bold.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("Dodaj okładkę albumu"));
    EXPECT_EQ(menu->actions()[1]->text(), QString::fromUtf8("Pokaż okładkę albumu"));
    EXPECT_TRUE(menu->actions()[0]->font().bold());
    EXPECT_TRUE(menu->actions()[1]->font().bold());

    // Without a cover only the add item shows; with one, show and delete.
    OpenAlbum();
    // The timer closes the menu once exec's loop runs, so the checks below see the items as the
    // menu left them.
    QTimer::singleShot(0, menu, [menu] { menu->close(); });
    menu->exec(QPoint(0, 0));
    EXPECT_TRUE(menu->actions()[0]->isVisible());
    EXPECT_FALSE(menu->actions()[1]->isVisible());

    WriteJpeg(album + "folder.jpg", 10, 10);
    OpenAlbum();
    QTimer::singleShot(0, menu, [menu] { menu->close(); });
    menu->exec(QPoint(0, 0));
    EXPECT_FALSE(menu->actions()[0]->isVisible());
    EXPECT_TRUE(menu->actions()[1]->isVisible());
    // With a cover, the third item is enabled as well.
    EXPECT_TRUE(menu->actions()[2]->isEnabled());
}
