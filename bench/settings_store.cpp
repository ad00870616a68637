// Settings in the hive file: loading the whole record (from the cached parse
// and with a fresh parse), saving it (one store for the whole record), and a
// single value written on its own (what every write outside an update costs).

#include "app/SettingsStore.h"
#include "platform/HiveRegistry.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct THive {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Tonaris.reg"));

    THive()
    {
        THiveRegistry registry(path);
        TSettings settings;
        LoadSettings(settings, registry);
        settings.SearchPath = QStringLiteral("/home/użytkownik/Muzyka/Nowe płyty");
        SaveSettings(settings, registry);
    }
};

void BM_LoadSettingsCached(benchmark::State &state)
{
    THive hive;
    THiveRegistry registry(hive.path);
    for (auto _ : state) {
        TSettings settings;
        LoadSettings(settings, registry);
        benchmark::DoNotOptimize(settings);
    }
}
BENCHMARK(BM_LoadSettingsCached);

void BM_LoadSettingsFreshParse(benchmark::State &state)
{
    THive hive;
    for (auto _ : state) {
        THiveRegistry registry(hive.path);
        TSettings settings;
        LoadSettings(settings, registry);
        benchmark::DoNotOptimize(settings);
    }
}
BENCHMARK(BM_LoadSettingsFreshParse);

void BM_SaveSettings(benchmark::State &state)
{
    THive hive;
    THiveRegistry registry(hive.path);
    TSettings settings;
    LoadSettings(settings, registry);
    int32_t width = 600;
    for (auto _ : state) {
        settings.Position.Width = ++width; // every save changes the file
        settings.Options.ShowYear = !settings.Options.ShowYear;
        SaveSettings(settings, registry);
    }
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

void BM_WriteOneValue(benchmark::State &state)
{
    THive hive;
    THiveRegistry registry(hive.path);
    int32_t index = 0;
    for (auto _ : state)
        SaveTreeSelection(registry, ++index);
}
BENCHMARK(BM_WriteOneValue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
