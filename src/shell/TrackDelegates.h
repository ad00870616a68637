/*
 * Paints track-list cells through a small delegate hierarchy: TTrackCellDelegate::paint calls the
 * virtual PaintContent and, when Framed is set, draws light top and left edges over the result.
 * The base content is the standard styled item; the ranking-bar and star delegates instead paint
 * the style's background without text through PaintBackground, then draw their own graphic from
 * the cell's DisplayRole number, clamped to 0..100 or 0..5. Framed and the bar's Look are plain
 * public fields read on every paint.
 */
#pragma once

#include "widgets/StarPainter.h"

#include <QApplication>
#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

// The cells of the track list: every cell with its background (and, in the
// framed line style, a light edge), the ranking bar of column 3 and the
// stars of column 4.

// Colours of the ranking bar.
struct TBarLook {
    // 0 is a flat fill, 2 a cylinder gradient; any other value gets the slanted gradient.
    int Style = 1;
    bool ShowText = true;
    // Left invalid, the bar uses the palette's active Highlight colour.
    QColor Color;
    QColor BorderColor{0x80, 0x80, 0x80};
};

// Every cell: the style's background and text; in the framed line style a
// light edge at the top and left of the cell.
class TTrackCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool Framed = false;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        PaintContent(painter, option, index);
        if (Framed) {
            // Edges go on after the content so they stay visible; save and restore keep the pen
            // change out of later cells.
            painter->save();
            painter->setPen(option.palette.color(QPalette::Light));
            painter->drawLine(option.rect.topLeft(), option.rect.topRight());
            painter->drawLine(option.rect.topLeft(), option.rect.bottomLeft());
            painter->restore();
        }
    }

protected:
    virtual void PaintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyledItemDelegate::paint(painter, option, index);
    }

    // The cell's background (ranking colour or selection) without text.
    void PaintBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        // Clearing HasDisplay as well as the text keeps the style from drawing or laying out any
        // text.
        opt.features &= ~QStyleOptionViewItem::HasDisplay;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
};

class TRankingBarDelegate : public TTrackCellDelegate {
public:
    using TTrackCellDelegate::TTrackCellDelegate;

    TBarLook Look;

protected:
    void PaintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        PaintBackground(painter, option, index);
        const int value = qBound(0, index.data(Qt::DisplayRole).toInt(), 100);
        const QRect frame = option.rect.adjusted(2, 2, -3, -3);
        // Too small to hold a frame: only the background is shown.
        if (frame.width() < 3 || frame.height() < 3)
            return;
        painter->save();
        const QColor color =
            Look.Color.isValid() ? Look.Color : option.palette.color(QPalette::Active, QPalette::Highlight);
        const QRect inner = frame.adjusted(1, 1, 0, 0);
        // Example: an inner width of 80 and a value of 45 fill 36 pixels; a value of 0 skips the
        // fill.
        const int filled = inner.width() * value / 100;
        if (filled > 0) {
            const QRect bar(inner.left(), inner.top(), filled, inner.height());
            switch (Look.Style) {
            case 0:
                painter->fillRect(bar, color);
                break;
            case 2: {
                // A cylinder: light along the middle, the colour at the edges.
                QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
                gradient.setColorAt(0, color);
                gradient.setColorAt(0.45, color.lighter(165));
                gradient.setColorAt(1, color.darker(120));
                painter->fillRect(bar, gradient);
                break;
            }
            default: {
                // Two colours on a slant across the whole bar.
                QLinearGradient gradient(inner.topLeft(), inner.bottomRight());
                gradient.setColorAt(0, color.lighter(175));
                gradient.setColorAt(1, color);
                painter->fillRect(bar, gradient);
                break;
            }
            }
        }
        painter->setPen(Look.BorderColor);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
        if (Look.ShowText) {
            const bool selected = option.state & QStyle::State_Selected;
            // Selected and under half filled, the text stands mostly on the selection background
            // and takes its highlighted-text colour; otherwise the normal text colour.
            painter->setPen(option.palette.color(selected && filled < inner.width() / 2 ? QPalette::HighlightedText
                                                                                        : QPalette::Text));
            painter->setFont(option.font);
            painter->drawText(frame, Qt::AlignCenter, QString::number(value) + QLatin1Char('%'));
        }
        painter->restore();
    }
};

class TStarDelegate : public TTrackCellDelegate {
public:
    using TTrackCellDelegate::TTrackCellDelegate;

protected:
    void PaintContent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        PaintBackground(painter, option, index);
        const int stars = qBound(0, index.data(Qt::DisplayRole).toInt(), 5);
        if (stars == 0)
            return;
        // Stars are at most 13 pixels and 3 less than the row height: a 17-pixel row gives 13, and
        // rows under 8 pixels draw nothing.
        const int size = qMin(13, option.rect.height() - 3);
        if (size < 5)
            return;
        const double top = option.rect.top() + (option.rect.height() - size) / 2.0;
        for (int i = 0; i < stars; ++i) {
            // Stars step size+1 pixels from 3 pixels in: with size 13 the centres lie 9.5, 23.5
            // and 37.5 pixels from the left edge.
            const QPointF centre(option.rect.left() + 3 + i * (size + 1) + size / 2.0, top + size / 2.0 + 0.5);
            StarPainter::Paint(*painter, centre, size / 2.0);
        }
    }
};
