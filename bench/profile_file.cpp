// Profile (INI) files: the library tree's full listing of a large library
// index through the public calls (every section name, then the keys of each
// section, one call per section), with and without the parse cache, and one
// write of a new key into that file (what cataloguing an album costs).

#include "platform/ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSections = 3000;
constexpr int kKeysPerSection = 4;

// 3,000 artists with four albums each, shaped like a real library index
// (Windows-1250, Polish letters in names and paths): about 1 MB.
struct TLargeIndex {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;

    TLargeIndex()
    {
        path = dir.filePath(QStringLiteral("database.tdb"));
        QByteArray text;
        text.reserve(1 << 20);
        for (int a = 0; a < kSections; ++a) {
            const QByteArray artist = "Wykonawca \xA3\xF3"
                                      "d\x9F " +
                                      QByteArray::number(a);
            text += "[" + artist + "]\r\n";
            for (int b = 0; b < kKeysPerSection; ++b) {
                const QByteArray album = "P\xB3yta numer " + QByteArray::number(b);
                text += QByteArray::number(1970 + (a + b) % 50) + "*" + album + "*/home/user/Muzyka/" + artist + "/" +
                        album + "/*=\r\n";
            }
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            std::abort();
        bytes = text.size();
    }
};

TLargeIndex &Index()
{
    static TLargeIndex index;
    return index;
}

// The library tree's walk: the section names, then the keys of each section.
qsizetype ListEverything(const TProfileFile &file, bool defeatCache)
{
    if (defeatCache)
        TProfileFile::DropCache();
    const QStringList sections = file.ReadSections();
    qsizetype keys = 0;
    for (const QString &section : sections) {
        if (defeatCache)
            TProfileFile::DropCache();
        keys += file.ReadSectionKeys(section).size();
    }
    return keys;
}

void Listing(benchmark::State &state, bool defeatCache)
{
    const TProfileFile file(Index().path);
    ListEverything(file, false); // parsed once, as after any earlier call
    for (auto _ : state) {
        const qsizetype keys = ListEverything(file, defeatCache);
        if (keys != kSections * kKeysPerSection)
            state.SkipWithError("wrong number of keys");
        benchmark::DoNotOptimize(keys);
    }
    state.counters["file_bytes"] = double(Index().bytes);
    state.counters["calls"] = double(1 + kSections);
}

void BM_ListLibrary(benchmark::State &state)
{
    Listing(state, false);
}
void BM_ListLibraryReparsingEveryCall(benchmark::State &state)
{
    Listing(state, true);
}

// The same listing started right after our own write, as the tree is rebuilt
// after cataloguing an album.
void BM_ListLibraryAfterWrite(benchmark::State &state)
{
    TProfileFile file(Index().path);
    const QString section = file.ReadSections().at(kSections / 2);
    const QString key = QStringLiteral("2024*Nowa p\u0142yta*/home/user/Muzyka/Nowa/*");
    bool present = false;
    for (auto _ : state) {
        state.PauseTiming();
        if (present)
            file.DeleteKey(section, key);
        else
            file.WriteString(section, key, QString());
        present = !present;
        state.ResumeTiming();
        const qsizetype keys = ListEverything(file, false);
        benchmark::DoNotOptimize(keys);
    }
    if (present)
        file.DeleteKey(section, key);
}

// One new key written into the large file (whole file rewritten, flushed and
// renamed into place); the key is removed again outside the timing.
void BM_WriteNewKey(benchmark::State &state)
{
    TProfileFile file(Index().path);
    const QStringList sections = file.ReadSections();
    int n = 0;
    for (auto _ : state) {
        const QString &section = sections.at((n * 7919) % kSections);
        const QString key = QStringLiteral("2024*Nowa p\u0142yta %1*/home/user/Muzyka/Nowa/%1/*").arg(n++);
        file.WriteString(section, key, QString());
        state.PauseTiming();
        file.DeleteKey(section, key);
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(Index().bytes);
}

// The floor under any durable rewrite of that file: the same number of bytes
// written to a new file, flushed, renamed into place and the folder flushed,
// with no profile work at all.
void BM_DiskFloorForTheRewrite(benchmark::State &state)
{
    QFile source(Index().path);
    if (!source.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray bytes = source.readAll();
    const QByteArray folder = QFile::encodeName(Index().dir.path());
    const QByteArray target = folder + "/floor.bin";
    const QByteArray temporary = folder + "/floor.tmp";
    for (auto _ : state) {
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0 ||
            ::rename(temporary.constData(), target.constData()) != 0)
            std::abort();
        ::close(fd);
        const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// The cost of one parse of the large file (what every call paid without the cache).
void BM_ParseLargeFile(benchmark::State &state)
{
    const TProfileFile file(Index().path);
    for (auto _ : state) {
        TProfileFile::DropCache();
        benchmark::DoNotOptimize(file.ReadSections());
    }
}

} // namespace

BENCHMARK(BM_ListLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListLibraryAfterWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListLibraryReparsingEveryCall)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriteNewKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskFloorForTheRewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLargeFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
