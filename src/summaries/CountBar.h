#pragma once

#include <QWidget>

// A horizontal bar beside a count: its length is the count's share of the
// largest count of its group, so a distribution can be seen at a glance.
class TCountBar : public QWidget {
    Q_OBJECT

public:
    explicit TCountBar(QWidget *parent = nullptr);

    // The count and the largest count of the group (0: an empty bar).
    void SetCount(long long count, long long maximum);
    long long Count() const { return count_; }
    long long Maximum() const { return maximum_; }
    // The share drawn, 0..1.
    double Share() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    long long count_ = 0;
    long long maximum_ = 0;
};
