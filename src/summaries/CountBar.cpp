/*
 * Draws a framed bar whose filled length is the count divided by the group maximum, clamped to
 * 0..1.
 */
#include "summaries/CountBar.h"

#include <QPainter>

TCountBar::TCountBar(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(80);
}

void TCountBar::SetCount(long long count, long long maximum)
{
    count_ = count;
    maximum_ = maximum;
    update();
}

double TCountBar::Share() const
{
    // A count or maximum of zero or below draws nothing; a count above the maximum fills the whole
    // bar.
    if (maximum_ <= 0 || count_ <= 0)
        return 0.0;
    return qMin(1.0, static_cast<double>(count_) / static_cast<double>(maximum_));
}

QSize TCountBar::sizeHint() const
{
    return {120, fontMetrics().height()};
}

void TCountBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 2, -1, -3);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(frame);
    // The fill is rounded and stays inside the one-pixel border: a share of 0.5 in a frame 101
    // wide gives 50 pixels.
    const int width = static_cast<int>(Share() * (frame.width() - 1) + 0.5);
    if (width > 0)
        painter.fillRect(QRect(frame.left() + 1, frame.top() + 1, width, frame.height() - 1),
                         palette().color(QPalette::Highlight));
}
