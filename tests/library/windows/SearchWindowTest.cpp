/*
 * Tests the import window (TSearch), the album parameters dialog (TManualSearch) and the main
 * window commands that reach the import and the library clean-up. The fixture builds the manual
 * dialog, the album import and the search window over the fakes of LibraryFolderTest. It also
 * routes CommandGuard's error sink into a list. Open and the Show methods return only once their
 * window closes, so each test queues its user actions first, either with single-shot timers or
 * with TDialogDriver. Results are read back from the index file, the album's settings file and the
 * host's log lines.
 */
#include "common/MainWindow.h"
#include "common/ModalWindows.h"
#include "library/ImportFakes.h"

#include "commands/CommandGuard.h"
#include "library/AlbumImport.h"
#include "library/LibraryCleanup.h"
#include "library/LibraryMaintenance.h"
#include "library/ManualSearch.h"
#include "library/Search.h"
#include "platform/HiveRegistry.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "shell/TrackView.h"
#include "shell/Translation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

#include <deque>
#include <functional>
#include <memory>

using namespace ImportTest;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// Throws instead of using ASSERT so it can return the widget; the exception fails the running test
// and carries the missing name.
template <typename T>
T *Find(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QString::fromLatin1(name));
    if (widget == nullptr)
        throw std::runtime_error(std::string("no control ") + name);
    return widget;
}

// Plays the user at the album parameters dialog: each time the dialog is
// up, the next step runs.
class TDialogDriver {
public:
    // Every 5 ms the timer runs at most one queued step, and only while the dialog is visible. A
    // step waits for the dialog's next showing whenever the dialog is closed or the queue is
    // empty.
    explicit TDialogDriver(QWidget *dialog) : dialog_(dialog)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!dialog_->isVisible() || steps_.empty())
                return;
            // The step is taken off the queue and counted before it runs, so a step that reopens a
            // modal loop or queues more steps finds the queue already advanced.
            auto step = std::move(steps_.front());
            steps_.pop_front();
            ++done_;
            step();
        });
        timer_.start();
    }
    // Steps run in the order they were added, one per showing of the dialog.
    void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
    int Done() const { return done_; }
    // True once every queued step has been taken; a test uses it to prove the dialog appeared as
    // many times as expected.
    bool Finished() const { return steps_.empty(); }

private:
    QWidget *dialog_;
    QTimer timer_;
    std::deque<std::function<void()>> steps_;
    int done_ = 0;
};

void SelectPathPart(QListWidget *list, const QString &text)
{
    // Exact matching means a part must equal the whole item text; the assertion fails when no
    // item, or more than one item, matches.
    const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    // The earlier selection is cleared so the copy buttons see only this one part.
    list->clearSelection();
    items.first()->setSelected(true);
}

class SearchWindowTest : public LibraryFolderTest {
protected:
    void SetUp() override
    {
        // Stops SetUp if the base fixture failed, since the objects below need its host and
        // cleanup.
        ASSERT_NO_FATAL_FAILURE(LibraryFolderTest::SetUp());
        root = base + QStringLiteral("Muzyka/");
        // The import holds references to manual and cleanup, and search holds one to import.
        // unique_ptr fields are destroyed in reverse order, so search goes first and manual last.
        manual = std::make_unique<TManualSearch>(host.MarlowInfo);
        import = std::make_unique<TAlbumImport>(host.App, host, host, *manual, *cleanup);
        search = std::make_unique<TSearch>(host.MarlowInfo, *import);
        // Messages that commands report are gathered here so tests can require none, or exact
        // ones.
        CommandGuard::SetErrorSink([this](const QString &text) { errors << text; });
    }
    // The sink captures this, so it is reset before the fixture is destroyed.
    void TearDown() override { CommandGuard::SetErrorSink({}); }

    // Opens the import window and runs the steps while it is up.
    int OpenSearch(std::function<void()> steps)
    {
        // Queued with search as context, the steps run once Open's event loop is spinning and are
        // dropped if search is gone. Open returns the dialog's result code.
        QTimer::singleShot(0, search.get(), [steps = std::move(steps)] { steps(); });
        return search->Open();
    }

    QString root;
    std::unique_ptr<TManualSearch> manual;
    std::unique_ptr<TAlbumImport> import;
    std::unique_ptr<TSearch> search;
    QStringList errors;
};

} // namespace

