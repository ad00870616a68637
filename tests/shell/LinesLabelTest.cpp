#include "widgets/LinesLabel.h"
#include "common/InkRows.h"
#include "common/TestFonts.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using TestSupport::Tahoma;
using TestSupport::TApplicationFont;

// The rows of the label's picture that hold some ink, as the label shows
// the text at the size.
QList<int> InkRows(const QString &text, QSize size)
{
    TLinesLabel label(text);
    label.setWordWrap(false);
    label.resize(size);
    label.show();
    QTest::qWait(1);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    label.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    return TestSupport::InkRows(picture, 0, picture.width() - 1);
}

// The lines of a text of several lines do not run into each other: a row
// without ink lies between the descenders of one line and the accents of
// the next, at the program's font (Tahoma 8 pt), one point larger and a
// large one.
TEST(LinesLabel, LinesKeepApartAndShowWholeAtEachFont)
{
    const QString upper = QStringLiteral("gąszcz ypsilon qę");
    const QString lower = QStringLiteral("ŻÓŁĆ ŚĆMA Ź");
    for (const int points : {8, 9, 12}) {
        SCOPED_TRACE(points);
        TApplicationFont font(Tahoma(points));
        const QString both = upper + QLatin1Char('\n') + lower;
        const QSize size = TLinesLabel(both).sizeHint();
        // Each line alone, where it stands in the text of both.
        const QList<int> first = InkRows(upper + QStringLiteral("\n "), size);
        const QList<int> second = InkRows(QStringLiteral(" \n") + lower, size);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
        EXPECT_LT(first.last() + 1, second.first());
        // Both lines show whole in the label's own height.
        EXPECT_EQ(InkRows(both, size + QSize(0, 40)).size() - InkRows(both, size).size(), 0);
    }
}

const QString Text = QStringLiteral("Żółty album\nŁódź Śpiewa gąszcz");

// A label of the text, shown at the size it asks for.
struct TShownLabel {
    TShownLabel(const QString &text, bool selectable) : label(text)
    {
        label.setWordWrap(false);
        if (selectable)
            label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        label.resize(label.sizeHint());
        label.show();
        QTest::qWait(1);
    }
    // In the first line's row and in the last one's (of two or three).
    QPoint InFirstLine(int x) const { return {x, label.height() / 5}; }
    QPoint InLastLine(int x) const { return {x, label.height() * 4 / 5}; }
    int Right() const { return label.width() - 1; }
    QImage Picture()
    {
        QImage picture(label.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        label.render(&picture);
        return picture;
    }

    TLinesLabel label;
};

void Drag(QWidget *widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

TEST(LinesLabel, ASelectableLabelSelectsWhatTheMouseDragsOver)
{
    const struct {
        const char *Case;
        QString Text;
        bool Selectable;
        bool LastLine; // the drag ends in the last line
        QString Selected;
    } cases[] = {
        {"the first line", Text, true, false, QStringLiteral("Żółty album")},
        {"both lines", Text, true, true, Text},
        {"over an empty line", QStringLiteral("Żółty\n\nŁódź"), true, true, QStringLiteral("Żółty\n\nŁódź")},
        {"a label that is not selectable", Text, false, true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        TShownLabel shown(c.Text, c.Selectable);
        const QImage plain = shown.Picture();
        const QPoint end = c.LastLine ? shown.InLastLine(shown.Right()) : shown.InFirstLine(shown.Right());
        Drag(&shown.label, shown.InFirstLine(0), end);
        EXPECT_EQ(shown.label.SelectedText(), c.Selected);
        // The selection shows; the text stays as it was set.
        EXPECT_EQ(shown.Picture() != plain, c.Selectable);
        EXPECT_EQ(shown.label.text(), c.Text);
    }
}

TEST(LinesLabel, TheSelectionIsCopiedAndANewTextDropsIt)
{
    TShownLabel shown(Text, true);
    QApplication::clipboard()->clear();
    Drag(&shown.label, shown.InFirstLine(0), shown.InLastLine(shown.Right()));
    QTest::keyClick(&shown.label, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), Text);

    // A double click takes the word under the pointer.
    const int inSecondWord =
        shown.label.fontMetrics().horizontalAdvance(QStringLiteral("Łódź Śp")) + shown.label.contentsRect().left();
    QTest::mouseDClick(&shown.label, Qt::LeftButton, {}, shown.InLastLine(inSecondWord));
    EXPECT_EQ(shown.label.SelectedText(), QStringLiteral("Śpiewa"));

    shown.label.setText(QStringLiteral("Inny tekst"));
    EXPECT_EQ(shown.label.SelectedText(), QString());
}

} // namespace
