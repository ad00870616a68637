/*
 * Tests the breadth-first folder walk that reports folders and mask-matching files, and the album
 * import scan built on it. The walk tests build trees on disk (names that are not text, links,
 * unreadable or vanishing folders, thousands of folders) and compare the walk's reports as text
 * lines made by WalkReports. The scan tests use the LibraryFolderTest fixture with its fake host
 * and scripted dialog: each lays out tracks and description files, runs Scan, then checks the
 * index bytes, each folder's tonaris.tnv, the dialog pages shown and the host's log. Dialog
 * answers are listed in the order the pages are expected to appear.
 */
#include "library/ImportFakes.h"
#include "platform/Version.h"

#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "library/AlbumImport.h"
#include "library/FolderWalk.h"
#include "library/LibraryCleanup.h"
#include "platform/Error.h"
#include "platform/HiveRegistry.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>

#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace ImportTest;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

// ===========================================================================
// The folder walk
// ===========================================================================

namespace {

// The walk's reports as lines: "D <folder>" and "F <folder><file>", relative
// to the root, and "N <folder>" for a folder holding the noted name, when
// one is given.
QStringList WalkReports(const QString &root, const QStringList &masks, bool files = true,
                        const TFolderWalk::FolderHandler &extra = {}, QThreadPool *pool = nullptr,
                        const QString &noted = {})
{
    // The root as the walk hands folders back, ending in "/", so mid(base.size()) keeps only the
    // part below it: for root "/t/root" a folder "/t/root/a/" becomes "D a/" and the root itself
    // becomes "D " with nothing after it.
    const QString base = TFolderWalk::NormalizeRoot(root);
    QStringList reports;
    const auto relative = [&](const QString &folder) { return folder.mid(base.size()); };
    // TFileMasks is built from the list; with no masks it matches nothing, so an empty list
    // reports folders only.
    TFolderWalk walk{TFileMasks(masks)};
    walk.SetPool(pool);
    if (!noted.isEmpty())
        walk.SetNoted(noted, [&](const QString &folder) { reports << QStringLiteral("N ") + relative(folder); });
    // Left empty when files is false, as the counting pass does: then only D lines (and N lines)
    // come back.
    TFolderWalk::FileHandler onFile;
    if (files)
        onFile = [&](const QString &name, const QString &folder) {
            reports << QStringLiteral("F ") + relative(folder) + name;
            return true;
        };
    walk.Walk(
        root,
        [&](const QString &folder) {
            reports << QStringLiteral("D ") + relative(folder);
            // The folder handler's answer comes from extra when one is given, so a test can change
            // the tree as a folder is entered or end the walk there.
            return extra ? extra(folder) : true;
        },
        onFile);
    return reports;
}

// Makes the parent folders and a one-byte file in one call; WriteBytes throws when the write
// fails, which ends the test.
void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    WriteBytes(path, "x");
}

} // namespace

