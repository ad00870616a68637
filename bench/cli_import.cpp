// tonaris-cli import over the benchmark library (BenchLibrary.h: 1,200 album
// folders and 12,000 tracks of seven formats per scale), at scale 1 and 4,
// beside the first-file walk timed in the same iteration, as
// BM_ImportFromTags of bench/import.cpp times the window's import model:
// walk_s is the walk, x_walk the terminal program's import over the walk.
//
// The program runs as a user runs it, a process of its own: a copy in an
// application folder of its own under /tmp (a portable folder), standard
// error a pipe (so a line per album, read by nobody but the pipe), every
// type box (--types all), no check of the library first (--no-verify, as
// the window's benchmark), an empty library and no description file
// anywhere (tags only). BM_CliStart is a run of the program that lists an
// empty library (start, settings, working folders, end): a part of every
// import's time.

#include "BenchLibrary.h"
#include "BenchSupport.h"
#include "catalog/LibraryIndex.h"
#include "library/FolderWalk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <stdexcept>
#include <string>

namespace {

// The program in an application folder of its own.
struct TCliFolder {
    QTemporaryDir Temp{QStringLiteral("/tmp/tonaris-bench-cli-XXXXXX")};
    QString Base = Temp.path() + QLatin1Char('/');
    QString Program = Base + QStringLiteral("tonaris-cli");
    QString IndexPath = Base + QStringLiteral("database/database.tdb");

    TCliFolder()
    {
        if (!Temp.isValid() || !QFile::copy(QStringLiteral(TONARIS_CLI_PROGRAM), Program))
            throw std::runtime_error("cannot copy the program into a folder of its own");
        QFile::setPermissions(Program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Runs the program to its end; throws when it fails.
    void Run(const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Base + QStringLiteral("config"));
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(Program, arguments);
        if (!process.waitForStarted() || !process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            throw std::runtime_error("tonaris-cli " + arguments.join(QLatin1Char(' ')).toStdString() + " failed");
    }
};

void BM_CliImportFromTags(benchmark::State &state)
{
    const BenchLibrary::TLibrary &library = BenchLibrary::Library(int(state.range(0)));
    const TCliFolder cli;
    double walkSeconds = 0;
    double importSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchLibrary::RemoveDescriptionFiles(library);
        QDir(cli.Base + QStringLiteral("database")).removeRecursively();
        QElapsedTimer walk;
        walk.start();
        BenchLibrary::FirstFileWalk(library.Root);
        walkSeconds += walk.nsecsElapsed() / 1e9;
        QElapsedTimer import;
        import.start();
        state.ResumeTiming();

        cli.Run({QStringLiteral("import"), QStringLiteral("--types"), QStringLiteral("all"),
                 QStringLiteral("--no-verify"), library.Root});

        state.PauseTiming();
        importSeconds += import.nsecsElapsed() / 1e9;
        const int albums = TLibraryIndex(cli.IndexPath).CountAlbums();
        if (albums != int(library.Albums.size()))
            throw std::runtime_error("the index holds " + std::to_string(albums) + " albums, not " +
                                     std::to_string(int(library.Albums.size())));
        state.ResumeTiming();
    }
    BenchLibrary::RemoveDescriptionFiles(library);
    state.counters["walk_s"] = walkSeconds / double(state.iterations());
    state.counters["x_walk"] = importSeconds / walkSeconds;
    state.counters["albums/s"] = benchmark::Counter(double(int(library.Albums.size())) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_CliStart(benchmark::State &state)
{
    const TCliFolder cli;
    for (auto _ : state)
        cli.Run({QStringLiteral("list")});
}

} // namespace

// range(0): the scale of the benchmark library.
BENCHMARK(BM_CliStart)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliImportFromTags)->Arg(1)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return BenchSupport::RunWithApplication(argc, argv);
}
