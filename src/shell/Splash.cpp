/*
 * Builds a borderless, always-on-top startup window of fixed size that lets input pass through,
 * centred on the primary screen's available area. The background picture is loaded on the first
 * show; if the library has none, a plain version label shows instead. Each of the two step rows
 * pairs a state icon from StatePicture with a caption, and SetStepDone swaps the icon to its done
 * form. CloseSplash can run a close animation, then hides the window and schedules its deletion.
 */
#include "shell/Splash.h"

#include "platform/Version.h"

#include "Bin.h"
#include "widgets/ControlName.h"
#include "widgets/PictureLibrary.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {
constexpr int SplashWidth = 477;
constexpr int SplashHeight = 281;
// The picture leaves a light strip at the bottom for the steps.
constexpr int StepsTop = 222;
constexpr int StateSize = 16;
} // namespace

TSplash::TSplash(QString graphicsLibrary, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
      graphicsLibrary_(std::move(graphicsLibrary))
{
    NameControl(this, QStringLiteral("Splash"));
    setWindowTitle(QStringLiteral("Tonaris"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(SplashWidth, SplashHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xF9));
    palette.setColor(QPalette::WindowText, QColor(0x1D, 0x3F, 0x73));
    setPalette(palette);

    // Created before the other labels, so as the earliest sibling it lies beneath them.
    picture_ = new QLabel(this);
    // Heard as what it shows: the name and the version.
    NameControl(picture_, QStringLiteral("SplashPicture"), QStringLiteral("Tonaris wersja ") + Version::Text());
    picture_->setGeometry(0, 0, SplashWidth, SplashHeight);

    // The picture carries the version itself; this label stands in for it
    // when the picture library is missing.
    version_ = new QLabel(QStringLiteral("wersja ") + Version::Text(), this);
    NameControl(version_, QStringLiteral("Version"));
    version_->setGeometry(24, 150, 200, 20);

    const QString captions[2] = {QStringLiteral("wczytywanie"), QStringLiteral("analiza biblioteki")};
    const QString names[2] = {QStringLiteral("Loading"), QStringLiteral("Analysis")};
    for (int step = 0; step < 2; ++step) {
        // Rows are 24 pixels apart: step 0 at y 222 and step 1 at y 246, whose 16-pixel icon ends
        // at 262, inside the 281-pixel height.
        const int top = StepsTop + step * 24;
        states_[step] = new QLabel(this);
        NameControl(states_[step], names[step] + QStringLiteral("State"), QString::fromUtf8("niezakończone"));
        states_[step]->setGeometry(24, top, StateSize, StateSize);
        states_[step]->setPixmap(StatePicture(0));
        labels_[step] = new QLabel(captions[step], this);
        NameControl(labels_[step], names[step] + QStringLiteral("Label"));
        // The caption starts 8 pixels right of the icon, at x 48, and 2 pixels higher, so its
        // 20-pixel line centres on the 16-pixel icon.
        labels_[step]->setGeometry(24 + StateSize + 8, top - 2, 300, 20);
    }

    // Without a primary screen the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(SplashWidth / 2, SplashHeight / 2));
    }
}

TSplash::~TSplash() = default;

QPixmap TSplash::StatePicture(int index)
{
    QPixmap picture(StateSize, StateSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Index 0 draws the hollow waiting circle; any other value draws the green disc with a white
    // tick.
    if (index == 0) {
        painter.setPen(QPen(QColor(0x9A, 0xA5, 0xB4), 1.5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3C, 0x9A, 0x3A));
        painter.drawEllipse(QRectF(1, 1, 14, 14));
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({QPointF(4.5, 8.2), QPointF(7, 10.8), QPointF(11.5, 5.5)}));
    }
    return picture;
}

void TSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LoadPicture();
}

void TSplash::LoadPicture()
{
    // The flag is set before loading, so a failed load is not retried on later shows.
    if (pictureLoaded_)
        return;
    pictureLoaded_ = true;
    const QPixmap picture = TPictureLibrary(graphicsLibrary_).LoadSplash();
    hasPicture_ = !picture.isNull();
    if (hasPicture_)
        picture_->setPixmap(picture);
    version_->setVisible(!hasPicture_);
}

void TSplash::SetStepDone(TStep step)
{
    done_[step] = true;
    states_[step]->setPixmap(StatePicture(1));
    states_[step]->setAccessibleName(QString::fromUtf8("zakończone"));
    // repaint paints synchronously, so the tick appears even while startup work keeps the event
    // loop from running.
    if (isVisible())
        repaint();
}

void TSplash::CloseSplash(int animation, int closeEffect)
{
    QPointer<TSplash> guard(this);
    if (animation != 0 && isVisible())
        AnimationCloseForm(closeEffect, static_cast<TWindowHandle>(winId()));
    // The guard turns null if the window was destroyed while the animation call ran; then hide and
    // deleteLater are skipped.
    if (!guard)
        return;
    hide();
    deleteLater();
}
