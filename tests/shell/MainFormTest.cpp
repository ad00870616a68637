/*
 * Tests the main window that ComposeMainWindow builds over each test's own application folder and
 * hive file. SetUp fills a library index with two artists and three albums. Start composes the
 * window, shows it and runs its first activation, so the tree and the counts are ready when it
 * returns. Each test then drives commands, pages and bars and checks what the window shows or what
 * it wrote to the hive, which HiveLine reads back as text. PrepareHive must run before Start to
 * seed the settings, and Close or close ends each window so that its settings are written.
 */
#include "shell/MainForm.h"
#include "app/SettingsStore.h"
#include "catalog/LibraryIndex.h"
#include "commands/CommandGuard.h"
#include "common/MainWindow.h"
#include "common/TestSupport.h"
#include "platform/HiveRegistry.h"
#include "platform/SingleInstance.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/Program.h"
#include "shell/Splash.h"
#include "shell/TrackView.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using TestSupport::DataPath;
using TestSupport::ReadBytes;

namespace {

// Registry paths that are compared case-insensitively against the section headers of the hive text
// and also used to write values directly. RootKey holds TreeSelected and Default, PositionKey
// holds the window geometry, and OptionsKey holds the bar switches.
const QString PositionKey = QStringLiteral("Software\\quillforge\\Tonaris\\Position");
const QString OptionsKey = QStringLiteral("Software\\quillforge\\Tonaris\\Options");
const QString RootKey = QStringLiteral("Software\\quillforge\\Tonaris");

// The value line of name in the key's block of a hive file's text; empty
// when the key or the value is not there.
QString HiveLine(const QString &hiveText, const QString &key, const QString &name)
{
    // The section header as the hive text writes it: the key under HKEY_CURRENT_USER, in square
    // brackets.
    const QString header = QStringLiteral("[HKEY_CURRENT_USER\\") + key + QLatin1Char(']');
    const QStringList lines = hiveText.split(QLatin1Char('\n'));
    bool inKey = false;
    for (const QString &line : lines) {
        // Every bracketed line opens a new block, so inKey is true only from the matching header
        // up to the next header. A value with the same name under another key is never returned.
        if (line.startsWith(QLatin1Char('['))) {
            inKey = line.compare(header, Qt::CaseInsensitive) == 0;
            continue;
        }
        // The value line must start with the quoted name followed by an equals sign. mid skips the
        // name plus its two quotes and the equals sign. For example, name "Width" (5) on the line
        // "Width"=dword:00000320 skips 8 characters and returns dword:00000320.
        if (inKey && line.startsWith(QLatin1Char('"') + name + QStringLiteral("\"="), Qt::CaseInsensitive))
            return line.mid(name.size() + 3);
    }
    // An empty result is what the tests expect for a value that was never written, such as a
    // switched-off option or Maximized on a normal window.
    return {};
}

// Runs the event loop for a while, letting it fall idle in between.
void RunEventLoop(int ms)
{
    // Unlike a sleep, a local loop processes posted events and lets idle-time work run until the
    // single-shot timer quits it after ms milliseconds.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Concatenates the lists in argument order and keeps duplicates, so one loop can check several
// groups of commands.
std::vector<TCommandId> Join(std::initializer_list<std::vector<TCommandId>> lists)
{
    std::vector<TCommandId> joined;
    for (const auto &list : lists)
        joined.insert(joined.end(), list.begin(), list.end());
    return joined;
}

// Formats a value the way the hive text writes a dword: lowercase hex padded with zeros to eight
// digits. For example, 800 gives dword:00000320. Because of the cast to uint32_t, a negative value
// wraps, so -1 gives dword:ffffffff.
QString Dword(int value)
{
    return QStringLiteral("dword:%1").arg(static_cast<uint32_t>(value), 8, 16, QLatin1Char('0'));
}

// Each test has its own application folder (with a library index of two
// artists and three albums, one of them with two track files) and its own
// hive file.
class MainFormTest : public TestSupport::TMainWindowFolders {
protected:
    // Runs before each test and builds a fresh application folder, so no test sees another test's
    // library or settings.
    void SetUp() override
    {
        // The base SetUp comes first because it provides root, appFolder and hivePath, which
        // everything below uses.
        TMainWindowFolders::SetUp();

        firstFolder = root + "music/First/";
        QDir().mkpath(firstFolder);
        // Two copies of one MP3 fixture give the album "First" its two track files. The owner read
        // and write permissions keep the copies writable whatever the fixture's own permissions
        // are.
        for (const char *name : {"01 - Intro.mp3", "02 - Outro.mp3"}) {
            QFile::copy(DataPath("audio/lame-cbr-id3v1.mp3"), firstFolder + name);
            QFile::setPermissions(firstFolder + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // The index lives where the window expects it (database/database.tdb under appFolder), and
        // the window reads it during its first activation.
        TLibraryIndex index(appFolder + "database/database.tdb");
        // Tree, depth first: Alpha 0, "2001 - First" 1, "2003 - Second" 2, Beta 3, "Gamma" 4.
        index.AddEntry("Beta", "", "Gamma", root + "music/Gamma/");
        // The entries are added out of tree order. The depth-first indices that the tests store
        // and expect (1 for First, 2 for Second, 3 for Beta) therefore come from the tree's own
        // ordering, not from insertion order.
        index.AddEntry("Alpha", "2003", "Second", root + "music/Second/");
        index.AddEntry("Alpha", "2001", "First", firstFolder);
    }
    // A main window on this test's folders, shown and through its first
    // activation.
    std::unique_ptr<TMainForm> Start(TSplash *splash = nullptr)
    {
        // No GraphicsLibrary is set here, so the window uses its default pictures. Only
        // RunsWithoutTheGraphicsLibrary overrides this.
        TMainFormSetup setup;
        setup.AppFolder = appFolder;
        setup.HivePath = hivePath;
        setup.Splash = splash;
        auto form = ComposeMainWindow(setup);
        form->show();
        // The first activation is run directly instead of waiting for the window manager to
        // activate the window, so the tree and the status bar are filled by the time Start
        // returns.
        form->RunFirstActivation();
        return form;
    }

    // Closes without the fade-out, which only costs time here.
    void Close(TMainForm &form)
    {
        // The setting is changed on the live settings just before close, so it takes effect for
        // this close.
        form.Info().Settings.Options.Animation = 0;
        form.close();
    }

    // Rereads the whole hive file on every call, so the result reflects whatever has been written
    // so far, for example just after a close or a GoBack.
    QString HiveText() const { return QString::fromUtf8(ReadBytes(hivePath)); }

    // A hive with the settings of a first run changed by change().
    template <typename F>
    void PrepareHive(F change)
    {
        // The registry object lives only for this call. The settings are loaded as a first run
        // would load them, handed to change, and saved back, so the next Start reads the changed
        // values.
        THiveRegistry registry(hivePath);
        TSettings settings;
        LoadSettings(settings, registry);
        change(settings, registry);
        SaveSettings(settings, registry);
    }

    // Turns a menu into its captions, with "|" for each separator, so an expected list also pins
    // the position of every separator.
    static QStringList MenuItems(const QMenu *menu)
    {
        QStringList items;
        for (const QAction *action : menu->actions())
            items.append(action->isSeparator() ? QStringLiteral("|") : action->text());
        return items;
    }

    // The folder of the album "First", ending with a slash; the status bar is expected to show
    // exactly this string while the album is listed.
    QString firstFolder;
};

TEST_F(MainFormTest, FirstStartWithEmptyRegistryFillsTreeAndStatusBar)
{
    auto form = Start();

    // The first start creates these three folders under appFolder if they are missing.
    for (const char *folder : {"database", "download", "playlist"})
        EXPECT_TRUE(QFileInfo(appFolder + folder).isDir()) << folder;
    const TMarlowInfo &info = form->Info();
    EXPECT_EQ(info.Path.AppFolder, appFolder);
    EXPECT_EQ(info.Path.LibraryIndexPath, appFolder + "database/database.tdb");
    EXPECT_EQ(info.Path.PlaylistFolder, appFolder + "playlist/");
    EXPECT_EQ(info.Path.HelpFile, appFolder + "help/faq.html");

    EXPECT_EQ(form->windowTitle(), "Tonaris");
    // The first-run size, widened where the two bars need more room.
    EXPECT_EQ(form->height(), 569);
    // Only a lower bound is checked, because the window may widen beyond 690 so that both bars
    // fit, depending on the fonts.
    EXPECT_GE(form->width(), 690);
    EXPECT_EQ(form->CurrentPage(), TMainForm::PageStart);
    EXPECT_EQ(form->StatusText(), "Tonaris wersja 3.02");
    EXPECT_EQ(form->ArtistCountText(), "Wykonawców: 2");
    EXPECT_EQ(form->AlbumCountText(), "Albumów: 3");
    EXPECT_FALSE(form->ProgressVisible());
    // Five nodes: Alpha with its two albums, Beta, and Gamma.
    EXPECT_EQ(form->LibraryTree()->NodeCount(), 5);
    EXPECT_FALSE(info.PlaylistView);

    // Loading the settings marks the hive as initialised at once.
    EXPECT_EQ(HiveLine(HiveText(), RootKey, "Default"), Dword(0));
    // Closing with the animation switched off keeps the test from waiting for a fade-out.
    Close(*form);
}

// The buttons of the tool bar and the playback bar that the window shows
// in their rows, and those behind a bar's overflow arrow "»".
QStringList HiddenBarButtons(TMainForm &form)
{
    // Collects the icon texts of the non-separator actions whose button exists but is not visible.
    // These are the actions the bar has moved behind its overflow arrow.
    QStringList hidden;
    for (QToolBar *bar : {form.ToolBar(), form.PlaybackBar()}) {
        for (QAction *action : bar->actions()) {
            QWidget *button = bar->widgetForAction(action);
            if (!action->isSeparator() && button && !button->isVisible())
                hidden << action->iconText();
        }
    }
    return hidden;
}

TEST_F(MainFormTest, TheFirstRunWindowShowsEveryButtonOfBothBars)
{
    // At the first-run width (690) the two bars sharing a row need more
    // room than they have with today's fonts: the window widens until every
    // button shows, up to the screen's width. With a smaller font the
    // window fits within this test's screen, with the default one it may
    // take the screen's whole width.
    const QFont applicationFont = QApplication::font();
    // 7.0 shrinks the application font. 0.0 keeps the application font unchanged.
    for (const double points : {7.0, 0.0}) {
        SCOPED_TRACE(points);
        QFont font = applicationFont;
        if (points > 0)
            font.setPointSizeF(points);
        QApplication::setFont(font);
        // Removing the hive makes each round a true first run, so both rounds start from the
        // first-run width.
        QFile::remove(hivePath);
        auto form = Start();
        QTest::qWait(1);
        const QStringList hidden = HiddenBarButtons(*form);
        const int screenWidth = form->screen()->availableGeometry().width();
        // With the default font the window may be limited to the screen's width, and then some
        // buttons can still be hidden. The no-hidden checks therefore run only for the small font
        // or when the window stayed narrower than the screen.
        if (points > 0 || form->width() < screenWidth) {
            EXPECT_TRUE(hidden.isEmpty()) << hidden.join(", ").toStdString();
            // qt_toolbar_ext_button is the object name Qt gives a tool bar's overflow button. It
            // is hidden when every button fits.
            EXPECT_FALSE(form->PlaybackBar()->findChild<QToolButton *>("qt_toolbar_ext_button")->isVisible());
        }
        if (points > 0) {
            EXPECT_GT(form->width(), 690);
        }
        // The window keeps its place in the middle of the screen.
        EXPECT_LE(std::abs(form->geometry().center().x() - form->screen()->availableGeometry().center().x()), 4);
        Close(*form);
    }
    // Restores the font, because QApplication::setFont is global and later tests expect the
    // original.
    QApplication::setFont(applicationFont);
}

TEST_F(MainFormTest, FirstActivationRunsOnce)
{
    auto form = Start();
    // The index gains an artist after the first activation. Neither a second RunFirstActivation
    // nor an ActivationChange event may reread it, so the counts stay at 2 artists and 5 nodes.
    TLibraryIndex(appFolder + "database/database.tdb").AddEntry("Delta", "", "Late", root + "music/Late/");
    form->RunFirstActivation();
    // A later activation (a dialog closing) builds nothing again.
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(form.get(), &activation);
    EXPECT_EQ(form->ArtistCountText(), "Wykonawców: 2");
    EXPECT_EQ(form->LibraryTree()->NodeCount(), 5);
    Close(*form);
}

TEST_F(MainFormTest, SplashStepsAndClosing)
{
    // A QPointer is used because the splash deletes itself after fading out; the pointer then
    // turns null, which is what the final wait polls for.
    QPointer<TSplash> splash = new TSplash;
    splash->show();
    TMainFormSetup setup;
    setup.AppFolder = appFolder;
    setup.HivePath = hivePath;
    setup.Splash = splash;
    // Composing alone, before show, already completes the loading step of the splash.
    auto form = ComposeMainWindow(setup);
    // The window is made and the settings are loaded: the first step is done.
    EXPECT_TRUE(splash->StepDone(TSplash::StepLoading));
    EXPECT_FALSE(splash->StepDone(TSplash::StepAnalysis));
    form->show();
    form->RunFirstActivation();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->StepDone(TSplash::StepAnalysis));
    // 300 ms later the splash fades out and is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 3000));
    Close(*form);
}

TEST_F(MainFormTest, MenusHoldEveryItemInOrder)
{
    auto form = Start();
    const QList<QMenu *> menus = form->menuBar()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    QStringList titles;
    for (QAction *action : form->menuBar()->actions())
        titles.append(action->text());
    // The menu bar captions carry a space on each side, and the comparison includes those spaces.
    EXPECT_EQ(titles, QStringList({" Plik ", " Edycja ", " Widok ", " Odtwarzanie ", " Biblioteka ", " Playlista ",
                                   " Narzędzia ", " Pomoc "}));

    // Returns the items of the first menu-bar menu whose caption matches exactly. An unknown title
    // yields an empty list, so the comparison fails instead of silently passing.
    auto items = [&](const QString &title) {
        for (QAction *action : form->menuBar()->actions()) {
            if (action->text() == title)
                return MenuItems(action->menu());
        }
        return QStringList();
    };
    const struct {
        const char *Title;
        QStringList Items;
    } expected[] = {
        {" Plik ",
         {"Otwórz folder albumu", "|", "Drukuj", "|", "Ostatnio odtwarzane albumy", "Właściwości", "|",
          "Zakończ pracę programu"}},
        {" Edycja ",
         {"Dodaj okładkę albumu", "|", "Zmień nazwę utworu", "Ranking", "|", "Nazwa albumu", "Rok wydania", "Wykonawca",
          "Gatunek muzyczny", "|", "Usuń utwór z komputera"}},
        {" Widok ",
         {"Biblioteka albumów", "Playlista", "|", "Panel widoku", "|", "Pasek narzędzi", "Pasek odtwarzania",
          "Pasek statusu", "|", "Rozwiń wszystkie gałęzie", "Zwiń wszystkie gałęzie"}},
        {" Odtwarzanie ",
         {"Uruchom zewnętrzny odtwarzacz", "|", "Odtwórz album", "Dodaj album", "|", "Odtwórz utwory ocenione...",
          "Dodaj utwory ocenione...", "|", "Odtwórz zaznaczony", "Dodaj zaznaczony", "|", "Odtwórz", "Pauza", "Stop",
          "Poprzedni utwór", "Następny utwór", "|", "Konfiguracja programu odtwarzającego"}},
        {" Biblioteka ",
         {"Dodaj albumy", "|", "Usuń bibliotekę", "|", "Usuń statystyki", "Usuń nieistniejące wpisy z biblioteki"}},
        {" Playlista ",
         {"Nowa playlista", "|", "Zmień nazwę playlisty", "|", "Dodaj utwór do playlisty", "Usuń utwór z playlisty",
          "|", "Wyczyść playlistę", "Usuń playlistę"}},
        {" Narzędzia ",
         {"Okładka albumu", "Usuń okładkę albumu", "|", "Edytor tagów", "|", "Podsumowanie i statystyki", "|",
          "Wygląd programu", "Opcje programu"}},
        {" Pomoc ",
         {"Pomoc - FAQ", "|", "Kontakt z autorem", "|", "Strona domowa programu Tonaris", "Forum programu Tonaris",
          "Sprawdź czy jest nowa wersja...", "|", "O programie..."}},
    };
    for (const auto &menu : expected)
        EXPECT_EQ(items(menu.Title), menu.Items) << menu.Title;

    // Submenus are found by object name, which is the caption of the item that opens them.
    auto submenu = [&](const QString &name) { return MenuItems(form->findChild<QMenu *>(name)); };
    EXPECT_EQ(submenu("Właściwości"), QStringList({"Właściwości systemowe albumu", "Właściwości systemowe utworu"}));
    EXPECT_EQ(submenu("Podsumowanie i statystyki"), QStringList({"Albumu", "Wykonawcy", "|", "Biblioteki albumów"}));
    EXPECT_EQ(submenu("Odtwórz utwory ocenione..."),
              QStringList({"50% i więcej", "60% i więcej", "70% i więcej", "80% i więcej", "90% i więcej"}));

    EXPECT_EQ(MenuItems(form->ArtistMenu()),
              QStringList({"Kopiuj nazwę wykonawcy", "|", "Wykonawca", "Gatunek muzyczny", "|", "Usuń z biblioteki",
                           "|", "Rozwiń wszystkie gałęzie", "Zwiń wszystkie gałęzie"}));
    EXPECT_EQ(MenuItems(form->AlbumMenu()),
              QStringList({"Otwórz folder albumu", "|", "Odtwórz album", "Dodaj album", "|", "Nazwa albumu",
                           "Rok wydania", "Wykonawca", "Gatunek muzyczny", "|", "Kopiuj nazwę albumu",
                           "Usuń z biblioteki", "|", "Właściwości"}));
    EXPECT_EQ(MenuItems(form->TrackMenu()),
              QStringList({"Przejdź do albumu", "|", "Odtwórz zaznaczony", "Dodaj zaznaczony", "|",
                           "Dodaj utwór do playlisty", "Usuń utwór z playlisty", "|", "Edytor tagów", "Ranking", "|",
                           "Kopiuj nazwę utworu", "Zmień nazwę utworu", "|", "Właściwości"}));
    EXPECT_EQ(MenuItems(form->TrayMenu()),
              QStringList({"Pokaż okno programu", "|", "O programie...", "|", "Zakończ pracę programu"}));
    // The first tray item is the menu's default item and carries a bold font.
    EXPECT_TRUE(form->TrayMenu()->actions().first()->font().bold());
    EXPECT_EQ(MenuItems(form->BarsMenu()),
              QStringList({"Panel widoku", "|", "Pasek narzędzi", "Pasek odtwarzania", "|", "Pasek statusu"}));

    // Tool bar buttons are compared by iconText, which can be shorter than the menu caption of the
    // same command (for example "Podsumowanie").
    auto barItems = [](QToolBar *bar) {
        QStringList texts;
        for (QAction *action : bar->actions())
            texts.append(action->isSeparator() ? QStringLiteral("|") : action->iconText());
        return texts;
    };
    EXPECT_EQ(barItems(form->ToolBar()), QStringList({"Dodaj albumy", "|", "Okładka albumu", "Podsumowanie", "|",
                                                      "Odtwórz album", "Dodaj album"}));
    EXPECT_EQ(barItems(form->PlaybackBar()),
              QStringList({"Odtwórz", "Pauza", "|", "Stop", "|", "Poprzedni", "Następny"}));
    // The overflow button of the main tool bar must exist and carry its own tooltip.
    auto *more = form->ToolBar()->findChild<QToolButton *>("qt_toolbar_ext_button");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->toolTip(), "Inne przyciski");
    Close(*form);
}

TEST_F(MainFormTest, ViewPanelPagesAndLinks)
{
    auto form = Start();
    // Lists a page's direct children in creation order: tool buttons as "link" plus caption,
    // labels by their text, and any other widget (the tree views) by object name.
    auto texts = [](QWidget *page) {
        QStringList result;
        for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (auto *button = qobject_cast<QToolButton *>(child))
                result.append("link " + button->text());
            else if (auto *label = qobject_cast<QLabel *>(child))
                result.append(label->text());
            else
                result.append(child->objectName());
        }
        return result;
    };
    QStackedWidget *pages = form->Pages();
    // Three pages, in the order PageStart, PageLibrary and PagePlaylist.
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(texts(pages->widget(0)),
              QStringList({"Start", "link Biblioteka albumów", "link Playlista", "link Uruchom zewnętrzny odtwarzacz",
                           "Biblioteka albumów", "link Dodaj nowe albumy", "link Podsumowanie i statystyki",
                           "Opcje programu", "link Ustawienia programu", "link Wygląd programu", "Internet",
                           "link Forum programu Tonaris", "link Sprawdź czy jest nowa wersja"}));
    EXPECT_EQ(texts(pages->widget(1)), QStringList({"Drzewo biblioteki", "TreeView1", "Sterowanie", "link Powrót"}));
    EXPECT_EQ(texts(pages->widget(2)), QStringList({"Drzewo playlist", "PlaylistTree", "Sterowanie", "link Powrót"}));

    // Every link has its caption as hint and follows its command's state.
    for (QToolButton *link : pages->findChildren<QToolButton *>())
        EXPECT_EQ(link->toolTip(), link->text());
    // Links are found by object name, which equals their caption.
    auto *library = pages->widget(0)->findChild<QToolButton *>("Biblioteka albumów");
    auto *player = pages->widget(0)->findChild<QToolButton *>("Uruchom zewnętrzny odtwarzacz");
    EXPECT_TRUE(library->isEnabled());
    EXPECT_TRUE(player->isEnabled());
    // Disabling the command disables its link at once, with no event processing in between.
    form->Command(TCommandId::StartPlayer)->setEnabled(false);
    EXPECT_FALSE(player->isEnabled());
    form->Command(TCommandId::StartPlayer)->setEnabled(true);
    EXPECT_EQ(library->cursor().shape(), Qt::PointingHandCursor);

    // A mouse click on a link runs its command, which switches the page.
    QTest::mouseClick(library, Qt::LeftButton);
    EXPECT_EQ(form->CurrentPage(), TMainForm::PageLibrary);
    Close(*form);
}

TEST_F(MainFormTest, CommandRules)
{
    auto form = Start();
    // Evaluates the enabling rules now instead of waiting for the event loop to fall idle.
    form->UpdateCommands();
    // Commands that are expected to be enabled whatever is listed or selected.
    const std::vector<TCommandId> working = {
        TCommandId::LibraryView, TCommandId::PlaylistView, TCommandId::ViewPanelBar, TCommandId::ToolBar,
        TCommandId::PlaybackBar, TCommandId::StatusBar,    TCommandId::ExpandAll,    TCommandId::CollapseAll,
        TCommandId::Exit,        TCommandId::ShowWindow,   TCommandId::GoBack};
    const std::vector<TCommandId> album = {TCommandId::OpenAlbumFolder, TCommandId::AlbumProperties};
    const std::vector<TCommandId> track = {TCommandId::TrackProperties, TCommandId::CopyTrackName};
    for (const TCommandId id : working)
        EXPECT_TRUE(form->Command(id)->isEnabled()) << CommandIdName(id);
    // The library summary needs no album: the tool bar's drop-down of the summaries is enabled with it,
    // while the album and artist summaries wait for a listed album.
    const QAction *summary = form->findChild<QAction *>(QStringLiteral("Podsumowanie"));
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(form->Command(TCommandId::LibrarySummary)->isEnabled());
    EXPECT_TRUE(summary->isEnabled());
    EXPECT_FALSE(form->Command(TCommandId::AlbumSummary)->isEnabled());
    // Nothing listed, nothing selected.
    for (const TCommandId id : Join({album, track, {TCommandId::CopyArtistName, TCommandId::CopyAlbumName}}))
        EXPECT_FALSE(form->Command(id)->isEnabled()) << CommandIdName(id);

    // An album listed: its folder commands work; a row selected: the track ones.
    form->Command(TCommandId::LibraryView)->trigger();
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Alpha", "First"));
    ASSERT_EQ(form->TrackView()->RowCount(), 2);
    form->UpdateCommands();
    for (const TCommandId id : album)
        EXPECT_TRUE(form->Command(id)->isEnabled()) << CommandIdName(id);
    for (const TCommandId id : track)
        EXPECT_FALSE(form->Command(id)->isEnabled()) << CommandIdName(id);
    // With an album node selected, copying the album name is allowed, but copying the artist name
    // is not.
    EXPECT_TRUE(form->Command(TCommandId::CopyAlbumName)->isEnabled());
    EXPECT_FALSE(form->Command(TCommandId::CopyArtistName)->isEnabled());

    // Selecting a row is what turns on the track commands. UpdateCommands must run after it for
    // the states to change.
    form->TrackView()->SelectRow(0);
    form->UpdateCommands();
    for (const TCommandId id : Join({album, track}))
        EXPECT_TRUE(form->Command(id)->isEnabled()) << CommandIdName(id);

    // The album and track aliases of the context menus follow their commands.
    const QAction *albumProperties = form->AlbumMenu()->actions().last();
    EXPECT_TRUE(albumProperties->isEnabled());

    // In the playlist view only the copy of the track name stays.
    form->Info().PlaylistView = true;
    form->UpdateCommands();
    for (const TCommandId id : Join({album, {TCommandId::TrackProperties}}))
        EXPECT_FALSE(form->Command(id)->isEnabled()) << CommandIdName(id);
    EXPECT_TRUE(form->Command(TCommandId::CopyTrackName)->isEnabled());
    EXPECT_FALSE(albumProperties->isEnabled());
    // Restores the library view before the idle-evaluation check that follows.
    form->Info().PlaylistView = false;
    form->UpdateCommands();

    // The rules are evaluated by themselves once the event loop falls idle.
    form->Command(TCommandId::GoBack)->trigger();
    EXPECT_TRUE(form->Command(TCommandId::OpenAlbumFolder)->isEnabled());
    RunEventLoop(50);
    EXPECT_FALSE(form->Command(TCommandId::OpenAlbumFolder)->isEnabled());
    Close(*form);
}

TEST_F(MainFormTest, LibraryViewRestoresAndBackSavesTheSelection)
{
    // Index 1 in depth-first order is "2001 - First".
    PrepareHive([](TSettings &, TRegistry &registry) { SaveTreeSelection(registry, 1); });
    auto form = Start();
    form->Command(TCommandId::LibraryView)->trigger();
    EXPECT_EQ(form->CurrentPage(), TMainForm::PageLibrary);
    EXPECT_EQ(form->LibraryTree()->SelectedNodeText(), "2001 - First");
    EXPECT_EQ(form->TrackView()->RowCount(), 2);
    // While an album is listed, the status bar shows its folder.
    EXPECT_EQ(form->StatusText(), firstFolder);

    // Beta is node 3. GoBack stores that index in the hive at once, not only at shutdown.
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Beta", ""));
    form->Command(TCommandId::GoBack)->trigger();
    EXPECT_EQ(form->CurrentPage(), TMainForm::PageStart);
    EXPECT_EQ(HiveLine(HiveText(), RootKey, "TreeSelected"), Dword(3));
    // -1 means no node is selected after going back to the start page.
    EXPECT_EQ(form->LibraryTree()->SelectedLevel(), -1);
    EXPECT_EQ(form->TrackView()->RowCount(), 0);
    EXPECT_EQ(form->InfoPanel()->ArtistText(), "Wykonawca");
    EXPECT_EQ(form->StatusText(), "Tonaris wersja 3.02");
    EXPECT_TRUE(form->Info().Temp.LastShownAlbum.IsEmpty());

    // "Powrót" from the playlist view leaves the remembered selection alone.
    form->Command(TCommandId::PlaylistView)->trigger();
    EXPECT_EQ(form->CurrentPage(), TMainForm::PagePlaylist);
    EXPECT_TRUE(form->Info().PlaylistView);
    EXPECT_EQ(form->InfoPanel()->ArtistText(), "Playlista");
    form->Command(TCommandId::GoBack)->trigger();
    EXPECT_FALSE(form->Info().PlaylistView);
    EXPECT_EQ(HiveLine(HiveText(), RootKey, "TreeSelected"), Dword(3));
    Close(*form);
}

TEST_F(MainFormTest, StartTreeChangeOpensTheLibraryWithTheRememberedAlbum)
{
    PrepareHive([](TSettings &settings, TRegistry &registry) {
        settings.Options.StartTreeChange = true;
        SaveTreeSelection(registry, 1);
    });
    auto form = Start();
    // StartTreeChange makes the first activation open the library page with the remembered album
    // instead of the start page.
    EXPECT_EQ(form->CurrentPage(), TMainForm::PageLibrary);
    EXPECT_EQ(form->LibraryTree()->SelectedNodeText(), "2001 - First");
    EXPECT_EQ(form->TrackView()->RowCount(), 2);
    EXPECT_EQ(form->InfoPanel()->ArtistText(), "Alpha");
    Close(*form);
}

TEST_F(MainFormTest, BarTogglesFollowTheBarsAndStoreTheirState)
{
    auto form = Start();
    QAction *panel = form->Command(TCommandId::ViewPanelBar);
    QAction *status = form->Command(TCommandId::StatusBar);
    QAction *tools = form->Command(TCommandId::ToolBar);
    ASSERT_TRUE(panel && status && tools);
    EXPECT_TRUE(panel->isChecked() && status->isChecked() && tools->isChecked());

    // Triggering a checkable command flips its check mark, hides its bar and clears the matching
    // option in one step.
    status->trigger();
    EXPECT_TRUE(form->statusBar()->isHidden());
    EXPECT_FALSE(form->Info().Settings.Options.StatusBar);
    tools->trigger();
    EXPECT_TRUE(form->ToolBar()->isHidden());
    EXPECT_FALSE(form->Info().Settings.Options.ToolBar1);

    // The panel's own close button: the check mark and the setting follow.
    form->ViewPanel()->close();
    EXPECT_FALSE(panel->isChecked());
    EXPECT_FALSE(form->Info().Settings.Options.ViewBar);
    // "Biblioteka albumów" brings the hidden panel back.
    form->Command(TCommandId::LibraryView)->trigger();
    EXPECT_FALSE(form->ViewPanel()->isHidden());
    EXPECT_TRUE(panel->isChecked());
    EXPECT_TRUE(form->Info().Settings.Options.ViewBar);

    // A long operation shows a hidden status bar for its duration only.
    form->ShowStatusBarTemporarily(true);
    EXPECT_FALSE(form->statusBar()->isHidden());
    form->ShowStatusBarTemporarily(false);
    EXPECT_TRUE(form->statusBar()->isHidden());
    EXPECT_FALSE(status->isChecked());
    Close(*form);
}

TEST_F(MainFormTest, ShutdownWritesTheLayoutAndRestartRestoresIt)
{
    {
        // The window lives only inside this block; the close at its end is what writes the layout
        // before the hive is read.
        auto form = Start();
        form->resize(800, 600);
        form->Command(TCommandId::StatusBar)->trigger();
        form->Command(TCommandId::PlaybackBar)->trigger();
        form->Command(TCommandId::LibraryView)->trigger();
        ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Alpha", "Second"));
        form->close();
        EXPECT_TRUE(form->isHidden());
    }
    const QString hive = HiveText();
    // Width and height are stored as given. The test expects no value at all for Maximized,
    // StatusBar and ToolBar2 (the playback bar), which are off, and dword 1 for the bars left on.
    // TreeSelected 2 is "2003 - Second".
    EXPECT_EQ(HiveLine(hive, PositionKey, "Width"), Dword(800));
    EXPECT_EQ(HiveLine(hive, PositionKey, "Height"), Dword(600));
    EXPECT_EQ(HiveLine(hive, PositionKey, "Maximized"), "");
    EXPECT_EQ(HiveLine(hive, OptionsKey, "StatusBar"), "");
    EXPECT_EQ(HiveLine(hive, OptionsKey, "ToolBar2"), "");
    EXPECT_EQ(HiveLine(hive, OptionsKey, "ToolBar1"), Dword(1));
    EXPECT_EQ(HiveLine(hive, OptionsKey, "ViewBar"), Dword(1));
    EXPECT_EQ(HiveLine(hive, RootKey, "TreeSelected"), Dword(2));

    // A new window reads the same hive and must come back with the stored size and bars.
    auto form = Start();
    EXPECT_EQ(form->size(), QSize(800, 600));
    EXPECT_TRUE(form->statusBar()->isHidden());
    EXPECT_FALSE(form->Command(TCommandId::StatusBar)->isChecked());
    EXPECT_TRUE(form->PlaybackBar()->isHidden());
    EXPECT_FALSE(form->Command(TCommandId::PlaybackBar)->isChecked());
    EXPECT_FALSE(form->ToolBar()->isHidden());
    EXPECT_FALSE(form->ViewPanel()->isHidden());
    Close(*form);
}

TEST_F(MainFormTest, MaximisedWindowKeepsItsNormalSize)
{
    // The normal size goes through the settings. Maximized is then written straight into the hive
    // after PrepareHive, so it is there when Start reads it.
    PrepareHive([](TSettings &settings, TRegistry &) {
        settings.Position.Width = 700;
        settings.Position.Height = 500;
    });
    THiveRegistry(hivePath).WriteInteger(TRegistryRoot::CurrentUser, PositionKey, "Maximized", 1);
    {
        auto form = Start();
        EXPECT_TRUE(form->isMaximized());
        form->close();
    }
    const QString hive = HiveText();
    // After a maximised session the stored size is still the normal 700 by 500, not the maximised
    // geometry.
    EXPECT_EQ(HiveLine(hive, PositionKey, "Maximized"), Dword(1));
    EXPECT_EQ(HiveLine(hive, PositionKey, "Width"), Dword(700));
    EXPECT_EQ(HiveLine(hive, PositionKey, "Height"), Dword(500));
}

TEST_F(MainFormTest, BusyDisablesTheFrame)
{
    auto form = Start();
    QWidget other;
    // A widget registered with AddBusyWidget is disabled and re-enabled by SetBusy together with
    // the window's own parts.
    form->AddBusyWidget(&other);
    form->SetBusy(true);
    for (QWidget *widget : {static_cast<QWidget *>(form->menuBar()), static_cast<QWidget *>(form->ToolBar()),
                            static_cast<QWidget *>(form->PlaybackBar()), static_cast<QWidget *>(form->ViewPanel()),
                            form->CentrePanel(), &other})
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    form->SetBusy(false);
    for (QWidget *widget : {static_cast<QWidget *>(form->menuBar()), static_cast<QWidget *>(form->ViewPanel()),
                            form->CentrePanel(), &other})
        EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
    Close(*form);
}

TEST_F(MainFormTest, StatusBarFields)
{
    auto form = Start();
    // The progress field is shown and hidden on request and keeps the value it was last given.
    form->ShowProgress(true);
    form->SetProgress(42);
    EXPECT_TRUE(form->ProgressVisible());
    EXPECT_EQ(form->ProgressValue(), 42);
    form->ShowProgress(false);
    EXPECT_FALSE(form->ProgressVisible());

    const QString path = "/home/user/Muzyka/Bardzo długa nazwa wykonawcy/2004 - Jeszcze dłuższa nazwa "
                         "albumu z dodatkami i bonusami/CD1/";
    // A narrow window forces the long path to be shortened for display, while StatusText still
    // returns the full path.
    form->resize(600, 473);
    form->SetStatusText(path);
    // Lets the status bar lay out and shorten the text before it is read back.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->StatusText(), path);
    const QString shown = form->StatusTextShown();
    ASSERT_NE(shown, path);
    // U+2026 is the horizontal ellipsis. It must not be the first character, and the parts on
    // either side must be the start and end of the path, so the text is shortened in the middle.
    const int ellipsis = shown.indexOf(QChar(0x2026));
    ASSERT_GT(ellipsis, 0);
    EXPECT_TRUE(path.startsWith(shown.left(ellipsis)));
    EXPECT_TRUE(path.endsWith(shown.mid(ellipsis + 1)));
    Close(*form);
}

TEST_F(MainFormTest, ApplyLookSetsTheFrameFromTheSettings)
{
    PrepareHive([](TSettings &settings, TRegistry &) {
        settings.Options.Grid = 2;
        settings.Options.ShowHint = false;
        settings.Options.Tray = 1;
        settings.Options.ViewBar = false;
        settings.Options.ShowLines = true;
        settings.Options.AntiAlias = false;
        // Column 9 is switched on in the settings, while column 3 is expected to stay hidden.
        settings.Columns[9] = true;
    });
    auto form = Start();
    EXPECT_EQ(form->Look().CloseEffect(), 6);
    EXPECT_EQ(form->TrackView()->GridStyle(), 2);
    EXPECT_EQ(form->TrackView()->verticalHeader()->defaultSectionSize(), 18);
    EXPECT_FALSE(form->TrackView()->isColumnHidden(9));
    EXPECT_TRUE(form->TrackView()->isColumnHidden(3));
    EXPECT_TRUE(form->LibraryTree()->ShowLines());
    EXPECT_FALSE(form->Look().HintsEnabled());
    EXPECT_EQ(form->Look().TrayMode(), 1);
    EXPECT_EQ(form->TrayIcon()->toolTip(), "Tonaris");
    EXPECT_TRUE(form->ViewPanel()->isHidden());
    EXPECT_FALSE(form->Command(TCommandId::ViewPanelBar)->isChecked());

    // With hints off the window's tips are swallowed.
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), form->mapToGlobal(QPoint(1, 1)));
    // With hints off, the window's event filter returns true and swallows a tooltip event aimed at
    // the tool bar. Once hints are on, it lets the event through.
    EXPECT_TRUE(form->eventFilter(form->ToolBar(), &tip));
    form->Look().SetHintsEnabled(true);
    EXPECT_FALSE(form->eventFilter(form->ToolBar(), &tip));
    Close(*form);
}

