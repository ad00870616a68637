// The facts the album view reads for every file of an album (time, bitrate
// and size twice, title, track, genre, artist, album, year, profile), each by
// its own call of the audio binding, against a minimal loop that opens every
// file once with TagLib::FileRef and reads the same facts. Both start cold:
// the binding is a new object (empty cache) in every iteration.
//
// Two corpora: the tracks of the first 200 album folders of the benchmark
// library (BenchLibrary.h, scale 1: about 2,000 files of mp3, flac, ogg, aac
// and Apple Lossless in m4a, opus, wavpack, aiff, wma, mpc and wav made by
// real encoders, tagged per file, a quarter with covers), and a mixed
// corpus made in a temporary folder of the fixtures of tests/data/audio and
// the shared real-world samples (without the deliberately broken ones),
// copied into albums of 20 files until there are at least 2,000 files; it
// holds the formats the library lacks (ape, aac, vqf, ofr, mpp, mp+). A third
// set is the library's tracks of today's formats alone.

#include "BenchLibrary.h"
#include "audio/AudioLibrary.h"

#include <benchmark/benchmark.h>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

const QStringList BrokenSamples = {
    "too-short.mp3", "CWE-835.wma",       "segfault.oga", "segfault.mpc",       "zerodiv.mpc",
    "zerodiv.ape",   "invalid-chunk.wav", "segfault.wav", "adts-sf-escape.aac", "106-invalid-streaminfo.flac",
};

// Formats TagLib::FileRef opens by the name's extension.
const QStringList FileRefFormats = {"mp3",  "wma", "ogg",  "mpc", "ape", "wav",
                                    "flac", "m4a", "opus", "wv",  "aif", "aiff"};

struct TCorpus {
    std::unique_ptr<QTemporaryDir> Dir;
    QStringList All;
    QStringList FileRefReadable; // the part FileRef itself can read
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
            if (path.endsWith(u".md") || path.endsWith(u".json") || path.endsWith(u".sh") ||
                BrokenSamples.contains(name))
                continue;
            sources << path;
        }
    }
    sources.sort();
    return sources;
}

const TCorpus &Corpus()
{
    static TCorpus corpus = [] {
        TCorpus c;
        c.Dir = std::make_unique<QTemporaryDir>();
        const QStringList sources = SourceFiles();
        int album = 0;
        int inAlbum = 20;
        QDir albumDir;
        for (int copy = 0; c.All.size() < 2000 && !sources.isEmpty(); ++copy) {
            for (const QString &source : sources) {
                if (inAlbum == 20) {
                    albumDir = QDir(c.Dir->filePath(QStringLiteral("Album %1").arg(++album)));
                    albumDir.mkpath(QStringLiteral("."));
                    inAlbum = 0;
                }
                const QString target = albumDir.filePath(QStringLiteral("%1 - %2")
                                                             .arg(++inAlbum, 2, 10, QLatin1Char('0'))
                                                             .arg(QFileInfo(source).fileName()));
                QFile::copy(source, target);
                c.All << target;
                if (FileRefFormats.contains(FormatKey(target)))
                    c.FileRefReadable << target;
            }
        }
        return c;
    }();
    return corpus;
}

