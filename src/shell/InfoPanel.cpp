/*
 * Builds the panel of three framed boxes above the track list and keeps their texts, star pictures
 * and mini cover in step with the application's current album or a listed playlist. The
 * constructor creates and lays out every child once and fixes the heights, so later text changes
 * never resize the panel. The Show and Reset methods then only change texts, while
 * SetRankingDisplay is the single path that updates the star row, the "brak" label and the spoken
 * ranking together. The last stars, star pictures, hints and unscaled cover are kept in fields, so
 * a later change of pictures, hint switches or smoothing can redraw them without the caller
 * passing them again.
 */
#include "shell/InfoPanel.h"

#include "widgets/ElidedLabel.h"
#include "widgets/StarPainter.h"
#include "widgets/StarRow.h"

#include "Bin.h"
#include "app/Application.h"
#include "app/MarlowInfo.h"
#include "app/Progress.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

// A framed box of the info panel with an optional gradient background from
// its top-left to its bottom-right corner.
class TGradientFrame : public QFrame {
public:
    // The sunken styled-panel frame is drawn by QFrame; the gradient, when on, is painted inside
    // it.
    explicit TGradientFrame(QWidget *parent) : QFrame(parent)
    {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
    }

    // Each setter only stores its value and calls update(), so the new state shows at the next
    // paint.
    void SetGradientVisible(bool on)
    {
        visible_ = on;
        update();
    }
    void SetColors(const QColor &topLeft, const QColor &bottomRight)
    {
        topLeft_ = topLeft;
        bottomRight_ = bottomRight;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The gradient spans the widget's whole diagonal but fills only the contents rect, so the
        // frame lines are not covered.
        if (visible_) {
            QPainter painter(this);
            QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
            gradient.setColorAt(0, topLeft_);
            gradient.setColorAt(1, bottomRight_);
            painter.fillRect(contentsRect(), gradient);
        }
        // The base class paints the frame after the gradient fill, whether or not the gradient is
        // on.
        QFrame::paintEvent(event);
    }

private:
    // Off by default, so a new box shows only the style's background until
    // SetGradientVisible(true).
    bool visible_ = false;
    // Default colours, used until SetColors is called.
    QColor topLeft_{0xFF, 0xFF, 0xFF};
    QColor bottomRight_{0xE4, 0xE8, 0xF1};
};

