#pragma once

// What the player tests hand files to: a recorder program that writes down
// every launch, a stand-in MPRIS2 player on the test's bus, and mpv with
// its MPRIS2 plugin.

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace PlayerPeers {

inline void MakeProgram(const QString &path, const QByteArray &script)
{
    TestSupport::WriteBytes(path, script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A program that writes down each launch: a line "launch" and its
// arguments, one a line, appended to launches.txt beside it in one write.
class TRecorder {
public:
    TRecorder()
    {
        MakeProgram(Program(), "#!/bin/sh\n"
                               "out=launch\n"
                               "for a in \"$@\"; do out=\"$out\n$a\"; done\n"
                               "printf '%s\\n' \"$out\" >> \"$(dirname \"$0\")/launches.txt\"\n");
    }
    QString Program() const { return dir_.filePath(QStringLiteral("player")); }
    // The launches written down, once there are count of them (or after
    // ten seconds: what there is).
    QList<QStringList> Launches(int count) const
    {
        QList<QStringList> launches;
        (void)QTest::qWaitFor(
            [&] {
                launches = Read();
                return launches.size() >= count;
            },
            10000);
        return launches;
    }
    QList<QStringList> Read() const
    {
        QList<QStringList> launches;
        const QString log = dir_.filePath(QStringLiteral("launches.txt"));
        const QStringList lines = QString::fromUtf8(TestSupport::ReadBytes(log)).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line == QLatin1String("launch"))
                launches.append(QStringList());
            else if (!launches.isEmpty() && !line.isEmpty())
                launches.last() << line;
        }
        return launches;
    }

private:
    QTemporaryDir dir_;
};

// The stand-in player (tests_fake_mpris_player) on the session bus of the
// environment, owning a name and printing the calls it receives.
class TFakePlayer {
public:
    ~TFakePlayer() { Stop(); }
    // True once the player owns the name.
    bool Start(const QString &busName)
    {
        process_.start(QStringLiteral(TONARIS_FAKE_MPRIS_PLAYER), {busName});
        return process_.waitForStarted(10000) &&
               QTest::qWaitFor([&] { return Lines().contains(QStringLiteral("ready")); }, 10000);
    }
    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(10000);
    }
    // The calls received, once there are count of them (or after ten
    // seconds: what there is).
    QStringList Calls(int count)
    {
        (void)QTest::qWaitFor([&] { return Lines().size() - 1 >= count; }, 10000);
        return Lines().mid(1);
    }

private:
    QStringList Lines()
    {
        lines_ += QString::fromUtf8(process_.readAllStandardOutput());
        return lines_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QProcess process_;
    QString lines_;
};

// mpv with the mpv-mpris plugin as the player: a program that starts mpv
// with the arguments it is given, then without picture or sound, staying
// when the playlist ends and playing each track over and over (so no track
// ends by itself while a test looks at it). It writes its process id beside
// itself; the object ends that process.
class TMpv {
public:
    TMpv()
    {
        mpv_ = QStandardPaths::findExecutable(QStringLiteral("mpv"));
        MakeProgram(Program(), "#!/bin/sh\n"
                               "echo $$ > \"$(dirname \"$0\")/mpv.pid\"\n"
                               "exec \"" +
                                   mpv_.toUtf8() +
                                   "\" \"$@\" --no-video --ao=null --idle=yes --force-window=no --loop-file=inf "
                                   "--really-quiet\n");
    }
    ~TMpv()
    {
        const QByteArray pid = TestSupport::ReadBytes(dir_.filePath(QStringLiteral("mpv.pid"))).trimmed();
        if (pid.toLongLong() > 0) {
            ::kill(pid_t(pid.toLongLong()), SIGTERM);
            (void)QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/") + pid + "/exe"); }, 10000);
        }
    }
    // Why mpv cannot serve: not installed, or without its MPRIS2 plugin.
    QString Missing() const
    {
        if (mpv_.isEmpty())
            return QStringLiteral("mpv is not installed (package mpv)");
        if (!QFileInfo::exists(QStringLiteral("/etc/mpv/scripts/mpris.so")))
            return QStringLiteral("mpv's MPRIS2 plugin is not installed (package mpv-mpris)");
        return {};
    }
    QString Program() const { return dir_.filePath(QStringLiteral("mpv")); }

private:
    QTemporaryDir dir_;
    QString mpv_;
};

} // namespace PlayerPeers
