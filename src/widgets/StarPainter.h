#pragma once

#include <QPointF>
#include <QRectF>

class QPainter;

// The star glyph of the rankings, drawn the same in the track list's star
// cells and the info panel's album ranking.
namespace StarPainter {

// A five-pointed star of the given outer radius round the centre, outlined
// and filled in the ranking colours. With a clip the fill is drawn only
// inside it over a pale ground (a half star: the left half).
void Paint(QPainter &painter, const QPointF &centre, double outerRadius);
void PaintPart(QPainter &painter, const QPointF &centre, double outerRadius, const QRectF &filled);

} // namespace StarPainter
