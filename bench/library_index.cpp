// Library data: the artist play count over the album files of an artist, and
// the full listing of a large library index (every artist, then the albums
// of each).

#include "BenchSupport.h"
#include "app/PlayCounts.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// One artist with 200 album folders, each holding its description file.
struct TPlayedArtist {
    QTemporaryDir dir;
    QString indexPath;

    TPlayedArtist()
    {
        indexPath = dir.filePath("database.tdb");
        // The index holds one section for the artist, and each album adds a key line of year,
        // album and folder joined by '*' with an empty value, so all 200 albums are listed under
        // that one artist.
        QByteArray index = "[Artysta]\r\n";
        for (int i = 0; i < 200; ++i) {
            // Padded to three digits: i = 7 gives "Album 007".
            const QString name = QStringLiteral("Album %1").arg(i, 3, 10, QLatin1Char('0'));
            const QString folder = dir.filePath(name) + u'/';
            QDir().mkpath(folder);
            // Each description file lists three tracks with rankings 80, 60 and 90, and a recreate
            // value of i % 7, from 0 to 6.
            BenchSupport::WriteFile(folder + "tonaris.tnv", "[setup]\r\nAlbum=" + name.toLatin1() +
                                                                "\r\nArtist=Artysta\r\nYear=2001\r\nGenre=Rock\r\n" +
                                                                "recreate=" + QByteArray::number(i % 7) +
                                                                "\r\n[ranting]\r\n01 - Intro.mp3=80\r\n" +
                                                                "02 - Dwa.mp3=60\r\n03 - Trzy.mp3=90\r\n");
            index += "2001*" + name.toLatin1() + "*" + folder.toUtf8() + "*=\r\n";
        }
        BenchSupport::WriteFile(indexPath, index);
    }
};

// 3,000 artists with four albums each.
struct TLargeIndex {
    QTemporaryDir dir;
    QString indexPath;

    TLargeIndex()
    {
        indexPath = dir.filePath("database.tdb");
        BenchSupport::WriteFile(indexPath, BenchSupport::LargeIndex());
    }
};

void ArtistPlayCountText(benchmark::State &state, bool cold)
{
    // Static, so the 200 folders are made once per process and both the Warm and Cold cases read
    // them.
    static TPlayedArtist data;
    const TLibraryIndex index(data.indexPath);
    for (auto _ : state) {
        if (cold) {
            // The cache is dropped with the timer paused, so the Cold case times the reads that
            // follow the drop and not the drop itself.
            state.PauseTiming();
            TProfileFile::DropCache();
            state.ResumeTiming();
        }
        const QString text = PlayCounts::ArtistText(index, "Artysta");
        benchmark::DoNotOptimize(text);
    }
}

void FullListing(benchmark::State &state, bool cold)
{
    static TLargeIndex data;
    const TLibraryIndex index(data.indexPath);
    int albums = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            TProfileFile::DropCache();
            state.ResumeTiming();
        }
        // Reset in every iteration, so the check after the loop counts only the last listing.
        albums = 0;
        for (const QString &artist : index.ListArtists())
            albums += int(index.ListAlbums(artist).size());
        benchmark::DoNotOptimize(albums);
    }
    // 3,000 artists with four albums each give 12,000; any other total marks the run as failed.
    if (albums != 12000)
        state.SkipWithError("wrong album count");
}

} // namespace

// Warm keeps TProfileFile's cache between iterations, while Cold drops it before each one.
BENCHMARK_CAPTURE(ArtistPlayCountText, Warm, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ArtistPlayCountText, Cold, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullListing, Warm, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullListing, Cold, true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
