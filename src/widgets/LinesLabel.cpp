/*
 * Draws plain text as a label whose lines sit on a fixed step taken from the font's metrics and
 * glyph overshoot. LayOut is the one place where text is broken into lines: sizing, painting and
 * hit-testing all go through it with the same width, so they agree on where each line lies. A
 * mouse selection is kept as two text offsets together with the text it was made in, and every use
 * compares that text with the current one. Selection works only when the TextSelectableByMouse
 * flag is set.
 */
#include "widgets/LinesLabel.h"

#include "widgets/GlyphRoom.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

TLinesLabel::TLinesLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

int TLinesLabel::LineStep() const
{
    const QFontMetrics metrics(font());
    const TGlyphOvershoot overshoot = GlyphOvershoot(font());
    // For example, with lineSpacing 17, ascent 13, descent 4 and an overshoot of 2 above and 1
    // below, the step is 17 + 3 = 20.
    return qMax(metrics.lineSpacing(), metrics.ascent() + metrics.descent()) + overshoot.Top + overshoot.Bottom;
}

QSize TLinesLabel::Around() const
{
    const QMargins margins = contentsMargins();
    const int frame = 2 * frameWidth();
    // margin() is added on both sides, as a QLabel indents its text.
    const int indent = margin() * 2;
    return {margins.left() + margins.right() + frame + indent, margins.top() + margins.bottom() + frame + indent};
}

int TLinesLabel::LayOut(int width, const std::function<void(const QTextLayout &, int start)> &visit) const
{
    const QFontMetrics metrics(font());
    const int step = LineStep();
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    int lines = 0;
    int start = 0;
    // Each "\n" starts a paragraph with its own QTextLayout; an empty text still gives one empty
    // paragraph and so one line.
    for (const QString &paragraph : text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(1, width));
            // Each line's ascent stands at its step, whatever the font's own
            // line height.
            line.setPosition(QPointF(0, lines * step + metrics.ascent() - line.ascent()));
            ++lines;
        }
        layout.endLayout();
        if (layout.lineCount() == 0)
            ++lines; // an empty line
        if (visit)
            visit(layout, start);
        // The + 1 steps over the "\n" that split() removed, so start stays an offset into the
        // whole text.
        start += paragraph.size() + 1;
    }
    // The last line needs its own height only: the label's glyph margins
    // hold what its glyphs draw beyond it.
    const int overshoot = step - qMax(metrics.lineSpacing(), metrics.ascent() + metrics.descent());
    // The overshoot here equals the glyph overshoot (Top + Bottom). With the numbers above, three
    // lines give 3 * 20 - 3 = 57.
    return qMax(0, lines * step - overshoot);
}

bool TLinesLabel::hasHeightForWidth() const
{
    return wordWrap();
}

int TLinesLabel::heightForWidth(int width) const
{
    const QSize around = Around();
    // Only the text's own width goes to LayOut; Around() adds the margins and frame back to the
    // height.
    return LayOut(width - around.width(), {}) + around.height();
}

QSize TLinesLabel::sizeHint() const
{
    // The width a label of this text would take; the height its lines need
    // at that width.
    const int width = QLabel::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize TLinesLabel::minimumSizeHint() const
{
    // As a label's: as narrow as its longest word, as low as its lines are
    // unbroken; a layout asks heightForWidth for the width it gives.
    return {QLabel::minimumSizeHint().width(), heightForWidth(QWIDGETSIZE_MAX)};
}

QPointF TLinesLabel::Origin() const
{
    // This is the same rectangle, and so the same width, that paintEvent and PlaceAt pass to
    // LayOut.
    const QRect place = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int height = LayOut(place.width(), {});
    int top = place.top();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    // Any vertical alignment other than centre or bottom keeps the text at the top.
    if (vertical == Qt::AlignVCenter)
        top += (place.height() - height) / 2;
    else if (vertical == Qt::AlignBottom)
        top += place.height() - height;
    return QPointF(place.left(), top);
}

void TLinesLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    const QPointF origin = Origin();
    const int from = qMin(anchor_, end_);
    const int to = qMax(anchor_, end_);
    // A selection made in an earlier text is not drawn, so setText needs no extra step to clear
    // the highlight.
    const bool selected = from != to && selectedIn_ == text();
    QTextCharFormat highlight;
    highlight.setBackground(palette().brush(QPalette::Highlight));
    highlight.setForeground(palette().brush(QPalette::HighlightedText));
    LayOut(contentsRect().width() - 2 * margin(), [&](const QTextLayout &layout, int start) {
        QList<QTextLayout::FormatRange> selections;
        const int first = qMax(from, start) - start;
        // first and last are taken relative to this paragraph; the "\n" between paragraphs belongs
        // to neither, and a paragraph outside the range gives first >= last.
        const int last = qMin(to, start + int(layout.text().size())) - start;
        if (selected && first < last)
            selections.append({first, last - first, highlight});
        layout.draw(&painter, origin, selections);
    });
}

