/*
 * Tests of the library clean-up: checking the index in two modes, removing statistics or stale
 * entries, deleting the whole library and removing one tree node. Each test writes an index file
 * and album folders under the fixture's temporary base, makes one call on the clean-up object, and
 * then checks several things. These are the rewritten index bytes, the description files, the
 * host's log of window changes, registry values and the questions the fake asked. Expected index
 * contents are built with the same Key and IniBytes helpers as the input, so whole files are
 * compared byte for byte.
 */
#include "library/ImportFakes.h"
#include "platform/Version.h"

#include "common/FileModes.h"

#include "library/AlbumImport.h"
#include "library/LibraryCleanup.h"
#include "platform/Error.h"
#include "platform/HiveRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace ImportTest;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// The registry key holding the stored summary mark; DeleteLibrary removes only its Default value,
// and other values such as "1" survive.
const QString StatisticsKey = QStringLiteral("Software\\quillforge\\Tonaris\\Statistics");

// The fixture adds folder-making and a scripted import dialog to the shared library-folder setup;
// only the re-import test shows that dialog.
class LibraryCleanupTest : public LibraryFolderTest {
protected:
    // An album folder below the temporary folder, with its description file
    // when lines are given.
    QString Album(const QString &name, const QStringList &description = {}) const
    {
        // The trailing slash matters: index entries and expected keys hold folders in this form,
        // and file names such as "tonaris.tnv" are appended directly.
        const QString folder = base + name + QLatin1Char('/');
        // mkpath also makes missing parents, so Album("zamknięty/album") creates the "zamknięty"
        // folder that a later test closes.
        QDir().mkpath(folder);
        // With no lines the folder gets no description file, which is the "missing description
        // file" case of the clean-up.
        if (!description.isEmpty())
            WriteBytes(folder + QStringLiteral("tonaris.tnv"), IniBytes(description));
        return folder;
    }

    TScriptedDialog dialog;
};

} // namespace

TEST_F(LibraryCleanupTest, EachModeRemovesWhatItChecks)
{
    // The statistics section sits between two others here, so the Statistics run shows that only
    // that section is cut and the order of the rest is kept.
    const QStringList complete = {"[setup]",    "Album=Dobry",  "Artist=A", "Year=2001", "Genre=",
                                  "recreate=2", "[statistics]", "Plays=7",  "[ranting]", "01.mp3=80"};
    // A capitalised "[Setup]" and no Album key: stale for Locations, yet Statistics keeps its
    // entry and its header spelling.
    const QStringList noAlbum = {"[Setup]", "Artist=A", "Year=2002", "[statistics]", "Plays=1"};
    const QString good = Album("dobry", complete);
    const QString withoutAlbum = Album("bez albumu", noAlbum);
    const QString withoutFile = Album("bez pliku");
    // This folder is never created; two index entries in different sections point at it.
    const QString gone = base + QStringLiteral("zniknął/");
    const QStringList index = {"[A]",
                               Key("2001", "Dobry", good),
                               Key("2002", "Bez albumu", withoutAlbum),
                               Key("2003", "Zniknął", gone),
                               "[B]",
                               Key("1999", "Tylko", gone),
                               "[C]",
                               Key("", "Bez pliku", withoutFile)};

    // The index is written again before each mode because the Locations run has already rewritten
    // it.
    WriteBytes(indexPath, IniBytes(index));
    cleanup->VerifyLibrary(TVerifyMode::Locations);
    // Locations drops the missing folder, the missing description file and the entry without an
    // album; sections B and C are left empty, so their headers go too.
    EXPECT_EQ(Index(), IniBytes({"[A]", Key("2001", "Dobry", good)}));
    // Locations mode changes no description file.
    EXPECT_EQ(ReadBytes(good + "tonaris.tnv"), IniBytes(complete));
    EXPECT_EQ(ReadBytes(withoutAlbum + "tonaris.tnv"), IniBytes(noAlbum));

    WriteBytes(indexPath, IniBytes(index));
    // Statistics drops only entries whose folder is gone, so "[B]" disappears while the entries
    // without an album or a file stay.
    cleanup->VerifyLibrary(TVerifyMode::Statistics);
    EXPECT_EQ(Index(), IniBytes({"[A]", Key("2001", "Dobry", good), Key("2002", "Bez albumu", withoutAlbum), "[C]",
                                 Key("", "Bez pliku", withoutFile)}));
    EXPECT_EQ(ReadBytes(good + "tonaris.tnv"), IniBytes({"[setup]", "Album=Dobry", "Artist=A", "Year=2001",
                                                         "Genre=", "recreate=2", "[ranting]", "01.mp3=80"}));
    EXPECT_EQ(ReadBytes(withoutAlbum + "tonaris.tnv"), IniBytes({"[Setup]", "Artist=A", "Year=2002"}));
    // Stripping statistics never creates a description file where none existed.
    EXPECT_FALSE(QFile::exists(withoutFile + "tonaris.tnv"));
}

