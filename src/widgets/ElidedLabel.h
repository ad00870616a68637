#pragma once

#include <QLabel>

// A one-line label that never widens its window: a text longer than the
// label is shown shortened with an ellipsis (at its end, or in the middle so
// a file name keeps its extension) and whole in the label's tool tip, after
// the hint the label may carry besides. text() is the whole text, and so is
// what a screen reader says.
class TElidedLabel : public QLabel {
public:
    explicit TElidedLabel(QWidget *parent = nullptr, Qt::TextElideMode mode = Qt::ElideMiddle);

    void SetText(const QString &text);
    // A tool tip of its own (empty for none), shown below the whole text
    // when the text is cut.
    void SetHint(const QString &hint);
    const QString &Hint() const { return hint_; }

    // The text as drawn, and whether it is cut.
    QString ShownText() const;
    bool Cut() const { return ShownText() != text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRect TextArea() const;
    void UpdateToolTip();

    Qt::TextElideMode mode_;
    QString hint_;
};
