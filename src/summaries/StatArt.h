#pragma once

#include "summaries/ArtistSummary.h"

#include <QDialog>

#include <array>

class QLabel;
struct TMarlowInfo;

// "Podsumowanie wykonawcy": the album or artist summary. Made once and
// refilled by each command.
//
// Controls (objectName = accessibleName): HeaderLabel, the figures
// ArtistFigure1 .. ArtistFigure12 in the order of TArtistFigure, and
// CloseButton "Zamknij".
class TStatArt : public QDialog {
    Q_OBJECT

public:
    explicit TStatArt(TMarlowInfo &info, QWidget *parent = nullptr);

    void ShowFigures(const TArtistSummaryFigures &figures);
    QString HeaderText() const;
    QString FigureText(TArtistFigure figure) const;

protected:
    void done(int result) override;

private:
    TMarlowInfo &info_;
    QLabel *header_ = nullptr;
    std::array<QLabel *, ArtistFigureCount> figures_{};
};