TEST_F(MainFormTest, PicturesFromTheGraphicsLibrary)
{
    auto form = Start();
    // The picture list has exactly TPictureLibrary::MainListSize entries.
    ASSERT_EQ(form->Pictures().MainList().size(), TPictureLibrary::MainListSize);
    for (const QPixmap &picture : form->Pictures().MainList()) {
        ASSERT_EQ(picture.size(), QSize(20, 20));
        // Every picture stands on magenta, which becomes transparent.
        const QImage image = picture.toImage();
        // Counts the fully transparent pixels. More than 0 shows that the background was cleared,
        // and fewer than 400 (20 by 20) shows that some picture remains.
        int transparent = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                transparent += qAlpha(image.pixel(x, y)) == 0 ? 1 : 0;
        }
        EXPECT_GT(transparent, 0);
        EXPECT_LT(transparent, 20 * 20);
    }
    EXPECT_FALSE(form->Command(TCommandId::OpenAlbumFolder)->icon().isNull());
    EXPECT_FALSE(form->ToolBar()->actions().first()->icon().isNull());
    Close(*form);
}

TEST_F(MainFormTest, RunsWithoutTheGraphicsLibrary)
{
    TMainFormSetup setup;
    setup.AppFolder = appFolder;
    setup.HivePath = hivePath;
    // A path that does not exist, so both the splash and the window run without the graphics
    // library.
    setup.GraphicsLibrary = root + "no-such-folder/libgraphics.so";
    QPointer<TSplash> splash = new TSplash(setup.GraphicsLibrary);
    splash->show();
    EXPECT_FALSE(splash->HasPicture());
    setup.Splash = splash;
    const auto formOwner = ComposeMainWindow(setup);
    TMainForm &form = *formOwner;
    form.show();
    form.RunFirstActivation();
    // Without the library the picture list is empty and the commands have no icons, yet the index
    // still loads with its 2 artists.
    EXPECT_TRUE(form.Pictures().MainList().isEmpty());
    EXPECT_TRUE(form.Command(TCommandId::OpenAlbumFolder)->icon().isNull());
    EXPECT_EQ(form.ArtistCountText(), "Wykonawców: 2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 3000));
    Close(form);
}

TEST_F(MainFormTest, SecondCopyRaisesTheMinimisedWindow)
{
    auto form = Start();
    // The lock folder sits under this test's root, so it cannot clash with another copy running
    // elsewhere.
    const QString lockFolder = root + "run";
    TSingleInstance first(TSingleInstance::ProgramLockName, lockFolder);
    ASSERT_TRUE(first.Acquire());
    // The first instance relays a second start's request to the window, which restores and raises
    // itself.
    QObject::connect(&first, &TSingleInstance::RaiseRequested, form.get(), &TMainForm::RestoreAndRaise);
    form->showMinimized();
    // Minimising is asynchronous on most window managers, so the test waits until it has taken
    // effect before starting the second copy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isMinimized(); }, 2000));

    TSingleInstance second(TSingleInstance::ProgramLockName, lockFolder);
    // The second copy fails to take the lock and, through the first, brings the minimised window
    // back within 3 seconds.
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isMinimized(); }, 3000));
    EXPECT_FALSE(form->isHidden());
    Close(*form);
}

