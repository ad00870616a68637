#pragma once

// Where a picture of text holds ink: to tell whether glyphs show whole and
// whether the lines of a text keep apart.

#include <QImage>
#include <QList>
#include <QtGlobal>

namespace TestSupport {

// The rows of the picture that hold some ink (a pixel not transparent)
// between the columns left and right (inclusive), top to bottom.
inline QList<int> InkRows(const QImage &picture, int left, int right)
{
    QList<int> rows;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = qMax(0, left); x <= qMin(right, picture.width() - 1); ++x) {
            if (qAlpha(line[x]) != 0) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

} // namespace TestSupport
