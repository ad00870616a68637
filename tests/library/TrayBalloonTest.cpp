#include "library/TrayBalloon.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <deque>

namespace {

// The desktop as a test sets it up: whether it has a notification service
// and a tray, and the places the tray icon reports one look after another
// (the last one stays). The log says where each balloon went, and for one
// at the icon, the point it was shown at (the icon's centre at that moment).
class TFakeOutlets : public TBalloonOutlets {
public:
    bool Service = false;
    bool ServiceAnswers = true;
    bool Tray = false;
    mutable std::deque<QRect> Places;
    QStringList Log;

    bool NotificationService() const override { return Service; }
    bool Notify(const QString &title, const QString &text, int milliseconds) override
    {
        Log << QStringLiteral("notify %1|%2|%3").arg(title, text).arg(milliseconds);
        return ServiceAnswers;
    }
    bool TrayAvailable() const override { return Tray; }
    QRect IconGeometry() const override
    {
        place_ = Places.empty() ? QRect() : Places.front();
        if (Places.size() > 1)
            Places.pop_front();
        return place_;
    }
    void ShowAtIcon(const QString &title, const QString &text, int milliseconds) override
    {
        Log << QStringLiteral("icon %1|%2|%3 at %4,%5")
                   .arg(title, text)
                   .arg(milliseconds)
                   .arg(place_.center().x())
                   .arg(place_.center().y());
    }

private:
    mutable QRect place_;
};

using TRoute = TTrayBalloon::TRoute;

const QString Title = QStringLiteral("Tonaris");
const QString Text = QStringLiteral("W obecnej chwili w bibliotece programu skatalogowanych jest:\nwykonawców: 2, "
                                    "albumów: 3.");

} // namespace

TEST(TrayBalloon, TheNotificationServiceIsTakenWhenTheDesktopHasOne)
{
    TFakeOutlets outlets;
    outlets.Service = true;
    outlets.Tray = true;
    outlets.Places = {QRect(1200, 770, 22, 22)};
    TTrayBalloon balloon(outlets);
    EXPECT_EQ(balloon.Show(Title, Text, 1000), TRoute::Notification);
    EXPECT_FALSE(balloon.Waiting());
    EXPECT_EQ(outlets.Log, QStringList{"notify Tonaris|" + Text + "|1000"});

    // A service that fails the call leaves the balloon to the tray icon.
    outlets.Log.clear();
    outlets.ServiceAnswers = false;
    EXPECT_EQ(balloon.Show(Title, Text, 1000), TRoute::Icon);
    EXPECT_EQ(outlets.Log,
              QStringList({"notify Tonaris|" + Text + "|1000", "icon Tonaris|" + Text + "|1000 at 1210,780"}));
}

TEST(TrayBalloon, TheBalloonWaitsUntilTheTrayHasPlacedTheIcon)
{
    // The icon was just shown: the tray reports nothing, then the screen's
    // corner, then the icon's place in the tray.
    TFakeOutlets outlets;
    outlets.Tray = true;
    outlets.Places = {QRect(), QRect(0, 0, 22, 22), QRect(0, 0, 22, 22), QRect(1240, 4, 22, 22)};
    TTrayBalloon balloon(outlets);
    EXPECT_EQ(balloon.Show(Title, Text, 1000), TRoute::Waiting);
    EXPECT_EQ(balloon.Poll(), TRoute::Waiting);
    EXPECT_EQ(balloon.Poll(), TRoute::Waiting);
    EXPECT_TRUE(outlets.Log.isEmpty());
    EXPECT_EQ(balloon.Poll(), TRoute::Icon);
    EXPECT_FALSE(balloon.Waiting());
    EXPECT_EQ(outlets.Log, QStringList{"icon Tonaris|" + Text + "|1000 at 1250,14"});
    // Shown once.
    EXPECT_EQ(balloon.Poll(), TRoute::None);
    EXPECT_EQ(outlets.Log.size(), 1);
}

TEST(TrayBalloon, NeverAtTheScreensCorner)
{
    const struct {
        const char *Name;
        bool Tray;
        QRect Place;
    } cases[] = {
        {"an icon the tray never places", true, QRect(0, 0, 22, 22)},
        {"an icon without a place", true, QRect()},
        {"no tray and no service", false, QRect(1200, 770, 22, 22)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeOutlets outlets;
        outlets.Tray = c.Tray;
        outlets.Places = {c.Place};
        TTrayBalloon balloon(outlets);
        TRoute route = balloon.Show(Title, Text, 1000);
        int looks = 1;
        while (route == TRoute::Waiting) {
            route = balloon.Poll();
            ++looks;
        }
        EXPECT_EQ(route, TRoute::None);
        EXPECT_LE(looks, TTrayBalloon::MaxPolls);
        EXPECT_TRUE(outlets.Log.isEmpty()) << outlets.Log.join(" / ").toStdString();
    }
}

TEST(TrayBalloon, ANewMessageReplacesOneWaiting)
{
    TFakeOutlets outlets;
    outlets.Tray = true;
    outlets.Places = {QRect(), QRect(), QRect(1240, 4, 22, 22)};
    TTrayBalloon balloon(outlets);
    EXPECT_EQ(balloon.Show(Title, QStringLiteral("pierwszy"), 1000), TRoute::Waiting);
    EXPECT_EQ(balloon.Show(Title, QStringLiteral("drugi"), 1000), TRoute::Waiting);
    EXPECT_EQ(balloon.Poll(), TRoute::Icon);
    EXPECT_EQ(outlets.Log, QStringList{"icon Tonaris|drugi|1000 at 1250,14"});
}