// What the clean-up cannot read stays: only a missing folder, a missing
// description file or a readable one without artist or album is stale.
TEST_F(LibraryCleanupTest, WhatCannotBeReadIsKept)
{
    const QStringList complete = {"[setup]", "Album=Dobry", "Artist=A", "[statistics]", "Plays=7"};
    const QString locked = Album("bez prawa odczytu", complete);
    const QString folderFile = Album("folder zamiast pliku");
    QDir().mkpath(folderFile + "tonaris.tnv");
    const QString pipe = Album("potok");
    // A named pipe stands where the description file should be; the test needs mkfifo to succeed,
    // so it asserts instead of expecting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe + "tonaris.tnv").constData(), 0644), 0);
    const QString closedParent = base + QStringLiteral("zamknięty/");
    const QString behind = Album("zamknięty/album", complete);
    const QString withoutFile = Album("bez pliku");
    const QString withoutAlbum = Album("bez albumu", {"[setup]", "Artist=A"});
    const QString gone = base + QStringLiteral("zniknął/");
    const QStringList kept = {"[A]", Key("1", "Zablokowany", locked), Key("2", "Folder", folderFile),
                              Key("3", "Potok", pipe), Key("4", "Za zamkniętym", behind)};
    WriteBytes(indexPath,
               IniBytes(kept + QStringList{Key("5", "Bez pliku", withoutFile), Key("6", "Bez albumu", withoutAlbum),
                                           "[B]", Key("7", "Zniknął", gone)}));
    // Mode 0 leaves the file present but unreadable to its owner.
    ASSERT_EQ(::chmod(QFile::encodeName(locked + "tonaris.tnv").constData(), 0), 0);
    // Closing the parent makes even the existence of the album folder behind it unknowable, not
    // just its file.
    ASSERT_EQ(::chmod(QFile::encodeName(closedParent).constData(), 0), 0);

    {
        // If the permission modes do not take effect here, the parent is reopened before skipping,
        // so the temporary folder can still be removed.
        TestSupport::TModesBind modes;
        if (!modes.Binds()) {
            ::chmod(QFile::encodeName(closedParent).constData(), 0755);
            GTEST_SKIP() << modes.WhyNot().toStdString();
        }
        // Entries 5, 6 and 7 are stale and go; the four unreadable cases must all stay, as "kept"
        // lists them.
        cleanup->VerifyLibrary(TVerifyMode::Locations);
        EXPECT_EQ(Index(), IniBytes(kept));
        // Statistics mode leaves the unreadable files alone and says nothing.
        EXPECT_NO_THROW(cleanup->VerifyLibrary(TVerifyMode::Statistics));
        EXPECT_EQ(Index(), IniBytes(kept));
    }
    ::chmod(QFile::encodeName(closedParent).constData(), 0755);
    ::chmod(QFile::encodeName(locked + "tonaris.tnv").constData(), 0644);
    // Read after the modes are restored: the unreadable file still holds its statistics section,
    // so Statistics mode did not touch it.
    EXPECT_EQ(ReadBytes(locked + "tonaris.tnv"), IniBytes(complete));
    EXPECT_EQ(ReadBytes(behind + "tonaris.tnv"), IniBytes(complete));
    // The directory standing in for the description file is neither removed nor replaced.
    EXPECT_TRUE(QFileInfo(folderFile + "tonaris.tnv").isDir());
}