TEST_F(SearchWindowTest, ControlsStartWithTheirDefaults)
{
    QWidget *w = search.get();
    EXPECT_EQ(w->windowTitle(), "Dodaj nowe albumy");
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const struct {
        const char *Name;
        const char *Caption;
        bool Checked;
    } boxes[] = {
        {"CheckBoxMp3", "mp3", true},
        {"CheckBoxWma", "wma", true},
        {"CheckBoxOgg", "ogg", true},
        {"CheckBoxMpc", "mpc", true},
        {"CheckBoxMpp", "mpp", false},
        {"CheckBoxMpPlus", "mp+", false},
        {"CheckBoxApe", "ape", false},
        {"CheckBoxFlac", "flac", false},
        {"CheckBoxWav", "wav", false},
        {"CheckBoxAac", "aac", false},
        {"CheckBoxVqf", "vqf", false},
        {"CheckBoxOfr", "ofr", false},
        // Today's formats after the twelve.
        {"CheckBoxM4a", "m4a", true},
        {"CheckBoxOpus", "opus", true},
        {"CheckBoxWv", "wv", false},
        {"CheckBoxAif", "aif", false},
        {"CheckBoxAiff", "aiff", false},
        {"CheckBoxID3", "Odczytuj informacje ID3, jeżeli są dostępne", true},
        {"CheckBoxClear", "Sprawdzaj poprawność istniejących wpisów w bibliotece (zalecane)", true},
        {"CheckBoxRemove", "Usuń istniejącą bibliotekę przed dodaniem nowych albumów", false},
    };
    for (const auto &b : boxes) {
        auto *box = Find<QCheckBox>(w, b.Name);
        EXPECT_EQ(box->text(), QString::fromUtf8(b.Caption));
        EXPECT_EQ(box->isChecked(), b.Checked) << b.Name;
    }
    EXPECT_EQ(search->Masks(), (QStringList{"*.mp3", "*.wma", "*.ogg", "*.mpc", "*.m4a", "*.opus"}));
    // The first 17 rows are the file types and the last three are options, so only the types add
    // masks.
    for (int i = 0; i < 17; ++i)
        Find<QCheckBox>(w, boxes[i].Name)->setChecked(true);
    // Masks follow the boxes' order and include only checked types.
    EXPECT_EQ(search->Masks(),
              (QStringList{"*.mp3", "*.wma", "*.ogg", "*.mpc", "*.mpp", "*.mp+", "*.ape", "*.flac", "*.wav", "*.aac",
                           "*.vqf", "*.ofr", "*.m4a", "*.opus", "*.wv", "*.aif", "*.aiff"}));
    EXPECT_EQ(Find<QPushButton>(w, "SearchButton")->text(), "Rozpocznij wyszukiwanie");
    EXPECT_EQ(Find<QPushButton>(w, "CancelButton")->text(), "Anuluj");
    EXPECT_EQ(Find<QLineEdit>(w, "BrowseEdit")->text(), QString());
    EXPECT_EQ(manual->windowTitle(), "Parametry dodawanego albumu");
}

