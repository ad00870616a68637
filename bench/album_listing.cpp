// The album view on the offscreen platform:
// - listing a 20-track album as a selection in the library tree does it
//   (ShowSelectedNode: folder search twice, a row per file with its facts
//   and ranking, the info panel, the play-count hints, PruneRankings), with
//   warm caches (the files' parses and the description file are cached);
// - the same with a cold audio binding (every file parsed again);
// - BuildLibraryTree over an index of 3,000 artists and 12,000 albums, with
//   the index parse cached and with a fresh parse (as at start-up).

#include "BenchSupport.h"
#include "catalog/AlbumFile.h"
#include "catalog/AudioFiles.h"
#include "common/RecordingHost.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/TrackView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <memory>

namespace {

QString FixtureFolder()
{
    return QStringLiteral(TONARIS_SOURCE_DIR "/tests/data/audio/");
}

// A library of one artist with one album of 20 tracks (copies of the
// committed fixtures, two of each of ten formats and variants: mp3, ogg,
// flac, mpc, aac and Apple Lossless in m4a, opus, wavpack, aiff), the tree, the track view and the info panel wired as
// the main window wires them, and the album node selected.
struct TListedAlbum {
    QTemporaryDir dir;
    TRecordingHost host;
    TTrackView view{host.App, host};
    TInfoPanel panel{host.App, host};
    TLibraryTree tree{host.App, host};

    TListedAlbum()
    {
        const char *fixtures[] = {"lame-v2.mp3",          "lame-cbr-id3v1.mp3", "oggenc-q0.ogg",    "flac-8k.flac",
                                  "mpcenc-telephone.mpc", "ffmpeg-aac.m4a",     "opusenc-16k.opus", "wavpack-hh.wv",
                                  "ffmpeg-pcm16.aiff",    "ffmpeg-alac.m4a"};
        const QString folder = dir.filePath("Artysta/Album") + u'/';
        QDir().mkpath(folder);
        TAlbumFile album(folder);
        album.WriteSetup({"Album", "Artysta", "2004", "Rock"});
        for (int i = 1; i <= 20; ++i) {
            const QString fixture = QString::fromLatin1(fixtures[i % 10]);
            const QString name =
                QStringLiteral("%1 - Utwór numer %1.").arg(i, 2, 10, QLatin1Char('0')) + fixture.section(u'.', -1);
            QFile::copy(FixtureFolder() + fixture, folder + name);
            if (i % 3 == 0)
                album.WriteRanking(name, 30 * (i % 4));
        }
        host.MarlowInfo.Path.LibraryIndexPath = dir.filePath("database.tdb");
        BenchSupport::WriteFile(host.MarlowInfo.Path.LibraryIndexPath,
                                "[Artysta]\r\n2004*Album*" + folder.toUtf8() + "*=\r\n");
        host.MarlowInfo.Settings.Options.ShowID3 = true;
        view.SetColumnsVisible(host.MarlowInfo.Settings.Columns);
        tree.SetTrackView(&view);
        tree.SetInfoPanel(&panel);
        tree.BuildLibraryTree();
        const QModelIndex node = tree.model()->index(0, 0, tree.model()->index(0, 0));
        tree.selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
        if (view.RowCount() != 20)
            std::abort();
    }

    void ListAgain()
    {
        host.MarlowInfo.Temp.LastShownAlbum.Clear();
        tree.ShowSelectedNode();
    }
};

void BM_ListAlbum20Warm(benchmark::State &state)
{
    TListedAlbum album;
    album.view.resize(900, 400);
    album.view.show();
    for (auto _ : state) {
        album.ListAgain();
        QCoreApplication::processEvents(); // the repaint after the listing
    }
    state.counters["rows"] = album.view.RowCount();
}
BENCHMARK(BM_ListAlbum20Warm)->Unit(benchmark::kMillisecond);

void BM_ListAlbum20ColdAudio(benchmark::State &state)
{
    TListedAlbum album;
    album.view.resize(900, 400);
    album.view.show();
    for (auto _ : state) {
        album.host.Audio.Clear();
        album.ListAgain();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ListAlbum20ColdAudio)->Unit(benchmark::kMillisecond);

// An index of 3,000 artists with four albums each, their names mixed in
// letter case so the sort has work to do.
struct TLargeIndex {
    QTemporaryDir dir;
    TRecordingHost host;
    TLibraryTree tree{host.App, host};

    TLargeIndex()
    {
        host.MarlowInfo.Path.LibraryIndexPath = dir.filePath("database.tdb");
        QByteArray index;
        index.reserve(12000 * 80);
        for (int a = 0; a < 3000; ++a) {
            const int scrambled = (a * 7919) % 3000;
            const QByteArray artist = (a % 2 ? "wykonawca " : "Wykonawca ") + QByteArray::number(scrambled);
            index += "[" + artist + "]\r\n";
            for (int b = 0; b < 4; ++b) {
                const QByteArray year = b == 3 ? QByteArray() : QByteArray::number(2004 - b);
                index += year + "*Album " + QByteArray::number(b) + "*/muzyka/" + artist + "/Album " +
                         QByteArray::number(b) + "/*=\r\n";
            }
        }
        BenchSupport::WriteFile(host.MarlowInfo.Path.LibraryIndexPath, index);
    }

    void Touch()
    {
        // A new modification time makes the profile layer parse the file again.
        static long stamp = 1000000000;
        struct utimbuf times {
            stamp, stamp
        };
        ++stamp;
        utime(QFile::encodeName(host.MarlowInfo.Path.LibraryIndexPath).constData(), &times);
    }
};

void BM_BuildLibraryTree3000Artists(benchmark::State &state)
{
    TLargeIndex library;
    for (auto _ : state)
        library.tree.BuildLibraryTree();
    if (library.host.Artists != 3000 || library.host.Albums != 12000)
        std::abort();
}
BENCHMARK(BM_BuildLibraryTree3000Artists)->Unit(benchmark::kMillisecond);

void BM_BuildLibraryTree3000ArtistsFreshParse(benchmark::State &state)
{
    TLargeIndex library;
    for (auto _ : state) {
        state.PauseTiming();
        library.Touch();
        state.ResumeTiming();
        library.tree.BuildLibraryTree();
    }
}
BENCHMARK(BM_BuildLibraryTree3000ArtistsFreshParse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::RunWithApplication(argc, argv);
}
