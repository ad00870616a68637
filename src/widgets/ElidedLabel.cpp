/*
 * Draws a label's text shortened to its width while text() keeps the whole string. ShownText
 * elides against TextArea, and UpdateToolTip runs again on each change of text, hint, size or
 * font, because each can change whether the text is cut.
 */
#include "widgets/ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

TElidedLabel::TElidedLabel(QWidget *parent, Qt::TextElideMode mode) : QLabel(parent), mode_(mode)
{
    setTextFormat(Qt::PlainText);
    // An ignored horizontal policy, together with a zero width hint, lets the layout give the
    // label any width, so a long text never widens the window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TElidedLabel::SetText(const QString &text)
{
    setText(text);
    UpdateToolTip();
}

void TElidedLabel::SetHint(const QString &hint)
{
    hint_ = hint;
    UpdateToolTip();
}

QRect TElidedLabel::TextArea() const
{
    // A framed label keeps its text off the frame.
    const int inset = margin() + (frameWidth() > 0 ? 2 : 0);
    return contentsRect().adjusted(inset, margin(), -inset, -margin());
}

QString TElidedLabel::ShownText() const
{
    // qMax keeps the width at zero or above when the margins are wider than the label.
    return fontMetrics().elidedText(text(), mode_, qMax(0, TextArea().width()));
}

void TElidedLabel::UpdateToolTip()
{
    QStringList tip;
    if (Cut())
        tip << text();
    if (!hint_.isEmpty())
        tip << hint_;
    setToolTip(tip.join(QLatin1Char('\n')));
}

QSize TElidedLabel::sizeHint() const
{
    return {0, QLabel::sizeHint().height()};
}

QSize TElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    // Keeps the label's own vertical alignment and centres when none is set; the text is always
    // drawn from the left.
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    style()->drawItemText(&painter, TextArea(), Qt::AlignLeft | (vertical ? vertical : Qt::AlignVCenter), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

void TElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void TElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateToolTip();
}