TEST_F(MainFormTest, ExitCommandClosesAndSaves)
{
    auto form = Start();
    // Set directly because the Exit command does the closing here, not Close.
    form->Info().Settings.Options.Animation = 0;
    form->resize(640, 480);
    form->Command(TCommandId::Exit)->trigger();
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(HiveLine(HiveText(), PositionKey, "Width"), Dword(640));
    // The library view was never opened: there is no selection of the user's
    // to store.
    EXPECT_EQ(HiveLine(HiveText(), RootKey, "TreeSelected"), QString());
}

// --- First use --------------------------------------------------------------------

TEST_F(MainFormTest, TheRememberedSelectionStaysUnlessTheUserChangedIt)
{
    // First-run settings with TreeSelected 1. Each case below rewrites it, because earlier cases
    // may have changed it.
    PrepareHive([](TSettings &, TRegistry &registry) { SaveTreeSelection(registry, 1); });
    // Each case's Run is what the user does before the window closes, and Stored is the index the
    // hive must then hold.
    const struct {
        const char *Name;
        std::function<void(TMainForm &)> Run;
        int Stored;
    } cases[] = {
        {"the library view never opened", [](TMainForm &) {}, 1},
        {"only the playlist view opened", [](TMainForm &form) { form.Command(TCommandId::PlaylistView)->trigger(); },
         1},
        {"another node chosen, then back to the start page",
         [](TMainForm &form) {
             form.Command(TCommandId::LibraryView)->trigger();
             ASSERT_TRUE(form.LibraryTree()->SelectTreeNode("Beta", ""));
             form.Command(TCommandId::GoBack)->trigger();
         },
         3},
        {"the library view left open with the remembered album",
         [](TMainForm &form) { form.Command(TCommandId::LibraryView)->trigger(); }, 1},
        {"the selection cleared in the library view",
         [](TMainForm &form) {
             form.Command(TCommandId::LibraryView)->trigger();
             form.LibraryTree()->ClearTreeSelection();
         },
         NoTreeSelection},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        {
            // The registry object is released at the end of this block, before Start opens the
            // same hive.
            THiveRegistry registry(hivePath);
            SaveTreeSelection(registry, 1);
        }
        auto form = Start();
        c.Run(*form);
        Close(*form);
        // Read after Close, so this checks what shutdown writes, not what GoBack writes during the
        // session.
        EXPECT_EQ(HiveLine(HiveText(), RootKey, "TreeSelected"), Dword(c.Stored));
    }
}

