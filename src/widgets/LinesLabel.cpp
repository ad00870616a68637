#include "widgets/LinesLabel.h"

#include "widgets/GlyphRoom.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

TLinesLabel::TLinesLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

int TLinesLabel::LineStep() const
{
    const QFontMetrics metrics(font());
    const TGlyphOvershoot overshoot = GlyphOvershoot(font());
    return qMax(metrics.lineSpacing(), metrics.ascent() + metrics.descent()) + overshoot.Top + overshoot.Bottom;
}

QSize TLinesLabel::Around() const
{
    const QMargins margins = contentsMargins();
    const int frame = 2 * frameWidth();
    const int indent = margin() * 2;
    return {margins.left() + margins.right() + frame + indent, margins.top() + margins.bottom() + frame + indent};
}

int TLinesLabel::LayOut(int width, QPainter *painter, QPointF origin) const
{
    const QFontMetrics metrics(font());
    const int step = LineStep();
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    int lines = 0;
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
        if (painter)
            layout.draw(painter, origin);
    }
    // The last line needs its own height only: the label's glyph margins
    // hold what its glyphs draw beyond it.
    const int overshoot = step - qMax(metrics.lineSpacing(), metrics.ascent() + metrics.descent());
    return qMax(0, lines * step - overshoot);
}

bool TLinesLabel::hasHeightForWidth() const
{
    return wordWrap();
}

int TLinesLabel::heightForWidth(int width) const
{
    const QSize around = Around();
    return LayOut(width - around.width(), nullptr, {}) + around.height();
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

void TLinesLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect place = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int height = LayOut(place.width(), nullptr, {});
    int top = place.top();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (vertical == Qt::AlignVCenter)
        top += (place.height() - height) / 2;
    else if (vertical == Qt::AlignBottom)
        top += place.height() - height;
    painter.setPen(palette().color(foregroundRole()));
    LayOut(place.width(), &painter, QPointF(place.left(), top));
}
