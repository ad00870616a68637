/*
 * Checks at three font sizes that every visible, non-empty label in three modal windows is shown
 * whole. TextFaults judges one window's labels, WindowCases says how to open each window, and the
 * test ties them together. Before each Open call it queues a zero-delay timer whose handler runs
 * while the window waits, records the window's title, size and faults, and then closes it. The
 * assertions after Open read what that handler stored, so an empty title means the handler never
 * found a window to inspect.
 */
#include "app/MarlowInfo.h"
#include "commands/Commands.h"
#include "common/MainWindow.h"
#include "common/TestFonts.h"
#include "common/TestSupport.h"
#include "library/ManualSearch.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using TestSupport::Tahoma;
using TestSupport::TApplicationFont;

// The program's font (Tahoma 8 pt), one point larger, and a large one.
const int FontSizes[] = {8, 9, 12};

// Every fault of the window's texts as shown: a label lower than its text
// needs at its width (heightForWidth for one that breaks its lines), an
// unbroken label narrower than its text, a label reaching beyond the window,
// two labels over each other.
QStringList TextFaults(QWidget *window)
{
    QStringList faults;
    QList<QLabel *> shown;
    // Hidden or empty labels are left out, so they can't report a height or overlap fault for text
    // nobody sees.
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            shown << label;
    }
    const QRect inside = window->rect();
    for (QLabel *label : shown) {
        const QString what =
            QStringLiteral("\"%1\" (%2x%3)").arg(label->text().left(30)).arg(label->width()).arg(label->height());
        // A word-wrapped label needs more height as it gets narrower, so it is measured with
        // heightForWidth at its present width; a label that doesn't wrap uses its size hint.
        const int height =
            label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        if (label->height() < height)
            faults << what + QStringLiteral(" needs %1 px of height").arg(height);
        // Width is checked only for labels that don't wrap, because a wrapping label turns missing
        // width into extra height, which the check above already covers.
        if (!label->wordWrap() && label->width() < label->sizeHint().width())
            faults << what + QStringLiteral(" needs %1 px of width").arg(label->sizeHint().width());
        // Mapping to window coordinates puts labels with different parents into one frame, so they
        // can be compared with the window's rect and with each other.
        const QRect place(label->mapTo(window, QPoint(0, 0)), label->size());
        if (!inside.contains(place))
            faults << what + QStringLiteral(" reaches beyond the window");
        for (QLabel *other : shown) {
            // The pointer order test other < label makes each overlapping pair produce one fault,
            // not one for each of the two labels.
            if (other != label && other < label &&
                place.intersects(QRect(other->mapTo(window, QPoint(0, 0)), other->size())))
                faults << what + QStringLiteral(" lies over \"%1\"").arg(other->text().left(30));
        }
    }
    return faults;
}

struct TWindowCase {
    const char *Name;
    const char *Title;
    // Opens the window modally; it is looked at while it waits.
    std::function<void(TMainForm &)> Open;
};

// Each Open call returns only after the window it shows has closed, so the timer armed in the test
// must be queued before Open is called.
const TWindowCase WindowCases[] = {
    {"about", "O programie...", [](TMainForm &form) { form.Commands().Trigger(TCommandId::About); }},
    {"album parameters, duplicate page", "Parametry dodawanego albumu",
     [](TMainForm &form) {
         // The manual search widget is a child of the main form; the duplicate page is filled from
         // the candidate before it is shown, with Polish letters in the names.
         auto *manual = form.findChild<TManualSearch *>();
         ASSERT_NE(manual, nullptr);
         TSearchAlbum candidate;
         candidate.Artist = QStringLiteral("Łódź Śpiewa");
         candidate.Album = QStringLiteral("Żółty album");
         candidate.Year = QStringLiteral("1999");
         TScanFlags flags;
         manual->FillDuplicatePage(candidate);
         manual->ShowDuplicatePage(QStringLiteral("/muzyka/Łódź Śpiewa/Żółty album"), candidate, flags);
     }},
    {"album parameters, parameters page", "Parametry dodawanego albumu",
     [](TMainForm &form) {
         // The parameters page gets the album path and its folder parts, with an empty candidate
         // and default flags.
         auto *manual = form.findChild<TManualSearch *>();
         ASSERT_NE(manual, nullptr);
         TSearchAlbum candidate;
         TScanFlags flags;
         manual->ShowParametersPage(
             QStringLiteral("/muzyka/Łódź Śpiewa/Żółty album"),
             {QStringLiteral("muzyka"), QStringLiteral("Łódź Śpiewa"), QStringLiteral("Żółty album")}, candidate,
             flags);
     }},
};

TEST(WindowFit, EveryTextOfTheWindowShowsWholeAtEachFont)
{
    for (const int points : FontSizes) {
        TApplicationFont font(Tahoma(points));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        auto form = TestSupport::OpenMainWindow(dir.filePath("app") + QLatin1Char('/'), dir.filePath("user.reg"));
        form->Info().Settings.Options.Animation = 0;
        for (const TWindowCase &window : WindowCases) {
            SCOPED_TRACE(std::string(window.Name) + ", Tahoma " + std::to_string(points) + " pt");
            QString shownTitle;
            QSize shownSize;
            QStringList faults;
            // The zero-delay timer fires from the event loop the modal window runs. The handler
            // closes that window, which lets Open return.
            QTimer::singleShot(0, [&] {
                QWidget *modal = QApplication::activeModalWidget();
                // If no modal widget is active, nothing is recorded, and the title assertion below
                // fails with its message.
                if (!modal)
                    return;
                // A one-millisecond wait processes pending events, so the window is laid out
                // before its labels are measured.
                QTest::qWait(1);
                shownTitle = modal->windowTitle();
                shownSize = modal->size();
                faults = TextFaults(modal);
                modal->close();
            });
            window.Open(*form);
            // The comparison uses ASSERT, so a window that never appeared stops this font size
            // before its fault list is read.
            ASSERT_EQ(shownTitle, QString::fromUtf8(window.Title)) << "the window was not shown";
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            // The about window keeps its size at the program's font.
            if (points == 8 && QString::fromUtf8(window.Name) == QStringLiteral("about")) {
                // At 8 pt the about window is expected to be exactly 496 by 457 pixels.
                EXPECT_EQ(shownSize, QSize(496, 457));
            }
        }
        // Each font size gets a new temporary folder and main window, so one size's window can't
        // carry into the next.
        form->close();
    }
}

} // namespace