TEST_F(MainFormTest, TheTitleColumnFillsTheListAsSoonAsTheWindowIsShown)
{
    auto form = Start();
    const TTrackView *view = form->TrackView();
    const QHeaderView *header = view->horizontalHeader();
    int visible = 0;
    // Adds up the widths of the columns that are shown.
    for (int column = 0; column < TrackColumnCount; ++column) {
        if (!header->isSectionHidden(column))
            visible += header->sectionSize(column);
    }
    EXPECT_GE(header->sectionSize(ColumnTitle), 120);
    // Ties the total width of the shown columns to the viewport width right after Start, so the
    // title column has been stretched by the time the window first shows.
    EXPECT_EQ(visible + 5, view->viewport()->width());
    Close(*form);
}

TEST_F(MainFormTest, TabGoesRoundTheTreeTheTrackListAndThePanelsLinks)
{
    auto form = Start();
    form->activateWindow();
    // Key clicks go to the focus widget, so the window has to be really active before any Tab is
    // sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    // Presses Tab, or Shift+Tab when back is true, steps times from the current focus widget,
    // recording after each press which widget has focus.
    auto walk = [&](int steps, bool back) {
        QStringList names;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            names.append(focused());
        }
        return names;
    };

    // The start page: the track list and every link that can run.
    QStringList startLinks;
    // Only enabled links take focus. Starting from the track list, one round visits each enabled
    // link in child order and then returns to the list, hence steps is the number of links plus 1.
    for (QToolButton *link : form->Pages()->widget(0)->findChildren<QToolButton *>()) {
        if (link->isEnabled())
            startLinks.append(link->objectName());
    }
    ASSERT_GE(startLinks.size(), 5);
    form->TrackView()->setFocus();
    EXPECT_EQ(walk(startLinks.size() + 1, false), startLinks + QStringList{"GridView"});

    // A link runs from the keyboard: Enter and Space.
    form->Pages()->widget(0)->findChild<QToolButton *>("Playlista")->setFocus();
    // Space on a focused link runs its command, just as a click does; Return does the same on the
    // next link.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(form->CurrentPage(), TMainForm::PagePlaylist);
    form->Command(TCommandId::GoBack)->trigger();
    form->Pages()->widget(0)->findChild<QToolButton *>("Biblioteka albumów")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form->CurrentPage(), TMainForm::PageLibrary);

    // The library page: the tree, the track list, "Powrót" and round again,
    // both ways; Tab leaves the list without moving its selection.
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Alpha", "2001 - First"));
    form->TrackView()->SelectRow(1);
    form->LibraryTree()->setFocus();
    // Forward and back, the round covers three stops: the tree, the list and the back link.
    // FocusedRow staying 1 shows that passing through the list by Tab does not move its current
    // row.
    EXPECT_EQ(walk(4, false), QStringList({"GridView", "Powrót", "TreeView1", "GridView"}));
    EXPECT_EQ(form->TrackView()->FocusedRow(), 1);
    EXPECT_EQ(walk(4, true), QStringList({"TreeView1", "Powrót", "GridView", "TreeView1"}));
    EXPECT_EQ(form->TrackView()->FocusedRow(), 1);
    Close(*form);
}

