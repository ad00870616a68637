// What a front end without windows needs of the import and the clean-up:
// a stop asked for from outside (Ctrl+C in the terminal program), a report
// of every album handled, the answers the folder path suggests, the file
// types of the type boxes, and what the clean-up removed.
#include "app/Application.h"
#include "app/Progress.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "common/TestSupport.h"
#include "library/AlbumImport.h"
#include "library/ImportDialogs.h"
#include "library/LibraryCleanup.h"
#include "platform/HiveRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The main window's part, counted; every album without facts is skipped.
class TQuietFrontEnd : public TLibraryViews, public TAlbumParametersDialog, public TQuestion {
public:
    // Counts finishing steps; a scan, stopped or not, is expected to add exactly one.
    int ResetViewsCount = 0;
    // Counts albums with no description that reached the parameters page.
    int ParametersShown = 0;

    void ResetAlbumTotals() override {}
    void ResetViews(bool, bool) override { ++ResetViewsCount; }
    QString StatusText() const override { return {}; }
    void ShowStartPage() override {}
    void DeleteSelectedNode(bool) override {}
    void SetTrayIconActive(bool) override {}
    void ShowTrayBalloon(const QString &, const QString &, int) override {}

    void ClearParametersPage() override {}
    // Skips such an album and clears StopScan so the scan goes on with the next folder.
    void ShowParametersPage(const QString &, const QStringList &, TSearchAlbum &, TScanFlags &flags) override
    {
        ++ParametersShown;
        flags.SkipAlbum = true;
        flags.StopScan = false;
    }
    void FillDuplicatePage(const TSearchAlbum &) override {}
    // A duplicate page, if shown, ends the scan.
    void ShowDuplicatePage(const QString &, TSearchAlbum &, TScanFlags &flags) override { flags.StopScan = true; }

    // Every clean-up question is answered yes.
    bool AskYesNo(const QString &) override { return true; }
};

// One AlbumHandled report, kept in the order the import gives them.
struct THandled {
    QString Folder;
    QString Artist;
    QString Album;
    bool Catalogued;
};

class ImportStopAndReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The application folder and registry file both live inside the temporary folder, so
        // nothing outside it is touched.
        app = std::make_unique<TApplication>(TApplicationSetup{dir.path() + "/app/", dir.path() + "/Tonaris.reg"});
        app->PrepareFolders();
        app->Info().Settings.Options.ShowBallonHint = false;
        cleanup = std::make_unique<TLibraryCleanup>(*app, progress, frontEnd, frontEnd, app->Registry());
        // No pause at the end of the clean-up, so the tests don't wait.
        cleanup->FinalPauseMs = 0;
        import = std::make_unique<TAlbumImport>(*app, progress, frontEnd, frontEnd, *cleanup);
        import->AlbumHandled = [this](const QString &folder, const TSearchAlbum &candidate, bool catalogued) {
            // The import gives the report after each album folder, whether it was catalogued or
            // skipped.
            handled.push_back({folder, candidate.Artist, candidate.Album, catalogued});
    };
    root = dir.path() + "/Muzyka/";
}

    // Album folders 00..count-1, each described by its file; the ones in
    // bare have a track but no description.
    void MakeAlbums(int count, const QList<int> &bare = {})
{
    // For example, MakeAlbums(3, {1}) makes 00 and 02 with descriptions and 01 with only 01.mp3.
    for (int n = 0; n < count; ++n) {
        const QString folder = Folder(n);
        QDir().mkpath(folder);
        // ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QFile::copy(TestSupport::DataPath("audio/tiny.mp3"), folder + "01.mp3"));
        if (!bare.contains(n))
            TAlbumFile(folder).WriteSetup({QStringLiteral("Album %1").arg(n), "Artysta", "2000", ""});
    }
}
QString Folder(int n) const
{
    // Two digits, zero-padded: Folder(3) is root + "03/".
    return root + QStringLiteral("%1/").arg(n, 2, 10, QLatin1Char('0'));
}

TImportOptions Options() const
{
    TImportOptions options;
    options.Root = root;
    options.Masks = DefaultImportMasks();
    // Verification is off, so a scan only adds albums.
    options.VerifyLibrary = false;
    return options;
}

