// The library summary's walk over a library of 12,000 files against a bare
// TagLib loop over the same files.
//
// The library: the fixtures of tests/data/audio and the shared real-world
// samples (without the deliberately broken ones), as in bench_audio_library,
// repeated into 600 album folders of 20 files (hard links, so the corpus
// costs no disk), 150 artists of four albums each in the library index, and in
// every album folder a description file with a play count and a ranking for
// each file. The summary run is the whole RunLibrarySummary: index listing,
// play counts, folder listing, length, bitrate and size by their own calls,
// the ranking from the description file, bands, top lists, figures, and the
// store into the Statistics key. The baseline opens each file once with
// TagLib::FileRef and reads length, bitrate and size. Both start cold as far
// as the program goes: a new TAudioLibrary (empty cache) for every run.

#include "audio/AudioLibrary.h"
#include "platform/CodePage.h"
#include "platform/HiveRegistry.h"
#include "summaries/LibrarySummary.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <unistd.h>

namespace {

constexpr int FileCount = 12000;
constexpr int FilesPerAlbum = 20;
constexpr int AlbumsPerArtist = 4;

const QStringList BrokenSamples = {
    "too-short.mp3", "CWE-835.wma", "segfault.oga", "segfault.mpc", "zerodiv.mpc",
    "zerodiv.ape", "invalid-chunk.wav", "segfault.wav", "adts-sf-escape.aac", "106-invalid-streaminfo.flac",
};

QStringList SourceFiles()
{
    const QDir here(QStringLiteral(TONARIS_SOURCE_DIR "/bench"));
    QStringList sources;
    for (const QString &root : {here.filePath(QStringLiteral("../tests/data/audio")),
                                here.filePath(QStringLiteral("../../shared/samples"))}) {
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QFileInfo(path).fileName();
            if (path.endsWith(u".md") || path.endsWith(u".json") || path.endsWith(u".sh")
                || BrokenSamples.contains(name) || !name.contains(QLatin1Char('.')))
                continue;
            sources << path;
        }
    }
    sources.sort();
    return sources;
}

struct TLibrary {
    std::unique_ptr<QTemporaryDir> Dir;
    QString IndexPath;
    QStringList Files;
};

const TLibrary &Library()
{
    static TLibrary library = [] {
        TLibrary l;
        l.Dir = std::make_unique<QTemporaryDir>();
        const QString base = l.Dir->path() + QLatin1Char('/');
        QDir().mkpath(base + QStringLiteral("database"));
        l.IndexPath = base + QStringLiteral("database/database.tdb");
        const QStringList sources = SourceFiles();
        if (sources.isEmpty())
            std::abort();
        QString index;
        int next = 0;
        for (int album = 0; album < FileCount / FilesPerAlbum; ++album) {
            if (album % AlbumsPerArtist == 0)
                index += QStringLiteral("[Wykonawca %1]\r\n").arg(album / AlbumsPerArtist);
            const QString folder = base + QStringLiteral("Muzyka/Wykonawca %1/Płyta %2/")
                                              .arg(album / AlbumsPerArtist)
                                              .arg(album % AlbumsPerArtist);
            QDir().mkpath(folder);
            QString description = QStringLiteral("[setup]\r\nAlbum=Płyta\r\nArtist=Wykonawca\r\nrecreate=%1\r\n"
                                                 "[ranting]\r\n")
                                      .arg(album % 37);
            for (int t = 0; t < FilesPerAlbum; ++t, ++next) {
                const QString source = sources.at(next % sources.size());
                const QString name = QStringLiteral("%1 - %2").arg(t + 1, 2, 10, QLatin1Char('0'))
                                         .arg(QFileInfo(source).fileName());
                const QString target = folder + name;
                if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0
                    && !QFile::copy(source, target))
                    std::abort();
                l.Files << target;
                description += name + QStringLiteral("=%1\r\n").arg((next * 7) % 101);
            }
            BenchSupport::WriteFile(folder + QStringLiteral("tonaris.tnv"),
                                    CodePage::EncodeWindows1250(description));
            index += QStringLiteral("2000*Płyta %1*").arg(album % AlbumsPerArtist) + folder +
                     QStringLiteral("*=\r\n");
        }
        BenchSupport::WriteFile(l.IndexPath, CodePage::EncodeWindows1250(index));
        return l;
    }();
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
    const TLibrary &library = Library();
    THiveRegistry registry(library.Dir->path() + QStringLiteral("/Tonaris.reg"));
    TQuietProgress progress;
    int tracks = 0;
    for (auto _ : state) {
        TAudioLibrary audio;
        TLibrarySummary summary(audio, registry, TimeText);
        if (!summary.Run(library.IndexPath, 0, progress))
            std::abort();
        tracks = summary.Totals().Tracks;
    }
    state.SetItemsProcessed(state.iterations() * tracks);
    state.counters["files"] = tracks;
}

void BM_BareTagLibLoop(benchmark::State &state)
{
    const TLibrary &library = Library();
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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
