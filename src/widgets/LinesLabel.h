#pragma once

#include <QLabel>

#include <functional>

class QTextLayout;

// A label of several lines (broken at each "\n" and at its width) whose
// lines keep the room their glyphs need. Some fonts draw accents above
// capitals and descenders beyond their own line (see GlyphRoom); lines
// packed at such a font's spacing overlap there, the "Ż" of one line in the
// "y" of the line above. The text stays plain: text() and a screen reader
// give it as it was set. With Qt::TextSelectableByMouse among its text
// interaction flags the text can be selected with the mouse and copied.
class TLinesLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLinesLabel(const QString &text, QWidget *parent = nullptr);

    // The distance from one line's top to the next one's.
    int LineStep() const;

    // The text selected with the mouse (empty when none is).
    QString SelectedText() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Lays the text out in the width (between the margins) and shows each
    // paragraph's layout to visit, with the place of its first character in
    // the text; returns the height of the text.
    int LayOut(int width, const std::function<void(const QTextLayout &, int start)> &visit) const;
    // The label's margins and frame around the text.
    QSize Around() const;
    // Where the text's first line starts in the label.
    QPointF Origin() const;
    bool Selectable() const;
    // The place in the text nearest to the point of the label.
    int PlaceAt(QPoint point) const;
    void Select(int anchor, int end);
    void Copy() const;

    // The selection runs from anchor_ to end_ (either way); the text it was
    // made in, so that a new text drops it.
    int anchor_ = 0;
    int end_ = 0;
    QString selectedIn_;
    bool selecting_ = false;
};
