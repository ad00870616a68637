#pragma once

// Pieces the benchmark programs share. Header-only: every bench/*.cpp is a
// program of its own.

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace BenchSupport {

// Writes a whole file. A benchmark without its data measures nothing, so a
// file that cannot be written ends the program.
inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

// A library index of 3,000 artists with four albums each (12,000 albums),
// Windows-1250 with CR LF as the program writes it.
inline QByteArray LargeIndex()
{
    QByteArray index;
    for (int a = 0; a < 3000; ++a) {
        const QByteArray artist = "Wykonawca " + QByteArray::number(a);
        index += "[" + artist + "]\r\n";
        for (int b = 0; b < 4; ++b) {
            const QByteArray album = "P\xB3yta numer " + QByteArray::number(b);
            index += QByteArray::number(1970 + (a + b) % 50) + "*" + album + "*/home/muzyka/" + artist + "/" + album +
                     "/*=\r\n";
        }
    }
    return index;
}

// The main() of a benchmark of windows: a QApplication, on the offscreen
// platform unless another is asked for, around the benchmark run.
inline int RunWithApplication(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