TEST_F(MainFormTest, LinksWholeAndGreyWhenDisabled)
{
    // The program's own font (Tahoma 8, or what stands in for it).
    const QFont oldFont = QApplication::font();
    // The font is set before Start, so the window lays out its links in it.
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto form = Start();
    QWidget *start = form->Pages()->widget(0);
    // The panel's rectangle in the window's coordinates, so that each link's rectangle can be
    // tested for containment.
    const QRect panel(form->ViewPanel()->mapTo(form.get(), QPoint(0, 0)), form->ViewPanel()->size());
    for (QToolButton *link : start->findChildren<QToolButton *>()) {
        SCOPED_TRACE(link->text().toStdString());
        EXPECT_GE(link->width(), link->sizeHint().width());
        const QRect shown(link->mapTo(form.get(), QPoint(0, 0)), link->size());
        EXPECT_TRUE(panel.contains(shown));
    }

    // Blue while enabled, the style's grey when not.
    auto *link = start->findChild<QToolButton *>("Forum programu Tonaris");
    // Grabs the link, skips the icon plus 6 pixels, and counts as ink every pixel with lightness
    // under 200, of which those with blue exceeding red by more than 40 count as blue. It is true
    // when over half the ink is blue: 51 blue out of 100 ink gives 102 > 100.
    auto inkIsBlue = [link] {
        const QImage image = link->grab().toImage();
        int blue = 0;
        int ink = 0;
        // The caption only, right of the picture.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = link->iconSize().width() + 6; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.lightness() < 200) {
                    ++ink;
                    blue += c.blue() - c.red() > 40 ? 1 : 0;
                }
            }
        }
        return ink > 0 && blue * 2 > ink;
    };
    form->Command(TCommandId::Forum)->setEnabled(true);
    EXPECT_TRUE(inkIsBlue());
    form->Command(TCommandId::Forum)->setEnabled(false);
    ASSERT_FALSE(link->isEnabled());
    EXPECT_FALSE(inkIsBlue());
    Close(*form);
    // The font is restored only after the window has closed.
    QApplication::setFont(oldFont);
}

