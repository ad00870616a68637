#pragma once

#include <QRect>
#include <QString>

// Where the balloon after an import can go: the desktop's notification
// service (org.freedesktop.Notifications over D-Bus) or a balloon at the
// tray icon. The main window implements it; tests record the calls.
class TBalloonOutlets {
public:
    virtual ~TBalloonOutlets() = default;

    // The notification service is on the session bus (running or startable).
    virtual bool NotificationService() const = 0;
    // Sends the message to the service; false when the call failed.
    virtual bool Notify(const QString &title, const QString &text, int milliseconds) = 0;
    // A system tray is there to hold the program's icon.
    virtual bool TrayAvailable() const = 0;
    // Where the tray icon stands on the screen. A tray takes a moment to
    // place an icon just shown: until then the icon reports an empty place
    // or the screen's top-left corner.
    virtual QRect IconGeometry() const = 0;
    // Shows the balloon at the tray icon.
    virtual void ShowAtIcon(const QString &title, const QString &text, int milliseconds) = 0;
};

// Shows the balloon where the user looks for it: through the notification
// service when the desktop has one, else at the tray icon once the tray has
// placed it (a balloon asked for earlier would point at the screen's corner
// over the menu), else not at all.
class TTrayBalloon {
public:
    enum class TRoute {
        None,         // nowhere to show it (no service, no tray, or the icon was never placed)
        Notification, // sent to the notification service
        Icon,         // shown at the placed tray icon
        Waiting,      // the icon is not placed yet; Poll shows it once it is
    };

    // Time between two looks at the icon while waiting, and how many looks
    // are made before the balloon is given up.
    static constexpr int PollIntervalMs = 50;
    static constexpr int MaxPolls = 60;

    explicit TTrayBalloon(TBalloonOutlets &outlets) : outlets_(&outlets) {}
    // Other outlets from now on; a balloon waiting is given up.
    void SetOutlets(TBalloonOutlets &outlets)
    {
        outlets_ = &outlets;
        waiting_ = false;
    }

    // Shows the message (lines broken at "\n"); a message still waiting is
    // replaced.
    TRoute Show(const QString &title, const QString &text, int milliseconds);
    // While waiting: shows the balloon if the icon is placed now; gives up
    // after MaxPolls looks.
    TRoute Poll();
    bool Waiting() const { return waiting_; }

    // Whether a place the tray icon reports is where the tray put it.
    static bool IconPlaced(const QRect &geometry);

private:
    TBalloonOutlets *outlets_;
    bool waiting_ = false;
    int polls_ = 0;
    QString title_;
    QString text_;
    int milliseconds_ = 0;
};
