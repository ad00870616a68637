/*
 * Drives the main window's album, artist and library summary windows against a small library and
 * compares what they show with facts read straight from the copied files. SetUp writes two albums
 * for artist Alfa and one for Beta into a temporary application folder, then opens the main window
 * on it and keeps the two summary windows it finds. Each check runs through WhileShown, which
 * opens a window with its command and closes it after the check, so every check starts from a
 * fresh showing. Messages from the library window are captured in informed rather than shown.
 */
#include "common/MainWindow.h"
#include "common/ModalWindows.h"
#include "summaries/SummaryFixtures.h"

#include "platform/HiveRegistry.h"
#include "shell/LibraryTree.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "summaries/CountBar.h"
#include "summaries/Stat.h"
#include "summaries/StatArt.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include <functional>

using namespace SummaryTest;

namespace {

// Throws instead of returning null, so a renamed or missing control stops the check with its name
// rather than crashing on a null pointer.
template <typename T>
T *Find(QWidget *window, const QString &name)
{
    T *widget = window->findChild<T *>(name);
    if (widget == nullptr)
        throw std::runtime_error("no control " + name.toStdString());
    return widget;
}

// Runs the command and the check once its window is up, then closes the
// window; the test fails when the window never comes up.
void WhileShown(QDialog *dialog, TMainForm &form, TCommandId command, const std::function<void()> &check)
{
    // The command is triggered only once the dialog is up, and the dialog is closed inside the
    // check so the next WhileShown opens it again.
    TestSupport::WhileShown(
        dialog, [&] { form.Command(command)->trigger(); },
        [&] {
            check();
            dialog->close();
        });
}

class SummaryWindowTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        one = Folder("a/one");
        Copy("lame-v2.mp3", one, "01.mp3");
        Copy("oggenc-q0.ogg", one, "02.ogg");
        // Rankings 90 and 40 give the album's "65%" mean. With the flac's 100, the artist's mean
        // is 230 / 3 = 76.67, which is shown truncated as "76%".
        Describe(one, 4, {"01.mp3=90", "02.ogg=40"});
        two = Folder("a/two");
        Copy("flac-8k.flac", two, "01.flac");
        Describe(two, 1, {"01.flac=100"});
        three = Folder("b/three");
        // The third folder gets no description file, so it has no play count and no rankings.
        Copy("lame-cbr-id3v1.mp3", three, "01.mp3");
        // Beta's album has an empty year, so its key begins with the separator.
        WriteIndex({"[Alfa]", Key("2001", "One", one), Key("2002", "Two", two), "[Beta]", Key("", "Three", three)});

        form = TestSupport::OpenMainWindow(base + "app/", base + "config/Tonaris.reg");
        form->UpdateCommands();
        stat = form->findChild<TStat *>();
        statArt = form->findChild<TStatArt *>();
        ASSERT_NE(stat, nullptr);
        ASSERT_NE(statArt, nullptr);
        // The captured text replaces the window's message, so the empty-library case can be
        // checked without a modal box.
        stat->SetInform([this](QWidget *, const QString &text) { informed << text; });
    }

    QString one, two, three;
    std::unique_ptr<TMainForm> form;
    TStat *stat = nullptr;
    TStatArt *statArt = nullptr;
    QStringList informed;
};

} // namespace