TEST_F(LibraryCleanupTest, VerifyLibraryShowsItsWorkAndRestoresTheWindow)
{
    const QString album = Album("a", {"[setup]", "Album=X", "Artist=A"});
    // Four sections give four progress steps; every entry points at the same readable album, so
    // nothing is removed and the run only reports progress.
    WriteBytes(indexPath, IniBytes({"[A]", Key("", "X", album), "[B]", Key("", "X", album), "[C]", Key("", "X", album),
                                    "[D]", Key("", "X", album)}));
    // This status is what the window showed before, and the log must end with it put back.
    host.Status = QStringLiteral("/muzyka/album/");

    for (const auto &[mode, text] : {std::pair{TVerifyMode::Locations, "Trwa sprawdzanie lokalizacji..."},
                                     std::pair{TVerifyMode::Statistics, "Trwa usuwanie statystyk..."}}) {
        host.Log.clear();
        cleanup->VerifyLibrary(mode);
        // Progress goes 0, then 25 per section up to 100, with a final 100 before the status is
        // restored, progress is hidden and busy is cleared.
        EXPECT_EQ(host.Log, (QStringList{"busy 1", "progress 0", QStringLiteral("status ") + text, "progress shown 1",
                                         "progress 25", "progress 50", "progress 75", "progress 100", "progress 100",
                                         "status /muzyka/album/", "progress shown 0", "busy 0"}));
        // The step is 100 divided by the four sections, which gives 25.
        EXPECT_DOUBLE_EQ(host.MarlowInfo.Temp.ProgressStep, 25.0);
    }
}

TEST_F(LibraryCleanupTest, AMissingIndexIsAnEmptyLibrary)
{
    cleanup->VerifyLibrary(TVerifyMode::Locations);
    cleanup->VerifyLibrary(TVerifyMode::Statistics);
    // Neither mode creates an index file when none exists.
    EXPECT_FALSE(QFile::exists(indexPath));
    // With no index, each mode still shows progress from 0 to 100 and hides it again, once per
    // call.
    EXPECT_EQ(host.Lines("progress "),
              (QStringList{"progress 0", "progress shown 1", "progress 100", "progress shown 0", "progress 0",
                           "progress shown 1", "progress 100", "progress shown 0"}));
}

TEST_F(LibraryCleanupTest, AnErrorStillRestoresTheWindowAndKeepsWhatWasDone)
{
    const QString locked = Album("zablokowany", {"[setup]", "Album=X", "Artist=A", "[statistics]", "Plays=1"});
    const QString gone = base + QStringLiteral("zniknął/");
    const QString later = Album("później", {"[setup]", "Album=Y", "Artist=B", "[statistics]", "Plays=1"});
    WriteBytes(indexPath,
               IniBytes({"[A]", Key("1", "Zniknął", gone), Key("2", "X", locked), "[B]", Key("3", "Y", later)}));
    // The immutable flag makes the description file unwritable, so stripping its statistics fails;
    // the test skips where the flag cannot be set.
    TImmutableScope readOnly(locked + "tonaris.tnv");
    if (!readOnly.IsSet())
        GTEST_SKIP() << "no immutable flag here";

    try {
        cleanup->VerifyLibrary(TVerifyMode::Statistics);
        // Reached only if VerifyLibrary returns without throwing TError.
        FAIL() << "no error reported";
    } catch (const TError &error) {
        // The message names the full path of the file that could not be written.
        EXPECT_EQ(error.Message(), "Unable to write to " + locked + "tonaris.tnv");
    }
    // The gone folder met before the error is removed; B is not reached.
    EXPECT_EQ(Index(), IniBytes({"[A]", Key("2", "X", locked), "[B]", Key("3", "Y", later)}));
    EXPECT_EQ(ReadBytes(later + "tonaris.tnv"),
              IniBytes({"[setup]", "Album=Y", "Artist=B", "[statistics]", "Plays=1"}));
    // The last three log entries show the status, the progress bar and the busy state restored
    // despite the exception.
    EXPECT_EQ(host.Log.mid(host.Log.size() - 3),
              (QStringList{"status " + Version::Title(), "progress shown 0", "busy 0"}));
    EXPECT_FALSE(host.Busy);
}

