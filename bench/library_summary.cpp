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
#include <QFile>
#include <QTemporaryDir>

namespace {

struct TSummaryLibrary {
    QTemporaryDir Dir;
    QString IndexPath;
    QStringList Folders; // the album folders of the index
    QStringList Files;   // their audio files, as the summary lists them

    TSummaryLibrary()
    {
        IndexPath = Dir.filePath(QStringLiteral("database.tdb"));
        if (!QFile::copy(BenchLibrary::ImportedIndex(1), IndexPath))
            std::abort();
        const TLibraryIndex index(IndexPath);
        int next = 0;
        for (const QString &artist : index.ListArtists()) {
            for (const TIndexEntry &entry : index.ListAlbums(artist)) {
                Folders << entry.Folder;
                QString description = QStringLiteral("[setup]\r\nAlbum=%1\r\nArtist=%2\r\nrecreate=%3\r\n[ranting]\r\n")
                                          .arg(entry.Album, artist)
                                          .arg(Folders.size() % 37);
                for (const QString &name : FindAudioFiles(entry.Folder)) {
                    Files << entry.Folder + name;
                    description += name + QStringLiteral("=%1\r\n").arg((next++ * 7) % 101);
                }
                BenchLibrary::Detail::WriteAll(entry.Folder + QStringLiteral("tonaris.tnv"),
                                               CodePage::EncodeWindows1250(description));
            }
        }
        if (Files.isEmpty())
            std::abort();
    }
    ~TSummaryLibrary()
    {
        for (const QString &folder : Folders)
            QFile::remove(folder + QStringLiteral("tonaris.tnv"));
    }
};

const TSummaryLibrary &Library()
{
    static const TSummaryLibrary library;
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
    THiveRegistry registry(library.Dir.filePath(QStringLiteral("Tonaris.reg")));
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

void BM_BareTagLibLoop(benchmark::State &state)
{
    const TSummaryLibrary &library = Library();
    for (auto _ : state) {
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
    state.SetItemsProcessed(state.iterations() * library.Files.size());
    state.counters["files"] = library.Files.size();
}

BENCHMARK(BM_LibrarySummary)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareTagLibLoop)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::RunWithApplication(argc, argv);
}
