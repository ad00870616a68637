// The album import over a tree of 1,200 album folders (120 artists with 10
// albums of 10 tracks each, about 12,000 small real MP3 files):
// - from tags alone (no description file anywhere, an empty library),
// - from description files (every folder has one, the library was deleted),
// - VerifyLibrary (locations mode) over the resulting index,
// - and, for comparison, a bare TagLib walk that reads the tags of the first
//   file of each folder and writes nothing.
//
// Each runs on a tree on the local disk (/tmp) and on one in memory
// (/dev/shm), so the cost of the file system (every profile write replaces
// its file by rename) is seen apart from the program's own.
//
// TONARIS_BENCH_TREE=<folder> builds the disk tree there and leaves it, for
// running other cataloguers over the same files.

#include "BenchSupport.h"
#include "library/AlbumImport.h"
#include "library/FolderWalk.h"
#include "library/ImportDialogs.h"
#include "library/LibraryCleanup.h"
#include "platform/HiveRegistry.h"
#include "audio/AudioLibrary.h"
#include "shell/BrowserHost.h"
#include "shell/MarlowInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

constexpr int ArtistCount = 120;
constexpr int AlbumsPerArtist = 10;
constexpr int TracksPerAlbum = 10;
constexpr int AlbumCount = ArtistCount * AlbumsPerArtist;

QString SourceFolder()
{
    return QStringLiteral(TONARIS_SOURCE_DIR "/bench");
}

QString FixtureMp3()
{
    const QString committed = SourceFolder() + QStringLiteral("/../tests/data/audio/lame-cbr-id3v1.mp3");
    if (QFileInfo::exists(committed))
        return committed;
    return SourceFolder() + QStringLiteral("/../../shared/samples/mp3/sample.mp3");
}

// Everything the main window would do, done by nobody.
class TQuietHost : public TBrowserHost, public TLibraryViews, public TAlbumParametersDialog, public TQuestion {
public:
    TMarlowInfo MarlowInfo;
    TAudioLibrary Audio;
    int Asked = 0;

    TMarlowInfo &Info() override { return MarlowInfo; }
    TAudioLibrary &AudioLibrary() override { return Audio; }
    void SetBusy(bool) override {}
    void ShowProgress(bool) override {}
    void SetProgress(int) override {}
    void SetStatusText(const QString &) override {}
    void SetLibraryCounts(int, int) override {}
    void ShowStatusBarTemporarily(bool) override {}
    void ProcessEvents() override { QCoreApplication::processEvents(); }

    void ResetAlbumTotals() override {}
    void ResetViews(bool, bool) override {}
    QString StatusText() const override { return {}; }
    void ShowStartPage() override {}
    void DeleteSelectedNode(bool) override {}
    void SetTrayIconActive(bool) override {}
    void ShowTrayBalloon(const QString &, const QString &, int) override {}

    void ClearParametersPage() override {}
    void ShowParametersPage(const QString &, const QStringList &, TSearchAlbum &, TScanFlags &flags) override
    {
        ++Asked;
        flags.StopScan = true;
    }
    void FillDuplicatePage(const TSearchAlbum &) override {}
    void ShowDuplicatePage(const QString &, TSearchAlbum &, TScanFlags &flags) override
    {
        ++Asked;
        flags.StopScan = true;
    }
    bool AskYesNo(const QString &) override { return true; }
};

// One tree with its application folder.
struct TTree {
    std::unique_ptr<QTemporaryDir> Temp;
    QString Base;  // ends with "/"
    QString Root;  // the tree, ends with "/"
    QString IndexPath;
    QStringList AlbumFolders;

    explicit TTree(const QString &parent, const QString &fixedFolder = {})
    {
        if (fixedFolder.isEmpty()) {
            Temp = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/tonaris-bench-XXXXXX"));
            if (!Temp->isValid())
                throw std::runtime_error("no temporary folder in " + parent.toStdString());
            Base = Temp->path() + QLatin1Char('/');
        } else {
            Base = QDir::cleanPath(fixedFolder) + QLatin1Char('/');
        }
        Root = Base + QStringLiteral("Muzyka/");
        QDir().mkpath(Base + QStringLiteral("app/database"));
        IndexPath = Base + QStringLiteral("app/database/database.tdb");
        Build();
    }

    void Build()
    {
        const QString fixture = FixtureMp3();
        for (int a = 0; a < ArtistCount; ++a) {
            const QString artist = QStringLiteral("Wykonawca %1 Żółw").arg(a, 3, 10, QLatin1Char('0'));
            for (int b = 0; b < AlbumsPerArtist; ++b) {
                const QString album = QStringLiteral("Płyta %1").arg(b, 2, 10, QLatin1Char('0'));
                const QString folder = Root + artist + QLatin1Char('/') + album + QLatin1Char('/');
                AlbumFolders << folder;
                const QString first = folder + QStringLiteral("01 - Utwór.mp3");
                if (QFileInfo::exists(folder + QStringLiteral("10 - Utwór.mp3")))
                    continue;
                QDir().mkpath(folder);
                QFile::copy(fixture, first);
                QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                 | QFile::ReadOther);
                {
                    TagLib::FileRef file(QFile::encodeName(first).constData());
                    TagLib::Tag *tag = file.tag();
                    tag->setArtist(TagLib::String(artist.toStdString(), TagLib::String::UTF8));
                    tag->setAlbum(TagLib::String(album.toStdString(), TagLib::String::UTF8));
                    tag->setYear(1970 + (a + b) % 50);
                    tag->setGenre("Rock");
                    file.save();
                }
                for (int t = 2; t <= TracksPerAlbum; ++t)
                    QFile::copy(first, folder + QStringLiteral("%1 - Utwór.mp3").arg(t, 2, 10, QLatin1Char('0')));
            }
        }
    }

    void RemoveDescriptionFiles() const
    {
        for (const QString &folder : AlbumFolders)
            QFile::remove(folder + QStringLiteral("tonaris.tnv"));
    }
    void RemoveIndex() const { QFile::remove(IndexPath); }
};

