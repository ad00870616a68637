// The import against its floor and against itself, each in a process of its
// own, in interleaved rounds, with medians of wall and CPU time; each ratio
// to the walk is the median of the rounds' ratios to their own walk.
//
//   bench_import_rounds [ROUNDS] [SCALES] [SLOW_ROUNDS]     (default 5 "1,4" 3)
//
// The library: the benchmark library (BenchLibrary.h) with its two-disc
// albums tagged as many real ones are, both discs under the album's own
// title (the library proper tags them "Title (CD1)" and "Title (CD2)"). The
// second disc's album is then one the index already holds, so the import
// asks the duplicate question for it; the answer here is the user's: the
// title with the disc's folder name, "Title (CD2)". The variant is kept
// beside the library (library-<n>x-discs/: hard links to the library's
// files, the discs' tracks copied and tagged anew) and made on first use.
//
// Each round runs, one after the other and each as a process of its own:
// - the floor: the first-file walk (the import's breadth-first walk reading
//   the tags of each album folder's first file with TagLib, writing nothing);
// - the window's import model with every read on its one thread (workers 0);
// - the same with its worker pool (as many workers as cores);
// - tonaris-cli import --types all --no-verify --skip-existing (the same
//   core; its answer to the duplicate question is to skip the album);
// - a process that starts and ends (what every row pays for its start).
// The walk and the import on one thread run once on each processor and
// count as the mean of those runs (BenchRounds::RoundCpus tells why).
// Every import starts from no description file and an empty library, all
// type boxes checked, tags read. The slow rounds (scale 1) run the floor
// and both imports with bench_slow_open preloaded, so that every open below
// the library waits 2 ms, as on a network share.
//
// Child modes (used by the rounds): walk ROOT; import ROOT WORKERS APPFOLDER;
// start.

#include "BenchLibrary.h"
#include "BenchRounds.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "library/AlbumImport.h"
#include "library/FolderWalk.h"
#include "library/LibraryCleanup.h"
#include "platform/HiveRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sched.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// The library with its two discs under one title.
struct TDiscLibrary {
    QString Root;   // ends in "/"
    int Albums = 0; // album folders
    int SecondDiscs = 0;
};

TDiscLibrary DiscLibrary(int scale)
{
    const BenchLibrary::TLibrary &library = BenchLibrary::Library(scale);
    const QString base = BenchLibrary::CacheFolder() + QStringLiteral("library-%1x-discs/").arg(scale);
    TDiscLibrary discs{base + QStringLiteral("Muzyka/"), int(library.Albums.size()), 0};
    for (const BenchLibrary::TAlbum &album : library.Albums)
        discs.SecondDiscs += album.Folder.endsWith(QLatin1String("/CD2/"));
    const QString complete = base + QStringLiteral("complete-") + QLatin1String(BenchLibrary::Version);
    if (QFileInfo::exists(complete))
        return discs;
    std::fprintf(stderr, "benchmark library: making the two-disc variant of scale %d in %s\n", scale, qPrintable(base));
    QDir(base).removeRecursively();
    QDirIterator files(library.Root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        if (files.fileName() == TAlbumFile::FileName)
            continue;
        const QString relative = from.mid(library.Root.size());
        const QString to = discs.Root + relative;
        QDir().mkpath(QFileInfo(to).path());
        const QString folder = QFileInfo(relative).path();
        const bool disc = folder.endsWith(QLatin1String("/CD1")) || folder.endsWith(QLatin1String("/CD2"));
        const bool audio = TFileMasks(BenchLibrary::AllMasks()).Matches(files.fileName());
        if (!disc || !audio) {
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                throw std::runtime_error("cannot link " + to.toStdString());
            continue;
        }
        if (!QFile::copy(from, to))
            throw std::runtime_error("cannot copy " + to.toStdString());
        TagLib::FileRef file(QFile::encodeName(to).constData());
        if (file.isNull() || file.tag() == nullptr)
            throw std::runtime_error("TagLib cannot open " + to.toStdString());
        QString album = QString::fromStdString(file.tag()->album().to8Bit(true));
        album.remove(QRegularExpression(QStringLiteral(" \\(CD[12]\\)$")));
        file.tag()->setAlbum(TagLib::String(album.toStdString(), TagLib::String::UTF8));
        if (!file.save())
            throw std::runtime_error("cannot tag " + to.toStdString());
    }
    BenchLibrary::Detail::WriteAll(complete, "made\n");
    return discs;
}

