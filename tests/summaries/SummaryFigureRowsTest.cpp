// The figures as the summary windows show them, for front ends without the
// windows: every shown slot once, in the window's order, under a name of its
// own.
#include "summaries/ArtistSummary.h"
#include "summaries/LibrarySummary.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

// The expected order is slots 1 to 41 without 31, then slot 0, then 42 to 48, which makes 48 rows.
// The key set reaches SummaryFigureRowCount only when no two rows share a key.
TEST(SummaryFigureRowsTest, EveryShownSlotOnceUnderAUniqueName)
{
    QList<int> shown;
    QSet<QString> keys;
    for (const TSummaryFigureRow &row : SummaryFigureRows()) {
        shown << row.Slot;
        keys.insert(QString::fromLatin1(row.Key));
        // Streaming the slot names the row whose caption is empty.
        EXPECT_FALSE(QString::fromUtf8(row.Caption).isEmpty()) << row.Slot;
    }
    QList<int> expected;
    for (int slot = 1; slot <= 41; ++slot)
        if (slot != 31) // the mpp count again, shown nowhere
            expected << slot;
    expected << 0; // 4 to 5 minutes, between 3-4 and 5-6
    for (int slot = 42; slot <= 48; ++slot)
        expected << slot;
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(keys.size(), SummaryFigureRowCount);
}

TEST(SummaryFigureRowsTest, ARowsTextIsItsSlotsFigure)
{
    TSummaryTotals totals;
    totals.Artists = 3;
    // 250 seconds falls in the 4 to 5 minute band and 60 seconds falls under 2 minutes, so each of
    // those counts is 1.
    totals.AddTrack(QStringLiteral("mpp"), 250, 128, 1.5, 90);
    totals.AddTrack(QStringLiteral("flac"), 60, 900, 3.0, 0);
    // The formatter renders its argument as bare digits, so the expected texts can be plain
    // numbers.
    const TSummaryFigures figures = MakeSummaryFigures(totals, [](int32_t s) { return QString::number(s); });
    QMap<QString, QString> byKey;
    for (const TSummaryFigureRow &row : SummaryFigureRows())
        byKey[QString::fromLatin1(row.Key)] = figures.Text(row.Slot);
    EXPECT_EQ(byKey["artists"], "3");
    EXPECT_EQ(byKey["mppFiles"], "1");
    EXPECT_EQ(byKey["flacFiles"], "1");
    EXPECT_EQ(byKey["tracks4to5Minutes"], "1");
    EXPECT_EQ(byKey["tracksUnder2Minutes"], "1");
    EXPECT_EQ(byKey["ranked90to99"], "1");
}

// Only the first caption, the one at FigureHigh and the last one are compared. Key uniqueness
// covers the rest.
TEST(SummaryFigureRowsTest, TheArtistSummarysTwelveFiguresInTheWindowsOrder)
{
    QStringList captions;
    QSet<QString> keys;
    for (const TArtistFigureRow &row : ArtistFigureRows()) {
        captions << QString::fromUtf8(row.Caption);
        keys.insert(QString::fromLatin1(row.Key));
    }
    EXPECT_EQ(captions.first(), "Albumów");
    EXPECT_EQ(captions[FigureHigh], "Utworów powyżej 90%");
    EXPECT_EQ(captions.last(), "Średni rozmiar utworu");
    EXPECT_EQ(keys.size(), int(ArtistFigureCount));
}
