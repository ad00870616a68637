#pragma once

// A message bus of the test's own: a dbus-daemon started for the test as a
// session bus, its address in DBUS_SESSION_BUS_ADDRESS while it lives (so
// the programs the test starts find it), a connection of the test's own to
// it, and the daemon ended with the object.

#include <QDBusConnection>
#include <QDBusError>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

class TPrivateBus {
public:
    TPrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            Problem = QStringLiteral("dbus-daemon is not installed (package dbus): no session bus can be made");
            return;
        }
        process_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                QStringLiteral("--print-address=1")});
        if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(10000)) {
            Problem = QStringLiteral("dbus-daemon --session did not start: ") + process_.errorString();
            return;
        }
        Address = QString::fromUtf8(process_.readLine()).trimmed();
        savedAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        hadAddress_ = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", Address.toUtf8());
        name_ = QStringLiteral("tonaris-test-%1").arg(quintptr(this), 0, 16);
        QDBusConnection connection = QDBusConnection::connectToBus(Address, name_);
        if (!connection.isConnected())
            Problem = QStringLiteral("no connection to the test's bus: ") + connection.lastError().message();
    }
    ~TPrivateBus()
    {
        if (!name_.isEmpty())
            QDBusConnection::disconnectFromBus(name_);
        if (!Address.isEmpty()) {
            if (hadAddress_)
                qputenv("DBUS_SESSION_BUS_ADDRESS", savedAddress_);
            else
                qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        process_.kill();
        process_.waitForFinished(10000);
    }
    TPrivateBus(const TPrivateBus &) = delete;
    TPrivateBus &operator=(const TPrivateBus &) = delete;

    bool Ready() const { return Problem.isEmpty(); }
    QDBusConnection Connection() const { return QDBusConnection(name_); }

    QString Address;
    QString Problem; // why there is no bus

private:
    QProcess process_;
    QString name_;
    QByteArray savedAddress_;
    bool hadAddress_ = false;
};