void RemoveDescriptionFiles(const QString &root)
{
    QDirIterator files(root, {TAlbumFile::FileName}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        QFile::remove(files.next());
}

// ----------------------------------------------------------------- children

// The user of the rounds: a second disc asked about gets its folder's name.
class TDiscAnswers : public BenchLibrary::TQuietHost {
public:
    int Duplicates = 0;
    void ShowDuplicatePage(const QString &folder, TSearchAlbum &candidate, TScanFlags &flags) override
    {
        ++Duplicates;
        candidate.Album += QStringLiteral(" (") + QDir(folder).dirName() + QLatin1Char(')');
        flags.StopScan = false;
    }
};

int ImportChild(const QString &root, int workers, const QString &appFolder)
{
    TDiscAnswers host;
    host.MarlowInfo.Path.LibraryIndexPath = appFolder + QStringLiteral("database.tdb");
    host.MarlowInfo.Settings.Options.ShowBallonHint = false;
    THiveRegistry registry(appFolder + QStringLiteral("Tonaris.reg"));
    TLibraryCleanup cleanup(host.App, host, host, host, registry);
    TAlbumImport import(host.App, host, host, host, cleanup);
    import.ReadWorkers = workers;
    TImportOptions options;
    options.Root = root;
    options.Masks = BenchLibrary::AllMasks();
    options.VerifyLibrary = false;
    import.Scan(options);
    std::printf("albums %d questions %d asked %d rewrites %d ahead %d raised %d\n",
                TLibraryIndex(host.MarlowInfo.Path.LibraryIndexPath).CountAlbums(), host.Duplicates, host.Asked,
                import.IndexWrites(), import.TagReadsAhead(), int(import.RaisedWorkers()));
    return 0;
}

// ----------------------------------------------------------------- rounds

struct TRun {
    double Wall = 0; // s
    double Cpu = 0;  // s, user + system of the process
    QString Output;
};

TRun Spawn(const QStringList &arguments, const QStringList &extraEnvironment = {}, int cpu = -1)
{
    std::vector<std::string> args;
    for (const QString &argument : arguments)
        args.push_back(argument.toStdString());
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const QString &e : extraEnvironment)
        env.push_back(e.toStdString());
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    // A child kept to one processor takes it from here.
    cpu_set_t all;
    CPU_ZERO(&all);
    ::sched_getaffinity(0, sizeof all, &all);
    if (cpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ::sched_setaffinity(0, sizeof one, &one);
    }
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    if (cpu >= 0)
        ::sched_setaffinity(0, sizeof all, &all);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + args[0]);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    QByteArray output;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, got);
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    TRun run;
    run.Wall = wall.nsecsElapsed() / 1e9;
    run.Cpu =
        usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    run.Output = QString::fromUtf8(output).trimmed();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[1] + " failed: " + output.toStdString());
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The mean of one-thread runs, one on each processor.
template <typename Run>
TRun OnEachCpu(const Run &run)
{
    TRun mean;
    const std::vector<int> cpus = BenchRounds::RoundCpus();
    for (int cpu : cpus) {
        const TRun one = run(cpu);
        mean.Wall += one.Wall / double(cpus.size());
        mean.Cpu += one.Cpu / double(cpus.size());
        mean.Output = one.Output;
    }
    return mean;
}

struct TSeries {
    std::vector<double> Wall, Cpu;
    QString Output;
    void Add(const TRun &run)
    {
        Wall.push_back(run.Wall);
        Cpu.push_back(run.Cpu);
        Output = run.Output;
    }
};