TEST_F(MainFormTest, TheRowHintIsWrittenInTheWindowsFontSize)
{
    const QFont oldFont = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto form = Start();
    // Hints are switched on in the live settings, so the row tooltip is shown.
    form->Info().Settings.Options.ShowHint = true;
    form->Command(TCommandId::LibraryView)->trigger();
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Alpha", "2001 - First"));
    TTrackView *view = form->TrackView();
    // The centre of the title cell of the first row.
    const QPoint at = view->visualRect(view->model()->index(0, ColumnTitle)).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // A synthetic tooltip event at that point, sent directly, so no hover delay is needed.
    QHelpEvent tip(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &tip);
    QWidget *label = nullptr;
    // QTipLabel is the class of Qt's tooltip window. Of the visible ones found, the last is kept.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            label = widget;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(static_cast<QLabel *>(label)->text().startsWith("Wykonawca: Alpha"));
    // The tooltip must use the track view's point size, not a default tooltip font.
    EXPECT_EQ(label->font().pointSizeF(), view->font().pointSizeF());
    Close(*form);
    QApplication::setFont(oldFont);
}

TEST_F(MainFormTest, TheInfoPanelKeepsItsBoxesFromAlbumToAlbum)
{
    auto form = Start();
    TInfoPanel *panel = form->InfoPanel();
    // Activates every layout, so geometries are current without running the event loop. It then
    // collects the panel rectangle, its direct child frames and the three fixed-text labels.
    auto boxes = [panel] {
        panel->layout()->activate();
        for (QLayout *layout : panel->findChildren<QLayout *>())
            layout->activate();
        QList<QRect> rects{panel->geometry()};
        for (QFrame *box : panel->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
            rects.append(box->geometry());
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            if (label->objectName() == "GenreLabel" || label->objectName() == "TrackCountLabel" ||
                label->objectName() == "AlbumTimeLabel")
                rects.append(label->geometry());
        }
        return rects;
    };
    const QList<QRect> reset = boxes();
    // 1 panel, 3 boxes and 3 labels make 7 rectangles.
    ASSERT_EQ(reset.size(), 1 + 3 + 3);
    // The reset texts show whole.
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        // The artist and album labels are left out of this check; every other non-empty label must
        // be at least as wide as its text.
        if (!label->text().isEmpty() && label->objectName() != "ArtistLabel" && label->objectName() != "AlbumLabel") {
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
                << label->text().toStdString();
        }
    }

    TAlbumRankingDisplay stars;
    stars.Stars = {TStarImage::Full, TStarImage::Full, TStarImage::Half, TStarImage::Hidden, TStarImage::Hidden};
    stars.NoRankingVisible = false;
    panel->SetRankingDisplay(stars);
    // Showing stars, a cover or overlong texts must leave every collected rectangle where it was
    // in the reset state.
    EXPECT_EQ(boxes(), reset) << "stars shown";

    QPixmap cover(300, 300);
    cover.fill(Qt::red);
    panel->SetCoverThumbnail(cover);
    EXPECT_EQ(boxes(), reset) << "a cover shown";

    form->Info().Album.CurrentGenre = QStringLiteral("Muzyka filmowa i ścieżki dźwiękowe z gier komputerowych");
    form->Info().Album.CurrentArtist = QStringLiteral("Artysta o bardzo długiej nazwie, dłuższej niż pole");
    panel->ShowAlbumInfo();
    EXPECT_EQ(boxes(), reset) << "long texts shown";
    Close(*form);
}