QStringList IndexedFolders() const
{
    QStringList folders;
    // Lists only the artist MakeAlbums writes into every description.
    for (const TIndexEntry &entry : app->LibraryIndex().ListAlbums("Artysta"))
        folders << entry.Folder;
    return folders;
}

QTemporaryDir dir;
std::unique_ptr<TApplication> app;
TSilentProgress progress;
TQuietFrontEnd frontEnd;
std::unique_ptr<TLibraryCleanup> cleanup;
std::unique_ptr<TAlbumImport> import;
std::vector<THandled> handled;
QString root;
}; // namespace

} // namespace

TEST_F(ImportStopAndReportTest, EveryAlbumHandledIsReportedWithItsFacts)
{
    // Album 01 has no description, so it reaches the parameters page once and is skipped there.
    ASSERT_NO_FATAL_FAILURE(MakeAlbums(3, {1}));
    import->Scan(Options());
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_EQ(handled[0].Folder, Folder(0));
    EXPECT_EQ(handled[0].Album, "Album 0");
    EXPECT_EQ(handled[0].Artist, "Artysta");
    EXPECT_TRUE(handled[0].Catalogued);
    EXPECT_EQ(handled[1].Folder, Folder(1));
    EXPECT_FALSE(handled[1].Catalogued) << "skipped on the parameters page";
    EXPECT_TRUE(handled[2].Catalogued);
    EXPECT_EQ(frontEnd.ParametersShown, 1);
    // The skipped album stays out of the index.
    EXPECT_EQ(IndexedFolders(), QStringList({Folder(0), Folder(2)}));
}

TEST_F(ImportStopAndReportTest, AStopAskedDuringTheScanEndsItAtTheNextAlbumFolder)
{
    ASSERT_NO_FATAL_FAILURE(MakeAlbums(6));
    // The stop comes while the third album is handled (as a signal would).
    auto report = import->AlbumHandled;
    import->AlbumHandled = [&](const QString &folder, const TSearchAlbum &candidate, bool catalogued) {
        report(folder, candidate, catalogued);
    if (handled.size() == 3)
        import->RequestStop();
};
import->IndexWriteIntervalMs = 60000; // the whole scan in one batch: the stop must write it
import->Scan(Options());

EXPECT_EQ(handled.size(), 3u);
EXPECT_EQ(IndexedFolders(), QStringList({Folder(0), Folder(1), Folder(2)}));
EXPECT_TRUE(import->StopRequested());
EXPECT_EQ(frontEnd.ResetViewsCount, 1) << "the finishing steps ran";
// Until the request is cleared, a scan stops before its first folder.
import->Scan(Options());
EXPECT_EQ(handled.size(), 3u);
import->ClearStopRequest();
import->Scan(Options());
// After the request is cleared, a full scan catalogues all six folders.
EXPECT_EQ(IndexedFolders().size(), 6);
}

TEST_F(ImportStopAndReportTest, AStopAskedBeforeTheScanCataloguesNothingButFinishes)
{
    ASSERT_NO_FATAL_FAILURE(MakeAlbums(2));
    import->RequestStop();
    import->Scan(Options());
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(IndexedFolders().isEmpty());
    EXPECT_EQ(frontEnd.ResetViewsCount, 1);
}

TEST_F(ImportStopAndReportTest, TheFolderPathCompletesWhatTheCandidateLacks)
{
    struct Case {
        TSearchAlbum candidate;
        QString folder;
        QString artist;
        QString album;
    };
    // Fields the candidate already has are kept. A missing album comes from the last folder name
    // and a missing artist from the one above it, with blanks around each trimmed. One level gives
    // only the album, and "/" gives nothing.
    const Case cases[] = {
        {{}, "/m/Kult/Spokojnie/", "Kult", "Spokojnie"},
        {{"Kazik", "", "1993", "", ""}, "/m/Kult/Spokojnie/", "Kazik", "Spokojnie"},
        {{"", "Tata Kazika", "", "", ""}, "/m/Kult/Spokojnie/", "Kult", "Tata Kazika"},
        {{}, "/m/ Kult / Spokojnie (Dysk 2) /", "Kult", "Spokojnie (Dysk 2)"},
        {{}, "/Spokojnie/", "", "Spokojnie"},
        {{}, "/", "", ""},
    };
    for (const Case &c : cases) {
        const TSearchAlbum completed = TAlbumImport::CompleteFromFolderPath(c.candidate, c.folder);
        EXPECT_EQ(completed.Artist, c.artist) << c.folder.toStdString();
        EXPECT_EQ(completed.Album, c.album) << c.folder.toStdString();
        // The year is never taken from the path.
        EXPECT_EQ(completed.Year, c.candidate.Year);
    }
}

