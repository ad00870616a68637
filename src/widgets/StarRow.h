#pragma once

#include "catalog/Rankings.h"

#include <QPixmap>
#include <QWidget>
#include <array>

// The album ranking's stars as one picture: each of the five full, half or
// not shown, the shown ones side by side from the left. One widget rather
// than five pictures, so a screen reader hears the ranking once, in the
// words its owner gives it (setAccessibleName), and no empty picture for a
// star that is not shown.
class TStarRow : public QWidget {
    Q_OBJECT

public:
    // side: the width and height of one star's place.
    explicit TStarRow(int side, QWidget *parent = nullptr);

    void SetPictures(const QPixmap &full, const QPixmap &half);
    void SetStars(const std::array<TStarImage, 5> &stars);
    // How many stars show.
    int ShownCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int side_;
    QPixmap full_;
    QPixmap half_;
    std::array<TStarImage, 5> stars_{};
};
