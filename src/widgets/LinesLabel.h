#pragma once

#include <QLabel>

class QPainter;

// A label of several lines (broken at each "\n" and at its width) whose
// lines keep the room their glyphs need. Some fonts draw accents above
// capitals and descenders beyond their own line (see GlyphRoom); lines
// packed at such a font's spacing overlap there, the "Ż" of one line in the
// "y" of the line above. The text stays plain: text() and a screen reader
// give it as it was set.
class TLinesLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLinesLabel(const QString &text, QWidget *parent = nullptr);

    // The distance from one line's top to the next one's.
    int LineStep() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in the width (between the margins) and draws it when
    // a painter is given; returns the height of the text.
    int LayOut(int width, QPainter *painter, QPointF origin) const;
    // The label's margins and frame around the text.
    QSize Around() const;
};