TEST_F(LibraryCleanupTest, StaleEntriesCommandRebuildsTheViewsStatisticsCommandDoesNot)
{
    WriteBytes(indexPath, IniBytes({"[A]", Key("", "X", base + "gone/")}));
    // RemoveStatistics empties the index of the gone entry but asks for no view reset.
    cleanup->RemoveStatistics();
    EXPECT_EQ(host.ResetViewsCount, 0);
    EXPECT_EQ(Index(), QByteArray());

    WriteBytes(indexPath, IniBytes({"[A]", Key("", "X", base + "gone/")}));
    cleanup->RemoveStaleEntries();
    // RemoveStaleEntries asks for exactly one view reset after the same removal.
    EXPECT_EQ(host.Lines("reset views"), QStringList{"reset views 1 1"});
    EXPECT_EQ(Index(), QByteArray());
}

TEST_F(LibraryCleanupTest, DeleteLibraryAsksFirstAndClearsTheStoredSummaryMark)
{
    const QByteArray index = IniBytes({"[A]", Key("2001", "X", Album("x"))});
    WriteBytes(indexPath, index);
    registry->WriteInteger(TRegistryRoot::CurrentUser, StatisticsKey, QStringLiteral("Default"), 1);
    registry->WriteString(TRegistryRoot::CurrentUser, StatisticsKey, QStringLiteral("1"), QStringLiteral("12"));
    // A snapshot of the whole user hive proves that a refused deletion writes nothing to the
    // registry.
    const QByteArray hive = ReadBytes(registry->UserHivePath());

    question.Answers = {false};
    // Answering no returns false and leaves the index, the hive and the host log unchanged.
    EXPECT_FALSE(cleanup->DeleteLibrary());
    EXPECT_EQ(question.Asked, QStringList{"Czy na pewno mam usunąć bibliotekę utworów programu Tonaris?"});
    EXPECT_EQ(Index(), index);
    EXPECT_EQ(ReadBytes(registry->UserHivePath()), hive);
    EXPECT_TRUE(host.Log.isEmpty());

    question.Answers = {true};
    EXPECT_TRUE(cleanup->DeleteLibrary());
    EXPECT_FALSE(QFile::exists(indexPath));
    // Only the index goes; album folders are kept.
    EXPECT_TRUE(QFile::exists(base + "x/"));
    EXPECT_FALSE(registry->ValueExists(TRegistryRoot::CurrentUser, StatisticsKey, QStringLiteral("Default")));
    EXPECT_EQ(registry->ReadString(TRegistryRoot::CurrentUser, StatisticsKey, QStringLiteral("1")), "12");
    // A confirmed deletion shows the start page, then resets the views once.
    EXPECT_EQ(host.Log, (QStringList{"start page", "reset views 1 1"}));

    // Without a stored summary the key is made and nothing fails.
    registry->DeleteKey(TRegistryRoot::CurrentUser, StatisticsKey);
    question.Answers = {true};
    EXPECT_TRUE(cleanup->DeleteLibrary());
    // Deleting the Default value when the key is absent creates the key rather than failing.
    EXPECT_TRUE(registry->KeyExists(TRegistryRoot::CurrentUser, StatisticsKey));
}

