#include "widgets/LinesLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Text = QStringLiteral("Żółty album\nŁódź Śpiewa gąszcz");

// A label of two lines, shown at the size it asks for.
struct TShownLabel {
    explicit TShownLabel(bool selectable)
    {
        label.setWordWrap(false);
        if (selectable)
            label.setTextInteractionFlags(Qt::TextSelectableByMouse);
        label.resize(label.sizeHint());
        label.show();
        QTest::qWait(1);
    }
    // The middle of the first and of the second line's row.
    QPoint InFirstLine(int x) const { return {x, label.height() / 4}; }
    QPoint InSecondLine(int x) const { return {x, label.height() * 3 / 4}; }
    int Right() const { return label.width() - 1; }
    QImage Picture()
    {
        QImage picture(label.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        label.render(&picture);
        return picture;
    }

    TLinesLabel label{Text};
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
        bool Selectable;
        bool SecondLine; // the drag ends in the second line
        QString Selected;
    } cases[] = {
        {"the first line", true, false, QStringLiteral("Żółty album")},
        {"both lines", true, true, Text},
        {"a label that is not selectable", false, true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        TShownLabel shown(c.Selectable);
        const QImage plain = shown.Picture();
        const QPoint end = c.SecondLine ? shown.InSecondLine(shown.Right()) : shown.InFirstLine(shown.Right());
        Drag(&shown.label, shown.InFirstLine(0), end);
        EXPECT_EQ(shown.label.SelectedText(), c.Selected);
        // The selection shows; the text stays as it was set.
        EXPECT_EQ(shown.Picture() != plain, c.Selectable);
        EXPECT_EQ(shown.label.text(), Text);
    }
}

TEST(LinesLabel, TheSelectionIsCopiedAndANewTextDropsIt)
{
    TShownLabel shown(true);
    QApplication::clipboard()->clear();
    Drag(&shown.label, shown.InFirstLine(0), shown.InSecondLine(shown.Right()));
    QTest::keyClick(&shown.label, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), Text);

    // A double click takes the word under the pointer.
    const int inSecondWord =
        shown.label.fontMetrics().horizontalAdvance(QStringLiteral("Łódź Śp")) + shown.label.contentsRect().left();
    QTest::mouseDClick(&shown.label, Qt::LeftButton, {}, shown.InSecondLine(inSecondWord));
    EXPECT_EQ(shown.label.SelectedText(), QStringLiteral("Śpiewa"));

    shown.label.setText(QStringLiteral("Inny tekst"));
    EXPECT_EQ(shown.label.SelectedText(), QString());
}

} // namespace
