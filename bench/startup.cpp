// Start-up to the filled tree: the main window made on an application folder
// whose library index is the one an import of the benchmark library makes
// (BenchLibrary.h, scale $TONARIS_BENCH_SCALE, 4 when not set: about 4,300
// albums of 1,000 artists), with settings loaded, pictures read from the
// picture library and the frame built, shown, and taken through its first
// activation (folders, paths, look, the library tree built with its counts).
// The splash's 300 ms before it closes is not part of it.

#include "BenchLibrary.h"
#include "BenchSupport.h"
#include "catalog/LibraryIndex.h"
#include "shell/LibraryTree.h"
#include "shell/MainForm.h"
#include "shell/Program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct TStartFolder {
    QTemporaryDir dir;
    QString appFolder;
    QString hivePath;
    QString indexPath;
    QByteArray index;
    int nodes = 0; // artists and albums

    TStartFolder()
    {
        appFolder = dir.filePath("app") + u'/';
        hivePath = dir.filePath("config/Tonaris.reg");
        indexPath = appFolder + "database/database.tdb";
        QDir().mkpath(appFolder + "database");
        const int scale =
            qEnvironmentVariableIsSet("TONARIS_BENCH_SCALE") ? qEnvironmentVariableIntValue("TONARIS_BENCH_SCALE") : 4;
        const QString imported = BenchLibrary::ImportedIndex(scale);
        QFile file(imported);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        index = file.readAll();
        const TLibraryIndex library(imported);
        nodes = library.CountArtists() + library.CountAlbums();
        WriteIndex();
    }

    // Written again, the index is parsed afresh at the next start, as at a
    // real start of the program.
    void WriteIndex() { BenchSupport::WriteFile(indexPath, index); }

    TMainFormSetup Setup() const
    {
        TMainFormSetup setup;
        setup.AppFolder = appFolder;
        setup.HivePath = hivePath;
        setup.GraphicsLibrary = QCoreApplication::applicationDirPath() + "/../out/libgraphics.so";
        return setup;
    }
};

void Start(benchmark::State &state, bool freshIndex)
{
    TStartFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        if (freshIndex)
            folder.WriteIndex();
        state.ResumeTiming();

        auto form = ComposeMainWindow(folder.Setup());
        form->show();
        form->RunFirstActivation();
        QCoreApplication::processEvents();
        if (form->LibraryTree()->NodeCount() != folder.nodes)
            state.SkipWithError("the tree is not filled");

        state.PauseTiming();
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["nodes"] = folder.nodes;
}

void BM_StartupToFilledTree(benchmark::State &state)
{
    Start(state, true);
}
BENCHMARK(BM_StartupToFilledTree)->Unit(benchmark::kMillisecond);

void BM_StartupToFilledTreeIndexCached(benchmark::State &state)
{
    Start(state, false);
}
BENCHMARK(BM_StartupToFilledTreeIndexCached)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::RunWithApplication(argc, argv);
}
