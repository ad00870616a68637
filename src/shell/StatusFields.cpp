/*
 * Fills a status bar, left to right, with two fixed-width count labels, a framed progress bar
 * hidden until needed and a status field that takes the remaining width and shortens its text in
 * the middle. A checkable action mirrors the bar's visibility: SetBarShown carries the user's
 * choice and hands it to the storage callback, while ShowBarTemporarily shows a hidden bar for a
 * long operation and later restores the toggle's state. temporarilyShown_ ties the two, and
 * SetBarShown clears it so a choice made meanwhile wins.
 */
#include "shell/StatusFields.h"

#include "widgets/ControlName.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QString FieldFontFamily = QStringLiteral("Tahoma");
constexpr int ArtistFieldWidth = 108;
constexpr int AlbumFieldWidth = 90;
constexpr int ProgressFieldWidth = 100;

} // namespace

// The status text field: the whole text, shown shortened in the middle with
// an ellipsis when the field is too narrow.
class TStatusText : public QFrame {
public:
    explicit TStatusText(QWidget *parent) : QFrame(parent)
    {
        NameControl(this, QStringLiteral("StatusText"));
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setFont(QFont(FieldFontFamily));
        // Ignored width keeps a long text from widening the bar; the field takes whatever width
        // the layout gives it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumHeight(fontMetrics().height() + 6);
    }
    void SetText(const QString &text)
    {
        text_ = text;
        setAccessibleDescription(text);
        // The tooltip carries the whole text only when the field shows it shortened.
        setToolTip(DisplayedText() != text ? text : QString());
        update();
    }
    const QString &Text() const { return text_; }
    QString DisplayedText() const
    {
        // The 8 pixels are the 4-pixel insets on each side used in paintEvent; qMax keeps a very
        // narrow field from giving a negative width.
        return fontMetrics().elidedText(text_, Qt::ElideMiddle, qMax(0, contentsRect().width() - 8));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.drawText(contentsRect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, DisplayedText());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        // A new width can start or stop the shortening, so the tooltip is decided again.
        setToolTip(DisplayedText() != text_ ? text_ : QString());
    }

private:
    QString text_;
};

TStatusFields::TStatusFields(QStatusBar *bar, const QString &title, std::function<void(bool)> storeShown)
    : QObject(bar), bar_(bar), storeShown_(std::move(storeShown))
{
    NameControl(bar, title, title);
    toggle_ = new QAction(title, this);
    toggle_->setObjectName(title);
    toggle_->setCheckable(true);
    toggle_->setChecked(true);
    // triggered fires only on user activation, not on setChecked, so SetBarShown setting the check
    // does not call itself again.
    connect(toggle_, &QAction::triggered, this, &TStatusFields::SetBarShown);

    auto field = [bar](QLabel *label, const QString &name, int width) {
        NameControl(label, name);
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setFixedWidth(width);
        label->setFont(QFont(FieldFontFamily));
        bar->addWidget(label);
    };
    artistCount_ = new QLabel(bar);
    field(artistCount_, QStringLiteral("ArtistCount"), ArtistFieldWidth);
    albumCount_ = new QLabel(bar);
    field(albumCount_, QStringLiteral("AlbumCount"), AlbumFieldWidth);

    progressField_ = new QFrame(bar);
    NameControl(progressField_, QStringLiteral("ProgressField"));
    static_cast<QFrame *>(progressField_)->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    progressField_->setFixedWidth(ProgressFieldWidth);
    auto *progressLayout = new QVBoxLayout(progressField_);
    progressLayout->setContentsMargins(2, 2, 2, 2);
    progress_ = new QProgressBar(progressField_);
    NameControl(progress_, QStringLiteral("ProgressBar"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(true);
    progress_->setFormat(QStringLiteral("%p%"));
    progress_->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid #8c9bb2; border-radius: 2px; background: white;"
                       " text-align: center; font-size: 8pt; }"
                       "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 #b9d6f5, stop:0.5 #6fa3de, stop:1 #3f76c0); }"));
    progress_->hide();
    progressLayout->addWidget(progress_);
    bar->addWidget(progressField_);

    statusText_ = new TStatusText(bar);
    // Stretch 1 gives the status text all the width the fixed fields leave.
    bar->addWidget(statusText_, 1);
    SetLibraryCounts(0, 0);
}

void TStatusFields::SetBarShown(bool shown)
{
    temporarilyShown_ = false;
    bar_->setVisible(shown);
    toggle_->setChecked(shown);
    if (storeShown_)
        storeShown_(shown);
}

void TStatusFields::ShowBarTemporarily(bool show)
{
    if (show) {
        // A bar that is already shown is not flagged, so the later hide request leaves it as it
        // is.
        if (bar_->isHidden()) {
            temporarilyShown_ = true;
            bar_->show();
        }
    } else if (temporarilyShown_) {
        temporarilyShown_ = false;
        // Example: the user hid the bar, so the toggle is unchecked; the operation showed it and
        // this hides it again. Had the user checked the toggle meanwhile, SetBarShown cleared the
        // flag and this branch does not run.
        bar_->setVisible(toggle_->isChecked());
    }
}

void TStatusFields::SetLibraryCounts(int artists, int albums)
{
    artistCount_->setText(QStringLiteral("Wykonawców: %1").arg(artists));
    albumCount_->setText(QStringLiteral("Albumów: %1").arg(albums));
}

void TStatusFields::ShowProgress(bool visible)
{
    progress_->setVisible(visible);
}

void TStatusFields::SetProgress(int percent)
{
    // Out-of-range values are clamped: 130 shows as 100%, -5 as 0%.
    progress_->setValue(qBound(0, percent, 100));
}

void TStatusFields::SetStatusText(const QString &text)
{
    statusText_->SetText(text);
}

QString TStatusFields::StatusText() const
{
    return statusText_->Text();
}

QString TStatusFields::StatusTextShown() const
{
    return statusText_->DisplayedText();
}

QString TStatusFields::ArtistCountText() const
{
    return artistCount_->text();
}

QString TStatusFields::AlbumCountText() const
{
    return albumCount_->text();
}

bool TStatusFields::ProgressVisible() const
{
    // isHidden reports the progress bar's own hide flag, so this stays true while the whole status
    // bar is hidden.
    return !progress_->isHidden();
}

int TStatusFields::ProgressValue() const
{
    return progress_->value();
}
