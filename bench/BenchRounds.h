#pragma once

// Side-by-side measurement in separate processes: a benchmark program that
// names its cases runs, with --rounds=N, N rounds in which every case runs
// once in a process of its own (the program itself again, with
// --round-case=NAME), the order of the cases turned by one each round so no
// case always comes first or last. A case prepares its files untimed, may run
// its work once untimed to warm the caches, and is then timed once: wall time
// (until the work hands back), the process's CPU time (user and system,
// with whatever the work left to the global thread pool) and its peak
// resident memory.
// The parent prints each case's medians over the rounds and, for each pair
// the program names, the median of the per-round ratios. In each round a
// case runs once on each processor (RoundCpus) and counts as their mean.
//
// Without these options the program runs its Google Benchmark registrations
// as before.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <sched.h>
#include <string>
#include <vector>

namespace BenchRounds {

struct TCase {
    std::string Name;
    // Untimed: files made, caches filled.
    std::function<void()> Prepare;
    // The timed work.
    std::function<void()> Run;
    // Untimed, after the timed run.
    std::function<void()> Finish;
    // Run the work once untimed before the timed run.
    bool WarmUp = true;
};

// A ratio printed for every round and as the median: numerator / denominator.
struct TRatio {
    std::string Numerator;
    std::string Denominator;
};

struct TMeasure {
    double WallMs = 0;
    double CpuMs = 0;
    long long PeakKb = 0;
};

// Every case's measurements, round by round.
using TMeasured = std::map<std::string, std::vector<TMeasure>>;

inline double Now(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The process's peak resident set (VmHWM), in KB.
inline long long PeakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline int RunCase(const TCase &c)
{
    if (c.Prepare)
        c.Prepare();
    if (c.WarmUp)
        c.Run();
    const double wall = Now(CLOCK_MONOTONIC);
    const double cpu = Now(CLOCK_PROCESS_CPUTIME_ID);
    c.Run();
    // The wall time ends when the work hands back; the CPU time also counts
    // what the work left to the global pool (a file let go on a worker).
    const double wallMs = Now(CLOCK_MONOTONIC) - wall;
    QThreadPool::globalInstance()->waitForDone();
    const double cpuMs = Now(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    const long long peak = PeakKb();
    if (c.Finish)
        c.Finish();
    std::printf("ROUND %.3f %.3f %lld\n", wallMs, cpuMs, peak);
    std::fflush(stdout);
    return 0;
}

// The processors a case runs on, once on each, in every round: the two
// processors of the shared VM these figures come from differ in speed by up
// to a third, and which one is the slower changes from minute to minute, so
// a process's time depends on where it lands. A case counts as the mean of
// its runs.
inline std::vector<int> RoundCpus()
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ::sched_getaffinity(0, sizeof all, &all);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 4; ++cpu)
        if (CPU_ISSET(cpu, &all))
            cpus.push_back(cpu);
    return cpus;
}

inline TMeasure RunChild(const QString &program, const std::string &name, const QStringList &extra, int cpu)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setChildProcessModifier([cpu] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ::sched_setaffinity(0, sizeof one, &one);
    });
    child.start(program, QStringList{QStringLiteral("--round-case=") + QString::fromStdString(name)} + extra);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "case %s failed\n", name.c_str());
        std::exit(1);
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("ROUND "))
            continue;
        const QList<QByteArray> parts = line.mid(6).split(' ');
        return {parts.value(0).toDouble(), parts.value(1).toDouble(), parts.value(2).toLongLong()};
    }
    std::fprintf(stderr, "case %s printed no measurement\n", name.c_str());
    std::exit(1);
}

// The main() of a benchmark program with cases: --round-case=NAME runs one
// case, --rounds=N the rounds (the other arguments go to every child);
// anything else runs the Google Benchmark registrations. The application
// object is made by the caller.
// report (when given) prints the program's own figures after the tables.
inline int Main(int argc, char **argv, const std::vector<TCase> &cases, const std::vector<TRatio> &ratios,
                const std::function<void(const TMeasured &)> &report = {})
{
    int rounds = 0;
    std::string only;
    QStringList extra;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--round-case=", 0) == 0)
            only = argument.substr(13);
        else if (argument.rfind("--rounds=", 0) == 0)
            rounds = std::stoi(argument.substr(9));
        else
            extra << QString::fromLocal8Bit(argv[i]);
    }
    if (!only.empty()) {
        for (const TCase &c : cases) {
            if (c.Name == only)
                return RunCase(c);
        }
        std::fprintf(stderr, "no case %s\n", only.c_str());
        return 1;
    }
    if (rounds <= 0) {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

    const QString program = QCoreApplication::applicationFilePath();
    TMeasured measured;
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const TCase &c = cases[(i + round) % cases.size()];
            TMeasure m;
            const std::vector<int> cpus = RoundCpus();
            for (int cpu : cpus) {
                const TMeasure one = RunChild(program, c.Name, extra, cpu);
                m.WallMs += one.WallMs / double(cpus.size());
                m.CpuMs += one.CpuMs / double(cpus.size());
                m.PeakKb = std::max(m.PeakKb, one.PeakKb);
            }
            measured[c.Name].push_back(m);
            std::fprintf(stderr, "round %d %-28s wall %9.2f ms  cpu %9.2f ms  peak %8lld KB\n", round + 1,
                         c.Name.c_str(), m.WallMs, m.CpuMs, m.PeakKb);
        }
    }
    std::printf("| case | wall (median) | CPU (median) | peak RSS (median) |\n|---|---|---|---|\n");
    for (const TCase &c : cases) {
        std::vector<double> wall, cpu, peak;
        for (const TMeasure &m : measured[c.Name]) {
            wall.push_back(m.WallMs);
            cpu.push_back(m.CpuMs);
            peak.push_back(double(m.PeakKb));
        }
        std::printf("| %s | %.1f ms | %.1f ms | %.0f KB |\n", c.Name.c_str(), Median(wall), Median(cpu), Median(peak));
    }
    if (!ratios.empty())
        std::printf("\n| ratio (median of the rounds' ratios) | wall | CPU |\n|---|---|---|\n");
    for (const TRatio &r : ratios) {
        const auto &top = measured[r.Numerator];
        const auto &bottom = measured[r.Denominator];
        std::vector<double> wall, cpu;
        for (size_t i = 0; i < top.size() && i < bottom.size(); ++i) {
            wall.push_back(bottom[i].WallMs > 0 ? top[i].WallMs / bottom[i].WallMs : 0);
            cpu.push_back(bottom[i].CpuMs > 0 ? top[i].CpuMs / bottom[i].CpuMs : 0);
        }
        std::printf("| %s / %s | %.2f | %.2f |\n", r.Numerator.c_str(), r.Denominator.c_str(), Median(wall),
                    Median(cpu));
    }
    if (report)
        report(measured);
    return 0;
}

} // namespace BenchRounds
