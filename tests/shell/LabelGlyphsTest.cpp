#include "app/MarlowInfo.h"
#include "common/EveryWindow.h"
#include "common/InkRows.h"
#include "common/MainWindow.h"
#include "common/TestFonts.h"
#include "common/TestSupport.h"
#include "shell/InfoPanel.h"
#include "widgets/ElidedLabel.h"
#include "widgets/GlyphRoom.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using TestSupport::Tahoma;
using TestSupport::TApplicationFont;

// The label as the window shows it: its own painting (text and frame, no
// background) at its size.
QImage Shown(QLabel *label, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QSize kept = label->size();
    label->resize(size);
    label->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    label->resize(kept);
    return picture;
}

// Whether every row of the label's text shows: the label at its size shows
// as many rows of ink as it does with room to spare above and below (its
// text stays centred between them).
bool ShowsWholeGlyphs(QLabel *label, QString *detail)
{
    // Between the frame's sides, if it has a frame.
    const int left = label->contentsRect().left();
    const int right = label->contentsRect().right();
    const int shown = int(TestSupport::InkRows(Shown(label, label->size()), left, right).size());
    const int whole = int(TestSupport::InkRows(Shown(label, label->size() + QSize(0, 40)), left, right).size());
    if (shown == whole)
        return true;
    *detail = QStringLiteral("\"%1\" (%2, %3 px high in %4 pt %5) shows %6 of %7 rows")
                  .arg(label->text(), label->objectName())
                  .arg(label->height())
                  .arg(label->font().pointSizeF())
                  .arg(label->font().family())
                  .arg(shown)
                  .arg(whole);
    return false;
}

// The fonts the windows are checked at: the program's own, Tahoma 8 pt
// (wine's free Tahoma, as the program's start loads it when installed), and
// what a system without it gives for Tahoma, DejaVu Sans 8 pt.
struct TFontCase {
    const char *Name;
    std::function<QFont()> Font;
};

QFont ProgramFont()
{
    return Tahoma(8);
}

const TFontCase FontCases[] = {
    {"program font", ProgramFont},
    {"program font without Tahoma", [] { return QFont(QStringLiteral("DejaVu Sans"), 8); }},
};

const QStringList PolishTexts = {QStringLiteral("Łódź Śpiewa"), QStringLiteral("Żółty album"),
                                 QStringLiteral("Średni ranking utworów (%)"), QStringLiteral("Ćma gąszcz ĄĘ")};

TEST(LabelGlyphs, ALabelAsHighAsItsRowShowsAccentsAndDescenders)
{
    for (const TFontCase &fontCase : FontCases) {
        for (const bool bold : {false, true}) {
            TApplicationFont font(fontCase.Font());
            QFont labelFont = QApplication::font();
            labelFont.setBold(bold);
            for (const QString &text : PolishTexts) {
                SCOPED_TRACE(std::string(fontCase.Name) + (bold ? " bold: " : ": ") + text.toStdString());
                // Rows packed as tight as a grid packs them, as in the
                // summaries' figure groups.
                QWidget window;
                auto *grid = new QGridLayout(&window);
                grid->setVerticalSpacing(0);
                grid->setContentsMargins(0, 0, 0, 0);
                auto *label = new QLabel(text);
                label->setFont(labelFont);
                auto *elided = new TElidedLabel(nullptr, Qt::ElideRight);
                elided->setFont(labelFont);
                elided->SetText(text);
                grid->addWidget(new QLabel(QStringLiteral("Wykonawców")), 0, 0);
                grid->addWidget(label, 1, 0);
                grid->addWidget(elided, 2, 0);
                grid->addWidget(new QLabel(QStringLiteral("Albumów")), 3, 0);
                window.resize(400, 10);
                window.show();
                QTest::qWait(1);
                QString detail;
                EXPECT_TRUE(ShowsWholeGlyphs(label, &detail)) << detail.toStdString();
                EXPECT_TRUE(ShowsWholeGlyphs(elided, &detail)) << detail.toStdString();
            }
        }
    }
}

// Opens the main window at the program's font with an album of accented
// capitals in the info panel and calls visit for every label shown in
// every window, on every page of the windows' stacks (the summaries' pages,
// the options' pages).
void ForEveryShownLabel(const std::function<void(QWidget *window, QLabel *label)> &visit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto form = TestSupport::OpenMainWindow(dir.filePath("app") + QLatin1Char('/'), dir.filePath("user.reg"));
    TAlbum &album = form->Info().Album;
    album.CurrentArtist = QStringLiteral("Łódź Śpiewa");
    album.CurrentAlbum = QStringLiteral("Żółty album");
    album.CurrentGenre = QStringLiteral("Średniowieczna");
    album.TrackCount = 3;
    form->InfoPanel()->ShowAlbumInfo();

    auto visitShown = [&](QWidget *window, QWidget *page) {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().isEmpty() && !label->autoFillBackground())
                visit(window, label);
        }
    };
    TestSupport::ForEveryWindow(*form, [&](QWidget *window) {
        visitShown(window, window);
        for (QStackedWidget *stack : window->findChildren<QStackedWidget *>()) {
            const int kept = stack->currentIndex();
            for (int page = 0; page < stack->count(); ++page) {
                stack->setCurrentIndex(page);
                QTest::qWait(1);
                visitShown(window, stack->widget(page));
            }
            stack->setCurrentIndex(kept);
        }
    });
    form->Info().Settings.Options.Animation = 0;
    form->close();
}

