// The library summary's walk over the benchmark library against a bare
// TagLib loop over the same files.
//
// The library: BenchLibrary.h at scale 1 (1,080 albums the program reads,
// about 10,800 tracks of mp3, flac, ogg, wma, mpc and wav made by real
// encoders and tagged per file, a quarter with embedded covers), catalogued by
// the index an import of it makes. For the run every album folder gets a
// description file with a play count and a ranking for each of its tracks;
// they are removed again at the end. The summary run is the whole
// RunLibrarySummary: index listing, play counts, folder listing, length,
// bitrate and size of each file, its ranking from the description file,
// bands, top lists, figures and the store into the Statistics key. The
// baseline opens each of the same files once with TagLib::FileRef and reads
// length, bitrate and size. Both start cold as far as the program goes: a new
// TAudioLibrary (empty cache) for every run.

#include "BenchLibrary.h"
#include "BenchRounds.h"
#include "BenchSupport.h"
#include "audio/AudioLibrary.h"
#include "catalog/AudioFiles.h"
#include "catalog/LibraryIndex.h"
#include "platform/CodePage.h"
#include "platform/HiveRegistry.h"
#include "summaries/LibrarySummary.h"

#include <benchmark/benchmark.h>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The library of a scale as the summary reads it: a tree of its own beside
// the benchmark library (its folders new, its audio files hard links to the
// library's, so the same files in the page cache), where every album folder
// gets a description file with a play count and a ranking for each track,
// and the index an import of the library makes, its paths moved to the tree.
// Made once per scale and kept (<cache>/summary-<scale>x/); other benchmarks
// that write description files into the library itself do not meet it.
struct TSummaryLibrary {
    QString Base;
    QString IndexPath;
    QStringList Folders; // the album folders of the index
    QStringList Files;   // their audio files, as the summary lists them

    explicit TSummaryLibrary(int scale)
    {
        const BenchLibrary::TLibrary &library = BenchLibrary::Library(scale);
        const QString index = BenchLibrary::ImportedIndex(scale);
        Base = BenchLibrary::CacheFolder() + QStringLiteral("summary-%1x/").arg(scale);
        const QString root = Base + QStringLiteral("Muzyka/");
        IndexPath = Base + QStringLiteral("database.tdb");
        const bool made = QFileInfo::exists(Base + QStringLiteral("complete"));
        if (!made) {
            QDir(Base).removeRecursively();
            QDir().mkpath(Base);
            if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-al"), library.Root, root}) != 0)
                std::abort();
            QByteArray bytes = BenchLibrary::Detail::ReadAll(index);
            bytes.replace(QFile::encodeName(library.Root), QFile::encodeName(root));
            BenchLibrary::Detail::WriteAll(IndexPath, bytes);
        }
        const TLibraryIndex listed(IndexPath);
        int next = 0;
        for (const QString &artist : listed.ListArtists()) {
            for (const TIndexEntry &entry : listed.ListAlbums(artist)) {
                Folders << entry.Folder;
                QString description = QStringLiteral("[setup]\r\nAlbum=%1\r\nArtist=%2\r\nrecreate=%3\r\n[ranting]\r\n")
                                          .arg(entry.Album, artist)
                                          .arg(Folders.size() % 37);
                for (const QString &name : FindAudioFiles(entry.Folder)) {
                    Files << entry.Folder + name;
                    description += name + QStringLiteral("=%1\r\n").arg((next++ * 7) % 101);
                }
                if (!made)
                    BenchLibrary::Detail::WriteAll(entry.Folder + QStringLiteral("tonaris.tnv"),
                                                   CodePage::EncodeWindows1250(description));
            }
        }
        if (Files.isEmpty() || !Files.first().startsWith(root))
            std::abort();
        BenchLibrary::Detail::WriteAll(Base + QStringLiteral("complete"), "1");
    }
};

int scale = 1;

const TSummaryLibrary &Library()
{
    static const TSummaryLibrary library(scale);
    return library;
}

class TQuietProgress : public TSummaryProgress {
public:
    void SetStatusText(const QString &) override {}
    void ShowProgress(bool) override {}
    void SetProgress(int) override {}
    void SetBusy(bool) override {}
    void ProcessEvents() override { QCoreApplication::processEvents(); }
};

QString TimeText(int32_t seconds)
{
    return QString::number(seconds);
}

void BM_LibrarySummary(benchmark::State &state)
{
    const TSummaryLibrary &library = Library();
    THiveRegistry registry(library.Base + QStringLiteral("Tonaris.reg"));
    TQuietProgress progress;
    int tracks = 0;
    for (auto _ : state) {
        TAudioLibrary audio;
        TLibrarySummary summary(audio, registry, TimeText);
        if (!summary.Run(library.IndexPath, 0, progress))
            std::abort();
        tracks = summary.Totals().Tracks;
    }
    if (tracks != library.Files.size())
        std::abort();
    state.SetItemsProcessed(state.iterations() * tracks);
    state.counters["files"] = tracks;
}

// The floor of the summary: TagLib's own file reading of every file's length,
// bit rate and size.
void RunBareLoop()
{
    const TSummaryLibrary &library = Library();
    long long seconds = 0, bitrate = 0;
    double size = 0;
    for (const QString &path : library.Files) {
        const QByteArray name = QFile::encodeName(path);
        TagLib::FileRef ref(name.constData());
        if (ref.isNull())
            continue;
        if (const TagLib::AudioProperties *p = ref.audioProperties()) {
            seconds += p->lengthInMilliseconds() / 1000;
            bitrate += p->bitrate();
        }
        size += ref.file()->length() / 1048576.0;
    }
    benchmark::DoNotOptimize(seconds);
    benchmark::DoNotOptimize(bitrate);
    benchmark::DoNotOptimize(size);
}

void BM_BareTagLibLoop(benchmark::State &state)
{
    const TSummaryLibrary &library = Library();
    for (auto _ : state)
        RunBareLoop();
    state.SetItemsProcessed(state.iterations() * library.Files.size());
    state.counters["files"] = library.Files.size();
}

BENCHMARK(BM_LibrarySummary)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareTagLibLoop)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One run of each, for the rounds.
void RunSummary()
{
    const TSummaryLibrary &library = Library();
    THiveRegistry registry(library.Base + QStringLiteral("Tonaris.reg"));
    TQuietProgress progress;
    TAudioLibrary audio;
    TLibrarySummary summary(audio, registry, TimeText);
    if (!summary.Run(library.IndexPath, 0, progress) || summary.Totals().Tracks != library.Files.size())
        std::abort();
}

} // namespace

// --rounds=N (BenchRounds.h): the summary and the bare loop, each in a
// process of its own, interleaved; each process lists the tree (untimed),
// runs its work once to warm the caches and is then timed once. --scale=S
// picks the library (1 by default).
int main(int argc, char **argv)
{
    bool rounds = false;
    for (int i = 1; i < argc; ++i) {
        rounds = rounds || qstrncmp(argv[i], "--round", 7) == 0;
        if (qstrncmp(argv[i], "--scale=", 8) == 0)
            scale = std::max(1, atoi(argv[i] + 8));
    }
    if (!rounds)
        return BenchSupport::RunWithApplication(argc, argv);
    QCoreApplication application(argc, argv);
    // The tree is made before the rounds.
    Library();
    const auto list = [] { Library(); };
    const std::vector<BenchRounds::TCase> cases = {
        {"library summary", list, RunSummary, {}, true},
        {"bare TagLib loop", list, RunBareLoop, {}, true},
    };
    return BenchRounds::Main(argc, argv, cases, {{"library summary", "bare TagLib loop"}});
}
