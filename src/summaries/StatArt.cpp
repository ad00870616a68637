/*
 * Builds the album-or-artist summary dialog: a bold header over four group boxes of three
 * right-aligned value labels each, then a close button. ShowFigures fills the header and the value
 * labels from a TArtistSummaryFigures in the order the labels were made, and HeaderText and
 * FigureText read them back. Closing through done may play the close animation before the dialog
 * finishes.
 */
#include "summaries/StatArt.h"

#include "app/MarlowInfo.h"
#include "widgets/CloseAnimation.h"
#include "widgets/ControlName.h"
#include "widgets/LinesLabel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TStatArt::TStatArt(TMarlowInfo &info, QWidget *parent) : QDialog(parent), info_(info)
{
    NameControl(this, QStringLiteral("TStatArt"));
    setWindowTitle(QStringLiteral("Podsumowanie wykonawcy"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    header_ = new TLinesLabel(QString());
    NameControl(header_, QStringLiteral("HeaderLabel"));
    QFont bold = header_->font();
    bold.setBold(true);
    // The header is 1.2 times the dialog's font size, so 9 pt becomes 10.8 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    header_->setFont(bold);
    layout->addWidget(header_);

    // Four groups of three captions make twelve value labels. Their order here is the slot order,
    // so ArtistFigure1 stands beside "Albumów" and ArtistFigure12 beside "Średni rozmiar utworu".
    const std::array<std::pair<const char *, std::array<const char *, 3>>, 4> groups{{
        {"Ogólne", {"Albumów", "Utworów", "Średni bitrate utworów"}},
        {"Ranking", {"Średni ranking utworów", "Utworów ocenionych", "Utworów powyżej 90%"}},
        {"Czas", {"Łączny czas trwania", "Średni czas albumu", "Średni czas utworu"}},
        {"Rozmiar", {"Rozmiar plików", "Średni rozmiar albumu", "Średni rozmiar utworu"}},
    }};
    // figure runs on across the groups instead of restarting, so the second group's first label is
    // ArtistFigure4 and lands in figures_[3].
    int figure = 0;
    for (const auto &[title, captions] : groups) {
        auto *box = new QGroupBox(QString::fromUtf8(title));
        auto *grid = new QGridLayout(box);
        grid->setColumnStretch(0, 1);
        for (int line = 0; line < 3; ++line, ++figure) {
            grid->addWidget(new QLabel(QString::fromUtf8(captions[static_cast<size_t>(line)])), line, 0);
            auto *value = new QLabel;
            NameControl(value, QStringLiteral("ArtistFigure%1").arg(figure + 1));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Each value column is at least as wide as a long sample figure, so the grid keeps its
            // width as the texts change length.
            value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("000:00:00 kb/s")));
            grid->addWidget(value, line, 1);
            figures_[static_cast<size_t>(figure)] = value;
        }
        layout->addWidget(box);
    }
    auto *buttons = new QDialogButtonBox;
    QPushButton *close = buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    NameControl(close, QStringLiteral("CloseButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

void TStatArt::ShowFigures(const TArtistSummaryFigures &figures)
{
    header_->setText(figures.Header);
    // Texts is read by the same index as figures_, so it must hold an entry for every label.
    for (size_t i = 0; i < figures_.size(); ++i)
        figures_[i]->setText(figures.Texts[i]);
}

QString TStatArt::HeaderText() const
{
    return header_->text();
}

QString TStatArt::FigureText(TArtistFigure figure) const
{
    // The enum's integer value is the index the constructor stored the label at.
    return figures_[static_cast<size_t>(figure)]->text();
}

void TStatArt::done(int result)
{
    // The animation runs before QDialog::done hides the window, because AnimateClose skips a
    // window that is no longer visible.
    AnimateClose(this, TClosingWindow::Dialog, info_.Settings.Options.Animation);
    QDialog::done(result);
}