// Each row is a name, a mask and whether MatchMask accepts it: "*" and "?" are wildcards while "+"
// is a plain character, the mask must cover the whole name ("a.mp3.part" fails "*.mp3"), "*" may
// match nothing (".mp3" passes), and letter case is ignored beyond ASCII too.
TEST(FolderWalkTest, MasksIgnoreLetterCaseAndTakeWildcardsLiterallyOtherwise)
{
    const struct {
        const char *Name;
        const char *Mask;
        bool Matches;
    } cases[] = {
        {"01 - Intro.mp3", "*.mp3", true}, {"01 - INTRO.MP3", "*.mp3", true},
        {"a.Mp+", "*.mp+", true},          {"a.mpp", "*.mp+", false},
        {"a.mp3.part", "*.mp3", false},    {"mp3", "*.mp3", false},
        {".mp3", "*.mp3", true},           {"ŁĄKA.FLAC", "*.flac", true},
        {"żółw.ogg", "*.OGG", true},       {"a.ogg", "?.ogg", true},
        {"ab.ogg", "?.ogg", false},        {"a.b.c.ape", "*.*.ape", true},
        {"track.wav", "*.wa", false},      {"x", "*", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFileMasks::MatchMask(QString::fromUtf8(c.Name), QString::fromUtf8(c.Mask)), c.Matches)
            << c.Name << " " << c.Mask;
    // Matches accepts a name when any one of its masks fits, whatever the mask's letter case.
    EXPECT_TRUE(TFileMasks({QStringLiteral("*.wma"), QStringLiteral("*.OGG")}).Matches(u"Track.ogg"));
    EXPECT_FALSE(TFileMasks().Matches(u"Track.ogg"));
}

TEST(FolderWalkTest, ReportsEachFolderWithItsMatchingFilesBreadthFirst)
{
    QTemporaryDir temp;
    const QString root = temp.path() + QStringLiteral("/root");
    Touch(root + QStringLiteral("/b.mp3"));
    Touch(root + QStringLiteral("/A.MP3"));
    Touch(root + QStringLiteral("/notes.txt"));
    Touch(root + QStringLiteral("/Zeta/deep/x.ogg"));
    Touch(root + QStringLiteral("/alpha/2.ogg"));
    Touch(root + QStringLiteral("/alpha/1.OGG"));
    Touch(root + QStringLiteral("/alpha/inner/3.mp3"));
    Touch(root + QStringLiteral("/.hidden/.h.mp3"));
    QDir().mkpath(root + QStringLiteral("/empty"));
    // A named pipe whose name fits the mask; the expected lines leave it out, so only regular
    // files are reported.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe.mp3")).constData(), 0644), 0);

    // Files follow their folder's D line sorted without regard to case (A.MP3 before b.mp3),
    // hidden folders are walked, subfolders sort the same way (.hidden, alpha, empty, Zeta), every
    // folder of one depth comes before any deeper one, and notes.txt matches no mask.
    const QStringList expected = {
        "D ",
        "F A.MP3",
        "F b.mp3",
        "D .hidden/",
        "F .hidden/.h.mp3",
        "D alpha/",
        "F alpha/1.OGG",
        "F alpha/2.ogg",
        "D empty/",
        "D Zeta/",
        "D alpha/inner/",
        "F alpha/inner/3.mp3",
        "D Zeta/deep/",
        "F Zeta/deep/x.ogg",
    };
    EXPECT_EQ(WalkReports(root, {"*.mp3", "*.ogg"}), expected);

    // The counting pass looks at folders only; the root may end in "/".
    QStringList folders;
    for (const QString &line : expected)
        if (line.startsWith('D'))
            folders << line;
    // A trailing slash on the root changes nothing; without a file handler the walk yields the
    // same folder lines and no F lines.
    EXPECT_EQ(WalkReports(root + '/', {"*.mp3"}, false), folders);
}

TEST(FolderWalkTest, StopsWhenAHandlerSaysSo)
{
    QTemporaryDir temp;
    Touch(temp.path() + QStringLiteral("/a/1.mp3"));
    Touch(temp.path() + QStringLiteral("/b/1.mp3"));
    QStringList seen;
    // The file handler answers false at the first file, a/1.mp3, so Walk returns false and b/ is
    // never entered.
    const bool completed = TFolderWalk(TFileMasks({QStringLiteral("*.mp3")}))
                               .Walk(
                                   temp.path(),
                                   [&](const QString &folder) {
                                       seen << folder;
                                       return true;
                                   },
                                   [&](const QString &, const QString &) { return false; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(seen.size(), 2); // root and a/
}

TEST(FolderWalkTest, PassesOverFoldersThatCannotBeListed)
{
    QTemporaryDir temp;
    const QString root = temp.path();
    Touch(root + QStringLiteral("/a/1.mp3"));
    Touch(root + QStringLiteral("/b/1.mp3"));
    Touch(root + QStringLiteral("/c/1.mp3"));
    // b is queued when a is entered; take it away before the walk gets there.
    const QStringList reports = WalkReports(root, {"*.mp3"}, true, [&](const QString &folder) {
        if (folder.endsWith(QStringLiteral("/a/")))
            QDir(root + QStringLiteral("/b")).removeRecursively();
        return true;
    });
    EXPECT_EQ(reports, (QStringList{"D ", "D a/", "F a/1.mp3", "D c/", "F c/1.mp3"}));
}

TEST(FolderWalkTest, PassesOverFoldersWithoutReadPermission)
{
    // Root reads a folder whatever its mode bits say, so the unreadable case could not be made.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    QTemporaryDir temp;
    const QString root = temp.path();
    Touch(root + QStringLiteral("/locked/1.mp3"));
    Touch(root + QStringLiteral("/open/1.mp3"));
    // Write only for the owner: the folder can be neither listed nor entered.
    ASSERT_TRUE(QFile::setPermissions(root + QStringLiteral("/locked"), QFileDevice::WriteOwner));
    const QStringList reports = WalkReports(root, {"*.mp3"});
    // Gives the bits back so QTemporaryDir can remove the tree when the test ends.
    QFile::setPermissions(root + QStringLiteral("/locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(reports, (QStringList{"D ", "D open/", "F open/1.mp3"}));
}

TEST(FolderWalkTest, PassesOverNamesThatAreNotText)
{
    QTemporaryDir temp;
    const QString root = temp.path();
    Touch(root + QStringLiteral("/dobry/1.mp3"));
    // "łódź/2.mp3" and "dobry/ł.mp3" in ISO-8859-2, not UTF-8: made by bytes.
    const QByteArray base = QFile::encodeName(root);
    // Four bytes that are not valid UTF-8, used as a folder name; mkdir and fopen take the bytes
    // as they are.
    const QByteArray lodz = QByteArray::fromHex("b3f364bc");
    ASSERT_EQ(::mkdir((base + "/" + lodz).constData(), 0755), 0);
    for (const QByteArray &file : {base + "/" + lodz + "/2.mp3", base + "/dobry/\xb3.mp3"}) {
        FILE *raw = ::fopen(file.constData(), "w");
        ASSERT_NE(raw, nullptr);
        ::fclose(raw);
    }

    struct stat made {};
    ASSERT_EQ(::stat((base + "/" + lodz + "/2.mp3").constData(), &made), 0); // the four-byte folder name

    // Without a handler for refused names, the odd folder, everything below it and the odd file
    // are left out silently.
    EXPECT_EQ(WalkReports(root, {"*.mp3"}), (QStringList{"D ", "D dobry/", "F dobry/1.mp3"}));

    // With someone to tell, every such name that holds or is a matching file
    // is named, in its bytes; a folder of such a name without one is not,
    // and neither is anything in the counting pass.
    ASSERT_EQ(::mkdir((base + "/" + lodz + "/pod").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((base + "/pusty\xe9").constData(), 0755), 0);
    FILE *raw = ::fopen((base + "/" + lodz + "/pod/3.mp3").constData(), "w");
    ASSERT_NE(raw, nullptr);
    ::fclose(raw);
    QStringList refused;
    QStringList reports;
    // The fourth handler gets each refused name as ShownName renders it, bytes that are not UTF-8
    // written as \xHH escapes and folders with their trailing slash. The odd folder and its pod
    // subfolder are named because they hold matching files; the empty folder with an odd name is
    // not.
    TFolderWalk(TFileMasks({QStringLiteral("*.mp3")}))
        .Walk(
            root,
            [&](const QString &folder) {
                // This root has no trailing slash, hence root.size() + 1 to drop the separator
                // too.
                reports << "D " + folder.mid(root.size() + 1);
                return true;
            },
            [&](const QString &name, const QString &folder) {
                reports << "F " + folder.mid(root.size() + 1) + name;
                return true;
            },
            [&](const QString &shown) { refused << shown.mid(root.size() + 1); });
    EXPECT_EQ(reports, (QStringList{"D ", "D dobry/", "F dobry/1.mp3"}));
    EXPECT_EQ(refused, (QStringList{"dobry/\\xB3.mp3", "\\xB3\\xF3d\\xBC/", "\\xB3\\xF3d\\xBC/pod/"}));
    EXPECT_EQ(TFolderWalk::ShownName("Zażółć"), QStringLiteral("Zażółć"));
    // Valid UTF-8 stays as its characters, U+FFFD included, while each byte of an invalid sequence
    // is escaped on its own.
    EXPECT_EQ(TFolderWalk::ShownName("Caf\xe9 \xc0\xaf \xef\xbf\xbd"), QStringLiteral("Caf\\xE9 \\xC0\\xAF \uFFFD"));
}

TEST(FolderWalkTest, FollowsLinksOutOfTheTreeButNeverBackIntoIt)
{
    QTemporaryDir temp;
    const QString root = temp.path() + QStringLiteral("/root");
    const QString outside = temp.path() + QStringLiteral("/outside");
    Touch(root + QStringLiteral("/a/1.mp3"));
    Touch(outside + QStringLiteral("/ext/2.mp3"));
    Touch(root + QStringLiteral("/linked.mp3"));
    const auto link = [](const QString &target, const QString &at) {
        ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
    };
    // Expected: links back into the tree (to-root, self, b, and home from outside) are never
    // entered, a link above the root is not followed, a folder reached out of the tree is walked
    // once under the first link (ext, not ext-again), a linked file is reported under its link's
    // name, and a dangling link is left out.
    link(root, root + QStringLiteral("/a/to-root"));                                  // back to the root
    link(root + QStringLiteral("/a"), root + QStringLiteral("/a/self"));              // to itself
    link(root + QStringLiteral("/a"), root + QStringLiteral("/b"));                   // into the tree
    link(temp.path(), root + QStringLiteral("/a/to-parent"));                         // above the root
    link(outside + QStringLiteral("/ext"), root + QStringLiteral("/ext"));            // out of the tree
    link(outside + QStringLiteral("/ext"), root + QStringLiteral("/ext-again"));      // same target again
    link(outside, outside + QStringLiteral("/ext/up"));                               // above the link, outside
    link(root, outside + QStringLiteral("/ext/home"));                                // from outside back in
    link(root + QStringLiteral("/linked.mp3"), root + QStringLiteral("/a/link.mp3")); // a linked file
    link(temp.path() + QStringLiteral("/gone"), root + QStringLiteral("/dangling.mp3"));

    const QStringList expected = {
        "D ", "F linked.mp3", "D a/", "F a/1.mp3", "F a/link.mp3", "D ext/", "F ext/2.mp3",
    };
    EXPECT_EQ(WalkReports(root, {"*.mp3"}), expected);
}

TEST(FolderWalkTest, HandlesTenThousandFolders)
{
    // In memory when it can be: making 10,000 folders on a disk is slow.
    QTemporaryDir temp(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                           ? QStringLiteral("/dev/shm/tonaris-walk-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/tonaris-walk-XXXXXX"));
    const QString root = temp.path() + QStringLiteral("/wide");
    // 100 folders of 99 subfolders each, and a chain 100 folders deep.
    for (int i = 0; i < 100; ++i) {
        const QString top = root + QStringLiteral("/%1").arg(i, 3, 10, QLatin1Char('0'));
        for (int j = 0; j < 99; ++j)
            ASSERT_TRUE(QDir().mkpath(top + QStringLiteral("/%1").arg(j, 2, 10, QLatin1Char('0'))));
    }
    // The only file of the wide part sits three levels down, so breadth-first order reports it
    // before deepest.mp3, a hundred levels down.
    Touch(root + QStringLiteral("/099/98/last.mp3"));
    QString chain = root + QStringLiteral("/chain");
    for (int depth = 0; depth < 100; ++depth)
        chain += QStringLiteral("/d");
    ASSERT_TRUE(QDir().mkpath(chain));
    Touch(chain + QStringLiteral("/deepest.mp3"));

    int folders = 0;
    QStringList files;
    TFolderWalk(TFileMasks({QStringLiteral("*.mp3")}))
        .Walk(
            root,
            [&](const QString &) {
                ++folders;
                return true;
            },
            [&](const QString &name, const QString &) {
                files << name;
                return true;
            });
    // The root, 100 top folders, 100 × 99 = 9,900 subfolders, the chain folder and its 100 nested
    // d folders: 10,102 entered in all.
    EXPECT_EQ(folders, 1 + 100 + 100 * 99 + 1 + 100);
    EXPECT_EQ(files, (QStringList{"last.mp3", "deepest.mp3"}));
}

TEST(FolderWalkTest, WorkersListingAheadChangeNothingOfWhatTheWalkReports)
{
    // Folders of every depth and width, some with matching files, some with
    // the noted name (a file, or a folder of that name), a few empty: the
    // workers list ahead of the walk and the walk lists what no worker has
    // begun, also while it waits for a worker's listing.
    QTemporaryDir temp(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                           ? QStringLiteral("/dev/shm/tonaris-walk-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/tonaris-walk-XXXXXX"));
    const QString root = temp.path() + QStringLiteral("/tree");
    for (int artist = 0; artist < 40; ++artist) {
        // Forty artists spread over seven letter folders A to G; artist n has n % 9 albums, so
        // artists 0, 9, 18, 27 and 36 have none.
        const QString folder = root + QStringLiteral("/%1/Wykonawca %2").arg(QChar(u'A' + artist % 7)).arg(artist);
        for (int album = 0; album < artist % 9; ++album) {
            const QString albumFolder = folder + QStringLiteral("/Płyta %1").arg(album);
            // Albums 2, 5 and 8 hold their files one level down in CD1 and CD2; the others hold
            // one matching file and a cover that fits no mask.
            if (album % 3 == 2) {
                Touch(albumFolder + QStringLiteral("/CD1/01.mp3"));
                Touch(albumFolder + QStringLiteral("/CD2/01.OGG"));
            } else {
                Touch(albumFolder + QStringLiteral("/0%1.mp3").arg(album));
                Touch(albumFolder + QStringLiteral("/okładka.jpg"));
            }
            // Albums 1 and 5 of each artist get a file of the noted name.
            if (album % 4 == 1)
                Touch(albumFolder + QStringLiteral("/tonaris.tnv"));
        }
        // Artists 0, 5, 10 and on to 35 get a folder of the noted name, which still makes their
        // own folder noted.
        if (artist % 5 == 0) {
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/tonaris.tnv")));
        }
        // Made even when the artist has no albums, so the tree holds empty folders as well.
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    const QStringList masks = {"*.mp3", "*.ogg"};
    // The walk without a pool is the reference that every pooled run must match line for line.
    const QStringList alone = WalkReports(root, masks, true, {}, nullptr, QStringLiteral("tonaris.tnv"));
    ASSERT_GT(alone.size(), 300);
    EXPECT_TRUE(alone.contains(QStringLiteral("N A/Wykonawca 0/")));
    // Artist 8 lands under B (8 % 7 = 1); its album 1 has the noted file, its album 0 has none.
    EXPECT_TRUE(alone.contains(QStringLiteral("N B/Wykonawca 8/Płyta 1/")));
    EXPECT_FALSE(alone.contains(QStringLiteral("N B/Wykonawca 8/Płyta 0/")));
    // A noted folder is reported right after the folder itself.
    const qsizetype noted = alone.indexOf(QStringLiteral("N B/Wykonawca 8/Płyta 1/"));
    EXPECT_EQ(alone.value(noted - 1), QStringLiteral("D B/Wykonawca 8/Płyta 1/"));

    // Pools of 1, 2 and 8 threads, three runs each, since the threads' timing differs between
    // runs.
    for (int workers : {1, 2, 8}) {
        QThreadPool pool;
        pool.setMaxThreadCount(workers);
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(WalkReports(root, masks, true, {}, &pool, QStringLiteral("tonaris.tnv")), alone)
                << workers << " workers, run " << run;
    }
}

// ===========================================================================
// The scan
// ===========================================================================

namespace {

// Runs the scan on a Muzyka folder inside the fixture's base folder, built over the fixture's fake
// host, the scripted dialog and the cleanup object that LibraryFolderTest provides.
class AlbumImportTest : public LibraryFolderTest {
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE ends SetUp here when the base fixture's SetUp failed, so no
        // import is built on a broken folder.
        ASSERT_NO_FATAL_FAILURE(LibraryFolderTest::SetUp());
        root = base + QStringLiteral("Muzyka/");
        QDir().mkpath(root);
        import = std::make_unique<TAlbumImport>(host.App, host, host, dialog, *cleanup);
    }

    // Scans root for mp3 and ogg files; the library check and the library removal are off unless a
    // test turns them on, so only the albums found change the index.
    TImportOptions Options(bool readTags = true) const
    {
        TImportOptions options;
        options.Root = root;
        options.Masks = {QStringLiteral("*.mp3"), QStringLiteral("*.ogg")};
        options.ReadTags = readTags;
        options.VerifyLibrary = false;
        options.RemoveLibrary = false;
        return options;
    }

    // The folder as the walk reports it.
    QString Folder(const QString &relative) const { return root + relative + QLatin1Char('/'); }
    static QByteArray Tnv(const QString &folder) { return ReadBytes(folder + QStringLiteral("tonaris.tnv")); }
    // The bytes a description file holds after the scan writes it: the [setup] section with Album,
    // Artist, Year and Genre in this order.
    static QByteArray Setup(const QString &album, const QString &artist, const QString &year, const QString &genre)
    {
        return IniBytes({"[setup]", "Album=" + album, "Artist=" + artist, "Year=" + year, "Genre=" + genre});
    }

    QString root;
    TScriptedDialog dialog;
    std::unique_ptr<TAlbumImport> import;
};

} // namespace

TEST_F(AlbumImportTest, EveryFolderWithMatchingFilesIsOneAlbumAndEveryFolderCounts)
{
    AddTrack(root, QStringLiteral("01 - Wstęp.mp3"), {"Kult", "Spokojnie", "Rock", 1988});
    QDir().mkpath(root + QStringLiteral("Kolekcja/Pusty"));
    AddTrack(Folder("Kolekcja/Żółta"), QStringLiteral("01.ogg"), {"Kult", "Żółta", "", 2001});
    WriteBytes(Folder("Kolekcja/Pusty") + "readme.txt", "x");

    import->Scan(Options());

    // Four folders entered, two of them with matching files; only those two become albums and get
    // a description file.
    EXPECT_EQ(import->FolderCount(), 4); // root, Kolekcja, Kolekcja/Pusty, Kolekcja/Żółta
    EXPECT_TRUE(dialog.Shown.empty());
    EXPECT_EQ(Index(),
              IniBytes({"[Kult]", Key("1988", "Spokojnie", root), Key("2001", "Żółta", Folder("Kolekcja/Żółta"))}));
    EXPECT_EQ(Tnv(root), Setup("Spokojnie", "Kult", "1988", "Rock"));
    EXPECT_EQ(Tnv(Folder("Kolekcja/Żółta")), Setup("Żółta", "Kult", "2001", ""));
    EXPECT_FALSE(QFile::exists(Folder("Kolekcja") + "tonaris.tnv"));
    EXPECT_FALSE(QFile::exists(Folder("Kolekcja/Pusty") + "tonaris.tnv"));

    // Progress and status text per folder entered, breadth first.
    EXPECT_EQ(host.Lines("progress ").filter(QRegularExpression("^progress \\d")),
              (QStringList{"progress 25", "progress 50", "progress 75", "progress 100"}));
    // The structure check's text comes first, then one line per folder in walk order.
    EXPECT_EQ(host.Lines("status "), (QStringList{"status Sprawdzanie struktury podanego katalogu...", "status " + root,
                                                  "status " + Folder("Kolekcja"), "status " + Folder("Kolekcja/Pusty"),
                                                  "status " + Folder("Kolekcja/Żółta")}));
}

TEST_F(AlbumImportTest, FoldersAndFilesWhoseNamesAreNotUtf8AreNamedNotPassedOverInSilence)
{
    // Made at test time: a folder and a file named in ISO-8859-2 ("Łódź",
    // "ł.mp3"), beside an album of ordinary names.
    AddTrack(Folder("Kolekcja/Dobry"), QStringLiteral("01.mp3"), {"Kult", "Dobry", "Rock", 1990});
    // The odd folder's raw bytes end with "/"; the track is copied under a plain name and then
    // renamed to raw bytes, since a QString path cannot carry them.
    const QByteArray native = QFile::encodeName(Folder("Kolekcja"));
    const QByteArray lodz = native + "\xa3\xf3\x64\xbc/";
    ASSERT_EQ(::mkdir(lodz.constData(), 0755), 0);
    ASSERT_TRUE(QFile::copy(TestSupport::DataPath("audio/lame-v2.mp3"), QFile::decodeName(native) + "tmp.mp3"));
    ASSERT_EQ(::rename((native + "tmp.mp3").constData(), (lodz + "01.mp3").constData()), 0);
    ASSERT_TRUE(QFile::copy(TestSupport::DataPath("audio/lame-v2.mp3"), Folder("Kolekcja/Dobry") + "tmp.mp3"));
    const QByteArray dobry = QFile::encodeName(Folder("Kolekcja/Dobry"));
    ASSERT_EQ(::rename((dobry + "tmp.mp3").constData(), (dobry + "\xb3.mp3").constData()), 0);

    // The scan raises one TError listing every refused name after cataloguing what it can.
    const QString error = TestSupport::ErrorOf([&] { import->Scan(Options()); });
    EXPECT_EQ(error, TAlbumImport::RefusedNamesText(
                         {Folder("Kolekcja/Dobry") + "\\xB3.mp3", Folder("Kolekcja") + "\\xA3\\xF3d\\xBC/"}));
    EXPECT_TRUE(error.contains(Folder("Kolekcja") + "\\xA3\\xF3d\\xBC/")) << error.toStdString();
    // The other album is catalogued; nothing is written into the refused folder.
    EXPECT_EQ(Index(), IniBytes({"[Kult]", Key("1990", "Dobry", Folder("Kolekcja/Dobry"))}));
    struct stat st {};
    EXPECT_NE(::stat((lodz + "tonaris.tnv").constData(), &st), 0);
    EXPECT_TRUE(dialog.Shown.empty());
    // The finishing steps ran before the message.
    EXPECT_FALSE(host.Busy);
}

// With 25 refused paths the text is a heading line, MaxRefusedShown paths in order and one line
// counting the rest; the last line says five more, so 20 paths are shown.
TEST(AlbumImportTexts, ALongListOfRefusedNamesIsCut)
{
    QStringList paths;
    for (int i = 0; i < 25; ++i)
        paths << QStringLiteral("/m/\\xE9%1/").arg(i);
    const QStringList lines = TAlbumImport::RefusedNamesText(paths).split('\n');
    ASSERT_EQ(lines.size(), 1 + TAlbumImport::MaxRefusedShown + 1);
    EXPECT_EQ(lines[1], "/m/\\xE90/");
    EXPECT_EQ(lines.last(), QString::fromUtf8("… i jeszcze 5"));
}

TEST_F(AlbumImportTest, AFolderOfEachOfTodaysFormatsIsAnAlbum)
{
    // One album per format, extensions in any letter case, beside folders of
    // files that are none of them (a WavPack correction file, an MP4 video).
    const struct {
        const char *folder;
        const char *file;
        const char *album;
    } albums[] = {
        {"Dziś/M4A", "01 - Wstęp.M4A", "W kontenerze"},
        {"Dziś/Opus", "01.opus", "Opus magnum"},
        {"Dziś/WavPack", "01.wv", "Paczka"},
        {"Dziś/AIFF-C", "01.aif", "Krótka nazwa"},
        {"Dziś/AIFF", "01.aiff", "Długa nazwa"},
    };
    for (const auto &a : albums)
        AddTrack(Folder(QString::fromUtf8(a.folder)), QString::fromUtf8(a.file),
                 {"Nowa Fala", QString::fromUtf8(a.album), "Rock", 2024});
    for (const char *other : {"Dziś/Korekta/01.wvc", "Dziś/Film/film.mp4"}) {
        QDir().mkpath(QFileInfo(root + QString::fromUtf8(other)).path());
        WriteBytes(root + QString::fromUtf8(other), "x");
    }

    TImportOptions options = Options();
    options.Masks = {"*.m4a", "*.opus", "*.wv", "*.aif", "*.aiff"};
    import->Scan(options);

    EXPECT_TRUE(dialog.Shown.empty());
    // In the order the file system lists the folders.
    QList<QByteArray> keys = Index().split('\n');
    ASSERT_GE(keys.size(), 2);
    // chopped(1) drops the newline that ends every line IniBytes makes.
    EXPECT_EQ(keys.takeFirst(), IniBytes({"[Nowa Fala]"}).chopped(1));
    QList<QByteArray> expected;
    for (const auto &a : albums)
        expected << IniBytes({Key("2024", QString::fromUtf8(a.album), Folder(QString::fromUtf8(a.folder)))}).chopped(1);
    expected << QByteArray();
    std::sort(keys.begin(), keys.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    for (const auto &a : albums)
        EXPECT_EQ(Tnv(Folder(QString::fromUtf8(a.folder))),
                  Setup(QString::fromUtf8(a.album), "Nowa Fala", "2024", "Rock"))
            << a.folder;
    EXPECT_FALSE(QFile::exists(Folder("Dziś/Korekta") + "tonaris.tnv"));
    EXPECT_FALSE(QFile::exists(Folder("Dziś/Film") + "tonaris.tnv"));
}

TEST_F(AlbumImportTest, RunsItsStepsInOrderAndAlwaysFinishes)
{
    // Balloon hints on and Tray at 0 make the finishing steps show the tray icon and a balloon
    // with the catalogue counts.
    host.MarlowInfo.Settings.Options.ShowBallonHint = true;
    host.MarlowInfo.Settings.Options.Tray = 0;
    AddTrack(Folder("A"), QStringLiteral("1.mp3"), {"Artysta", "Album", "", 2001});
    TImportOptions options = Options();
    options.VerifyLibrary = true;

    import->Scan(options);

    // VerifyLibrary runs its own busy and progress cycle before the scan's own; with root and one
    // folder below it, each folder entered is 50 percent.
    const QStringList expected = {
        "reset album totals",
        "statusbar 1",
        "busy 1",
        // VerifyLibrary in locations mode, on an empty library
        "busy 1",
        "progress 0",
        "status Trwa sprawdzanie lokalizacji...",
        "progress shown 1",
        "progress 100",
        "status " + Version::Title(),
        "progress shown 0",
        "busy 0",
        // back to the scan
        "busy 1",
        "progress 0",
        "progress shown 1",
        "status Sprawdzanie struktury podanego katalogu...",
        "progress 50",
        "status " + root,
        "progress 100",
        "status " + Folder("A"),
        // finishing steps
        "progress shown 0",
        "statusbar 0",
        "busy 0",
        "reset views 1 1",
        "tray 1",
        "balloon Tonaris W obecnej chwili w bibliotece programu skatalogowanych jest:\rwykonawców: 1, albumów: "
        "1. 1000",
    };
    EXPECT_EQ(host.Log, expected);
    // The balloon is followed by a single-shot timer of 5.5 seconds.
    EXPECT_TRUE(import->TrayTimer().isActive());
    EXPECT_TRUE(import->TrayTimer().isSingleShot());
    EXPECT_EQ(import->TrayTimer().interval(), 5500);

    // The timer ends the balloon: the icon goes, and comes back with Tray on.
    host.Log.clear();
    import->TrayTimerFired();
    EXPECT_FALSE(import->TrayTimer().isActive());
    EXPECT_EQ(host.Log, QStringList{"tray 0"});
    host.Log.clear();
    host.MarlowInfo.Settings.Options.Tray = 2;
    import->TrayTimerFired();
    EXPECT_EQ(host.Log, (QStringList{"tray 0", "tray 1"}));
}

TEST_F(AlbumImportTest, OnlyTheFirstFileOfAFolderIsUsed)
{
    // Only the first file's tags are read; the differing and the empty tags of the other two
    // change nothing.
    AddTrack(Folder("Album"), QStringLiteral("01.mp3"), {"Pierwszy", "Album", "Jazz", 1999});
    AddTrack(Folder("Album"), QStringLiteral("02.mp3"), {"Drugi", "Inny", "Rock", 2000});
    AddTrack(Folder("Album"), QStringLiteral("03.ogg"), {"", "", "", 0});

    import->Scan(Options());

    EXPECT_TRUE(dialog.Shown.empty());
    EXPECT_EQ(Index(), IniBytes({"[Pierwszy]", Key("1999", "Album", Folder("Album"))}));
    EXPECT_EQ(Tnv(Folder("Album")), Setup("Album", "Pierwszy", "1999", "Jazz"));
}

TEST_F(AlbumImportTest, ACompleteDescriptionFileIsUsedWithoutTagsOrDuplicateCheck)
{
    const QString album = Folder("Stary");
    AddTrack(album, QStringLiteral("01.mp3"), {"Z tagu", "Z tagu", "Pop", 2010});
    // Artist, album and year in the description make tags unneeded; its other keys and the
    // [ranting] section survive the rewrite unchanged.
    const QByteArray description = IniBytes({"[Setup]", "Artist=Budka Suflera", "Album=Cień wielkiej góry", "Year=1975",
                                             "Genre=Rock", "recreate=4", "[ranting]", "01.mp3=80"});
    WriteBytes(album + "tonaris.tnv", description);
    // Its own entry is there already, with the title in other letter case,
    // next to an entry of another folder that a duplicate check would stop at.
    const QByteArray index = IniBytes({"[Budka Suflera]", Key("1975", "Cień wielkiej góry", "/elsewhere/"),
                                       Key("1975", "CIEŃ WIELKIEJ GÓRY", album)});
    WriteBytes(indexPath, index);

    import->Scan(Options());

    EXPECT_TRUE(dialog.Shown.empty());
    EXPECT_EQ(Tnv(album), description); // rewritten with the same values: nothing changes
    EXPECT_EQ(Index(), index);          // one line for the key, in any letter case
}

TEST_F(AlbumImportTest, AnAlbumAlreadyCataloguedIsRewrittenNotDoubled)
{
    // The index entry differs from the description only in letter case, so it counts as the
    // album's own entry and keeps its stored case.
    const QString album = Folder("Album");
    AddTrack(album, QStringLiteral("01.mp3"), {"Tag", "Tag", "", 0});
    WriteBytes(album + "tonaris.tnv", Setup("Album", "Artysta", "2001", "Rock"));
    WriteBytes(indexPath, IniBytes({"[ARTYSTA]", Key("2001", "ALBUM", album)}));

    import->Scan(Options());

    EXPECT_TRUE(dialog.Shown.empty());
    EXPECT_EQ(Index(), IniBytes({"[ARTYSTA]", Key("2001", "ALBUM", album)}));
    EXPECT_EQ(Tnv(album), Setup("Album", "Artysta", "2001", "Rock"));
}

TEST_F(AlbumImportTest, ArtistWithoutAlbumAndTagsOffAsksWithEmptyEdits)
{
    // The dialog's artist edit is cleared though it held text from the album before; the answers
    // replace artist, album and year (empty here) while the description's genre stays.
    const QString album = Folder("Nagrania/ Koncert 1999 ");
    AddTrack(album, QStringLiteral("01.mp3"), {"Tag", "Tag", "", 0});
    WriteBytes(album + "tonaris.tnv", IniBytes({"[setup]", "Artist=Tylko wykonawca", "Genre=Blues"}));
    dialog.ArtistEdit = QStringLiteral("left from the album before");
    dialog.Answers = {{TAnswer::Continue, QStringLiteral("Dżem"), QStringLiteral("Koncert"), QString()}};

    import->Scan(Options(false));

    ASSERT_EQ(dialog.Shown.size(), 1u);
    const TShowing &shown = dialog.Shown[0];
    EXPECT_FALSE(shown.Duplicate);
    EXPECT_EQ(shown.Folder, album);
    EXPECT_EQ(shown.Artist, QString());
    EXPECT_EQ(shown.Album, QString());
    EXPECT_EQ(shown.Year, QString());
    // PathParts is the absolute folder split on "/", each part trimmed: " Koncert 1999 " becomes
    // "Koncert 1999".
    QStringList parts = QDir::cleanPath(temp.path()).split('/', Qt::SkipEmptyParts);
    parts << "Muzyka"
          << "Nagrania"
          << "Koncert 1999";
    EXPECT_EQ(shown.PathParts, parts);
    // The genre of the description file stays with the album.
    EXPECT_EQ(Tnv(album), IniBytes({"[setup]", "Artist=Dżem", "Genre=Blues", "Album=Koncert", "Year="}));
    EXPECT_EQ(Index(), IniBytes({"[Dżem]", Key("", "Koncert", album)}));
}

TEST_F(AlbumImportTest, TheParametersPageCanSkipStopOrBeClosed)
{
    // Three untagged albums: a b c, in this order.
    for (const char *name : {"a", "b", "c"})
        AddTrack(Folder(name), QStringLiteral("1.mp3"));

    // First is the answer on a's page; b and c, when asked, are named B and C under artist X.
    struct {
        TAnswer First;
        QByteArray ExpectedIndex;
        size_t Showings;
    } cases[] = {
        // "Pomiń album": a is left out, the scan goes on with b and c.
        {{TAnswer::Skip}, IniBytes({"[X]", Key("", "B", Folder("b")), Key("", "C", Folder("c"))}), 3},
        // "Przerwij": nothing more happens.
        {{TAnswer::Stop}, {}, 1},
        // Closed by the window button while StopScan is set: a stop too.
        {{TAnswer::CloseWindow, QStringLiteral("X"), QStringLiteral("A")}, {}, 1},
    };
    for (auto &c : cases) {
        // Each round starts with no index and no description files for b and c; a's file is never
        // written in any case.
        QFile::remove(indexPath);
        dialog.Shown.clear();
        dialog.Answers = {c.First,
                          {TAnswer::Continue, QStringLiteral("X"), QStringLiteral("B")},
                          {TAnswer::Continue, QStringLiteral("X"), QStringLiteral("C")}};
        host.ResetViewsCount = 0;
        import->Scan(Options());
        EXPECT_EQ(Index(), c.ExpectedIndex);
        EXPECT_EQ(dialog.Shown.size(), c.Showings);
        EXPECT_FALSE(QFile::exists(Folder("a") + "tonaris.tnv"));
        EXPECT_EQ(host.ResetViewsCount, 1); // the finishing steps ran
        EXPECT_FALSE(host.Busy);
        for (const char *name : {"b", "c"})
            QFile::remove(Folder(name) + "tonaris.tnv");
    }
}

TEST_F(AlbumImportTest, TagsWithOnlyAnArtistLeadToTheParametersPage)
{
    AddTrack(Folder("x"), QStringLiteral("1.mp3"), {"Artysta z tagu", "", "Rock", 1990});
    dialog.Answers = {{TAnswer::Continue, QStringLiteral("Artysta"), QStringLiteral("Album")}};

    import->Scan(Options());

    // The edits are not filled from the tags, and what the user gives
    // replaces artist, album and year; the genre of the tags stays.
    ASSERT_EQ(dialog.Shown.size(), 1u);
    EXPECT_EQ(dialog.Shown[0].Artist, QString());
    EXPECT_EQ(Index(), IniBytes({"[Artysta]", Key("", "Album", Folder("x"))}));
    EXPECT_EQ(Tnv(Folder("x")), Setup("Album", "Artysta", "", "Rock"));
}

// An artist or title of only blanks, from tags or from the description file,
// is no name: the user is asked, and the index never gets an artist the tree
// cannot show.
TEST_F(AlbumImportTest, NamesOfOnlyBlanksAreAskedFor)
{
    AddTrack(Folder("tags"), QStringLiteral("1.mp3"), {"   ", "Album z tagu", "Rock", 1990});
    AddTrack(Folder("title"), QStringLiteral("1.mp3"), {"Artysta", " \t ", "", 1991});
    AddTrack(Folder("file"), QStringLiteral("1.mp3"));
    // An artist of quoted blanks in the description counts as no artist, like bare blanks in tags.
    WriteBytes(Folder("file") + "tonaris.tnv", IniBytes({"[setup]", "Artist=\"  \"", "Album=Z pliku"}));
    dialog.Answers = {{TAnswer::Continue, QStringLiteral("Pierwszy"), QStringLiteral("Jeden")},
                      {TAnswer::Continue, QStringLiteral("Drugi"), QStringLiteral("Dwa")},
                      {TAnswer::Continue, QStringLiteral("Trzeci"), QStringLiteral("Trzy")}};

    import->Scan(Options());

    EXPECT_EQ(dialog.Shown.size(), 3u);
    // The walk takes file, tags, title in name order, so the first answer names the album in file
    // and its artist leads the index.
    EXPECT_EQ(Index(), IniBytes({"[Pierwszy]", Key("", "Jeden", Folder("file")), "[Drugi]",
                                 Key("", "Dwa", Folder("tags")), "[Trzeci]", Key("", "Trzy", Folder("title"))}));
    EXPECT_EQ(TLibraryIndex(indexPath).ListArtists(), (QStringList{"Pierwszy", "Drugi", "Trzeci"}));

    // Blanks typed into the dialog do not make a name either.
    QFile::remove(indexPath);
    for (const char *name : {"file", "tags", "title"})
        QFile::remove(Folder(name) + "tonaris.tnv");
    dialog.Shown.clear();
    // One page only, and nothing reaches the index.
    dialog.Answers = {{TAnswer::CloseWindow, QStringLiteral("  "), QStringLiteral("Jeden")}};
    import->Scan(Options());
    EXPECT_EQ(dialog.Shown.size(), 1u);
    EXPECT_FALSE(QFile::exists(indexPath));
}

// Line breaks and other control characters in artist, title and genre become
// blanks before the names are used, whether they come from the tags or from
// a description file an earlier import wrote with them: the scan never stops
// at such a folder.
TEST_F(AlbumImportTest, ControlCharactersInNamesBecomeBlanks)
{
    // A line feed, U+0001, the C1 control U+0085 and a CR LF pair: each control becomes one blank,
    // so "Rock\r\nPop" ends as "Rock  Pop".
    AddTrack(Folder("a"), QStringLiteral("1.mp3"),
             {"Kult\nKazik", QStringLiteral("Pierwsza\u0001P\u0142yta\u0085A"), "Rock\r\nPop", 1990});
    AddTrack(Folder("b"), QStringLiteral("1.mp3"));
    // Values that begin with %% carry percent escapes; each escaped control becomes one blank:
    // "Druga%0Dp%0A%0Alyta" gives "Druga p  lyta" and %09 one blank in "Jazz Blues".
    WriteBytes(Folder("b") + "tonaris.tnv", IniBytes({"[setup]", "Album=%%Druga%0Dp%0A%0Alyta", "Artist=%%Kult%0AKazik",
                                                      "Year=1991", "Genre=%%Jazz%09Blues"}));
    AddTrack(Folder("c"), QStringLiteral("1.mp3"), {"\n", "Bez wykonawcy", "", 1992});
    dialog.Answers = {{TAnswer::Continue, QStringLiteral("Ktoś"), QStringLiteral("Bez wykonawcy")}};

    import->Scan(Options());

    EXPECT_EQ(dialog.Shown.size(), 1u); // the artist of only a line break is none
    EXPECT_EQ(Index(),
              IniBytes({"[Kult Kazik]", Key("1990", "Pierwsza P\u0142yta A", Folder("a")),
                        Key("1991", "Druga p  lyta", Folder("b")), "[Ktoś]", Key("", "Bez wykonawcy", Folder("c"))}));
    EXPECT_EQ(Tnv(Folder("a")), Setup("Pierwsza P\u0142yta A", "Kult Kazik", "1990", "Rock  Pop"));
    EXPECT_EQ(Tnv(Folder("b")), Setup("Druga p  lyta", "Kult Kazik", "1991", "Jazz Blues"));
    // ListAlbums finds the artist without regard to letter case.
    EXPECT_EQ(TLibraryIndex(indexPath).ListAlbums("kult kazik").size(), 2);
}

TEST_F(AlbumImportTest, ScanningTheSameFolderTwiceCataloguesItBothTimes)
{
    // The index is removed between the runs but the first run's description file stays; the second
    // run catalogues the album again with the same key and asks nothing.
    AddTrack(root, QStringLiteral("1.mp3"), {"Artysta", "Album", "", 2001});
    import->Scan(Options());
    const QByteArray first = Index();
    EXPECT_EQ(first, IniBytes({"[Artysta]", Key("2001", "Album", root)}));

    QFile::remove(indexPath);
    import->Scan(Options());
    EXPECT_EQ(Index(), first);
    EXPECT_TRUE(dialog.Shown.empty());
}

TEST_F(AlbumImportTest, SkipOnTheDuplicatePageLeavesTheAlbumOutAndGoesOn)
{
    // An entry of another folder with the same year and title makes the duplicate page; Skip
    // writes nothing for that folder and the next album is still catalogued.
    WriteBytes(indexPath, IniBytes({"[Artysta]", Key("2001", "Album", "/stary/")}));
    AddTrack(Folder("1 duplikat"), QStringLiteral("1.mp3"), {"Artysta", "Album", "", 2001});
    AddTrack(Folder("2 nowy"), QStringLiteral("1.mp3"), {"Artysta", "Inny", "", 2001});
    dialog.Answers = {{TAnswer::Skip}};

    import->Scan(Options());

    ASSERT_EQ(dialog.Shown.size(), 1u);
    EXPECT_TRUE(dialog.Shown[0].Duplicate);
    EXPECT_EQ(dialog.Shown[0].Artist, "Artysta");
    EXPECT_EQ(dialog.Shown[0].Album, "Album");
    EXPECT_EQ(dialog.Shown[0].Year, "2001");
    EXPECT_FALSE(QFile::exists(Folder("1 duplikat") + "tonaris.tnv"));
    EXPECT_EQ(Index(), IniBytes({"[Artysta]", Key("2001", "Album", "/stary/"), Key("2001", "Inny", Folder("2 nowy"))}));
}

TEST_F(AlbumImportTest, EveryPageNamesTheFolderOfTheAlbumItAsksAbout)
{
    // The first album is asked for on the parameters page; the second, known
    // by its tags, is a duplicate: its page names its own folder, not the
    // one asked about before.
    WriteBytes(indexPath, IniBytes({"[Artysta]", Key("2001", "Album", "/stary/")}));
    AddTrack(Folder("1 bez znaczników"), QStringLiteral("1.mp3"));
    AddTrack(Folder("2 duplikat"), QStringLiteral("1.mp3"), {"Artysta", "Album", "", 2001});
    dialog.Answers = {{TAnswer::Continue, QStringLiteral("Inny"), QStringLiteral("Nowy")}, {TAnswer::Skip}};

    import->Scan(Options());

    ASSERT_EQ(dialog.Shown.size(), 2u);
    EXPECT_FALSE(dialog.Shown[0].Duplicate);
    EXPECT_EQ(dialog.Shown[0].Folder, Folder("1 bez znaczników"));
    EXPECT_TRUE(dialog.Shown[1].Duplicate);
    EXPECT_EQ(dialog.Shown[1].Folder, Folder("2 duplikat"));
}

TEST_F(AlbumImportTest, DuplicatesAreTheSameYearAndTitleInTheSameLetterCase)
{
    const QString album = Folder("nowy");
    const struct {
        // Each row is the year*album of an entry already there: the same year and title in the
        // same case is a duplicate, a different year, case or title is not. "20*01Album" is one
        // too, so year and title are compared joined as "2001Album".
        const char *Existing; // year*album of the entry already there
        bool Duplicate;
    } cases[] = {
        {"2001*Album", true},  {"2000*Album", false},          {"2001*album", false},
        {"2001*ALBUM", false}, {"2001*Album (Dysk 2)", false}, {"20*01Album", true},
    };
    for (const auto &c : cases) {
        const QString existing = QString::fromUtf8(c.Existing) + QStringLiteral("*/stary/*=");
        WriteBytes(indexPath, IniBytes({"[Artysta]", existing}));
        QDir(album).removeRecursively();
        AddTrack(album, QStringLiteral("1.mp3"), {"Artysta", "Album", "", 2001});
        dialog.Shown.clear();
        // The answer for the duplicate page; it stays unused when no page is shown.
        dialog.Answers = {{TAnswer::Continue, std::nullopt, QStringLiteral("Album (Dysk 2)")}};

        import->Scan(Options());

        EXPECT_EQ(dialog.Shown.size(), c.Duplicate ? 1u : 0u) << c.Existing;
        const QString written = c.Duplicate ? "Album (Dysk 2)" : "Album";
        EXPECT_EQ(Index(), IniBytes({"[Artysta]", existing, Key("2001", written, album)})) << c.Existing;
    }
}

TEST_F(AlbumImportTest, TheDuplicatePageComesBackUntilTheAnswerDiffers)
{
    // Entries in file order; the candidate will be 2001 Album.
    const QStringList entries = {Key("2001", "Album (Dysk 2)", "/a/"), Key("2001", "Album", "/b/"),
                                 Key("2001", "Album (Dysk 3)", "/c/")};
    WriteBytes(indexPath, IniBytes(QStringList{"[Artysta]"} + entries));
    AddTrack(Folder("nowy"), QStringLiteral("1.mp3"));
    dialog.Answers = {
        // The parameters page (no description file, tags not read).
        {TAnswer::Continue, QStringLiteral("Artysta"), QStringLiteral("Album"), QStringLiteral("2001")},
        // Continued unchanged: the same entry stops it again.
        {TAnswer::Continue},
        // Closed by the window button (StopScan is clear now) with a changed
        // edit: nothing is taken, the page comes back.
        {TAnswer::CloseWindow, std::nullopt, QStringLiteral("Album (Dysk 9)")},
        // Renamed to the entry still ahead: that one stops it.
        {TAnswer::Continue, std::nullopt, QStringLiteral("Album (Dysk 3)")},
        // Renamed to an entry already passed: not compared again.
        {TAnswer::Continue, std::nullopt, QStringLiteral("Album (Dysk 2)")},
    };

    import->Scan(Options(false));

    // One parameters page, then four duplicate pages.
    ASSERT_EQ(dialog.Shown.size(), 5u);
    EXPECT_FALSE(dialog.Shown[0].Duplicate);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_TRUE(dialog.Shown[i].Duplicate);
    EXPECT_EQ(dialog.Shown[1].Album, "Album");
    EXPECT_EQ(dialog.Shown[2].Album, "Album");
    EXPECT_EQ(dialog.Shown[3].Album, "Album (Dysk 9)"); // the edit keeps what was typed
    EXPECT_EQ(dialog.Shown[4].Album, "Album (Dysk 3)"); // refilled for the next entry
    EXPECT_EQ(dialog.Shown[4].Year, "2001");
    // "Album (Dysk 2)" is taken though an entry has it: that entry was passed earlier, so the
    // check moves only forward through the entries.
    EXPECT_EQ(Index(), IniBytes(QStringList{"[Artysta]"} + entries +
                                QStringList{Key("2001", "Album (Dysk 2)", Folder("nowy"))}));
    EXPECT_EQ(Tnv(Folder("nowy")), Setup("Album (Dysk 2)", "Artysta", "2001", ""));
}

TEST_F(AlbumImportTest, StopOnTheDuplicatePageEndsTheScan)
{
    WriteBytes(indexPath, IniBytes({"[Artysta]", Key("2001", "Album", "/stary/")}));
    AddTrack(Folder("a"), QStringLiteral("1.mp3"), {"Artysta", "Album", "", 2001});
    AddTrack(Folder("b"), QStringLiteral("1.mp3"), {"Artysta", "Inny", "", 2001});
    dialog.Answers = {{TAnswer::Stop}};

    import->Scan(Options());

    // Stop on the first album leaves b unread and unwritten, yet the finishing steps still reset
    // the views once.
    EXPECT_EQ(dialog.Shown.size(), 1u);
    EXPECT_EQ(Index(), IniBytes({"[Artysta]", Key("2001", "Album", "/stary/")}));
    EXPECT_FALSE(QFile::exists(Folder("b") + "tonaris.tnv"));
    EXPECT_EQ(host.ResetViewsCount, 1);
}

TEST_F(AlbumImportTest, AnAlbumWithoutYearGetsAKeyBeginningWithAnAsterisk)
{
    AddTrack(Folder("bez roku"), QStringLiteral("1.ogg"), {"Artysta", "Album", "", 0});
    import->Scan(Options());
    // With no year the key starts with its separator: "*Album*<folder>*=", and Year stays empty in
    // the description.
    EXPECT_EQ(Index(), IniBytes({"[Artysta]", "*Album*" + Folder("bez roku") + "*="}));
    EXPECT_EQ(Tnv(Folder("bez roku")), Setup("Album", "Artysta", "", ""));
}

TEST_F(AlbumImportTest, DeletingTheLibraryFirstAsksAndNoKeepsItWhileTheScanRuns)
{
    const QByteArray before = IniBytes({"[Stary]", Key("1990", "Album", "/gone/")});
    AddTrack(Folder("a"), QStringLiteral("1.mp3"), {"Nowy", "Album", "", 2001});
    TImportOptions options = Options();
    options.RemoveLibrary = true;

    WriteBytes(indexPath, before);
    // RemoveLibrary asks first; no keeps the old entries and adds the new one, yes empties the
    // index before the walk.
    question.Answers = {false};
    import->Scan(options);
    EXPECT_EQ(question.Asked, QStringList{"Czy na pewno mam usunąć bibliotekę utworów programu Tonaris?"});
    EXPECT_EQ(Index(),
              IniBytes({"[Stary]", Key("1990", "Album", "/gone/"), "[Nowy]", Key("2001", "Album", Folder("a"))}));

    WriteBytes(indexPath, before);
    question.Answers = {true};
    import->Scan(options);
    EXPECT_EQ(Index(), IniBytes({"[Nowy]", Key("2001", "Album", Folder("a"))}));
}

TEST_F(AlbumImportTest, TheStaleEntryCheckRunsBeforeTheWalk)
{
    // The entry's folder /gone/ does not exist, so the check drops it before the walk adds the new
    // album.
    WriteBytes(indexPath, IniBytes({"[Stary]", Key("1990", "Album", "/gone/")}));
    AddTrack(Folder("a"), QStringLiteral("1.mp3"), {"Nowy", "Album", "", 2001});
    TImportOptions options = Options();
    options.VerifyLibrary = true;
    import->Scan(options);
    EXPECT_EQ(Index(), IniBytes({"[Nowy]", Key("2001", "Album", Folder("a"))}));
}

TEST_F(AlbumImportTest, AWriteThatCannotBeDoneStopsTheScanAfterTheFinishingSteps)
{
    AddTrack(Folder("a"), QStringLiteral("1.mp3"), {"Artysta", "A", "", 2001});
    AddTrack(Folder("b"), QStringLiteral("1.mp3"), {"Artysta", "B", "", 2001});
    AddTrack(Folder("c"), QStringLiteral("1.mp3"), {"Artysta", "C", "", 2001});
    // Where the file system supports an immutable flag, b becomes unwritable; elsewhere the test
    // is skipped.
    TImmutableScope readOnly(Folder("b"));
    if (!readOnly.IsSet())
        GTEST_SKIP() << "no immutable flag here";

    try {
        import->Scan(Options());
        FAIL() << "the scan reported no error";
    } catch (const TError &error) {
        // The message names the description file; a stays in the index, c is never reached and the
        // log ends with the finishing steps.
        EXPECT_EQ(error.Message(), "Unable to write to " + Folder("b") + "tonaris.tnv");
    }
    EXPECT_EQ(Index(), IniBytes({"[Artysta]", Key("2001", "A", Folder("a"))}));
    EXPECT_FALSE(QFile::exists(Folder("c") + "tonaris.tnv"));
    EXPECT_EQ(host.Log.mid(host.Log.size() - 4),
              (QStringList{"progress shown 0", "statusbar 0", "busy 0", "reset views 1 1"}));
}

TEST_F(AlbumImportTest, StoppedFailedAndFinishedScansLeaveEveryCataloguedAlbumInTheIndex)
{
    // Twelve tagged albums 01..12 of three artists, walked in this order.
    // How the scan ends is decided at album 08.
    enum TEnd { Finishes, Stopped, Fails };
    // Three endings at album 08: no tags there brings the parameters page, whose Stop answer ends
    // the scan; a folder named tonaris.tnv there makes its write fail.
    const auto makeTree = [&](TEnd end) {
        QDir(root).removeRecursively();
        QFile::remove(indexPath);
        for (int n = 1; n <= 12; ++n) {
            const QString name = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            const bool untagged = n == 8 && end == Stopped;
            AddTrack(Folder(name), QStringLiteral("01.mp3"),
                     untagged ? TTags{}
                              : TTags{QStringLiteral("Wykonawca %1").arg(n % 3), "Album " + name, "", 1990u + n});
            if (n == 8 && end == Fails) // its description file cannot be written
                QDir().mkpath(Folder(name) + QStringLiteral("tonaris.tnv"));
        }
    };
    // The albums the index holds: "folder year album" lines, in file order.
    const auto indexed = [&] {
        QStringList lines;
        const TLibraryIndex index(indexPath);
        for (const QString &artist : index.ListArtists())
            for (const TIndexEntry &entry : index.ListAlbums(artist))
                lines << entry.Folder.mid(root.size()) + u' ' + entry.Year + u' ' + entry.Album + u' ' + artist;
        lines.sort();
        return lines;
    };
    const auto catalogued = [&](int last) {
        QStringList lines;
        for (int n = 1; n <= last; ++n) {
            const QString name = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            lines << name + QStringLiteral("/ %1 Album %2 Wykonawca %3").arg(1990 + n).arg(name).arg(n % 3);
        }
        return lines;
    };

    const struct {
        TEnd End;
        int LastCatalogued;
        const char *Error;
    } cases[] = {
        {Finishes, 12, ""},
        {Stopped, 7, ""},
        {Fails, 7, "08/tonaris.tnv"},
    };
    // The index written after every album, and in one batch at the end.
    for (const int interval : {0, 3600 * 1000}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "end " << c.End << ", interval " << interval);
            makeTree(c.End);
            // Stop answers the only page that can appear, album 08's in the Stopped case.
            dialog.Answers = {{TAnswer::Stop}};
            import->IndexWriteIntervalMs = interval;
            // How many albums the index holds as the walk enters each folder
            // (the status text names the folder).
            QMap<QString, int> seen;
            // host.Status names the folder just entered, so seen maps each folder to the count on
            // disk at that moment.
            host.OnProcessEvents = [&] { seen[host.Status] = TLibraryIndex(indexPath).CountAlbums(); };

            const QString error = TestSupport::ErrorOf([&] { import->Scan(Options()); });
            host.OnProcessEvents = nullptr;

            EXPECT_EQ(error, c.Error[0] ? "Unable to write to " + root + c.Error : QString());
            EXPECT_EQ(indexed(), catalogued(c.LastCatalogued));
            for (int n = 1; n <= c.LastCatalogued; ++n)
                EXPECT_TRUE(
                    QFile::exists(Folder(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))) + "tonaris.tnv"));
            // Written album by album during the walk, or not before its end.
            EXPECT_EQ(seen.value(Folder("07"), -1), interval == 0 ? 6 : 0) << "as folder 07 is entered";
        }
    }
}

TEST_F(AlbumImportTest, FolderPathsSplitIntoTrimmedParts)
{
    // Both separators split the path, empty parts are dropped and each part is trimmed: " Muzyka "
    // becomes "Muzyka".
    EXPECT_EQ(TAlbumImport::SplitFolderPath("D:\\Muzyka\\Artysta\\Album\\"),
              (QStringList{"D:", "Muzyka", "Artysta", "Album"}));
    EXPECT_EQ(TAlbumImport::SplitFolderPath("/home/ola/ Muzyka /Artysta/  Album (Dysk 2) /"),
              (QStringList{"home", "ola", "Muzyka", "Artysta", "Album (Dysk 2)"}));
}
