/*
 * Tests the single-instance guard. The first TSingleInstance to win Acquire holds a lock file and
 * a socket in the given folder. Each later copy with the same name fails Acquire and instead asks
 * the first, over that socket, to raise its window, and can pass a folder along. QSignalSpy
 * records RaiseRequested and FolderRequested on the first copy, and qWaitFor runs the event loop
 * so the socket messages can arrive before anything is counted. One test launches the built
 * program a second time and checks that it exits with code 0 without creating its settings folder.
 */
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder that is removed with the fixture, so a lock or socket from one
    // test cannot reach the next.
    QTemporaryDir dir;
    const QString name = TSingleInstance::ProgramLockName;
};

TEST_F(SingleInstanceTest, SecondCopyAsksTheFirstToRaiseItself)
{
    TSingleInstance first(name, dir.path());
    ASSERT_TRUE(first.Acquire());
    // The spy is made before the second copy exists, so the request that copy sends cannot be
    // missed.
    QSignalSpy raised(&first, &TSingleInstance::RaiseRequested);

    TSingleInstance second(name, dir.path());
    EXPECT_FALSE(second.Acquire());
    EXPECT_FALSE(second.IsPrimary());
    // The request is only delivered while the event loop runs, so a plain count check straight
    // after Acquire would still see zero.
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, 3000));

    // Every further copy is refused the same way.
    TSingleInstance third(name, dir.path());
    EXPECT_FALSE(third.Acquire());
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == 2; }, 3000));
}

TEST_F(SingleInstanceTest, LockIsFreedWhenTheCopyEnds)
{
    {
        TSingleInstance first(name, dir.path());
        ASSERT_TRUE(first.Acquire());
        EXPECT_TRUE(QFile::exists(first.LockPath()));
    }
    // The first copy was destroyed when its scope ended; this Acquire succeeding shows that
    // destruction freed the lock.
    TSingleInstance next(name, dir.path());
    EXPECT_TRUE(next.Acquire());
}

TEST_F(SingleInstanceTest, LockAndSocketLeftByACrashedCopyAreTakenOver)
{
    // A lock file of a process that no longer runs, and its dead socket file.
    QFile lock(QDir(dir.path()).filePath(name + ".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The host line names this machine, so the file reads as a lock written here.
    lock.write("2147483646\nTonaris\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile socket(QDir(dir.path()).filePath(name + ".socket"));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    // An empty ordinary file sits where the socket belongs, so Acquire must replace it before it
    // can listen on that path.
    socket.close();

    TSingleInstance copy(name, dir.path());
    ASSERT_TRUE(copy.Acquire());
    QSignalSpy raised(&copy, &TSingleInstance::RaiseRequested);
    // Sending straight to the socket path shows that the copy which took over is really listening
    // there.
    EXPECT_TRUE(TSingleInstance::SendRaiseRequest(copy.SocketPath()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, 3000));
}

TEST_F(SingleInstanceTest, TheProgramStartedAgainEndsWithoutTouchingItsSettings)
{
    const QString program = QCoreApplication::applicationDirPath() + "/tonaris";
    if (!QFile::exists(program))
        GTEST_SKIP() << "the program is not built";
    const QString runtime = dir.filePath("run");
    QDir().mkpath(runtime);
    // Owner-only access, as the XDG base directory rules require of a runtime folder.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TSingleInstance running(name, runtime);
    ASSERT_TRUE(running.Acquire());
    QSignalSpy raised(&running, &TSingleInstance::RaiseRequested);

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child looks for the lock in the same runtime folder this test's copy already holds. Its
    // config home does not exist yet, so the last check can tell whether the child wrote any
    // settings.
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    // The offscreen platform lets the child start without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted(5000));
    // The running copy answers while the second one waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The settings folder is still absent, so the refused copy quit before it wrote anything.
    EXPECT_FALSE(QDir(dir.filePath("config")).exists());
}

} // namespace

TEST_F(SingleInstanceTest, ASecondCopyStartedOnAFolderPassesItOn)
{
    TSingleInstance first(name, dir.path());
    ASSERT_TRUE(first.Acquire());
    QSignalSpy raised(&first, &TSingleInstance::RaiseRequested);
    QSignalSpy folders(&first, &TSingleInstance::FolderRequested);

    // Blanks, Polish letters, a per cent sign and a line break arrive whole.
    const QStringList sent = {"/home/ola/Muzyka/Żółć i 100% jazzu", "/srv/a\nb", "/"};
    for (const QString &folder : sent) {
        TSingleInstance second(name, dir.path());
        // Each copy is destroyed at the end of the loop body, after its request has gone out.
        EXPECT_FALSE(second.Acquire(folder));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return folders.count() == sent.size(); }, 3000));
    // Every folder request also raises the window, so the two counts grow together, and the
    // folders arrive in the order they were sent.
    EXPECT_EQ(raised.count(), sent.size());
    for (qsizetype i = 0; i < sent.size(); ++i)
        EXPECT_EQ(folders.at(i).at(0).toString(), sent.at(i));

    // A plain second copy raises the window and opens nothing.
    TSingleInstance plain(name, dir.path());
    EXPECT_FALSE(plain.Acquire());
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == sent.size() + 1; }, 3000));
    EXPECT_EQ(folders.count(), sent.size());
}