TEST_F(SummaryWindowTest, AlbumAndArtistSummariesOfTheListedAlbum)
{
    // Before an album is selected, only the library summary can be run.
    EXPECT_FALSE(form->Command(TCommandId::AlbumSummary)->isEnabled());
    EXPECT_FALSE(form->Command(TCommandId::ArtistSummary)->isEnabled());
    EXPECT_TRUE(form->Command(TCommandId::LibrarySummary)->isEnabled());

    form->Command(TCommandId::LibraryView)->trigger();
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Alfa", "2001 - One"));
    form->UpdateCommands();
    ASSERT_TRUE(form->Command(TCommandId::AlbumSummary)->isEnabled());

    const TFileFacts mp3 = ReadFacts(one + "01.mp3"), ogg = ReadFacts(one + "02.ogg"),
                     flac = ReadFacts(two + "01.flac");
    QStringList album;
    // The album summary is read through its labels, by object name.
    WhileShown(statArt, *form, TCommandId::AlbumSummary, [&] {
        album << Find<QLabel>(statArt, "HeaderLabel")->text();
        for (int i = 1; i <= 12; ++i)
            album << Find<QLabel>(statArt, QStringLiteral("ArtistFigure%1").arg(i))->text();
    });
    // Bitrates are averaged with integer division. Time and size appear as a total and as a
    // per-track mean over 2 tracks, and "-- --" fills the per-album slots for a single album.
    EXPECT_EQ(album, (QStringList{"Alfa (One)", "1", "2", QString::number((mp3.Bitrate + ogg.Bitrate) / 2) + " kb/s",
                                  "65%", "2", "1", TestTime(mp3.Seconds + ogg.Seconds), "-- --",
                                  TestTime((mp3.Seconds + ogg.Seconds) / 2), MegabytesText(mp3.Size + ogg.Size),
                                  "-- --", MegabytesText((mp3.Size + ogg.Size) / 2)}));

    QStringList artist;
    WhileShown(statArt, *form, TCommandId::ArtistSummary, [&] {
        // The artist summary is read through the window's accessors rather than its labels. Its
        // per-album means divide by 2 albums and its per-track means by 3 tracks.
        artist << statArt->HeaderText();
        for (int i = 0; i < ArtistFigureCount; ++i)
            artist << statArt->FigureText(static_cast<TArtistFigure>(i));
    });
    const int seconds = mp3.Seconds + ogg.Seconds + flac.Seconds;
    const double size = mp3.Size + ogg.Size + flac.Size;
    EXPECT_EQ(artist,
              (QStringList{"Alfa", "2", "3", QString::number((mp3.Bitrate + ogg.Bitrate + flac.Bitrate) / 3) + " kb/s",
                           "76%", "3", "2", TestTime(seconds), TestTime(seconds / 2), TestTime(seconds / 3),
                           MegabytesText(size), MegabytesText(size / 2), MegabytesText(size / 3)}));
    // After a run the progress bar is hidden and the menu bar is enabled again.
    EXPECT_FALSE(form->ProgressVisible());
    EXPECT_TRUE(form->menuBar()->isEnabled());

    // The playlist view disables both.
    form->Info().PlaylistView = true;
    form->UpdateCommands();
    EXPECT_FALSE(form->Command(TCommandId::AlbumSummary)->isEnabled());
    EXPECT_FALSE(form->Command(TCommandId::ArtistSummary)->isEnabled());
}

