#include "commands/CommandIds.h"
#include "common/MainWindow.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// These tests move the real pointer of an X screen with xdotool and need a
// window manager: window-manager-test.sh runs them on a virtual screen with
// openbox (ctest: shell.WindowManager.*) and sets TONARIS_WINDOW_MANAGER.
// On the offscreen platform of the rest of the suite they are skipped.
bool UnderWindowManager()
{
    return !qEnvironmentVariableIsEmpty("TONARIS_WINDOW_MANAGER");
}

// Runs xdotool with the arguments; whether it succeeded.
bool Xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool MovePointer(QPoint global)
{
    return Xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

bool Click(QPoint global)
{
    return MovePointer(global) && Xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// A summary chosen from the drop-down menu of the toolbar's "Podsumowanie"
// button opens its window; the window is closed with Escape and the pointer
// is then elsewhere. The button looks as it did before it was ever hovered,
// not hovered still.
TEST(HoverUnderWindowManager, AButtonLooksLeftAfterTheWindowItsMenuOpenedCloses)
{
    if (!UnderWindowManager())
        GTEST_SKIP() << "moves the X pointer under a window manager: run by shell.WindowManager.hover";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto form = TestSupport::OpenMainWindow(dir.filePath("app") + QLatin1Char('/'), dir.filePath("user.reg"));
    form->Info().Settings.Options.Animation = 0;
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 10000));

    QAction *summary = form->Command(TCommandId::LibrarySummary);
    ASSERT_NE(summary, nullptr);
    QToolButton *button = nullptr;
    QMenu *menu = nullptr;
    for (QToolBar *bar : form->findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            if (action->menu<QMenu *>() && action->menu<QMenu *>()->actions().contains(summary)) {
                button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
                menu = action->menu<QMenu *>();
            }
        }
    }
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->text(), QStringLiteral("Podsumowanie"));

    // Away from the button: the track list's middle.
    QWidget *away = form->centralWidget();
    const QPoint elsewhere = away->mapToGlobal(away->rect().center());
    ASSERT_TRUE(MovePointer(elsewhere));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->underMouse(); }, 5000));
    const QImage left = button->grab().toImage();

    // Over the button it is drawn hovered (the check below can see it).
    const QPoint onButton = button->mapToGlobal(button->rect().center());
    ASSERT_TRUE(MovePointer(onButton));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->underMouse(); }, 5000));
    QTest::qWait(50);
    ASSERT_FALSE(button->grab().toImage() == left) << "the button looks the same hovered";

    // The menu and then the window the item opens wait for the user inside
    // the button's click: the steps run from a timer, in their loops.
    enum { OpenMenu, ChooseItem, CloseWindow, Done } step = OpenMenu;
    QString shownTitle;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        switch (step) {
        case OpenMenu:
            break;
        case ChooseItem:
            if (menu->isVisible()) {
                step = CloseWindow;
                Click(menu->mapToGlobal(menu->actionGeometry(summary).center()));
            }
            break;
        case CloseWindow:
            if (modal && modal->isActiveWindow()) {
                shownTitle = modal->windowTitle();
                step = Done;
                Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            }
            break;
        case Done:
            break;
        }
    });
    user.start(50);
    step = ChooseItem;
    ASSERT_TRUE(Click(onButton));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return step == Done && !QApplication::activeModalWidget() && !menu->isVisible(); }, 20000))
        << "step " << step << ", shown: " << shownTitle.toStdString();
    user.stop();
    EXPECT_EQ(shownTitle, QStringLiteral("Podsumowanie biblioteki"));

    // The pointer moves on over the main window.
    ASSERT_TRUE(MovePointer(elsewhere + QPoint(20, 20)));
    ASSERT_TRUE(MovePointer(elsewhere));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->underMouse(); }, 3000)) << "Qt holds it under the pointer";
    QTest::qWait(50);
    EXPECT_TRUE(button->grab().toImage() == left) << "the button is still drawn hovered";
    form->close();
}

} // namespace