bool TLinesLabel::Selectable() const
{
    return textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
}

int TLinesLabel::PlaceAt(QPoint point) const
{
    const QPointF at = QPointF(point) - Origin();
    // The line whose step holds the point (the first above the text, the
    // last below it); an empty line is one step too.
    const int wanted = qMax(0, int(std::floor(at.y() / LineStep())));
    int lines = 0;
    int place = 0;
    LayOut(contentsRect().width() - 2 * margin(), [&](const QTextLayout &layout, int start) {
        // Paragraphs after the wanted line are skipped. A point below the last line leaves place
        // on the last line visited.
        if (lines > wanted)
            return;
        if (layout.lineCount() == 0) {
            place = start;
            ++lines;
            return;
        }
        for (int i = 0; i < layout.lineCount() && lines <= wanted; ++i, ++lines)
            place = start + layout.lineAt(i).xToCursor(at.x());
    });
    return place;
}

void TLinesLabel::Select(int anchor, int end)
{
    anchor_ = anchor;
    end_ = end;
    // The text is stored with the offsets so that a later text() change invalidates them.
    selectedIn_ = text();
    update();
}

QString TLinesLabel::SelectedText() const
{
    if (selectedIn_ != text())
        return {};
    return text().mid(qMin(anchor_, end_), qAbs(end_ - anchor_));
}

void TLinesLabel::Copy() const
{
    if (!SelectedText().isEmpty())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void TLinesLabel::mousePressEvent(QMouseEvent *event)
{
    if (!Selectable() || event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    const int place = PlaceAt(event->position().toPoint());
    // Shift extends the selection from the old anchor, but only while that selection still belongs
    // to the current text.
    if (event->modifiers().testFlag(Qt::ShiftModifier) && selectedIn_ == text())
        Select(anchor_, place);
    else
        Select(place, place);
    selecting_ = true;
}

void TLinesLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (!selecting_)
        return QLabel::mouseMoveEvent(event);
    Select(anchor_, PlaceAt(event->position().toPoint()));
}

void TLinesLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!selecting_)
        return QLabel::mouseReleaseEvent(event);
    selecting_ = false;
    // As a text field does: the selection is at hand for the middle button.
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The selection clipboard exists only on some platforms (for example X11). Elsewhere this step
    // is skipped.
    if (clipboard->supportsSelection() && !SelectedText().isEmpty())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void TLinesLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!Selectable() || event->button() != Qt::LeftButton)
        return QLabel::mouseDoubleClickEvent(event);
    // The word under the pointer.
    const int place = PlaceAt(event->position().toPoint());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text());
    words.setPosition(place);
    // If the click lands inside a word, the previous boundary is its start. toPreviousBoundary and
    // toNextBoundary return -1 when there is no boundary, which the clamps below turn into the
    // text's ends.
    int start = words.isAtBoundary() ? place : int(words.toPreviousBoundary());
    words.setPosition(place);
    int end = int(words.toNextBoundary());
    if (start < 0)
        start = 0;
    if (end < 0)
        end = int(text().size());
    Select(start, end);
    // Setting selecting_ lets a drag after the double-click extend the selection from the word's
    // start, which is now the anchor.
    selecting_ = true;
}

void TLinesLabel::keyPressEvent(QKeyEvent *event)
{
    if (Selectable() && event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (Selectable() && event->matches(QKeySequence::SelectAll)) {
        Select(0, int(text().size()));
        return;
    }
    QLabel::keyPressEvent(event);
}

void TLinesLabel::contextMenuEvent(QContextMenuEvent *event)
{
    if (!Selectable())
        return QLabel::contextMenuEvent(event);
    QMenu menu(this);
    QAction *copy = menu.addAction(QStringLiteral("Kopiuj"), this, [this] { Copy(); });
    copy->setShortcut(QKeySequence::Copy);
    // Copy is offered only with a selection, Select All only with some text.
    copy->setEnabled(!SelectedText().isEmpty());
    QAction *all = menu.addAction(QStringLiteral("Zaznacz wszystko"), this, [this] { Select(0, int(text().size())); });
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!text().isEmpty());
    menu.exec(event->globalPos());
}