TTree &Tree(int where)
{
    static std::map<int, std::unique_ptr<TTree>> trees;
    auto &tree = trees[where];
    if (!tree) {
        const QByteArray fixed = qgetenv("TONARIS_BENCH_TREE");
        if (where == 0)
            tree = std::make_unique<TTree>(QStringLiteral("/tmp"), QString::fromLocal8Bit(fixed));
        else
            tree = std::make_unique<TTree>(QStringLiteral("/dev/shm"));
    }
    return *tree;
}

struct TImportRig {
    TQuietHost Host;
    THiveRegistry Registry;
    TLibraryCleanup Cleanup;
    TAlbumImport Import;

    explicit TImportRig(const TTree &tree)
        : Registry(tree.Base + QStringLiteral("Tonaris.reg")), Cleanup(Host, Host, Host, Registry),
          Import(Host, Host, Host, Cleanup)
    {
        Host.MarlowInfo.Path.LibraryIndexPath = tree.IndexPath;
        Host.MarlowInfo.Settings.Options.ShowBallonHint = false;
        Cleanup.FinalPauseMs = 0;
    }

    void Scan(const TTree &tree, bool readTags)
    {
        TImportOptions options;
        options.Root = tree.Root;
        options.Masks = {QStringLiteral("*.mp3"), QStringLiteral("*.wma"), QStringLiteral("*.ogg"),
                         QStringLiteral("*.mpc")};
        options.ReadTags = readTags;
        options.VerifyLibrary = false;
        Import.Scan(options);
        if (Host.Asked != 0)
            throw std::runtime_error("the import asked the user");
    }
};

void Rates(benchmark::State &state)
{
    state.counters["albums/s"] =
        benchmark::Counter(double(AlbumCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void ImportFromTags(benchmark::State &state)
{
    const TTree &tree = Tree(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        tree.RemoveDescriptionFiles();
        tree.RemoveIndex();
        TImportRig rig(tree); // a fresh binding: no parse cached
        state.ResumeTiming();
        rig.Scan(tree, true);
    }
    Rates(state);
}

void ImportFromDescriptionFiles(benchmark::State &state)
{
    const TTree &tree = Tree(int(state.range(0)));
    {
        TImportRig rig(tree);
        tree.RemoveDescriptionFiles();
        tree.RemoveIndex();
        rig.Scan(tree, true);
    }
    for (auto _ : state) {
        state.PauseTiming();
        tree.RemoveIndex();
        TImportRig rig(tree);
        state.ResumeTiming();
        rig.Scan(tree, false);
    }
    Rates(state);
}

void VerifyLibrary(benchmark::State &state)
{
    const TTree &tree = Tree(int(state.range(0)));
    TImportRig rig(tree);
    if (!QFileInfo::exists(tree.IndexPath)) {
        tree.RemoveDescriptionFiles();
        rig.Scan(tree, true);
    }
    for (auto _ : state)
        rig.Cleanup.VerifyLibrary(TVerifyMode::Locations);
    Rates(state);
}

// What any cataloguer has to do at least: walk the tree and read the tags of
// the first file of each folder.
void BareTagLibWalk(benchmark::State &state)
{
    const TTree &tree = Tree(int(state.range(0)));
    for (auto _ : state) {
        int albums = 0;
        TFolderWalk walk{TFileMasks({QStringLiteral("*.mp3")})};
        QString last;
        walk.Walk(
            tree.Root, [](const QString &) { return true; },
            [&](const QString &name, const QString &folder) {
                if (folder == last)
                    return true;
                last = folder;
                TagLib::FileRef file(QFile::encodeName(folder + name).constData());
                if (!file.isNull() && file.tag() != nullptr) {
                    benchmark::DoNotOptimize(file.tag()->artist().to8Bit(true));
                    benchmark::DoNotOptimize(file.tag()->album().to8Bit(true));
                    benchmark::DoNotOptimize(file.tag()->year());
                    benchmark::DoNotOptimize(file.tag()->genre().to8Bit(true));
                    ++albums;
                }
                return true;
            });
        if (albums != AlbumCount)
            throw std::runtime_error("the walk found " + std::to_string(albums) + " albums");
    }
    Rates(state);
}

} // namespace

// range(0): 0 = tree on the local disk, 1 = tree in memory.
BENCHMARK(ImportFromTags)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ImportFromDescriptionFiles)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VerifyLibrary)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareTagLibWalk)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return BenchSupport::RunWithApplication(argc, argv);
}