TEST_F(MainFormTest, DefaultItemsOfPopupsAreDrawnBold)
{
    // The program's font as the program sets it up.
    const QFont oldFont = QApplication::font();
    // Adds the Tahoma file if it is installed at that path, so the font resolves as the program
    // sets it up.
    if (QFile::exists("/usr/share/wine/fonts/tahoma.ttf"))
        QFontDatabase::addApplicationFont("/usr/share/wine/fonts/tahoma.ttf");
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto form = Start();
    form->Command(TCommandId::LibraryView)->trigger();
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Alpha", "2001 - First"));
    form->UpdateCommands();
    // The ink of an item drawn as the menu draws it, once in the item's font
    // and once in the same font without bold.
    auto ink = [](QMenu *menu, QAction *item) {
        menu->popup(QPoint(10, 10));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QImage image = menu->grab(menu->actionGeometry(item)).toImage();
        menu->hide();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = image.width() / 4; x < image.width(); ++x)
                dark += image.pixelColor(x, y).lightness() < 140 ? 1 : 0;
        }
        return dark;
    };
    const struct {
        QMenu *Menu;
        const char *Caption;
    } cases[] = {{form->AlbumMenu(), "Odtwórz album"},
                 {form->TrackMenu(), "Odtwórz zaznaczony"},
                 {form->TrayMenu(), "Pokaż okno programu"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caption);
        QAction *item = nullptr;
        for (QAction *action : c.Menu->actions()) {
            if (action->text() == QString::fromUtf8(c.Caption))
                item = action;
        }
        ASSERT_NE(item, nullptr);
        item->setEnabled(true); // a disabled item is drawn grey, bold or not
        ASSERT_TRUE(item->font().bold());
        // Measures the item bold, then with bold cleared, then restores bold, so later cases and
        // the window see the item unchanged.
        const int bold = ink(c.Menu, item);
        QFont regular = item->font();
        regular.setBold(false);
        item->setFont(regular);
        const int plain = ink(c.Menu, item);
        regular.setBold(true);
        item->setFont(regular);
        // Bold must give more than 1.2 times the plain ink. For example, plain 100 gives a
        // threshold of 100 * 6 / 5 = 120, so bold needs at least 121.
        EXPECT_GT(bold, plain * 6 / 5) << "bold " << bold << ", regular " << plain;
    }
    Close(*form);
    QApplication::setFont(oldFont);
}

TEST_F(MainFormTest, MenuItemsShowTheirPicturesOnEveryDesktop)
{
    // Some desktops ask programs to leave menus without pictures.
    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, true);
    // The attribute is set before Start, so the window builds its menus while it is in effect.
    auto form = Start();
    // A std::function is used so that the lambda can call itself for nested submenus.
    std::function<void(QMenu *)> check = [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // Actions with a "picture" property above 0 must have an icon and must show it in
            // menus despite the attribute.
            if (action->property("picture").toInt() > 0) {
                EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
                EXPECT_TRUE(action->isIconVisibleInMenu()) << action->text().toStdString();
            }
            if (QMenu *submenu = action->menu<QMenu *>())
                check(submenu);
        }
    };
    int menus = 0;
    // findChildren searches recursively, so submenus are also visited here as well as through
    // check.
    for (QMenu *menu : form->findChildren<QMenu *>()) {
        check(menu);
        ++menus;
    }
    EXPECT_GE(menus, 10);
    // The attribute is global to the application, so it is switched back for the tests that
    // follow.
    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, false);
    Close(*form);
}

} // namespace
