/*
 * Draws a five-pointed rating star as a closed ten-point path in fixed outline and fill colours.
 * PaintPart draws the whole star on a pale ground, then draws it again clipped to the filled
 * rectangle, so only that part takes the fill colour.
 */
#include "widgets/StarPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

const QColor Outline(0xB0, 0x80, 0x00);
const QColor Fill(0xFF, 0xC0, 0x20);
const QColor Ground(0xFF, 0xF4, 0xD0);

QPainterPath StarPath(const QPointF &centre, double outerRadius, double innerRadius)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0) ? outerRadius : innerRadius;
        // Points alternate between the outer and inner radius 36 degrees apart, starting at the
        // top: i = 0 is the point at (centre.x, centre.y - outerRadius).
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    return star;
}

} // namespace

void StarPainter::Paint(QPainter &painter, const QPointF &centre, double outerRadius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Outline, 1));
    painter.setBrush(Fill);
    // The inner radius is 0.4 of the outer; at 7.5 that gives 3.0, where PaintPart gives 3.2.
    painter.drawPath(StarPath(centre, outerRadius, outerRadius * 0.4));
    painter.restore();
}

void StarPainter::PaintPart(QPainter &painter, const QPointF &centre, double outerRadius, const QRectF &filled)
{
    // The inner radius keeps the info panel's proportions (a fifth of the
    // square against a half less half a pixel).
    const QPainterPath star = StarPath(centre, outerRadius, (outerRadius + 0.5) * 0.4);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Outline, 1));
    painter.setBrush(Ground);
    painter.drawPath(star);
    // The clip is set between the two draws and removed again by restore, so the caller's painter
    // keeps its state.
    painter.setClipRect(filled);
    painter.setBrush(Fill);
    painter.drawPath(star);
    painter.restore();
}
