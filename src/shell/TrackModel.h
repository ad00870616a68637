#pragma once

#include <QColor>
#include <QIdentityProxyModel>

// The listed tracks (the application object's track listing) as the track
// list shows them: every row gets a background by its ranking.
class TTrackModel : public QIdentityProxyModel {
    Q_OBJECT

public:
    explicit TTrackModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The column's own background below ranking 70 (the system's window
    // colour, QPalette::Base, for columns 0 to 2, white for the others).
    void SetWindowColor(const QColor &color) { windowColor_ = color; }

private:
    QColor windowColor_;
};
