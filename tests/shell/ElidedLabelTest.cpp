/*
 * Tests for a label that elides its text to fit its width. While the text is cut, the tooltip
 * holds the whole text followed by the hint on a new line. While it fits, the tooltip holds only
 * the hint. The label's text and accessible name always stay the whole text, and widening the
 * label undoes the cut.
 */
#include "widgets/ElidedLabel.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The ellipsis is a single character, so chopped(1) removes exactly it.
const QString Ellipsis = QStringLiteral("…");

QString Heard(QWidget *widget)
{
    // What a screen reader announces is the accessible Name of the widget.
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

TEST(ElidedLabel, ATextThatDoesNotFitEndsInAnEllipsisAndShowsWholeInItsTip)
{
    const QString title = QStringLiteral("Ćma nad Śnieżką — bardzo długi tytuł albumu, który się nie mieści");
    const QString file = QStringLiteral("01 - Bardzo długa nazwa pliku utworu, która się nie mieści.mp3");
    const struct {
        const char *Case;
        QString Text;
        Qt::TextElideMode Mode;
        int Width;
        QString Hint;
        bool Cut;
    } cases[] = {
        {"short title", QStringLiteral("Żółty album"), Qt::ElideRight, 300, {}, false},
        {"long title", title, Qt::ElideRight, 150, {}, true},
        {"long file name", file, Qt::ElideMiddle, 150, {}, true},
        {"short title with a hint", QStringLiteral("Rock"), Qt::ElideRight, 300,
         QStringLiteral("Album został wczytany do odtwarzacza: 2 razy"), false},
        {"long title with a hint", title, Qt::ElideRight, 150,
         QStringLiteral("Album został wczytany do odtwarzacza: 2 razy"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        QWidget window;
        auto *label = new TElidedLabel(&window, c.Mode);
        label->SetHint(c.Hint);
        label->SetText(c.Text);
        label->resize(c.Width, 20);
        window.show();
        // The short wait lets the show and resize events run, so ShownText reflects the final
        // width.
        QTest::qWait(1);

        const QString shown = label->ShownText();
        EXPECT_EQ(label->Cut(), c.Cut) << shown.toStdString();
        // Whatever is shown fits the label's width as measured in its own font.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), c.Width);
        if (c.Cut) {
            if (c.Mode == Qt::ElideRight) {
                EXPECT_TRUE(shown.endsWith(Ellipsis)) << shown.toStdString();
                // With right elision the start is kept. Dropping the ellipsis must leave a prefix
                // of the original, for example "Ćma nad Śnieżką — b…".
                EXPECT_TRUE(c.Text.startsWith(shown.chopped(1))) << shown.toStdString();
            } else {
                EXPECT_TRUE(shown.contains(Ellipsis)) << shown.toStdString();
                // Middle elision keeps the end, so the ".mp3" extension stays visible.
                EXPECT_TRUE(shown.endsWith(QStringLiteral(".mp3"))) << shown.toStdString();
            }
            // With no hint, the tooltip of a cut label is the bare text, with no trailing newline.
            EXPECT_EQ(label->toolTip(), c.Hint.isEmpty() ? c.Text : c.Text + QLatin1Char('\n') + c.Hint);
        } else {
            EXPECT_EQ(shown, c.Text);
            EXPECT_EQ(label->toolTip(), c.Hint);
        }
        // The whole text is what the label holds and what a screen reader
        // says, cut or not.
        EXPECT_EQ(label->text(), c.Text);
        EXPECT_EQ(Heard(label), c.Text);

        // Wide enough again, the text shows whole and the tip keeps only
        // the hint.
        label->resize(label->fontMetrics().horizontalAdvance(c.Text) + 20, 20);
        EXPECT_EQ(label->ShownText(), c.Text);
        EXPECT_EQ(label->toolTip(), c.Hint);
    }
}

} // namespace
