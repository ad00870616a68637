// The album import over the benchmark library (BenchLibrary.h: 1,200 album
// folders and 12,000 tracks of seven formats per scale, tagged per file,
// covers, side files and folders without audio), at scale 1 and 4:
// - from tags alone (no description file anywhere, an empty library), with
//   the first-file walk timed in the same iteration beside it;
// - from description files (every folder has one, the library was deleted);
// - VerifyLibrary (locations mode) over the resulting index;
// - the first-file walk on its own: the import's breadth-first walk reading
//   the tags of the first file of each album folder with TagLib, writing
//   nothing (what any cataloguer has to do at least).
// The scans check every type box of the import window. The library lives in
// the benchmark cache on the local disk, the application folder under /tmp.

#include "BenchLibrary.h"
#include "BenchSupport.h"
#include "app/MarlowInfo.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "catalog/LibraryIndex.h"
#include "library/AlbumImport.h"
#include "library/FolderWalk.h"
#include "library/ImportDialogs.h"
#include "library/LibraryCleanup.h"
#include "platform/HiveRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The application folder of one rig: a hive and database/database.tdb.
struct TAppFolder {
    QTemporaryDir Temp{QStringLiteral("/tmp/tonaris-bench-XXXXXX")};
    QString Base = Temp.path() + QLatin1Char('/');
    QString IndexPath = Base + QStringLiteral("app/database/database.tdb");

    TAppFolder()
    {
        if (!Temp.isValid())
            throw std::runtime_error("no temporary folder");
        QDir().mkpath(Base + QStringLiteral("app/database"));
    }
};

struct TImportRig {
    BenchLibrary::TQuietHost Host;
    THiveRegistry Registry;
    TLibraryCleanup Cleanup;
    TAlbumImport Import;

    explicit TImportRig(const TAppFolder &app)
        : Registry(app.Base + QStringLiteral("Tonaris.reg")), Cleanup(Host.App, Host, Host, Host, Registry),
          Import(Host.App, Host, Host, Host, Cleanup)
    {
        Host.MarlowInfo.Path.LibraryIndexPath = app.IndexPath;
        Host.MarlowInfo.Settings.Options.ShowBallonHint = false;
        Cleanup.FinalPauseMs = 0;
    }

    void Scan(const BenchLibrary::TLibrary &library, bool readTags)
    {
        TImportOptions options;
        options.Root = library.Root;
        options.Masks = BenchLibrary::AllMasks();
        options.ReadTags = readTags;
        options.VerifyLibrary = false;
        Import.Scan(options);
        if (Host.Asked != 0)
            throw std::runtime_error("the import asked the user");
    }
};

void ExpectCatalogued(const BenchLibrary::TLibrary &library, const QString &indexPath)
{
    const int albums = TLibraryIndex(indexPath).CountAlbums();
    if (albums != static_cast<int>(library.Albums.size()))
        throw std::runtime_error("the index holds " + std::to_string(albums) + " albums, not " +
                                 std::to_string(static_cast<int>(library.Albums.size())));
}

void Rates(benchmark::State &state, const BenchLibrary::TLibrary &library)
{
    state.counters["albums/s"] = benchmark::Counter(
        double(static_cast<int>(library.Albums.size())) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FirstFileWalk(benchmark::State &state)
{
    const BenchLibrary::TLibrary &library = BenchLibrary::Library(int(state.range(0)));
    for (auto _ : state) {
        const int albums = BenchLibrary::FirstFileWalk(library.Root);
        if (albums != static_cast<int>(library.Albums.size()))
            throw std::runtime_error("the walk found " + std::to_string(albums) + " albums");
    }
    Rates(state, library);
}

// The tag-only import, and in the same iteration (outside the timing) the
// first-file walk: walk_s and x_walk compare the two under the same load.
void BM_ImportFromTags(benchmark::State &state)
{
    const BenchLibrary::TLibrary &library = BenchLibrary::Library(int(state.range(0)));
    double walkSeconds = 0;
    double importSeconds = 0;
    int rewrites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchLibrary::RemoveDescriptionFiles(library);
        TAppFolder app;
        TImportRig rig(app); // a fresh binding: no parse cached
        QElapsedTimer walk;
        walk.start();
        BenchLibrary::FirstFileWalk(library.Root);
        walkSeconds += walk.nsecsElapsed() / 1e9;
        QElapsedTimer import;
        import.start();
        state.ResumeTiming();

        rig.Scan(library, true);

        state.PauseTiming();
        importSeconds += import.nsecsElapsed() / 1e9;
        rewrites = rig.Import.IndexWrites();
        ExpectCatalogued(library, app.IndexPath);
        state.ResumeTiming();
    }
    BenchLibrary::RemoveDescriptionFiles(library);
    state.counters["walk_s"] = walkSeconds / double(state.iterations());
    state.counters["x_walk"] = importSeconds / walkSeconds;
    state.counters["rewrites"] = rewrites; // of the index, in the last iteration
    Rates(state, library);
}

// The same with the index written after every album, as the import wrote it
// before it kept the albums of a scan in batches: each album rewrites the
// whole index, so the time grows with the square of the library.
void BM_ImportFromTagsIndexPerAlbum(benchmark::State &state)
{
    const BenchLibrary::TLibrary &library = BenchLibrary::Library(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        BenchLibrary::RemoveDescriptionFiles(library);
        TAppFolder app;
        TImportRig rig(app);
        rig.Import.IndexWriteIntervalMs = 0;
        state.ResumeTiming();
        rig.Scan(library, true);
        state.PauseTiming();
        ExpectCatalogued(library, app.IndexPath);
        state.ResumeTiming();
    }
    BenchLibrary::RemoveDescriptionFiles(library);
    Rates(state, library);
}

void BM_ImportFromDescriptionFiles(benchmark::State &state)
{
    const BenchLibrary::TLibrary &library = BenchLibrary::Library(int(state.range(0)));
    TAppFolder app;
    {
        BenchLibrary::RemoveDescriptionFiles(library);
        TImportRig rig(app);
        rig.Scan(library, true);
    }
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(app.IndexPath);
        TImportRig rig(app);
        state.ResumeTiming();
        rig.Scan(library, false);
    }
    ExpectCatalogued(library, app.IndexPath);
    BenchLibrary::RemoveDescriptionFiles(library);
    Rates(state, library);
}

void BM_VerifyLibrary(benchmark::State &state)
{
    const BenchLibrary::TLibrary &library = BenchLibrary::Library(int(state.range(0)));
    TAppFolder app;
    TImportRig rig(app);
    BenchLibrary::RemoveDescriptionFiles(library);
    rig.Scan(library, true);
    for (auto _ : state)
        rig.Cleanup.VerifyLibrary(TVerifyMode::Locations);
    BenchLibrary::RemoveDescriptionFiles(library);
    Rates(state, library);
}

} // namespace

// range(0): the scale of the benchmark library. The walk and the import at
// each scale stand next to each other, so both see the same load.
BENCHMARK(BM_FirstFileWalk)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFromTags)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstFileWalk)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFromTags)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFromTagsIndexPerAlbum)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFromDescriptionFiles)->Arg(1)->Arg(4)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerifyLibrary)->Arg(1)->Arg(4)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return BenchSupport::RunWithApplication(argc, argv);
}
