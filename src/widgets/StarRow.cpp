/*
 * Draws up to five star pictures in a fixed-height row. Hidden stars take no room, so the widget's
 * width follows the number shown and the shown stars pack to the left.
 */
#include "widgets/StarRow.h"

#include <QPainter>

TStarRow::TStarRow(int side, QWidget *parent) : QWidget(parent), side_(side)
{
    stars_.fill(TStarImage::Hidden);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TStarRow::SetPictures(const QPixmap &full, const QPixmap &half)
{
    full_ = full;
    half_ = half;
    update();
}

void TStarRow::SetStars(const std::array<TStarImage, 5> &stars)
{
    stars_ = stars;
    // The size hint depends on how many stars show, so a layout must be told; new pictures in
    // SetPictures leave the size as it was.
    updateGeometry();
    update();
}

int TStarRow::ShownCount() const
{
    int count = 0;
    for (TStarImage star : stars_)
        count += star == TStarImage::Hidden ? 0 : 1;
    return count;
}

QSize TStarRow::sizeHint() const
{
    // For example, side 16 with three stars shown gives 48 x 16.
    return {side_ * ShownCount(), side_};
}

QSize TStarRow::minimumSizeHint() const
{
    return sizeHint();
}

void TStarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    int left = 0;
    for (TStarImage star : stars_) {
        if (star == TStarImage::Hidden)
            continue;
        // Any shown star that is not Full uses the half picture.
        const QPixmap &picture = star == TStarImage::Full ? full_ : half_;
        // A picture of another size stands at the left of the star's place,
        // in the middle of its height, and is cut at its edges.
        const int pictureHeight = qRound(picture.deviceIndependentSize().height());
        painter.save();
        painter.setClipRect(left, 0, side_, height());
        painter.drawPixmap(left, (height() - pictureHeight) / 2, picture);
        painter.restore();
        left += side_;
    }
}
