// The hive file at sizes far beyond the settings' own hundred values: a start
// (a new registry object parses the file at its first read) followed by one
// changed or added value (the whole hive written again, flushed and renamed
// into place), against the floor of the same work without any registry:
// reading the plain bytes of a file of the same size and writing them back
// the same way. Three shapes of 60,000 values: many keys of one value, one
// key of them all, and 3,000 keys of 20.

#include "BenchRounds.h"

#include "BenchSupport.h"
#include "platform/AtomicWrite.h"
#include "platform/HiveRegistry.h"

#include <QCoreApplication>
#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr auto User = TRegistryRoot::CurrentUser;

// A hive of `keys` keys with `perKey` string values each, as the registry
// writes it (sorted keys, escapes): made as text, then read and written by
// the registry once.
QByteArray MakeHive(int keys, int perKey);

QByteArray MakeText(int keys, int perKey)
{
    QByteArray text = "Windows Registry Editor Version 5.00\n\n";
    for (int k = 0; k < keys; ++k) {
        text += "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Albumy\\Wykonawca " + QByteArray::number(k) + "]\n";
        for (int v = 0; v < perKey; ++v)
            text += "\"Warto\xC5\x9B\xC4\x87 " + QByteArray::number(v) +
                    "\"=\"/home/u\xC5\xBCytkownik/Muzyka/P\xC5\x82yta " + QByteArray::number(k) + "\\\\" +
                    QByteArray::number(v) + "\"\n";
        text += "\n";
    }
    return text;
}

QByteArray MakeHive(int keys, int perKey)
{
    return THiveRegistry::Serialize(THiveRegistry::Parse(MakeText(keys, perKey)).Keys);
}

struct THiveFiles {
    QTemporaryDir dir;
    QString hive;
    QString plain;
    qint64 bytes = 0;

    THiveFiles(int keys, int perKey)
    {
        hive = dir.filePath(QStringLiteral("Tonaris.reg"));
        plain = dir.filePath(QStringLiteral("plain.bin"));
        const QByteArray text = MakeHive(keys, perKey);
        bytes = text.size();
        for (const QString &path : {hive, plain}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                std::abort();
        }
        // The registry reads the file as it was made: no damaged lines.
        if (THiveRegistry(hive).UserHiveDamaged())
            std::abort();
    }
};

// A start, then one value of the middle key changed: the value in the
// middle of that key (its lines from there on are read, the others and
// every other key are written back as they stood).
void StartAndChange(benchmark::State &state)
{
    const int keys = int(state.range(0));
    const int perKey = int(state.range(1));
    THiveFiles files(keys, perKey);
    const QString key = QStringLiteral("Software\\quillforge\\Tonaris\\Albumy\\Wykonawca %1").arg(keys / 2);
    const QString name = QStringLiteral("Warto\u015b\u0107 %1").arg(perKey / 2);
    int n = 0;
    for (auto _ : state) {
        THiveRegistry registry(files.hive);
        registry.WriteString(User, key, name, QStringLiteral("/home/u\u017cytkownik/Muzyka/zmiana %1").arg(++n));
    }
    state.counters["file_bytes"] = double(files.bytes);
    state.counters["values"] = double(keys) * perKey;
}

// A start, then one new value added to the middle key.
void StartAndAdd(benchmark::State &state)
{
    const int keys = int(state.range(0));
    const int perKey = int(state.range(1));
    THiveFiles files(keys, perKey);
    const QString key = QStringLiteral("Software\\quillforge\\Tonaris\\Albumy\\Wykonawca %1").arg(keys / 2);
    int n = 0;
    for (auto _ : state) {
        THiveRegistry registry(files.hive);
        ++n;
        registry.WriteInteger(User, key, QStringLiteral("Nowa %1").arg(n), n);
    }
    state.counters["file_bytes"] = double(files.bytes);
}

// A start and a read of every value (what a reader of all of them pays).
void StartAndReadAll(benchmark::State &state)
{
    const int keys = int(state.range(0));
    const int perKey = int(state.range(1));
    THiveFiles files(keys, perKey);
    for (auto _ : state) {
        THiveRegistry registry(files.hive);
        qsizetype names = 0;
        for (int k = 0; k < keys; ++k)
            names +=
                registry.ValueNames(User, QStringLiteral("Software\\quillforge\\Tonaris\\Albumy\\Wykonawca %1").arg(k))
                    .size();
        if (names != qsizetype(keys) * perKey)
            state.SkipWithError("values missing");
    }
}

// The floor: the same number of bytes read from a file and written back the
// way the hive is written (temporary file, flush, rename, folder flush).
void ReadAndWritePlain(benchmark::State &state)
{
    THiveFiles files(int(state.range(0)), int(state.range(1)));
    const QByteArray native = QFile::encodeName(files.plain);
    for (auto _ : state) {
        QFile file(files.plain);
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray bytes = file.readAll();
        file.close();
        if (!AtomicWrite::ReplaceFile(native, bytes, true))
            std::abort();
    }
    state.counters["file_bytes"] = double(files.bytes);
}