int Rounds(const QString &self, int rounds, const QList<int> &scales, int slowRounds)
{
    QTemporaryDir work(QStringLiteral("/tmp/tonaris-rounds-XXXXXX"));
    const QString app = work.path() + QLatin1Char('/');
    const QString cli = app + QStringLiteral("cli/");
    QDir().mkpath(cli);
    QFile::copy(QStringLiteral(TONARIS_CLI_PROGRAM), cli + QStringLiteral("tonaris-cli"));
    QFile::setPermissions(cli + QStringLiteral("tonaris-cli"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString cliConfig = QStringLiteral("XDG_CONFIG_HOME=") + cli + QStringLiteral("config");

    std::printf("%d rounds; load before: ", rounds);
    std::fflush(stdout);
    std::system("cat /proc/loadavg");
    for (int scale : scales) {
        const TDiscLibrary discs = DiscLibrary(scale);
        std::map<QString, TSeries> series;
        const auto freshImport = [&] {
            RemoveDescriptionFiles(discs.Root);
            QFile::remove(app + QStringLiteral("database.tdb"));
            QDir(cli + QStringLiteral("database")).removeRecursively();
        };
        for (int round = 0; round < rounds; ++round) {
            series["start"].Add(Spawn({self, QStringLiteral("start")}));
            series["walk"].Add(OnEachCpu([&](int cpu) {
                return Spawn({self, QStringLiteral("walk"), discs.Root}, {}, cpu);
            }));
            series["import, 1 thread"].Add(OnEachCpu([&](int cpu) {
                freshImport();
                return Spawn({self, QStringLiteral("import"), discs.Root, QStringLiteral("0"), app}, {}, cpu);
            }));
            freshImport();
            series["import, workers"].Add(Spawn({self, QStringLiteral("import"), discs.Root,
                                                 QString::number(TAlbumImport::DefaultReadWorkers()), app}));
            freshImport();
            series["tonaris-cli import"].Add(Spawn(
                {cli + QStringLiteral("tonaris-cli"), QStringLiteral("import"), QStringLiteral("--types"),
                 QStringLiteral("all"), QStringLiteral("--no-verify"), QStringLiteral("--skip-existing"), discs.Root},
                {cliConfig}));
        }
        freshImport();
        // Each row's ratio is the median of its rounds' ratios to the walk
        // of the same round: the speed of this shared machine drifts from
        // one second to the next, and the rows of one round run close
        // together.
        const auto ratio = [&](const std::vector<double> &row, const std::vector<double> &walk) {
            std::vector<double> ratios;
            for (size_t i = 0; i < row.size() && i < walk.size(); ++i)
                ratios.push_back(row[i] / walk[i]);
            return Median(ratios);
        };
        std::printf("\nscale %d: %d album folders, %d second discs asked about\n", scale, discs.Albums,
                    discs.SecondDiscs);
        std::printf("%-22s %10s %10s %12s %12s  %s\n", "", "wall ms", "CPU ms", "wall / walk", "CPU / walk",
                    "last output");
        for (const auto &[name, s] : series) {
            std::printf("%-22s %10.0f %10.0f %12.2f %12.2f  %s\n", qPrintable(name), Median(s.Wall) * 1000,
                        Median(s.Cpu) * 1000, ratio(s.Wall, series["walk"].Wall), ratio(s.Cpu, series["walk"].Cpu),
                        qPrintable(s.Output.section(QLatin1Char('\n'), -1)));
        }
        std::fflush(stdout);
    }

    if (slowRounds > 0) {
        const TDiscLibrary discs = DiscLibrary(1);
        const QStringList slow = {QStringLiteral("LD_PRELOAD=" TONARIS_SLOW_OPEN),
                                  QStringLiteral("TONARIS_SLOW_PREFIX=") + discs.Root,
                                  QStringLiteral("TONARIS_SLOW_OPEN_US=2000")};
        std::map<QString, TSeries> series;
        for (int round = 0; round < slowRounds; ++round) {
            series["walk"].Add(Spawn({self, QStringLiteral("walk"), discs.Root}, slow));
            RemoveDescriptionFiles(discs.Root);
            QFile::remove(app + QStringLiteral("database.tdb"));
            series["import, 1 thread"].Add(
                Spawn({self, QStringLiteral("import"), discs.Root, QStringLiteral("0"), app}, slow));
            RemoveDescriptionFiles(discs.Root);
            QFile::remove(app + QStringLiteral("database.tdb"));
            series["import, workers"].Add(Spawn(
                {self, QStringLiteral("import"), discs.Root, QString::number(TAlbumImport::DefaultReadWorkers()), app},
                slow));
        }
        RemoveDescriptionFiles(discs.Root);
        const double serialWall = Median(series["import, 1 thread"].Wall);
        std::printf("\nscale 1, every open below the library 2 ms slower (%d rounds)\n", slowRounds);
        std::printf("%-22s %10s %10s %14s  %s\n", "", "wall ms", "CPU ms", "wall / 1 thread", "last output");
        for (const auto &[name, s] : series)
            std::printf("%-22s %10.0f %10.0f %14.2f  %s\n", qPrintable(name), Median(s.Wall) * 1000,
                        Median(s.Cpu) * 1000, Median(s.Wall) / serialWall, qPrintable(s.Output));
    }
    std::printf("load after: ");
    std::fflush(stdout);
    std::system("cat /proc/loadavg");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);
    try {
        if (mode == QLatin1String("start"))
            return 0;
        if (mode == QLatin1String("walk")) {
            std::printf("albums %d\n", BenchLibrary::FirstFileWalk(arguments.value(2)));
            return 0;
        }
        if (mode == QLatin1String("import"))
            return ImportChild(arguments.value(2), arguments.value(3).toInt(), arguments.value(4));
        QList<int> scales;
        for (const QString &scale : arguments.value(2, QStringLiteral("1,4")).split(QLatin1Char(',')))
            scales << scale.toInt();
        return Rounds(QCoreApplication::applicationFilePath(), arguments.value(1, QStringLiteral("5")).toInt(), scales,
                      arguments.value(3, QStringLiteral("3")).toInt());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