TEST_F(LibraryCleanupTest, RemoveFromLibraryFollowsTheSelectedNode)
{
    const QString x = Album("x"), y = Album("y"), z = Album("z");
    const QByteArray index = IniBytes(
        {"[Artysta]", Key("2001", "X", x), Key("2002", "Y", y), "[Solo]", Key("", "Z", z), "[Inny]", Key("", "W", z)});
    TAlbum &album = host.MarlowInfo.Album;

    // Level and NodeText describe the selected tree node; the four strings are the current album
    // the host reports; the rest are the scripted answer and the expected question, index and log.
    struct {
        int Level;
        QString NodeText;
        QString Artist, Year, Title, Folder;
        bool Answer;
        QString Question;
        QByteArray Expected;
        QStringList Log;
    } cases[] = {
        {0, "Artysta", {}, {}, {}, {}, false, "Czy na pewno mam usunąć wykonawcę \"Artysta\" z biblioteki?", index, {}},
        {0,
         "Artysta",
         {},
         {},
         {},
         {},
         true,
         "Czy na pewno mam usunąć wykonawcę \"Artysta\" z biblioteki?",
         IniBytes({"[Solo]", Key("", "Z", z), "[Inny]", Key("", "W", z)}),
         {"delete node 0"}},
        {1,
         "2001 - X",
         "Artysta",
         "2001",
         "X",
         x,
         false,
         "Czy na pewno mam usunąć album \"X\" z biblioteki?",
         index,
         {}},
        // One of several albums: the album node goes.
        {1,
         "2001 - X",
         "Artysta",
         "2001",
         "X",
         x,
         true,
         "Czy na pewno mam usunąć album \"X\" z biblioteki?",
         IniBytes({"[Artysta]", Key("2002", "Y", y), "[Solo]", Key("", "Z", z), "[Inny]", Key("", "W", z)}),
         {"delete node 0"}},
        // The only album: the artist goes with it.
        {1,
         "Z",
         "Solo",
         "",
         "Z",
         z,
         true,
         "Czy na pewno mam usunąć album \"Z\" z biblioteki?",
         IniBytes({"[Artysta]", Key("2001", "X", x), Key("2002", "Y", y), "[Inny]", Key("", "W", z)}),
         {"delete node 1"}},
    };
    for (const auto &c : cases) {
        // Each case starts from the full index, because a confirmed removal rewrites it.
        WriteBytes(indexPath, index);
        album.CurrentArtist = c.Artist;
        album.CurrentYear = c.Year;
        album.CurrentAlbum = c.Title;
        host.MarlowInfo.Path.CurrentFolder = c.Folder;
        question.Asked.clear();
        question.Answers = {c.Answer};
        host.Log.clear();
        // The return value follows the answer: true only when the user confirmed.
        EXPECT_EQ(cleanup->RemoveFromLibrary(c.Level, c.NodeText), c.Answer);
        EXPECT_EQ(question.Asked, QStringList{c.Question});
        EXPECT_EQ(Index(), c.Expected) << c.NodeText.toStdString() << c.Answer;
        EXPECT_EQ(host.Log, c.Log);
    }

    // No node selected: nothing is asked.
    question.Asked.clear();
    // Level -1 stands for no selection; the call returns false before asking anything.
    EXPECT_FALSE(cleanup->RemoveFromLibrary(-1, {}));
    EXPECT_TRUE(question.Asked.isEmpty());

    // The last artist: the library is empty afterwards.
    WriteBytes(indexPath, IniBytes({"[Solo]", Key("", "Z", z)}));
    question.Answers = {true};
    EXPECT_TRUE(cleanup->RemoveFromLibrary(0, "Solo"));
    // Removing the only artist leaves an empty index.
    EXPECT_EQ(Index(), QByteArray());
}