TEST(LabelGlyphs, EveryLabelOfEveryWindowShowsItsWholeGlyphs)
{
    for (const TFontCase &fontCase : FontCases) {
        SCOPED_TRACE(fontCase.Name);
        TApplicationFont font(fontCase.Font());
        QStringList faults;
        int labels = 0;
        ForEveryShownLabel([&](QWidget *window, QLabel *label) {
            ++labels;
            QString detail;
            if (!ShowsWholeGlyphs(label, &detail))
                faults << window->windowTitle() + QStringLiteral(": ") + detail;
        });
        EXPECT_GT(labels, 100);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

// Whether the label may show its text on several lines: it breaks its lines
// at its width, or its text has line breaks.
bool ShowsSeveralLines(const QLabel *label)
{
    const QString text = label->text();
    if (label->wordWrap() || text.contains(QLatin1Char('\n')))
        return true;
    const bool rich =
        label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    return rich && (text.contains(QStringLiteral("<br"), Qt::CaseInsensitive) ||
                    text.count(QStringLiteral("<p"), Qt::CaseInsensitive) > 1);
}

// The rows of ink the label shows between the columns left and right with
// the text, at its size with room below for a second line.
QList<int> InkRowsWith(QLabel *label, const QString &text)
{
    const QString kept = label->text();
    label->setText(text);
    const QImage picture = Shown(label, label->size() + QSize(0, 3 * label->fontMetrics().height()));
    label->setText(kept);
    return TestSupport::InkRows(picture, label->contentsRect().left(), label->contentsRect().right());
}

// A line reaching furthest down above one reaching furthest up: the
// descenders and ogoneks of the first line, the accents of the capitals of
// the second.
const QString LowLine = QStringLiteral("gąszcz ypsilon qę");
const QString HighLine = QStringLiteral("ŻÓŁĆ ŚĆMA Ź");

// The first and the second line of the label's text, each alone where it
// stands among both, in the label's own form (plain text, or rich text with
// its own line spacing around the lines).
std::pair<QString, QString> LinesAlone(const QLabel *label)
{
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return {LowLine + QStringLiteral("\n "), QStringLiteral(" \n") + HighLine};
    // The label's own markup around the two lines: its first run of text
    // becomes them, the other runs go.
    const QString markup = label->text();
    const qsizetype start = markup.indexOf(QRegularExpression(QStringLiteral(">[^<]*[^<\\s][^<]*<"))) + 1;
    const qsizetype end = markup.indexOf(QLatin1Char('<'), start);
    auto withLines = [&](const QString &first, const QString &second) {
        QString result = markup.left(start) + first + QStringLiteral("<br>") + second + markup.mid(end);
        // Every other run of text goes.
        static const QRegularExpression otherText(QStringLiteral(">[^<]+<"));
        const qsizetype after = start + first.size() + 4 + second.size();
        return result.left(after) + result.mid(after).replace(otherText, QStringLiteral("><"));
    };
    return {withLines(LowLine.toHtmlEscaped(), QStringLiteral("&nbsp;")),
            withLines(QStringLiteral("&nbsp;"), HighLine.toHtmlEscaped())};
}

TEST(LabelGlyphs, TheLinesOfEveryLabelOfSeveralLinesKeepApart)
{
    TApplicationFont font(ProgramFont());
    QStringList faults;
    int labels = 0;
    ForEveryShownLabel([&](QWidget *window, QLabel *label) {
        if (!ShowsSeveralLines(label))
            return;
        ++labels;
        const auto [first, second] = LinesAlone(label);
        const QList<int> upper = InkRowsWith(label, first);
        const QList<int> lower = InkRowsWith(label, second);
        const QString what =
            window->windowTitle() + QStringLiteral(": \"%1\" (%2)").arg(label->text().left(40), label->objectName());
        if (upper.isEmpty() || lower.isEmpty())
            faults << what + QStringLiteral(" shows no line");
        // A row without ink between them: touching lines read as one.
        else if (upper.last() + 1 >= lower.first())
            faults << what + QStringLiteral(": the first line reaches row %1, the second starts at row %2")
                                 .arg(upper.last())
                                 .arg(lower.first());
    });
    // The options' hints, the summaries' notes, the about window's text.
    EXPECT_GT(labels, 5);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
