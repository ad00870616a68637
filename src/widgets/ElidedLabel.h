#pragma once

#include <QLabel>

// A one-line status label that never widens its window: a text longer than
// the label is shown shortened in the middle (a file name keeps its
// extension) and whole in the label's tool tip. text() is the whole text.
class TElidedLabel : public QLabel {
public:
    explicit TElidedLabel(QWidget *parent = nullptr);

    void SetText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