TEST_F(LibraryCleanupTest, ImportingAgainAfterDeletingRestoresEverythingWithoutAsking)
{
    const QString root = base + QStringLiteral("Muzyka/");
    AddTrack(root + "Kult/Spokojnie/", "01.mp3", {"Kult", "Spokojnie", "Rock", 1988});
    AddTrack(root + "Kult/Tata 2/", "01.mp3", {"Kult", "Tata 2", "", 1996});
    AddTrack(root + "Maanam/Nocny patrol/", "01.ogg", {"Maanam", "Nocny patrol", "New Wave", 1983});
    TAlbumImport import(host.App, host, host, dialog, *cleanup);
    TImportOptions options;
    options.Root = root;
    options.Masks = {"*.mp3", "*.ogg"};
    // The first scan runs with verification so the library and description files are built fully.
    options.VerifyLibrary = true;
    import.Scan(options);
    const QByteArray index = Index();
    // Kept to show that rebuilding from description files leaves them byte-identical.
    const QByteArray description = ReadBytes(root + "Maanam/Nocny patrol/tonaris.tnv");
    EXPECT_EQ(index, IniBytes({"[Kult]", Key("1988", "Spokojnie", root + "Kult/Spokojnie/"),
                               Key("1996", "Tata 2", root + "Kult/Tata 2/"), "[Maanam]",
                               Key("1983", "Nocny patrol", root + "Maanam/Nocny patrol/")}));

    question.Answers = {true};
    ASSERT_TRUE(cleanup->DeleteLibrary());
    ASSERT_FALSE(QFile::exists(indexPath));

    // The tags are not even read now: the description files hold it all.
    options.ReadTags = false;
    import.Scan(options);
    // No dialog page is shown on the second scan, because each album is known from its description
    // file.
    EXPECT_TRUE(dialog.Shown.empty());
    EXPECT_EQ(Index(), index);
    EXPECT_EQ(ReadBytes(root + "Maanam/Nocny patrol/tonaris.tnv"), description);
}

TEST_F(LibraryCleanupTest, AlbumsWhoseFilesHaveNamesThatAreNotTextStayWithTheirFiles)
{
    // An album with a good track beside one named in ISO-8859-1, and one
    // whose only track is named so.
    const QByteArray audio = ReadBytes(TestSupport::DataPath("audio/lame-v2.mp3"));
    const QStringList description = {"[setup]", "Album=Mieszany", "Artist=A", "Year=2001", "Genre="};
    const QString mixed = Album("mieszany", description);
    const QString onlyBad = Album("tylko zły", {"[setup]", "Album=Zły", "Artist=A", "Year=2002", "Genre="});
    WriteBytes(mixed + "01.mp3", audio);
    // The raw byte paths bypass QString conversion, so these file names reach the disk exactly as
    // the bytes given here.
    const QList<QByteArray> badFiles = {QFile::encodeName(mixed) + "0\xE9 - Caf\xE9.mp3",
                                        QFile::encodeName(onlyBad) + "0\xE9 - Caf\xE9.mp3"};
    for (const QByteArray &path : badFiles)
        TestSupport::WriteRawPath(path, audio);
    const QByteArray index = IniBytes({"[A]", Key("2001", "Mieszany", mixed), Key("2002", "Zły", onlyBad)});

    // Both modes get the same checks, each starting from a freshly written index.
    for (const TVerifyMode mode : {TVerifyMode::Locations, TVerifyMode::Statistics}) {
        WriteBytes(indexPath, index);
        cleanup->VerifyLibrary(mode);
        // Neither album counts as stale, not even the one whose only track has such a name.
        EXPECT_EQ(Index(), index);
        EXPECT_EQ(ReadBytes(mixed + "tonaris.tnv"), IniBytes(description));
        EXPECT_EQ(ReadBytes(mixed + "01.mp3"), audio);
        for (const QByteArray &path : badFiles)
            EXPECT_EQ(TestSupport::ReadRawPath(path), audio) << path.constData();
    }
}