TEST_F(ImportStopAndReportTest, TheFileTypesAreTheImportWindowsTypeBoxes)
{
    QStringList captions;
    // Captions follow the order of the type boxes.
    for (const TImportFileType &type : ImportFileTypes())
        captions << QString::fromLatin1(type.Caption);
    EXPECT_EQ(captions, QStringList({"mp3", "wma", "ogg", "mpc", "mpp", "mp+", "ape", "flac", "wav", "aac", "vqf",
                                     "ofr", "m4a", "opus", "wv", "aif", "aiff"}));
    EXPECT_EQ(DefaultImportMasks(), QStringList({"*.mp3", "*.wma", "*.ogg", "*.mpc", "*.m4a", "*.opus"}));
    // Today's formats as the settings keep them.
    TSettings::FormatSearchValues formats;
    // With opus off and wv on, *.opus gives way to *.wv, and the masks keep the type order.
    formats.opus = false;
    formats.wv = true;
    EXPECT_EQ(DefaultImportMasks(&formats), QStringList({"*.mp3", "*.wma", "*.ogg", "*.mpc", "*.m4a", "*.wv"}));
    // Captions are lowercased; one unknown caption such as mp4 makes the whole result nullopt,
    // while an empty list gives an empty list.
    EXPECT_EQ(ImportMasksOf({"FLAC", "mp+"}), QStringList({"*.flac", "*.mp+"}));
    EXPECT_EQ(ImportMasksOf({"mp3", "mp4"}), std::nullopt);
    EXPECT_EQ(ImportMasksOf({}), QStringList());
}

TEST_F(ImportStopAndReportTest, TheCleanUpReportsTheAlbumsAndArtistsItRemoved)
{
    ASSERT_NO_FATAL_FAILURE(MakeAlbums(3));
    import->Scan(Options());
    TLibraryIndex index = app->LibraryIndex();
    const QString lone = root + "lone/";
    QDir().mkpath(lone);
    // Two entries added straight to the index: one album whose folder is removed below, and one
    // whose folder never existed.
    index.CatalogueAlbum("Samotny", "1999", "Jedyny", lone);
    index.CatalogueAlbum("Bez albumów", "", "x", root + "nie-ma/");
    QDir(Folder(1)).removeRecursively();
    QDir(lone).removeRecursively();

    // Albums are reported in order: Album 1 of Artysta, then the lone album, then the one with the
    // missing folder. Of the artists, only those left without albums are listed.
    const TVerifyReport report = cleanup->RemoveStaleEntries();
    ASSERT_EQ(report.Albums.size(), 3);
    EXPECT_EQ(report.Albums[0].Artist, "Artysta");
    EXPECT_EQ(report.Albums[0].Entry.Folder, Folder(1));
    EXPECT_EQ(report.Albums[0].Entry.Album, "Album 1");
    EXPECT_EQ(report.Albums[1].Artist, "Samotny");
    EXPECT_EQ(report.Albums[2].Artist, "Bez albumów");
    EXPECT_EQ(report.Artists, QStringList({"Samotny", "Bez albumów"}));
    EXPECT_EQ(IndexedFolders(), QStringList({Folder(0), Folder(2)}));
    EXPECT_EQ(app->LibraryIndex().ListArtists(), QStringList({"Artysta"}));

    // Right after that clean-up, this call reports no album and no artist.
    const TVerifyReport nothing = cleanup->RemoveStatistics();
    EXPECT_TRUE(nothing.Albums.isEmpty());
    EXPECT_TRUE(nothing.Artists.isEmpty());
}
