/*
 * Runs TLinuxBackend and the library's Linux paths against the real system. A shell script records
 * how Execute started it. A private dbus-daemon with a fake file manager receives the properties
 * request. A stepped animation driver, together with the window's own event and opacity
 * notifications, records each frame of AnimationCloseForm. Each helper lives only for its test, so
 * tests do not share a program folder, bus or animation time.
 */
#include "LinuxBackend.h"
#include "Bin.h"
#include "common/TestSupport.h"

#include <QAnimationDriver>
#include <QDBusConnection>
#include <QDBusError>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

// ---- Running a program ---------------------------------------------------

namespace {

// A program that writes its arguments, one a line, its working folder and the
// startup token it received into out.txt beside itself.
class TArgumentRecorder {
public:
    // Writes the script and marks it executable only for its owner, so Execute can start it
    // directly.
    TArgumentRecorder()
    {
        // The script writes to out.txt.tmp and then renames it to out.txt, so Output never sees a
        // half-written file when it finds out.txt.
        TestSupport::WriteBytes(Program(),
                                "#!/bin/sh\n"
                                "out=\"$(dirname \"$0\")/out.txt\"\n"
                                "{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
                                "  printf 'cwd=%s\\ntoken=%s\\n' \"$PWD\" \"$DESKTOP_STARTUP_ID\"; } > \"$out.tmp\"\n"
                                "mv \"$out.tmp\" \"$out\"\n");
        QFile::setPermissions(Program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Program() const { return dir_.filePath(QStringLiteral("player")); }
    QString Folder() const { return dir_.path(); }
    QStringList Output() const
    {
        const QString out = dir_.filePath(QStringLiteral("out.txt"));
        // Execute does not wait for the program, so this polls the event loop for up to 10
        // seconds. On timeout it returns a marker line that cannot match any expected list.
        if (!QTest::qWaitFor([&] { return QFile::exists(out); }, 10000))
            return {QStringLiteral("<no output>")};
        // Yields one entry per [argument] line, then the cwd= and token= lines.
        return QString::fromUtf8(TestSupport::ReadBytes(out)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir dir_;
};

} // namespace

TEST(LinuxBackend, ExecuteRunsTheProgramWithTheSplitParametersAndNoShell)
{
    TArgumentRecorder player;
    TLinuxBackend backend;
    // The startup token is set around the call and restored at once. The empty token= line shows
    // that the child is not given this process's DESKTOP_STARTUP_ID.
    const QByteArray savedToken = qgetenv("DESKTOP_STARTUP_ID");
    qputenv("DESKTOP_STARTUP_ID", "ours_TIME1");
    const bool started = backend.Execute(0, QStringLiteral("Open"), player.Program(),
                                         QStringLiteral(R"(/play "/m/a b.mp3" $(touch pwned); `x` "")"), QString(), 0);
    qputenv("DESKTOP_STARTUP_ID", savedToken);
    ASSERT_TRUE(started);
    // $(touch, pwned); and `x` arrive as literal arguments and "" as one empty argument, so the
    // parameters are split without a shell. With no working folder, the child runs in the test's
    // current folder.
    EXPECT_EQ(player.Output(), (QStringList{"[/play]", "[/m/a b.mp3]", "[$(touch]", "[pwned);]", "[`x`]", "[]",
                                            "cwd=" + QDir::currentPath(), "token="}));
    // A shell would have run touch and created the file.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

TEST(LinuxBackend, ExecuteUsesTheWorkingFolderWhenGiven)
{
    TArgumentRecorder player;
    QTemporaryDir work;
    TLinuxBackend backend;
    // The verb is given here in lower case as "open" and is still accepted.
    ASSERT_TRUE(
        backend.Execute(0, QStringLiteral("open"), player.Program(), QStringLiteral("/config"), work.path(), 1));
    EXPECT_EQ(player.Output(), (QStringList{"[/config]", "cwd=" + work.path(), "token="}));
}

TEST(LinuxBackend, ExecuteFailsForAMissingProgramOrAnUnknownVerb)
{
    TArgumentRecorder player;
    QTemporaryDir dir;
    TLinuxBackend backend;
    // A program that does not exist, an empty program and the verb "Properties" all make Execute
    // return false.
    EXPECT_FALSE(backend.Execute(0, QStringLiteral("Open"), dir.filePath(QStringLiteral("none.exe")),
                                 QStringLiteral("/play \"x\""), QString(), 1));
    EXPECT_FALSE(backend.Execute(0, QStringLiteral("Open"), QString(), QString(), QString(), 1));
    EXPECT_FALSE(backend.Execute(0, QStringLiteral("Properties"), player.Program(), QString(), QString(), 5));
}

// ---- Properties over D-Bus ------------------------------------------------

namespace {

// Serves the freedesktop FileManager1 interface and records each ShowItemProperties call as
// "uri|uri [startupId]".
class TFakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList Received() const
    {
        // The mutex is needed because the slot runs on the object's own thread while the test
        // reads Received from its thread.
        QMutexLocker lock(&mutex_);
        return received_;
    }

public slots:
    void ShowItemProperties(const QStringList &uris, const QString &startupId)
    {
        QMutexLocker lock(&mutex_);
        received_ << uris.join(QLatin1Char('|')) + QStringLiteral(" [%1]").arg(startupId);
    }

private:
    mutable QMutex mutex_;
    QStringList received_;
};

// A private message bus for the test.
class TPrivateBus {
public:
    // If dbus-daemon is not found, or gives no address within the timeouts, Address stays empty
    // and the test that uses it skips.
    TPrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        // A session-type bus that listens on a socket inside the temporary folder and allows every
        // send, ownership and receipt, so the test needs no system policy.
        TestSupport::WriteBytes(config, QStringLiteral("<busconfig><type>session</type>"
                                                       "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                                       "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                                       "<allow own=\"*\"/><allow receive_sender=\"*\"/>"
                                                       "</policy></busconfig>")
                                            .arg(dir_.path())
                                            .toUtf8());
        // --nofork keeps the daemon as this QProcess so the destructor can kill it.
        // --print-address writes the bus address as its first output line.
        process_.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                QStringLiteral("--print-address")});
        if (process_.waitForStarted(5000) && process_.waitForReadyRead(5000))
            Address = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~TPrivateBus()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    QString Address;

private:
    QTemporaryDir dir_;
    QProcess process_;
};

} // namespace

// Checks that ShowProperties turns a local path into a percent-encoded file URI sent to the file
// manager, and that a missing service counts as a refusal.
TEST(LinuxBackend, PropertiesGoToTheFileManagerAsAFileUri)
{
    TPrivateBus bus;
    if (bus.Address.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection client = QDBusConnection::connectToBus(bus.Address, QStringLiteral("bin-test-client"));
    ASSERT_TRUE(client.isConnected()) << bus.Address.toStdString() << client.lastError().message().toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a b ż#.mp3"));
    TestSupport::WriteBytes(file, "x");

    // Nobody serves the interface yet: the error reply is a refusal.
    EXPECT_FALSE(Bin::ShowItemProperties(client, file, 3000));

    // The client call blocks until the reply or the 3000 ms timeout. Calls to the fake are handled
    // on its own thread, so they can answer while the test's thread waits.
    QThread thread;
    TFakeFileManager fileManager;
    fileManager.moveToThread(&thread);
    thread.start();
    // A second, separately named connection owns the service, so the request crosses the bus and
    // is not handled inside the client's own connection.
    QDBusConnection server = QDBusConnection::connectToBus(bus.Address, QStringLiteral("bin-test-server"));
    ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    EXPECT_TRUE(Bin::ShowItemProperties(client, file, 3000));
    // The expected URI encodes the space as %20, ż as its UTF-8 bytes %C5%BC and # as %23. The
    // startup id sent is empty.
    EXPECT_EQ(fileManager.Received(),
              QStringList{QStringLiteral("file://%1/a%20b%20%C5%BC%23.mp3 []").arg(dir.path())});

    // Teardown stops the service, closes both named connections, ends the thread and gives the
    // fake back to this thread before both leave scope.
    server.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("bin-test-server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("bin-test-client"));
    thread.quit();
    thread.wait();
    fileManager.moveToThread(QThread::currentThread());
}

TEST(LinuxBackend, PropertiesWithoutABusAreRefused)
{
    QTemporaryDir dir;
    // No bus listens at this path, so the connection fails and the request must return false
    // without waiting for a reply.
    QDBusConnection nowhere = QDBusConnection::connectToBus(QStringLiteral("unix:path=%1/no-bus").arg(dir.path()),
                                                            QStringLiteral("bin-test-nowhere"));
    EXPECT_FALSE(Bin::ShowItemProperties(nowhere, dir.path(), 3000));
    QDBusConnection::disconnectFromBus(QStringLiteral("bin-test-nowhere"));
}

// ---- Closing animation -------------------------------------------------------

namespace {

// A shown 300x200 window at (100,120). Its layout holds content of at least 50x40, so part of the
// window's minimum size comes from the layout.
struct TWindow {
    QWidget Widget;
    QWidget *Content = new QWidget;
    TWindow()
    {
        auto *layout = new QVBoxLayout(&Widget);
        Content->setMinimumSize(50, 40);
        layout->addWidget(Content);
        Widget.setGeometry(100, 120, 300, 200);
        Widget.show();
    }
};

// Animation time that moves on by a fixed step at every pass of the event
// loop instead of with the clock, so an effect shows the same frames however
// busy the machine is. Installed for its lifetime.
class TSteppedAnimationTime : public QAnimationDriver {
public:
    // Each pass of the event loop moves animation time on by StepMs. A 200 ms effect therefore
    // takes about ten passes, however slow the machine is.
    static constexpr qint64 StepMs = 20;

    TSteppedAnimationTime()
    {
        // An interval of 0 fires once per pass of the event loop. advance() then lets every
        // running animation compute its frame for the new elapsed time.
        step_.setInterval(0);
        connect(&step_, &QTimer::timeout, this, [this] {
            elapsed_ += StepMs;
            advance();
        });
        // install() replaces the application's animation driver until uninstall() in the
        // destructor, so it affects only animations run while this object exists.
        install();
    }
    ~TSteppedAnimationTime() override { uninstall(); }
    qint64 elapsed() const override { return elapsed_; }

protected:
    // Qt calls start when an animation begins and stop when none is left, so the timer only runs
    // while something animates.
    void start() override
    {
        QAnimationDriver::start();
        step_.start();
    }
    void stop() override
    {
        step_.stop();
        QAnimationDriver::stop();
    }

private:
    QTimer step_;
    qint64 elapsed_ = 0;
};

// What a closing window showed, from the window's own notifications: its
// rectangle at every move or resize and its opacity at every change, until it
// was hidden.
class TClosingFrames : public QObject {
public:
    // windowHandle() is only non-null for a window that has been created, and TWindow shows its
    // widget first.
    explicit TClosingFrames(QWidget &widget) : widget_(widget)
    {
        widget.installEventFilter(this);
        connect(widget.windowHandle(), &QWindow::opacityChanged, this, [this](qreal opacity) {
            if (!Hidden)
                Opacities.append(opacity);
        });
    }
    QList<QRect> Geometries;
    QList<qreal> Opacities;
    bool Hidden = false;

protected:
    // Records each move or resize as the widget's new rectangle and stops recording at the first
    // Hide. Later changes, such as the restore after hiding, are not frames. Returning false lets
    // the widget still get every event.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == &widget_ && !Hidden) {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                Geometries.append(widget_.geometry());
            else if (event->type() == QEvent::Hide)
                Hidden = true;
        }
        return false;
    }

private:
    QWidget &widget_;
};

} // namespace

// For kinds 1 to 5 the window must shrink through frames that stay inside its rectangle, and for
// kind 6 it must fade. In every case it ends hidden, with its rectangle, opacity and minimum size
// as before.
TEST(AnimationCloseForm, HidesTheWindowAndPutsItBackAsItWas)
{
    // The window's last rectangle before it is hidden: a point at the centre
    // (1), or a line where the moving edge meets the other one (2 to 5).
    const QRect geometry(100, 120, 300, 200);
    // With left 100, top 120, width 300 and height 200: right is 399, bottom is 319, and the
    // centre is (249,219).
    const QRect slideEnds[] = {
        QRect(geometry.center(), QSize(1, 1)),             // to the centre
        QRect(geometry.left(), geometry.top(), 300, 1),    // the bottom edge up
        QRect(geometry.left(), geometry.bottom(), 300, 1), // the top edge down
        QRect(geometry.left(), geometry.top(), 1, 200),    // the right edge left
        QRect(geometry.right(), geometry.top(), 1, 200),   // the left edge right
    };
    const auto area = [](const QRect &rect) { return rect.width() * rect.height(); };
    for (int32_t kind = 1; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        TWindow window;
        window.Widget.setWindowOpacity(0.9);
        ASSERT_EQ(window.Widget.geometry(), geometry);
        const QSize minimumSize = window.Widget.minimumSize();
        const qreal opacity = window.Widget.windowOpacity(); // 0.9 as the window keeps it

        // Installed before the call and living through it, so every frame of the effect is timed
        // by the stepped clock.
        TSteppedAnimationTime time;
        TClosingFrames frames(window.Widget);
        // The call runs the effect to its end and returns only once the window is hidden.
        AnimationCloseForm(kind, window.Widget.winId());

        // Hidden before the call returns, after the effect's last frame.
        EXPECT_TRUE(frames.Hidden);
        EXPECT_TRUE(window.Widget.isHidden());
        if (kind == 6) {
            // It fades in place: frames between its opacity and none, none
            // of them brighter than the one before.
            EXPECT_TRUE(frames.Geometries.isEmpty());
            // 350 ms of the effect, a frame a step.
            EXPECT_GE(frames.Opacities.size(), 350 / TSteppedAnimationTime::StepMs - 1);
            EXPECT_TRUE(std::any_of(frames.Opacities.begin(), frames.Opacities.end(),
                                    [&](qreal value) { return value > 0.0 && value < opacity; }));
            // Checking the list in reverse order for sorting means each opacity is at most the one
            // before it.
            EXPECT_TRUE(std::is_sorted(frames.Opacities.rbegin(), frames.Opacities.rend()));
            EXPECT_DOUBLE_EQ(frames.Opacities.last(), 0.0);
        } else {
            // It shrinks inside its own rectangle towards its end, through
            // frames between the two.
            EXPECT_TRUE(frames.Opacities.isEmpty());
            // 200 ms of the effect, a frame a step.
            ASSERT_GE(frames.Geometries.size(), 200 / TSteppedAnimationTime::StepMs - 1);
            const QRect end = slideEnds[kind - 1];
            // Every frame lies inside the starting rectangle and still holds the end line or
            // point. A frame that moved outside or overshot the end fails here.
            for (const QRect &frame : frames.Geometries)
                EXPECT_TRUE(geometry.contains(frame) && frame.contains(end))
                    << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
            // At least one frame is strictly between start and end in area, so a jump straight to
            // the end does not pass.
            EXPECT_TRUE(std::any_of(frames.Geometries.begin(), frames.Geometries.end(), [&](const QRect &frame) {
                return area(frame) < area(geometry) && area(frame) > area(end);
            }));
            EXPECT_EQ(frames.Geometries.last(), end);
        }
        // Checked after the hide: the window is restored for the next time it is shown.
        EXPECT_EQ(window.Widget.geometry(), geometry);
        EXPECT_DOUBLE_EQ(window.Widget.windowOpacity(), opacity);
        EXPECT_EQ(window.Widget.minimumSize(), minimumSize);
    }
}

// After an effect, a minimum size that came from the layout must still follow the layout, and one
// set by the program must stay unchanged.
TEST(AnimationCloseForm, MinimumSizesStayAsTheyWereSet)
{
    TSteppedAnimationTime time;
    // One the layout gives keeps following the layout.
    TWindow window;
    AnimationCloseForm(2, window.Widget.winId());
    // After kind 2 the content grows to 400x300. Once the layout is active, the window's minimum
    // must grow with it, so the effect must not leave a fixed minimum behind.
    window.Content->setMinimumSize(400, 300);
    window.Widget.show();
    window.Widget.layout()->activate();
    EXPECT_GE(window.Widget.minimumWidth(), 400);
    EXPECT_GE(window.Widget.minimumHeight(), 300);

    // One the program set stays.
    TWindow fixed;
    fixed.Widget.setMinimumSize(250, 150);
    AnimationCloseForm(1, fixed.Widget.winId());
    EXPECT_EQ(fixed.Widget.minimumSize(), QSize(250, 150));
}

// Kinds 0 and 7, window 0 and an id no widget has must all return without touching the visible
// window. Its opacity stays at the default 1.0.
TEST(AnimationCloseForm, OtherKindsAndUnknownWindowsLeaveTheWindowAlone)
{
    TWindow window;
    const QRect geometry = window.Widget.geometry();
    AnimationCloseForm(0, window.Widget.winId());
    AnimationCloseForm(7, window.Widget.winId());
    AnimationCloseForm(6, 0);
    AnimationCloseForm(6, window.Widget.winId() + 100000);
    EXPECT_TRUE(window.Widget.isVisible());
    EXPECT_EQ(window.Widget.geometry(), geometry);
    EXPECT_DOUBLE_EQ(window.Widget.windowOpacity(), 1.0);
}

#include "LinuxBackendTest.moc"