TEST_F(SummaryWindowTest, LibrarySummaryWindowPagesAndStoredSummary)
{
    // Checks only that the page stack exists; Find throws if it does not.
    auto *pages = Find<QWidget>(stat, "Pages");
    (void)pages;
    QStringList seen;
    WhileShown(stat, *form, TCommandId::LibrarySummary, [&] {
        EXPECT_EQ(stat->windowTitle(), "Podsumowanie biblioteki");
        EXPECT_EQ(stat->FigureText(1), "0");
        EXPECT_FALSE(stat->ReadLastAction()->isEnabled());
        // The figures are read straight after the trigger, so the run has finished before trigger
        // returns.
        stat->StartAction()->trigger();
        seen << stat->FigureText(1) << stat->FigureText(2) << stat->FigureText(4) << stat->FigureText(14)
             << stat->FigureText(13) << stat->FigureText(28) << stat->FigureText(39);
        EXPECT_TRUE(stat->ReadLastAction()->isEnabled());
        EXPECT_TRUE(Find<QWidget>(stat, "SidePanel")->isEnabled());
        EXPECT_TRUE(Find<QLabel>(stat, "StatusLabel")->text().isEmpty());
        EXPECT_TRUE(Find<QWidget>(stat, "StatusProgress")->isHidden());

        // The bars beside the counts: the mp3 count (2) is the largest format.
        auto *mp3Bar = Find<TCountBar>(stat, "Bar28");
        EXPECT_EQ(mp3Bar->Count(), 2);
        EXPECT_EQ(mp3Bar->Maximum(), 2);
        // With the largest count at 2, a count of 1 gives a share of 0.5, and a count of 0 gives
        // 0.0.
        EXPECT_DOUBLE_EQ(Find<TCountBar>(stat, "Bar33")->Share(), 0.5);
        EXPECT_DOUBLE_EQ(Find<TCountBar>(stat, "Bar24")->Share(), 0.0);
        EXPECT_EQ(Find<TCountBar>(stat, "Bar39")->Count(), 4);
        // Today's formats after the twelve, their bars beside the others.
        QStringList captions;
        // The prefix "Plików w formacie " is 18 characters, so mid(18) leaves only the format
        // name.
        for (const QLabel *label : stat->findChildren<QLabel *>())
            if (label->text().startsWith(QStringLiteral("Plików w formacie ")))
                captions << label->text().mid(18);
        EXPECT_EQ(captions, (QStringList{"aac", "ape", "flac", "mp+", "mp3", "mpc", "mpp", "ofr", "ogg", "vqf", "wav",
                                         "wma", "m4a", "opus", "wv", "aif", "aiff"}));
        EXPECT_EQ(stat->FigureText(50), "0");
        // Slot 50 counts nothing, yet its bar keeps the maximum of 2, so the newer formats' bars
        // use the same scale as the mp3 count.
        EXPECT_EQ(Find<TCountBar>(stat, "Bar50")->Maximum(), 2);

        for (const auto &[link, page] :
             std::vector<std::pair<QString, TStat::TPage>>{{"RankingLink", TStat::PageRanking},
                                                           {"FormatsLink", TStat::PageFormats},
                                                           {"TimeLink", TStat::PageTime},
                                                           {"GeneralLink", TStat::PageGeneral}}) {
            Find<QPushButton>(stat, link)->click();
            EXPECT_EQ(stat->CurrentPage(), page) << link.toStdString();
        }
        // Two artists: the too-few page for both lists.
        Find<QPushButton>(stat, "ArtistsLink")->click();
        EXPECT_EQ(stat->CurrentPage(), TStat::PageTooFew);
        Find<QPushButton>(stat, "AlbumsLink")->click();
        EXPECT_EQ(stat->CurrentPage(), TStat::PageTooFew);
        EXPECT_FALSE(stat->FirstTopAction()->isEnabled());
        EXPECT_FALSE(stat->SecondTopAction()->isEnabled());
    });
    EXPECT_EQ(seen, (QStringList{"2", "3", "4", "1", "1", "2", "4"}));
    EXPECT_EQ(form->Registry().ReadString(TRegistryRoot::CurrentUser, TLibrarySummary::StatisticsKey, "4"), "4");
    // A library with tracks produces no message.
    EXPECT_TRUE(informed.isEmpty());

    // The stored summary is read back after the library is gone; it opens on
    // the general page.
    QFile::remove(indexPath);
    WhileShown(stat, *form, TCommandId::LibrarySummary, [&] {
        // The window is moved to the time page first, so landing on the general page shows that
        // reading the stored summary switched pages itself.
        stat->ShowPage(TStat::PageTime);
        stat->ReadLastAction()->trigger();
        EXPECT_EQ(stat->CurrentPage(), TStat::PageGeneral);
        EXPECT_EQ(stat->FigureText(4), "4");
    });

    // An empty library: the message, and the window closes.
    bool closed = false;
    WhileShown(stat, *form, TCommandId::LibrarySummary, [&] {
        // Starting on the now empty library sends EmptyLibraryText to informed and hides the
        // window.
        stat->StartAction()->trigger();
        closed = !stat->isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(informed, QStringList{TStat::EmptyLibraryText});
}

// Twenty-five artists W00 to W24 each get one album whose play count equals the artist's number.
// Only W03's album holds a track.
TEST_F(SummaryWindowTest, TopPagesShowTwentyFourPlaces)
{
    QStringList index;
    for (int a = 0; a < 25; ++a) {
        const QString folder = Folder(QStringLiteral("w%1").arg(a));
        Describe(folder, a);
        if (a == 3)
            Copy("lame-v2.mp3", folder, "01.mp3");
        // Two-digit padding keeps the section names W00 to W24.
        index << QStringLiteral("[W%1]").arg(a, 2, 10, QLatin1Char('0')) << Key("", "A", folder);
    }
    WriteIndex(index);
    // The index was rewritten after the main window opened, so the views are reset before the
    // summary runs.
    form->ResetViews(true, true);
    WhileShown(stat, *form, TCommandId::LibrarySummary, [&] {
        stat->StartAction()->trigger();
        Find<QPushButton>(stat, "ArtistsLink")->click();
        EXPECT_EQ(stat->CurrentPage(), TStat::PageTopFirst);
        // Places run by play count from W24 (024) down to W01 (001) in place 24. Counts are
        // zero-padded to three digits.
        EXPECT_EQ(Find<QLabel>(stat, "TopName01")->text(), "W24");
        EXPECT_EQ(Find<QLabel>(stat, "TopCount01")->text(), "024");
        EXPECT_EQ(Find<QLabel>(stat, "TopName24")->text(), "W01");
        EXPECT_EQ(Find<QLabel>(stat, "TopCount24")->text(), "001");
        EXPECT_TRUE(stat->SecondTopAction()->isEnabled());
        EXPECT_FALSE(stat->FirstTopAction()->isEnabled());
        stat->SecondTopAction()->trigger();
        EXPECT_EQ(stat->CurrentPage(), TStat::PageTopSecond);
        stat->FirstTopAction()->trigger();
        EXPECT_EQ(stat->CurrentPage(), TStat::PageTopFirst);
        Find<QPushButton>(stat, "AlbumsLink")->click();
        // On the album list, W23's album is second with its name in parentheses.
        EXPECT_EQ(Find<QLabel>(stat, "TopName02")->text(), "W23 (A)");
    });

    // An artist summary empties the top lists: the too-few page.
    form->Command(TCommandId::LibraryView)->trigger();
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("W03", "A"));
    form->UpdateCommands();
    ASSERT_TRUE(form->Command(TCommandId::ArtistSummary)->isEnabled());
    // The check is empty; the artist summary only needs to run once.
    WhileShown(statArt, *form, TCommandId::ArtistSummary, [] {});
    WhileShown(stat, *form, TCommandId::LibrarySummary, [&] {
        Find<QPushButton>(stat, "ArtistsLink")->click();
        EXPECT_EQ(stat->CurrentPage(), TStat::PageTooFew);
    });
}