// The tracks of the first 200 album folders of the library, in folder order.
const QStringList &LibraryTracks()
{
    static const QStringList tracks = [] {
        const BenchLibrary::TLibrary &library = BenchLibrary::Library(1);
        QStringList files;
        int albums = 0;
        for (const BenchLibrary::TAlbum &album : library.Albums) {
            if (++albums > 200)
                break;
            QDir folder(library.Root + album.Folder);
            for (const QString &name : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
                if (FileRefFormats.contains(FormatKey(name)))
                    files << folder.filePath(name);
        }
        return files;
    }();
    return tracks;
}

// The seeds of today's formats in the library, by the benchmarks' argument:
// 0 all of them, 1 aac in m4a, 2 Apple Lossless in m4a, 3 opus, 4 wavpack,
// 5 aiff.
const QStringList TodaySeeds = {"aac.m4a", "alac.m4a", "opus.opus", "wv.wv", "aiff.aiff"};

// The library's tracks of albums of the seeds the argument names, up to
// 2,000, in folder order.
const QStringList &TodayTracks(int which)
{
    static std::map<int, QStringList> made;
    auto found = made.find(which);
    if (found != made.end())
        return found->second;
    const BenchLibrary::TLibrary &library = BenchLibrary::Library(1);
    QStringList files;
    for (const BenchLibrary::TAlbum &album : library.Albums) {
        if (which == 0 ? !TodaySeeds.contains(album.Seed) : album.Seed != TodaySeeds.at(which - 1))
            continue;
        QDir folder(library.Root + album.Folder);
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            if (FormatKey(name) == FormatKey(album.Seed))
                files << folder.filePath(name);
        if (files.size() >= 2000)
            break;
    }
    return made.emplace(which, files).first->second;
}

QString ToQString(const TagLib::String &text)
{
    return QString::fromWCharArray(text.toCWString(), static_cast<qsizetype>(text.size()));
}

void ReadWithBinding(benchmark::State &state, const QStringList &files)
{
    for (auto _ : state) {
        TAudioLibrary audio;
        for (const QString &path : files) {
            const QString format = FormatKey(path);
            benchmark::DoNotOptimize(audio.DllReadTime(path, format));
            benchmark::DoNotOptimize(audio.DllReadBitrate(path, format));
            benchmark::DoNotOptimize(audio.DllReadSize(path, format));
            benchmark::DoNotOptimize(audio.DllReadTitle(path, format));
            benchmark::DoNotOptimize(audio.DllReadTrack(path, format));
            benchmark::DoNotOptimize(audio.DllReadTime(path, format));
            benchmark::DoNotOptimize(audio.DllReadBitrate(path, format));
            benchmark::DoNotOptimize(audio.DllReadSize(path, format));
            benchmark::DoNotOptimize(audio.DllReadProfil(path, format));
            benchmark::DoNotOptimize(audio.DllReadGenre(path, format));
            benchmark::DoNotOptimize(audio.DllReadArtist(path, format));
            benchmark::DoNotOptimize(audio.DllReadAlbum(path, format));
            benchmark::DoNotOptimize(audio.DllReadYear(path, format));
        }
    }
    state.SetItemsProcessed(state.iterations() * files.size());
    state.counters["files"] = files.size();
}

void ReadWithFileRef(benchmark::State &state, const QStringList &files)
{
    for (auto _ : state) {
        for (const QString &path : files) {
            const QByteArray name = QFile::encodeName(path);
            TagLib::FileRef ref(name.constData());
            if (ref.isNull())
                continue;
            if (const TagLib::AudioProperties *p = ref.audioProperties()) {
                benchmark::DoNotOptimize(p->lengthInMilliseconds() / 1000);
                benchmark::DoNotOptimize(p->bitrate());
            }
            benchmark::DoNotOptimize(ref.file()->length() / 1048576.0);
            if (const TagLib::Tag *tag = ref.tag()) {
                benchmark::DoNotOptimize(ToQString(tag->title()));
                benchmark::DoNotOptimize(QString::number(tag->track()));
                benchmark::DoNotOptimize(ToQString(tag->genre()));
                benchmark::DoNotOptimize(ToQString(tag->artist()));
                benchmark::DoNotOptimize(ToQString(tag->album()));
                benchmark::DoNotOptimize(QString::number(tag->year()));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * files.size());
    state.counters["files"] = files.size();
}

void BM_Binding_Library(benchmark::State &state)
{
    ReadWithBinding(state, LibraryTracks());
}
void BM_FileRef_Library(benchmark::State &state)
{
    ReadWithFileRef(state, LibraryTracks());
}
void BM_Binding_TodaysFormats(benchmark::State &state)
{
    ReadWithBinding(state, TodayTracks(int(state.range(0))));
}
void BM_FileRef_TodaysFormats(benchmark::State &state)
{
    ReadWithFileRef(state, TodayTracks(int(state.range(0))));
}
void BM_Binding_MixedCorpus(benchmark::State &state)
{
    ReadWithBinding(state, Corpus().All);
}
void BM_FileRef_MixedCorpus(benchmark::State &state)
{
    ReadWithFileRef(state, Corpus().All);
}
void BM_Binding_FileRefFormats(benchmark::State &state)
{
    ReadWithBinding(state, Corpus().FileRefReadable);
}
void BM_FileRef_FileRefFormats(benchmark::State &state)
{
    ReadWithFileRef(state, Corpus().FileRefReadable);
}

BENCHMARK(BM_Binding_Library)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FileRef_Library)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Binding_TodaysFormats)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FileRef_TodaysFormats)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Binding_MixedCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FileRef_MixedCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Binding_FileRefFormats)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FileRef_FileRefFormats)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