namespace {

// Reset texts shared by the constructor and ResetAlbumInfo; GenreReset also sets the minimum width
// of the box 2 values.
const QString ArtistReset = QStringLiteral("Wykonawca");
const QString PlaylistReset = QStringLiteral("Playlista");
const QString AlbumReset = QStringLiteral("Album");
const QString GenreReset = QStringLiteral("nieokreślony");
const QString CountReset = QStringLiteral("0");
const QString TimeReset = QStringLiteral("00:00");

// Side of each star picture in pixels, and the least height of a box 2 row.
constexpr int StarSize = 14;
// Every cover is scaled to this size, ignoring its aspect ratio; the sizes of box 3 and of the
// whole panel follow from it.
const QSize CoverSize(100, 99);

// A five-pointed star filling the square; fraction 1 full, 0.5 the left half.
QPixmap MakeStar(double fraction)
{
    // A transparent fill, so only the painted star part is opaque.
    QPixmap picture(StarSize, StarSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The star is centred at (7, 7.5) with radius 6.5, and the clip rect limits it: fraction 1
    // keeps all 14 pixels of width, fraction 0.5 only the left 7.
    StarPainter::PaintPart(painter, QPointF(StarSize / 2.0, StarSize / 2.0 + 0.5), StarSize / 2.0 - 0.5,
                           QRectF(0, 0, StarSize * fraction, StarSize));
    return picture;
}

// A label of the panel; a screen reader says its text.
QLabel *MakeLabel(const QString &text, const QString &name, QWidget *parent)
{
    // An empty name leaves the objectName empty, as for the captions of box 2.
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A value of the panel that may be longer than its place: cut at its end
// with an ellipsis, whole in its tool tip and to a screen reader.
TElidedLabel *MakeValue(const QString &text, const QString &name, QWidget *parent)
{
    // Text goes in through SetText rather than setText, with elision at the right end.
    auto *label = new TElidedLabel(parent, Qt::ElideRight);
    label->setObjectName(name);
    label->SetText(text);
    return label;
}

// What a screen reader says for the ranking row: "Ranking: brak" or the
// stars shown, "Ranking: 3,5 z 5".
QString RankingSpoken(const std::array<TStarImage, 5> &stars, bool noneVisible)
{
    // Full counts 1 and Half 0.5, so Full, Full, Full, Half, Hidden give 3.5, spoken as "Ranking:
    // 3,5 z 5" once the point becomes a comma.
    double count = 0;
    for (TStarImage star : stars)
        count += star == TStarImage::Full ? 1.0 : star == TStarImage::Half ? 0.5 : 0.0;
    // A zero sum also says "brak", even when the "brak" label itself is hidden.
    if (noneVisible || count == 0)
        return QStringLiteral("Ranking: brak");
    return QStringLiteral("Ranking: %1 z 5").arg(QString::number(count).replace(QLatin1Char('.'), QLatin1Char(',')));
}

} // namespace

// Every child gets a box or the panel as its parent, so Qt deletes them with the panel. The steps
// are ordered: box 2's row height is measured from none_ only after none_ exists and is polished,
// and box 3's size needs its frame width.
TInfoPanel::TInfoPanel(TApplication &app, TProgress &progress, QWidget *parent)
    : QWidget(parent), app_(app), progress_(progress)
{
    setObjectName(QStringLiteral("InfoPanel"));
    setAccessibleName(QStringLiteral("Panel informacyjny"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Box 0 holds artist and album, box 1 the figures, box 2 the cover.
    for (auto &box : boxes_)
        box = new TGradientFrame(this);

    // Box 1: artist and album.
    auto *box1 = new QGridLayout(boxes_[0]);
    box1->setContentsMargins(6, 4, 6, 4);
    artistIcon_ = MakeLabel({}, QStringLiteral("ArtistIcon"), boxes_[0]);
    artistIcon_->setAccessibleName(QStringLiteral("Ikona wykonawcy"));
    artist_ = MakeValue(ArtistReset, QStringLiteral("ArtistLabel"), boxes_[0]);
    albumIcon_ = MakeLabel({}, QStringLiteral("AlbumIcon"), boxes_[0]);
    albumIcon_->setAccessibleName(QStringLiteral("Ikona albumu"));
    album_ = MakeValue(AlbumReset, QStringLiteral("AlbumLabel"), boxes_[0]);
    // A small minimum lets the elided labels shrink far below their text width instead of widening
    // box 1.
    artist_->setMinimumWidth(20);
    album_->setMinimumWidth(20);
    box1->addWidget(artistIcon_, 0, 0);
    box1->addWidget(artist_, 0, 1);
    box1->addWidget(albumIcon_, 1, 0);
    box1->addWidget(album_, 1, 1);
    // Column 1 takes all extra width, so the icons keep their own.
    box1->setColumnStretch(1, 1);
    // The two rows in the middle of the box, whatever its height.
    for (QLabel *label : std::initializer_list<QLabel *>{artistIcon_, artist_, albumIcon_, album_})
        label->setSizePolicy(label->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    box1->setVerticalSpacing(10);
    box1->setAlignment(Qt::AlignVCenter);

    // Box 2: genre, ranking, track count, length.
    auto *box2 = new QGridLayout(boxes_[1]);
    box2->setContentsMargins(6, 4, 6, 4);
    box2->setVerticalSpacing(1);
    box2->addWidget(MakeLabel(QStringLiteral("Gatunek:"), {}, boxes_[1]), 0, 0);
    genre_ = MakeValue(GenreReset, QStringLiteral("GenreLabel"), boxes_[1]);
    box2->addWidget(genre_, 0, 1);
    box2->addWidget(MakeLabel(QStringLiteral("Ranking:"), {}, boxes_[1]), 1, 0);
    // The stars and "brak" share one row of one height, so the rows keep
    // their places whichever of them shows.
    rankingRow_ = new QWidget(boxes_[1]);
    auto *rankingRow = rankingRow_;
    auto *ranking = new QHBoxLayout(rankingRow);
    ranking->setContentsMargins(0, 0, 0, 0);
    ranking->setSpacing(0);
    starRow_ = new TStarRow(StarSize, rankingRow);
    starRow_->setObjectName(QStringLiteral("RankingStars"));
    // Hidden until SetRankingDisplay shows at least one star.
    starRow_->hide();
    ranking->addWidget(starRow_);
    none_ = MakeLabel(QStringLiteral("brak"), QStringLiteral("RankingNoneLabel"), rankingRow);
    ranking->addWidget(none_);
    // The stretch keeps the stars and "brak" at the left of their cell.
    ranking->addStretch(1);
    // Ignored horizontally, so a row of stars never widens box 2.
    rankingRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    box2->addWidget(rankingRow, 1, 1);
    box2->addWidget(MakeLabel(QStringLiteral("Utworów:"), {}, boxes_[1]), 2, 0);
    count_ = MakeLabel(CountReset, QStringLiteral("TrackCountLabel"), boxes_[1]);
    box2->addWidget(count_, 2, 1);
    box2->addWidget(MakeLabel(QStringLiteral("Czas trwania:"), {}, boxes_[1]), 3, 0);
    time_ = MakeLabel(TimeReset, QStringLiteral("AlbumTimeLabel"), boxes_[1]);
    box2->addWidget(time_, 3, 1);
    box2->setColumnStretch(1, 1);
    // The values do not size the box: the two boxes keep their widths
    // whatever album is shown, wide enough for the reset texts.
    for (QLabel *value : std::initializer_list<QLabel *>{genre_, count_, time_}) {
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The minimum is the width of "nieokreślony" plus 2 pixels in each label's own font,
        // applied also to the count and time. Beyond that, Ignored lets the layout give them any
        // width.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(GenreReset) + 2);
    }
    // Four rows of one height, evenly spaced in the middle of the box; a
    // row as high as a label with the room its glyphs need.
    none_->ensurePolished();
    // At least StarSize, so a star picture is never cut even with a small font.
    const int rowHeight = qMax(StarSize, none_->sizeHint().height());
    // Every widget item of box 2 (captions, values and the ranking row) gets this height;
    // non-widget items are skipped.
    for (int i = 0; i < box2->count(); ++i) {
        if (QWidget *widget = box2->itemAt(i)->widget())
            widget->setFixedHeight(rowHeight);
    }
    // Replaces the spacing of 1 set above, now that each row's height is fixed.
    box2->setVerticalSpacing(6);
    box2->setAlignment(Qt::AlignVCenter);

    // Box 3: the mini cover.
    auto *box3 = new QHBoxLayout(boxes_[2]);
    box3->setContentsMargins(3, 3, 3, 3);
    cover_ = MakeLabel({}, QStringLiteral("CoverThumbnail"), boxes_[2]);
    cover_->setAccessibleName(QString::fromUtf8("Miniatura okładki albumu"));
    // Fixed to the scaled cover size, so showing or hiding a picture never moves the label.
    cover_->setFixedSize(CoverSize);
    cover_->hide();
    box3->addWidget(cover_);
    // Box 3 keeps the cover's size whether a cover shows or not, and the
    // panel its height: the track list does not move from album to album.
    const int frame = 2 * boxes_[2]->frameWidth();
    boxes_[2]->setFixedSize(CoverSize.width() + 6 + frame, CoverSize.height() + 6 + frame);
    // The panel is exactly as tall as box 3.
    setFixedHeight(boxes_[2]->height());

    // Boxes 0 and 1 share the spare width 3 to 2; box 2 takes none and keeps its fixed size.
    layout->addWidget(boxes_[0], 3);
    layout->addWidget(boxes_[1], 2);
    layout->addWidget(boxes_[2], 0);

    // Default star pictures; SetStarPictures may replace them later.
    fullStar_ = MakeStar(1.0);
    halfStar_ = MakeStar(0.5);
    stars_.fill(TStarImage::Hidden);
    // The artist and album labels start in the fonts of style 0.
    SetFontStyle(0);
}

TInfoPanel::~TInfoPanel() = default;

// Reads everything from app_.Info() and also sets the status text to the current folder; the
// ranking is left to ShowAlbumRanking.
void TInfoPanel::ShowAlbumInfo()
{
    const TMarlowInfo &info = app_.Info();
    const TAlbum &album = info.Album;
    progress_.SetStatusText(info.Path.CurrentFolder);
    genre_->SetText(album.CurrentGenre);
    count_->setText(QString::number(album.TrackCount));
    time_->setText(QString::fromUtf8(Time(album.AlbumTime)));
    SetArtistText(album.CurrentArtist);
    // With ShowYear on, year "1999" and album "X" read "1999 - X"; an empty year shows the album
    // alone.
    if (info.Settings.Options.ShowYear && !album.CurrentYear.isEmpty())
        album_->SetText(album.CurrentYear + QStringLiteral(" - ") + album.CurrentAlbum);
    else
        album_->SetText(album.CurrentAlbum);
}

// Genre, ranking, hints and cover are left as they were.
void TInfoPanel::ShowPlaylistInfo(const QString &name, int trackCount, int seconds)
{
    // The literal "Playlist", not the PlaylistReset text used after a reset.
    SetArtistText(QStringLiteral("Playlist"));
    album_->SetText(name);
    count_->setText(QString::number(trackCount));
    time_->setText(QString::fromUtf8(Time(seconds)));
}

void TInfoPanel::ResetAlbumInfo(bool playlistView)
{
    // Both stored hints are emptied, not only hidden, so a later SetHintsEnabled brings none back.
    SetPlayCountHints({}, {});
    TAlbumRankingDisplay none;
    // A default-constructed display goes through SetRankingDisplay, so the stars, "brak" and the
    // spoken name are reset together.
    SetRankingDisplay(none);
    SetArtistText(playlistView ? PlaylistReset : ArtistReset);
    album_->SetText(AlbumReset);
    genre_->SetText(GenreReset);
    count_->setText(CountReset);
    time_->setText(TimeReset);
    // A null pixmap hides the cover and drops the stored picture.
    SetCoverThumbnail({});
}

void TInfoPanel::SetRankingDisplay(const TAlbumRankingDisplay &display)
{
    stars_ = display.Stars;
    // The pictures are passed on every call, so one changed by SetStarPictures reaches the row.
    starRow_->SetPictures(fullStar_, halfStar_);
    starRow_->SetStars(stars_);
    // The star row shows only when it reports at least one shown star, while "brak" follows the
    // flag alone, so both or neither may be visible.
    starRow_->setVisible(starRow_->ShownCount() > 0);
    none_->setVisible(display.NoRankingVisible);
    const QString spoken = RankingSpoken(stars_, display.NoRankingVisible);
    rankingRow_->setAccessibleName(spoken);
    // The same text is given to the row and to the stars, so either one read by a screen reader
    // gives the whole ranking.
    starRow_->setAccessibleName(spoken);
}

int TInfoPanel::ShowAlbumRanking(int rows)
{
    const TMarlowInfo &info = app_.Info();
    TAlbumRankingFigures figures;
    figures.RankedCount = info.Temp.RankedCount;
    figures.RankingSum = info.Album.RankingSum;
    // The leading :: calls the free function of the same name, which computes the display from the
    // figures and the row count.
    const TAlbumRankingDisplay display = ::ShowAlbumRanking(rows, figures);
    SetRankingDisplay(display);
    return display.AlbumRanking;
}

void TInfoPanel::SetPlayCountHints(const QString &artistHint, const QString &albumHint)
{
    // Hints are stored even when disabled, so SetHintsEnabled can show them later; a disabled
    // label gets an empty hint.
    artistHint_ = artistHint;
    albumHint_ = albumHint;
    artist_->SetHint(artistHintEnabled_ ? artistHint_ : QString());
    album_->SetHint(albumHintEnabled_ ? albumHint_ : QString());
}

void TInfoPanel::SetHintsEnabled(bool artist, bool album)
{
    artistHintEnabled_ = artist;
    albumHintEnabled_ = album;
    // Reapplies the stored hints under the new switches.
    SetPlayCountHints(artistHint_, albumHint_);
}

void TInfoPanel::SetCoverThumbnail(const QPixmap &picture)
{
    // The unscaled picture is kept, so SetCoverSmoothing can rescale from the original.
    coverPicture_ = picture;
    if (picture.isNull()) {
        cover_->clear();
        cover_->hide();
        return;
    }
    // Always scaled to 100 by 99 whatever the source's proportions; smooth or fast as coverSmooth_
    // says.
    cover_->setPixmap(picture.scaled(CoverSize, Qt::IgnoreAspectRatio,
                                     coverSmooth_ ? Qt::SmoothTransformation : Qt::FastTransformation));
    cover_->show();
}

bool TInfoPanel::CoverVisible() const
{
    // isHidden, not isVisible: true after a cover is set even while the panel itself is off
    // screen.
    return !cover_->isHidden();
}

void TInfoPanel::SetCoverSmoothing(bool on)
{
    coverSmooth_ = on;
    // Without a stored cover only the flag changes; the next SetCoverThumbnail uses it.
    if (!coverPicture_.isNull())
        SetCoverThumbnail(coverPicture_);
}

void TInfoPanel::SetIcons(const QPixmap &artist, const QPixmap &album)
{
    artistIcon_->setPixmap(artist);
    albumIcon_->setPixmap(album);
}

void TInfoPanel::SetStarPictures(const QPixmap &full, const QPixmap &half)
{
    // A null pixmap keeps the current picture of that kind.
    if (!full.isNull())
        fullStar_ = full;
    if (!half.isNull())
        halfStar_ = half;
    // The stored stars and the current "brak" state are replayed, so the new pictures show at
    // once.
    TAlbumRankingDisplay display;
    display.Stars = stars_;
    display.NoRankingVisible = NoneVisible();
    SetRankingDisplay(display);
}

// Styles 1 and 2 differ only by 1 pixel of letter spacing. Any other value returns before any font
// changes, and only the artist and album labels are affected.
void TInfoPanel::SetFontStyle(int fontStyle)
{
    QString family;
    int artistSize = 0;
    int albumSize = 0;
    qreal spacing = 0;
    switch (fontStyle) {
    case 0:
        family = QStringLiteral("Tahoma");
        artistSize = 8;
        albumSize = 8;
        break;
    case 1:
        family = QStringLiteral("Trebuchet MS");
        artistSize = 11;
        albumSize = 9;
        break;
    case 2:
        family = QStringLiteral("Trebuchet MS");
        artistSize = 11;
        albumSize = 9;
        spacing = 1;
        break;
    default:
        return;
    }
    // Only the artist font is bold.
    QFont artistFont(family, artistSize, QFont::Bold);
    artistFont.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    QFont albumFont(family, albumSize);
    albumFont.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    artist_->setFont(artistFont);
    album_->setFont(albumFont);
}

void TInfoPanel::SetGradientsVisible(bool on)
{
    // All three boxes share one switch and one pair of colours.
    for (TGradientFrame *box : boxes_)
        box->SetGradientVisible(on);
}

void TInfoPanel::SetGradientColors(const QColor &topLeft, const QColor &bottomRight)
{
    for (TGradientFrame *box : boxes_)
        box->SetColors(topLeft, bottomRight);
}

QString TInfoPanel::AlbumText() const
{
    return album_->text();
}

QString TInfoPanel::GenreText() const
{
    return genre_->text();
}

QString TInfoPanel::TrackCountText() const
{
    return count_->text();
}

QString TInfoPanel::AlbumTimeText() const
{
    return time_->text();
}

bool TInfoPanel::NoneVisible() const
{
    // Tells whether "brak" is shown (not explicitly hidden), not whether it is on screen.
    return !none_->isHidden();
}

void TInfoPanel::SetArtistText(const QString &text)
{
    artist_->SetText(text);
}

QString TInfoPanel::ArtistText() const
{
    return artist_->text();
}