// Parsing and writing alone, without the disk: the registry's own work
// when no value is read.
void ParseAndSerialize(benchmark::State &state)
{
    const QByteArray text = MakeHive(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        const THiveRegistry::TParsed parsed = THiveRegistry::Parse(text);
        benchmark::DoNotOptimize(THiveRegistry::Serialize(parsed.Keys, parsed.SortedKeys));
    }
}

void Shapes(benchmark::internal::Benchmark *b)
{
    b->Args({60000, 1})->Args({1, 60000})->Args({3000, 20})->Unit(benchmark::kMillisecond);
}

// Quarter the size: each shape's times grow with the file, not faster.
void SmallShapes(benchmark::internal::Benchmark *b)
{
    b->Args({15000, 1})->Args({1, 15000})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(StartAndChange)->Apply(Shapes)->Apply(SmallShapes);
BENCHMARK(StartAndAdd)->Apply(Shapes);
BENCHMARK(ReadAndWritePlain)->Apply(Shapes)->Apply(SmallShapes);
BENCHMARK(StartAndReadAll)->Apply(Shapes);
BENCHMARK(ParseAndSerialize)->Apply(Shapes);

namespace {

// Memory at start, in processes of their own (--rounds=N): the peak resident
// set of a process that starts a registry on a hive of each shape and reads
// one setting from the Options key as a start of the program does, above that
// of the same start on a hive of the Options key alone. A second case per
// shape reads one value from the middle of the large key too (the values of
// that key before it are then read). The hives are made by the parent before
// the rounds, in the folder it names in TONARIS_HIVE_BENCH_DIR.
const struct {
    const char *Name;
    int Keys;
    int PerKey;
} MemoryShapes[] = {{"60000 keys of 1", 60000, 1}, {"1 key of 60000", 1, 60000}, {"3000 keys of 20", 3000, 20}};

QString ShapePath(const char *name)
{
    return qEnvironmentVariable("TONARIS_HIVE_BENCH_DIR") + QLatin1Char('/') + QString::fromLatin1(name) +
           QStringLiteral(".reg");
}

const QByteArray OptionsBlock =
    "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Options]\n\"ShowID3\"=dword:00000001\n\n";

void Start(const char *name)
{
    THiveRegistry registry(ShapePath(name));
    if (registry.ReadInteger(User, QStringLiteral("Software\\quillforge\\Tonaris\\Options"),
                             QStringLiteral("ShowID3")) != 1)
        std::abort();
}

void StartAndReadOne(const char *name, int keys, int perKey)
{
    THiveRegistry registry(ShapePath(name));
    const QString value =
        registry.ReadString(User, QStringLiteral("Software\\quillforge\\Tonaris\\Albumy\\Wykonawca %1").arg(keys / 2),
                            QStringLiteral("Warto\u015b\u0107 %1").arg(perKey / 2));
    if (keys > 0 && value.isEmpty())
        std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    std::vector<BenchRounds::TCase> cases;
    cases.push_back({"empty start", {}, [] { Start("empty"); }, {}, false});
    for (const auto &shape : MemoryShapes) {
        cases.push_back({std::string("start, ") + shape.Name, {}, [&shape] { Start(shape.Name); }, {}, false});
        cases.push_back({std::string("start and a middle value, ") + shape.Name,
                         {},
                         [&shape] { StartAndReadOne(shape.Name, shape.Keys, shape.PerKey); },
                         {},
                         false});
    }
    bool rounds = false;
    for (int i = 1; i < argc; ++i)
        rounds = rounds || qstrncmp(argv[i], "--rounds=", 9) == 0;
    std::unique_ptr<QTemporaryDir> dir;
    if (rounds) {
        dir = std::make_unique<QTemporaryDir>();
        qputenv("TONARIS_HIVE_BENCH_DIR", QFile::encodeName(dir->path()));
        BenchSupport::WriteFile(ShapePath("empty"), "Windows Registry Editor Version 5.00\n\n" + OptionsBlock);
        for (const auto &shape : MemoryShapes)
            BenchSupport::WriteFile(ShapePath(shape.Name), MakeHive(shape.Keys, shape.PerKey) + OptionsBlock);
    }
    const auto report = [](const BenchRounds::TMeasured &measured) {
        std::printf(
            "\n| hive | file | peak RSS above an empty start (median of the rounds) | bytes of memory per byte of "
            "file |\n|---|---|---|---|\n");
        const auto &empty = measured.at("empty start");
        for (const auto &shape : MemoryShapes) {
            for (const char *what : {"start, ", "start and a middle value, "}) {
                const auto &start = measured.at(what + std::string(shape.Name));
                const double bytes = double(QFileInfo(ShapePath(shape.Name)).size());
                std::vector<double> above;
                for (size_t i = 0; i < start.size() && i < empty.size(); ++i)
                    above.push_back(double(start[i].PeakKb - empty[i].PeakKb) * 1024);
                const double median = BenchRounds::Median(above);
                std::printf("| %s%s | %.2f MB | %.2f MB | %.2f |\n", what, shape.Name, bytes / 1048576,
                            median / 1048576, median / bytes);
            }
        }
    };
    return BenchRounds::Main(argc, argv, cases, {}, report);
}
