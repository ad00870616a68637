/*
 * Tests two kinds of artist summary figures. One test builds an album figure set from a listed
 * album under three sets of stored rankings. The other walks one artist's albums and checks the
 * progress log and the artist figures. The walk test builds its albums from copied audio files,
 * then compares the texts with totals summed from those same files. Folder, Copy, Describe,
 * ReadFacts and WriteIndex come from LibraryFixture.
 */
#include "summaries/SummaryFixtures.h"

#include "audio/AudioLibrary.h"
#include "summaries/ArtistSummary.h"

using namespace SummaryTest;

namespace {

class ArtistSummaryTest : public LibraryFixture {
protected:
    TAudioLibrary audio;
    TRecordingProgress progress;
};

} // namespace

TEST_F(ArtistSummaryTest, AlbumSummaryCountsEveryStoredRanking)
{
    // The expected texts follow from these numbers: 601 s shows as 10:01, and 601 / 3 = 200 s per
    // track shows as 3:20. Likewise 385 / 3 gives 128 kb/s, and 12.5 / 3 MB is the size per track.
    TListedAlbum album{"Alfa", "One", Folder("one"), 3, 601, 385, 12.5};
    struct TCase {
        QStringList Rankings; // none: no description file
        QString Average, Ranked, High;
    };
    // In the first case the average is taken over the two non-zero rankings, (90 + 41) / 2 = 65,
    // so 65%; 90 alone is high.
    const std::vector<TCase> cases{
        // 90 counts as high; a file no longer in the folder counts as well.
        {{"01.mp3=90", "02.mp3=0", "zniknął.mp3=41"}, "65%", "2", "1"},
        {{"01.mp3=0", "02.mp3=0"}, "0%", "0", "0"},
        {{}, "0%", "0", "0"},
    };
    for (const TCase &c : cases) {
        // The description file is removed each round, so the case with no rankings doesn't read
        // the one written before it.
        QFile::remove(album.Folder + "tonaris.tnv");
        if (!c.Rankings.isEmpty())
            Describe(album.Folder, 0, c.Rankings);
        const TArtistSummaryFigures f = MakeAlbumSummary(album, TestTime);
        EXPECT_EQ(f.Header, "Alfa (One)");
        EXPECT_EQ(f.Texts, (std::array<QString, ArtistFigureCount>{"1", "3", "128 kb/s", c.Average, c.Ranked, c.High,
                                                                   "10:01", "-- --", "3:20", MegabytesText(12.5),
                                                                   "-- --", MegabytesText(12.5 / 3)}));
    }
    // An album without tracks: averages over nothing are 0.
    const TArtistSummaryFigures empty = MakeAlbumSummary({"A", "B", Folder("empty"), 0, 0, 0, 0.0}, TestTime);
    // An album with no tracks must show zero averages rather than dividing by its track count.
    EXPECT_EQ(empty.Texts[FigureAverageBitrate], "0 kb/s");
    EXPECT_EQ(empty.Texts[FigureAverageTrackTime], "0:00");
    EXPECT_EQ(empty.Texts[FigureAverageTrackSize], MegabytesText(0));
}

TEST_F(ArtistSummaryTest, ArtistWalkOverThreeAlbums)
{
    // Albums of 10, 11 and 12 tracks, one more whose folder is gone, and an
    // album of another artist.
    QStringList index{"[Alfa]"};
    int64_t seconds = 0;
    double size = 0;
    int64_t bitrate = 0;
    // Even-numbered tracks are MP3 and odd ones Ogg. The totals are summed from what ReadFacts
    // finds in the copies, so the expected texts don't depend on the sample files' lengths.
    for (int tracks : {10, 11, 12}) {
        const QString folder = Folder(QStringLiteral("alfa%1").arg(tracks));
        for (int t = 0; t < tracks; ++t) {
            const QString path =
                Copy(t % 2 ? "oggenc-q0.ogg" : "lame-v2.mp3", folder,
                     QStringLiteral("%1.%2").arg(t, 2, 10, QLatin1Char('0')).arg(t % 2 ? "ogg" : "mp3"));
            const TFileFacts facts = ReadFacts(path);
            seconds += facts.Seconds;
            size += facts.Size;
            bitrate += facts.Bitrate;
        }
        index << Key("", QStringLiteral("A%1").arg(tracks), folder);
    }
    // Only alfa10 has rankings: (90 + 89 + 100) / 3 = 93%, three ranked, and 90 and 100 count as
    // high.
    Describe(base + "alfa10/", 0, {"00.mp3=90", "01.ogg=89", "02.mp3=100"});
    // The Gone entry has no folder but still counts as one of Alfa's 4 albums; Beta's album and
    // its track stay out of Alfa's figures.
    index << Key("", "Gone", base + "gone/") << "[Beta]" << Key("", "B", Folder("beta"));
    Copy("lame-v2.mp3", base + "beta/", "x.mp3");
    WriteIndex(index);

    const TSummaryTotals totals = WalkArtist(indexPath, "Alfa", audio, progress);
    // Four albums, Gone among them, move the progress bar in steps of 25, with events processed
    // after each step.
    EXPECT_EQ(progress.Log,
              (QStringList{"progress shown 1", "progress 0", "busy 1", "progress 25", "events", "progress 50", "events",
                           "progress 75", "events", "progress 100", "events", "progress shown 0", "busy 0"}));
    const TArtistSummaryFigures f = MakeArtistFigures("Alfa", totals, TestTime);
    EXPECT_EQ(f.Header, "Alfa");
    // The per-album averages divide by the 4 albums, and the per-track averages by the 33 tracks.
    EXPECT_EQ(f.Texts, (std::array<QString, ArtistFigureCount>{
                           "4", "33", QString::number(bitrate / 33) + " kb/s", "93%", "3", "2", TestTime(seconds),
                           TestTime(seconds / 4), TestTime(seconds / 33), MegabytesText(size), MegabytesText(size / 4),
                           MegabytesText(size / 33)}));
}
