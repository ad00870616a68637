/*
 * Routes a balloon to the notification service, else to the tray icon once the tray has placed it,
 * polling for at most MaxPolls looks.
 */
#include "library/TrayBalloon.h"

bool TTrayBalloon::IconPlaced(const QRect &geometry)
{
    // An empty geometry or one at (0,0) means the tray has not placed the icon yet.
    return !geometry.isEmpty() && geometry.topLeft() != QPoint(0, 0);
}

TTrayBalloon::TRoute TTrayBalloon::Show(const QString &title, const QString &text, int milliseconds)
{
    waiting_ = false;
    if (outlets_->NotificationService() && outlets_->Notify(title, text, milliseconds))
        return TRoute::Notification;
    if (!outlets_->TrayAvailable())
        return TRoute::None;
    title_ = title;
    text_ = text;
    milliseconds_ = milliseconds;
    polls_ = 0;
    waiting_ = true;
    return Poll();
}

TTrayBalloon::TRoute TTrayBalloon::Poll()
{
    if (!waiting_)
        return TRoute::None;
    if (IconPlaced(outlets_->IconGeometry())) {
        waiting_ = false;
        outlets_->ShowAtIcon(title_, text_, milliseconds_);
        return TRoute::Icon;
    }
    // With 60 looks, Poll gives up on the sixtieth unplaced look.
    if (++polls_ >= MaxPolls) {
        waiting_ = false;
        return TRoute::None;
    }
    return TRoute::Waiting;
}