TEST_F(SearchWindowTest, TheStartCommandNeedsAFolderAndAType)
{
    QDir().mkpath(root);
    WriteBytes(base + "plik.mp3", "x");
    auto *edit = Find<QLineEdit>(search.get(), "BrowseEdit");
    auto *button = Find<QPushButton>(search.get(), "SearchButton");

    // The settings transfer fills and reads the folder field.
    TSettings settings;
    // The trailing slash of root is kept in the edit as given.
    settings.SearchPath = root;
    search->SettingsToControls(settings);
    EXPECT_EQ(edit->text(), root);
    EXPECT_TRUE(button->isEnabled());

    const struct {
        QString Folder;
        bool AnyType;
        bool Enabled;
    } cases[] = {
        {root, true, true},       {root.chopped(1), true, true},   {root, false, false},
        {QString(), true, false}, {base + "nie ma/", true, false}, {base + "plik.mp3", true, false},
    };
    for (const auto &c : cases) {
        // All six default types are cleared so that Ogg alone decides whether any type is checked.
        for (const char *type :
             {"CheckBoxMp3", "CheckBoxWma", "CheckBoxOgg", "CheckBoxMpc", "CheckBoxM4a", "CheckBoxOpus"})
            Find<QCheckBox>(search.get(), type)->setChecked(false);
        Find<QCheckBox>(search.get(), "CheckBoxOgg")->setChecked(c.AnyType);
        edit->clear();
        // keyClicks types character by character, so the edit's change handling runs as it would
        // for a user.
        QTest::keyClicks(edit, c.Folder);
        EXPECT_EQ(button->isEnabled(), c.Enabled) << c.Folder.toStdString() << c.AnyType;
        EXPECT_EQ(search->CanStartSearch(), c.Enabled);
    }

    // Enter in the disabled state does nothing: the window stays up.
    const int result = OpenSearch([&] {
        // The last row left a file path in the field, so the start command is disabled and Return
        // must not start a scan.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(search->isVisible());
        QTest::mouseClick(Find<QPushButton>(search.get(), "CancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // No scan means the host logged nothing.
    EXPECT_TRUE(host.Log.isEmpty());

    edit->setText(base + "zmieniony");
    TSettings out;
    search->ControlsToSettings(out);
    EXPECT_EQ(out.SearchPath, base + "zmieniony");
}

TEST_F(SearchWindowTest, TheBoxesOfTodaysFormatsAreKeptInTheirSettingsAndTheTwelveAreNot)
{
    const char *const today[] = {"CheckBoxM4a", "CheckBoxOpus", "CheckBoxWv", "CheckBoxAif", "CheckBoxAiff"};
    TSettings settings;
    settings.FormatSearch.m4a = false;
    settings.FormatSearch.wv = true;
    settings.FormatSearch.aiff = true;
    // mp3 is one of the twelve older types, so its box stays checked despite this setting.
    settings.FormatSearch.mp3 = false; // the twelve boxes keep their own state
    search->SettingsToControls(settings);
    const bool shown[] = {false, true, true, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Find<QCheckBox>(search.get(), today[i])->isChecked(), shown[i]) << today[i];
    EXPECT_TRUE(Find<QCheckBox>(search.get(), "CheckBoxMp3")->isChecked());
    // m4a is off from the settings; opus is on although this test never sets it, so it comes in on
    // from TSettings itself.
    EXPECT_EQ(search->Masks(), (QStringList{"*.mp3", "*.wma", "*.ogg", "*.mpc", "*.opus", "*.wv", "*.aiff"}));

    Find<QCheckBox>(search.get(), "CheckBoxOpus")->setChecked(false);
    Find<QCheckBox>(search.get(), "CheckBoxAif")->setChecked(true);
    Find<QCheckBox>(search.get(), "CheckBoxFlac")->setChecked(true);
    TSettings out;
    // Set before the transfer to show the flac box is not written: it stays false even though the
    // box was checked.
    out.FormatSearch.flac = false;
    search->ControlsToSettings(out);
    EXPECT_FALSE(out.FormatSearch.m4a);
    EXPECT_FALSE(out.FormatSearch.opus);
    EXPECT_TRUE(out.FormatSearch.wv);
    EXPECT_TRUE(out.FormatSearch.aif);
    EXPECT_TRUE(out.FormatSearch.aiff);
    EXPECT_FALSE(out.FormatSearch.flac);
}

TEST_F(SearchWindowTest, TheFolderChooserStartsAtTheTypedFolderAndStateIsKept)
{
    QDir().mkpath(root + "wybrany");
    auto *edit = Find<QLineEdit>(search.get(), "BrowseEdit");
    QString startedAt;
    // The chooser is replaced so the test records its start folder and answers without a real
    // dialog.
    search->SetFolderChooser([&](QWidget *parent, const QString &start) {
        EXPECT_EQ(parent, search.get());
        startedAt = start;
        return root + "wybrany";
    });
    OpenSearch([&] {
        QTest::keyClicks(edit, root);
        QTest::mouseClick(Find<QPushButton>(search.get(), "BrowseButton"), Qt::LeftButton);
        Find<QCheckBox>(search.get(), "CheckBoxFlac")->setChecked(true);
        Find<QCheckBox>(search.get(), "CheckBoxID3")->setChecked(false);
        // Closing the window keeps the typed folder and box states for the next Open.
        search->close();
    });
    EXPECT_EQ(startedAt, root);
    EXPECT_EQ(edit->text(), root + "wybrany");

    OpenSearch([&] {
        EXPECT_EQ(edit->text(), root + "wybrany");
        EXPECT_TRUE(Find<QCheckBox>(search.get(), "CheckBoxFlac")->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(search.get(), "CheckBoxID3")->isChecked());
        QTest::mouseClick(Find<QPushButton>(search.get(), "BrowseButton"), Qt::LeftButton);
        search->reject();
    });
    // The second browse starts at the folder the first one returned.
    EXPECT_EQ(startedAt, root + "wybrany");
}

TEST_F(SearchWindowTest, ImportsATreeThroughBothWindows)
{
    AddTrack(root + "Artysta/Album 1/", "01.mp3", {"Artysta", "Album 1", "Rock", 2001});
    // Album 2 carries the tags of Album 1, so that album name is a duplicate for the same artist.
    AddTrack(root + "Artysta/Album 2/", "01.mp3", {"Artysta", "Album 1", "Rock", 2001});
    // The folder name has leading and trailing blanks and its track has no tags, so the parameters
    // page is shown for it.
    AddTrack(root + "Inne/ Nagrania /", "01.ogg");

    TDialogDriver user(manual.get());
    // Album 2 carries the tags of Album 1: the duplicate page.
    user.Then([&] {
        EXPECT_TRUE(manual->DuplicatePageShown());
        EXPECT_TRUE(Find<QWidget>(manual.get(), "DuplicatePage")->isVisible());
        EXPECT_FALSE(Find<QWidget>(manual.get(), "ParametersPage")->isVisible());
        auto *album = Find<QLineEdit>(manual.get(), "DuplicateAlbumEdit");
        EXPECT_EQ(Find<QLineEdit>(manual.get(), "DuplicateArtistEdit")->text(), "Artysta");
        EXPECT_EQ(album->text(), "Album 1");
        EXPECT_EQ(Find<QLineEdit>(manual.get(), "DuplicateYearEdit")->text(), "2001");
        album->clear();
        // With the album emptied, Continue is disabled.
        EXPECT_FALSE(manual->findChild<QAction *>("ContinueAction")->isEnabled());
        QTest::keyClicks(album, "Album 1 (Dysk 2)");
        QTest::keyClick(album, Qt::Key_Return);
    });
    // The untagged folder: the parameters page.
    user.Then([&] {
        EXPECT_FALSE(manual->DuplicatePageShown());
        auto *list = Find<QListWidget>(manual.get(), "PathList");
        QStringList parts;
        for (int i = 0; i < list->count(); ++i)
            parts << list->item(i)->text();
        // The path list shows the folder parts with the blanks trimmed, while the status line
        // keeps the raw folder path.
        EXPECT_EQ(parts.mid(parts.size() - 3), (QStringList{"Muzyka", "Inne", "Nagrania"}));
        EXPECT_EQ(Find<QLabel>(manual.get(), "StatusLine")->text(), root + "Inne/ Nagrania /");
        auto *artist = Find<QLineEdit>(manual.get(), "ArtistEdit");
        auto *albumEdit = Find<QLineEdit>(manual.get(), "AlbumEdit");
        EXPECT_EQ(artist->text(), QString());
        QAction *next = manual->findChild<QAction *>("ContinueAction");
        EXPECT_FALSE(next->isEnabled());

        // "<<" without a selection does nothing.
        list->clearSelection();
        QTest::mouseClick(Find<QPushButton>(manual.get(), "ArtistCopyButton"), Qt::LeftButton);
        EXPECT_EQ(artist->text(), QString());
        SelectPathPart(list, "Inne");
        QTest::mouseClick(Find<QPushButton>(manual.get(), "ArtistCopyButton"), Qt::LeftButton);
        EXPECT_EQ(artist->text(), "Inne");
        EXPECT_FALSE(next->isEnabled());
        // Enter with the album empty does nothing.
        QTest::keyClick(artist, Qt::Key_Return);
        EXPECT_TRUE(manual->isVisible());
        SelectPathPart(list, "Nagrania");
        QTest::mouseClick(Find<QPushButton>(manual.get(), "AlbumCopyButton"), Qt::LeftButton);
        EXPECT_EQ(albumEdit->text(), "Nagrania");
        EXPECT_TRUE(next->isEnabled());
        // Blanks alone are no artist.
        artist->setText(QStringLiteral("   "));
        EXPECT_FALSE(next->isEnabled());
        artist->setText(QStringLiteral("Inne"));
        EXPECT_TRUE(next->isEnabled());
        auto *year = Find<QLineEdit>(manual.get(), "YearEdit");
        QTest::keyClicks(year, "1999");
        QTest::keyClick(year, Qt::Key_Return);
    });

    const int result = OpenSearch([&] {
        auto *edit = Find<QLineEdit>(search.get(), "BrowseEdit");
        Find<QCheckBox>(search.get(), "CheckBoxOgg")->setChecked(true);
        QTest::keyClicks(edit, root);
        QTest::keyClick(edit, Qt::Key_Return);
    });

    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(search->isVisible());
    // Both queued steps ran, so the dialog appeared exactly twice: once with the duplicate page,
    // once with the parameters page.
    EXPECT_TRUE(user.Finished());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The renamed second disc and the typed year 1999 reach the index; Album 1 came in from its
    // tags alone.
    EXPECT_EQ(ReadBytes(indexPath), IniBytes({"[Artysta]", Key("2001", "Album 1", root + "Artysta/Album 1/"),
                                              Key("2001", "Album 1 (Dysk 2)", root + "Artysta/Album 2/"), "[Inne]",
                                              Key("1999", "Nagrania", root + "Inne/ Nagrania /")}));
    // The manually entered album also gets a settings file in its own folder, with an empty genre.
    EXPECT_EQ(ReadBytes(root + "Inne/ Nagrania /tonaris.tnv"),
              IniBytes({"[setup]", "Album=Nagrania", "Artist=Inne", "Year=1999", "Genre="}));
    // Views are reset exactly once, after the whole scan.
    EXPECT_EQ(host.Lines("reset views"), QStringList{"reset views 1 1"});
}

TEST_F(SearchWindowTest, StopAndTheWindowButtonEndTheScan)
{
    AddTrack(root + "a/", "01.mp3");
    AddTrack(root + "b/", "01.mp3");
    auto *edit = Find<QLineEdit>(search.get(), "BrowseEdit");
    edit->setText(root);

    // Ending by Stop and ending by closing the window both end the whole scan, even when the
    // fields are already filled.
    const std::function<void()> ends[] = {
        [&] { QTest::mouseClick(Find<QToolButton>(manual.get(), "StopActionButton"), Qt::LeftButton); },
        [&] {
            QTest::keyClicks(Find<QLineEdit>(manual.get(), "ArtistEdit"), "A");
            QTest::keyClicks(Find<QLineEdit>(manual.get(), "AlbumEdit"), "B");
            manual->close();
        },
    };
    for (const auto &end : ends) {
        TDialogDriver user(manual.get());
        user.Then(end);
        OpenSearch([&] { QTest::mouseClick(Find<QPushButton>(search.get(), "SearchButton"), Qt::LeftButton); });
        // One step done means the dialog appeared only once, for folder a, before the scan ended.
        EXPECT_EQ(user.Done(), 1);
        EXPECT_FALSE(QFile::exists(indexPath));
        EXPECT_FALSE(search->isVisible());
    }

    // "Pomiń album" goes on with the next folder.
    TDialogDriver user(manual.get());
    user.Then([&] { QTest::mouseClick(Find<QToolButton>(manual.get(), "SkipActionButton"), Qt::LeftButton); });
    user.Then([&] {
        QTest::keyClicks(Find<QLineEdit>(manual.get(), "ArtistEdit"), "A");
        auto *album = Find<QLineEdit>(manual.get(), "AlbumEdit");
        QTest::keyClicks(album, "B");
        QTest::mouseClick(Find<QToolButton>(manual.get(), "ContinueActionButton"), Qt::LeftButton);
    });
    OpenSearch([&] { QTest::keyClick(edit, Qt::Key_Return); });
    EXPECT_TRUE(user.Finished());
    // No year was entered, so b's key has an empty year.
    EXPECT_EQ(ReadBytes(indexPath), IniBytes({"[A]", Key("", "B", root + "b/")}));
}

TEST_F(SearchWindowTest, AWriteErrorReachesTheErrorHandlerAfterTheWindowCloses)
{
    AddTrack(root + "a/", "01.mp3", {"A", "B", "", 0});
    // Makes folder a unwritable so that writing its settings file fails.
    TImmutableScope readOnly(root + "a");
    if (!readOnly.IsSet())
        GTEST_SKIP() << "no immutable flag here";
    Find<QLineEdit>(search.get(), "BrowseEdit")->setText(root);
    const int result =
        OpenSearch([&] { QTest::mouseClick(Find<QPushButton>(search.get(), "SearchButton"), Qt::LeftButton); });
    // The window still closes as accepted; the write failure goes only to the error sink.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(errors, QStringList{"Unable to write to " + root + "a/tonaris.tnv"});
    // Views are reset once even though the write failed.
    EXPECT_EQ(host.Lines("reset views"), QStringList{"reset views 1 1"});
}

// ===========================================================================
// The commands of the main window
// ===========================================================================

namespace {

// Runs open() and answers the message box it brings up with the button,
// after checking its title and icon and keeping its text.
void AnswerQuestion(QMessageBox::StandardButton button, const std::function<void()> &open, QString *text)
{
    text->clear();
    TestSupport::WhenModal<QMessageBox>(open, [button, text](QMessageBox *box) {
        // Every question must carry the program's title and the question icon.
        EXPECT_EQ(box->windowTitle(), "Tonaris");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        *text = box->text();
        // Clicking the button closes the box, so open() returns and the test goes on.
        box->button(button)->click();
    });
}

} // namespace

TEST_F(SearchWindowTest, TheMainWindowCommandsReachTheImportAndTheCleanUp)
{
    const QString app = base + "program/";
    QDir().mkpath(app + "database");
    const QString index = app + "database/database.tdb";
    const QString first = base + "First/", second = base + "Second/", gamma = base + "Gamma/";
    WriteBytes(index, IniBytes({"[Alpha]", Key("2001", "First", first), Key("2003", "Second", second), "[Beta]",
                                Key("", "Gamma", gamma)}));
    const auto formOwner = TestSupport::OpenMainWindow(app, base + "config/Tonaris.reg");
    TMainForm &form = *formOwner;
    form.UpdateCommands();
    const std::vector<TCommandId> captions = {TCommandId::AddAlbums, TCommandId::DeleteLibrary,
                                              TCommandId::RemoveStatistics, TCommandId::RemoveStaleEntries,
                                              TCommandId::RemoveFromLibrary};
    for (const TCommandId id : captions)
        EXPECT_TRUE(form.Command(id)->isEnabled()) << CommandIdName(id);

    // The folder field travels with the settings.
    auto *search = form.findChild<TSearch *>();
    ASSERT_NE(search, nullptr);
    auto *edit = Find<QLineEdit>(search, "BrowseEdit");
    // The main form's settings pass the folder field to the search window and back.
    form.Info().Settings.SearchPath = root;
    form.SettingsToControls();
    EXPECT_EQ(edit->text(), root);
    edit->setText(base + "inny");
    form.ControlsToSettings();
    EXPECT_EQ(form.Info().Settings.SearchPath, base + "inny");
    // The folder is also copied into Path.SearchPath.
    EXPECT_EQ(form.Info().Path.SearchPath, base + "inny");

    // "Dodaj albumy" opens the import window; a scan from there reaches
    // the library tree and the status bar.
    AddTrack(root + "Nowy/Album/", "01.mp3", {"Nowy", "Album", "", 2020});
    bool shown = false;
    // Queued before the trigger, this runs inside the modal loop the trigger starts.
    QTimer::singleShot(0, [&] {
        shown = search->isVisible();
        edit->setText(root);
        // Checking of existing entries is switched off, so the three entries whose folders do not
        // exist are kept.
        Find<QCheckBox>(search, "CheckBoxClear")->setChecked(false);
        QTest::mouseClick(Find<QPushButton>(search, "SearchButton"), Qt::LeftButton);
    });
    form.Command(TCommandId::AddAlbums)->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(ReadBytes(index),
              IniBytes({"[Alpha]", Key("2001", "First", first), Key("2003", "Second", second), "[Beta]",
                        Key("", "Gamma", gamma), "[Nowy]", Key("2020", "Album", root + "Nowy/Album/")}));
    // Three artists are Alpha, Beta and Nowy; the four albums are First, Second, Gamma and the new
    // Album.
    EXPECT_EQ(form.ArtistCountText(), "Wykonawców: 3");
    EXPECT_EQ(form.AlbumCountText(), "Albumów: 4");
    EXPECT_FALSE(form.ProgressVisible());
    EXPECT_TRUE(form.menuBar()->isEnabled());
    // When the scan ends, the status bar goes back to the version title and the progress bar is
    // hidden.
    EXPECT_EQ(form.StatusText(), form.Info().Info.VersionTitle);

    // "Usuń z biblioteki" on an album of an artist with two.
    form.Command(TCommandId::LibraryView)->trigger();
    ASSERT_TRUE(form.LibraryTree()->SelectTreeNode("Alpha", "2001 - First"));
    const int nodes = form.LibraryTree()->NodeCount();
    QString asked;
    AnswerQuestion(
        QMessageBox::No, [&] { form.Command(TCommandId::RemoveFromLibrary)->trigger(); }, &asked);
    EXPECT_EQ(asked, "Czy na pewno mam usunąć album \"First\" z biblioteki?");
    EXPECT_EQ(form.LibraryTree()->NodeCount(), nodes);
    AnswerQuestion(
        QMessageBox::Yes, [&] { form.Command(TCommandId::RemoveFromLibrary)->trigger(); }, &asked);
    EXPECT_EQ(ReadBytes(index), IniBytes({"[Alpha]", Key("2003", "Second", second), "[Beta]", Key("", "Gamma", gamma),
                                          "[Nowy]", Key("2020", "Album", root + "Nowy/Album/")}));
    // Alpha still has Second, so only the album node goes and the artist count stays at 3.
    EXPECT_EQ(form.LibraryTree()->NodeCount(), nodes - 1);
    EXPECT_EQ(form.ArtistCountText(), "Wykonawców: 3");
    EXPECT_EQ(form.AlbumCountText(), "Albumów: 3");

    // "Usuń bibliotekę": No keeps it, Yes deletes it.
    AnswerQuestion(
        QMessageBox::No, [&] { form.Command(TCommandId::DeleteLibrary)->trigger(); }, &asked);
    EXPECT_EQ(asked, "Czy na pewno mam usunąć bibliotekę utworów programu Tonaris?");
    EXPECT_TRUE(QFile::exists(index));
    AnswerQuestion(
        QMessageBox::Yes, [&] { form.Command(TCommandId::DeleteLibrary)->trigger(); }, &asked);
    EXPECT_FALSE(QFile::exists(index));
    // Once the library is deleted, the form shows its start page with an empty tree.
    EXPECT_EQ(form.CurrentPage(), TMainForm::PageStart);
    EXPECT_EQ(form.LibraryTree()->NodeCount(), 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    form.close();
}

TEST_F(SearchWindowTest, RemovingTheListedAlbumOrItsArtistClearsWhatIsShown)
{
    const struct {
        const char *Name;
        const char *Artist;
        const char *Select; // the node selected when removing: the album, or its artist
    } cases[] = {{"the album", "Alpha", "2001 - First"}, {"its artist", "Alpha", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row gets its own temporary folder and main window, so both rows start from the same
        // library.
        QTemporaryDir dir;
        const QString app = dir.path() + "/program/";
        QDir().mkpath(app + "database");
        const QString first = dir.path() + "/First/", gamma = dir.path() + "/Gamma/";
        AddTrack(first, "01.mp3", {"Alpha", "First", "", 2001});
        AddTrack(first, "02.mp3", {"Alpha", "First", "", 2001});
        WriteBytes(app + "database/database.tdb",
                   IniBytes({"[Alpha]", Key("2001", "First", first), "[Beta]", Key("", "Gamma", gamma)}));
        const auto form = TestSupport::OpenMainWindow(app, dir.path() + "/config/Tonaris.reg");
        form->Command(TCommandId::LibraryView)->trigger();
        ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Alpha", "2001 - First"));
        // First has two track files on disk, so two rows are listed and its folder shows in the
        // status bar.
        ASSERT_EQ(form->TrackView()->RowCount(), 2);
        ASSERT_EQ(form->StatusText(), first);
        // An empty Select means the artist node is selected instead of the album.
        if (QString::fromLatin1(c.Select).isEmpty()) {
            ASSERT_TRUE(form->LibraryTree()->SelectTreeNode(c.Artist, ""));
        }

        QString asked;
        AnswerQuestion(
            QMessageBox::Yes, [&] { form->Command(TCommandId::RemoveFromLibrary)->trigger(); }, &asked);
        EXPECT_FALSE(asked.isEmpty());
        // Both rows end with the same tree, Beta and its album.
        EXPECT_EQ(form->LibraryTree()->NodeCount(), 2);
        // Removing the album that is shown, or its artist, empties the track view and resets the
        // info panel to its headings.
        EXPECT_EQ(form->TrackView()->RowCount(), 0);
        EXPECT_EQ(form->InfoPanel()->ArtistText(), "Wykonawca");
        EXPECT_EQ(form->InfoPanel()->AlbumText(), "Album");
        EXPECT_EQ(form->InfoPanel()->TrackCountText(), "0");
        EXPECT_EQ(form->StatusText(), form->Info().Info.VersionTitle);
        EXPECT_TRUE(form->Info().Path.CurrentFolder.isEmpty());
        form->UpdateCommands();
        EXPECT_FALSE(form->Command(TCommandId::OpenAlbumFolder)->isEnabled());
        form->Info().Settings.Options.Animation = 0;
        form->close();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(SearchWindowTest, WindowTextsStandAsWritten)
{
    // The import window: each caption heads the controls it belongs to.
    auto *browse = Find<QLineEdit>(search.get(), "BrowseEdit");
    QLabel *location = nullptr;
    // The caption is found as the label whose buddy is the edit; the last match wins.
    for (QLabel *label : search->findChildren<QLabel *>())
        if (label->buddy() == browse)
            location = label;
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->text(), "Podaj lokalizację:");
    const auto groupOf = [&](const char *name) {
        // The group title is empty when the box is not placed directly in a group box.
        auto *group = qobject_cast<QGroupBox *>(Find<QCheckBox>(search.get(), name)->parentWidget());
        return group ? group->title() : QString();
    };
    EXPECT_EQ(groupOf("CheckBoxMp3"), "Wyszukaj foldery z plikami typu:");
    EXPECT_EQ(groupOf("CheckBoxOfr"), "Wyszukaj foldery z plikami typu:");
    for (const char *name : {"CheckBoxID3", "CheckBoxClear", "CheckBoxRemove"})
        EXPECT_EQ(groupOf(name), "Opcje dodatkowe:") << name;

    // The album parameters dialog: the tool bar in its order, both pages.
    QStringList tools;
    for (QAction *action : manual->findChild<QToolBar *>("ToolBar")->actions())
        tools << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(tools, (QStringList{"Kontynuuj wyszukiwanie", "Pomiń album", "|", "Przerwij"}));
    const QString instruction =
        "Uwaga! W bazie utworów, nie może się powtarzać nazwa albumu dla tego samego artysty.\n\n"
        "W przypadku wydań kilku płytowych należy dodać informacje o nazwie dysku np. NazwaAlbumu (Dysk 2).";
    const struct {
        const char *Page;
        const char *Edits[3];
    } pages[] = {{"ParametersPage", {"ArtistEdit", "AlbumEdit", "YearEdit"}},
                 {"DuplicatePage", {"DuplicateArtistEdit", "DuplicateAlbumEdit", "DuplicateYearEdit"}}};
    for (const auto &p : pages) {
        QWidget *page = Find<QWidget>(manual.get(), p.Page);
        // Group boxes are listed in child order, so both the titles and their order are checked.
        QStringList groups;
        for (QGroupBox *group : page->findChildren<QGroupBox *>())
            groups << group->title();
        EXPECT_EQ(groups, (QStringList{"Wymagane informacje:", "Instrukcja:"})) << p.Page;
        QStringList texts, captions;
        for (QLabel *label : page->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(instruction)) << p.Page;
        for (const char *edit : p.Edits) {
            auto *target = Find<QLineEdit>(page, edit);
            for (QLabel *label : page->findChildren<QLabel *>())
                if (label->buddy() == target)
                    captions << label->text();
        }
        EXPECT_EQ(captions, (QStringList{"Wykonawca", "Album", "Rok wydania"})) << p.Page;
    }
    EXPECT_EQ(Find<QLabel>(manual.get(), "DuplicateText")->text(),
              "Podana wcześniej nazwa albumu istnieje w bazie danych. Zmień nazwę albumu lub w przypadku gdy jest "
              "to album kilku płytowy dopisz nazwę pod albumu (np. Dysk 2).");
    EXPECT_EQ(Find<QPushButton>(manual.get(), "ArtistCopyButton")->text(), "<<");
}

TEST_F(SearchWindowTest, TheParametersDialogSetsTheFlagsAsItsCommandsSay)
{
    const auto click = [&](const char *name) {
        QTest::mouseClick(Find<QToolButton>(manual.get(), name), Qt::LeftButton);
    };
    const struct {
        const char *Row;
        bool Duplicate; // the page shown
        TScanFlags Before;
        std::function<void()> User;
        TScanFlags After;
        // The candidate's album after the dialog; only the row that continues from the parameters
        // page changes it.
        const char *Album; // the candidate's album afterwards
    } cases[] = {
        {"continue",
         false,
         {true, false},
         [&] {
             QTest::keyClicks(Find<QLineEdit>(manual.get(), "ArtistEdit"), "Nowy");
             QTest::keyClicks(Find<QLineEdit>(manual.get(), "AlbumEdit"), "Wpisany");
             click("ContinueActionButton");
         },
         {false, false},
         "Wpisany"},
        {"continue keeps skip", true, {true, true}, [&] { click("ContinueActionButton"); }, {false, true}, "Stary"},
        {"skip", false, {true, false}, [&] { click("SkipActionButton"); }, {false, true}, "Stary"},
        {"skip on the duplicate page",
         true,
         {false, false},
         [&] { click("SkipActionButton"); },
         {false, true},
         "Stary"},
        {"stop", true, {false, false}, [&] { click("StopActionButton"); }, {true, false}, "Stary"},
        {"stop keeps skip", true, {false, true}, [&] { click("StopActionButton"); }, {true, true}, "Stary"},
        {"window button, stop clear",
         true,
         {false, false},
         [&] {
             QTest::keyClicks(Find<QLineEdit>(manual.get(), "DuplicateAlbumEdit"), " 2");
             manual->close();
         },
         {false, false},
         "Stary"},
        {"window button, stop set", false, {true, true}, [&] { manual->close(); }, {true, true}, "Stary"},
        {"an emptied edit sets stop",
         true,
         {false, false},
         [&] {
             auto *album = Find<QLineEdit>(manual.get(), "DuplicateAlbumEdit");
             album->clear();
             QTest::keyClicks(album, "Stary 2");
             manual->close();
         },
         {true, false},
         "Stary"},
    };
    for (const auto &c : cases) {
        TSearchAlbum candidate;
        candidate.Artist = "Artysta";
        candidate.Album = "Stary";
        candidate.Year = "2001";
        TScanFlags flags = c.Before;
        // Cleared for each row so text typed in one row does not carry into the next.
        manual->ClearParametersPage();
        // Queued before the page is shown, because each Show call returns only after the dialog
        // closes.
        QTimer::singleShot(0, manual.get(), c.User);
        if (c.Duplicate) {
            manual->FillDuplicatePage(candidate);
            manual->ShowDuplicatePage(root, candidate, flags);
        } else {
            manual->ShowParametersPage(root, {"Muzyka"}, candidate, flags);
        }
        EXPECT_FALSE(manual->isVisible()) << c.Row;
        EXPECT_EQ(flags.StopScan, c.After.StopScan) << c.Row;
        EXPECT_EQ(flags.SkipAlbum, c.After.SkipAlbum) << c.Row;
        EXPECT_EQ(candidate.Album, QString::fromUtf8(c.Album)) << c.Row;
        // The artist changes only in the row that typed one in.
        EXPECT_EQ(candidate.Artist, c.Album == std::string("Wpisany") ? "Nowy" : "Artysta") << c.Row;
    }

    // Each page shows the folder of the album it asks about on the status
    // line, the duplicate page too.
    const struct {
        bool Duplicate;
        QString Folder;
    } showings[] = {{false, root + "Pierwszy/"}, {true, root + "Drugi/"}, {false, root + "Trzeci/"}};
    for (const auto &showing : showings) {
        TSearchAlbum candidate;
        candidate.Artist = "Artysta";
        candidate.Album = "Stary";
        TScanFlags flags;
        QString statusLine;
        // Reads the status line while the page is up, then Skip closes it so the Show call
        // returns.
        QTimer::singleShot(0, manual.get(), [&] {
            statusLine = Find<QLabel>(manual.get(), "StatusLine")->text();
            click("SkipActionButton");
        });
        if (showing.Duplicate) {
            manual->FillDuplicatePage(candidate);
            manual->ShowDuplicatePage(showing.Folder, candidate, flags);
        } else {
            manual->ShowParametersPage(showing.Folder, {"Muzyka"}, candidate, flags);
        }
        EXPECT_EQ(statusLine, showing.Folder);
    }
}

// Qt's own texts speak Polish once the program's translation is installed,
// whatever the system's language (the tests run under C).
class PolishTextsTest : public SearchWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SearchWindowTest::SetUp());
        // The fixture fails at once if the Polish translation of Qt cannot be installed.
        ASSERT_TRUE(InstallPolishTranslation(*QCoreApplication::instance()))
            << "Qt's Polish translation (qtbase_pl.qm, package qt6-translations-l10n) is missing";
    }
    void TearDown() override
    {
        // Removes and deletes every translator parented to the application, so later tests see
        // untranslated texts again.
        for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        SearchWindowTest::TearDown();
    }

    // Drops the ampersands that mark keyboard shortcuts, so "&Tak" compares as "Tak".
    static QString Plain(QString text) { return text.remove(QLatin1Char('&')); }
};

TEST_F(PolishTextsTest, AQuestionBoxAnswersTakOrNie)
{
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        // The question box is the active modal widget while AskYesNo waits for an answer.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        buttons << Plain(box->button(QMessageBox::Yes)->text()) << Plain(box->button(QMessageBox::No)->text());
        box->button(QMessageBox::No)->click();
    });
    TMessageBoxQuestion question;
    // Answering No makes AskYesNo return false.
    EXPECT_FALSE(question.AskYesNo(QStringLiteral("Czy na pewno?")));
    EXPECT_EQ(buttons, QStringList({"Tak", "Nie"}));
}

TEST_F(PolishTextsTest, TheImportWindowsFolderChooserSpeaksPolish)
{
    QDir().mkpath(root + "Album");
    Find<QLineEdit>(search.get(), "BrowseEdit")->setText(root);
    QStringList texts;
    bool chooserShown = false;
    OpenSearch([&] {
        // Queued from inside the search window's loop, this fires after the click below opens the
        // chooser's own modal loop.
        QTimer::singleShot(0, [&] {
            auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (chooser == nullptr) {
                ADD_FAILURE() << "no folder chooser";
            } else {
                chooserShown = true;
                for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
                    // A label missing from this dialog's layout is skipped rather than failing.
                    if (auto *label = chooser->findChild<QLabel *>(QString::fromLatin1(name)))
                        texts << Plain(label->text());
                }
                auto *box = chooser->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                if (box != nullptr) {
                    for (QAbstractButton *button : box->buttons())
                        texts << Plain(button->text());
                }
                chooser->reject();
            }
            // Runs after the chooser is rejected, so the search window closes and OpenSearch
            // returns.
            search->reject();
        });
        QTest::mouseClick(Find<QPushButton>(search.get(), "BrowseButton"), Qt::LeftButton);
    });
    ASSERT_TRUE(chooserShown);
    EXPECT_TRUE(texts.contains("Szukaj w:")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Wybierz")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Anuluj")) << texts.join(" | ").toStdString();
    // No English text of the chooser may remain.
    for (const char *english : {"Look in:", "Choose", "Cancel", "Directory:", "Files of type:"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english;
}
