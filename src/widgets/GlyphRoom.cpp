#include "widgets/GlyphRoom.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPoint>

namespace {

// The room a label was given, top and bottom, so that a second call
// replaces it instead of adding to it.
const char *const GivenRoomProperty = "glyphRoom";

// Capitals with marks above and below and the small letters reaching
// furthest down.
const QString Probe = QStringLiteral("ŚŻŹĆŃÓŁĄĘÅÄÖÜÉÈÊÁÀÂÍÎÚÛŇŘŠŽČĎŤÇ ąęgjpqyżśćńóŞ");

class TGlyphRoomFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange) {
            if (auto *label = qobject_cast<QLabel *>(watched))
                GiveGlyphRoom(label);
        }
        return false;
    }
};

} // namespace

TGlyphOvershoot GlyphOvershoot(const QFont &font)
{
    // Known by the face drawn, not only by the one asked for: a font added
    // later may take the place of the one that stood in for it.
    static QHash<QString, TGlyphOvershoot> known;
    const QFontInfo drawn(font);
    const QString key = font.key() + QLatin1Char('/') + drawn.family() + QLatin1Char('/') + drawn.styleName();
    if (auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(Probe);
    // The line holds the rows from -ascent to descent - 1 around the
    // baseline (row 0 is the first below it); an underline may lie below.
    int bottom = ink.bottom();
    if (font.underline())
        bottom = qMax(bottom, metrics.underlinePos() + metrics.lineWidth() - 1);
    TGlyphOvershoot overshoot;
    overshoot.Top = qMax(0, -ink.top() - metrics.ascent());
    overshoot.Bottom = qMax(0, bottom - (metrics.descent() - 1));
    known.insert(key, overshoot);
    return overshoot;
}

void GiveGlyphRoom(QLabel *label)
{
    if (label->minimumSize() == label->maximumSize())
        return;
    const TGlyphOvershoot room = GlyphOvershoot(label->font());
    const QPoint given = label->property(GivenRoomProperty).toPoint();
    if (given == QPoint(room.Top, room.Bottom))
        return;
    QMargins margins = label->contentsMargins();
    margins.setTop(margins.top() - given.x() + room.Top);
    margins.setBottom(margins.bottom() - given.y() + room.Bottom);
    label->setProperty(GivenRoomProperty, QPoint(room.Top, room.Bottom));
    label->setContentsMargins(margins);
}

void InstallGlyphRoom(QApplication &application)
{
    application.installEventFilter(new TGlyphRoomFilter(&application));
}
