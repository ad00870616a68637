#pragma once

// A small HTTP server on 127.0.0.1 for the tests of the downloads: it answers
// GET requests by path from a table of answers, one request per connection,
// and records what was asked. It runs on the test's own event loop.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

struct TLocalHttpAnswer {
    QByteArray Body;
    int Status = 200;
    // Without it the answer has no Content-Length and ends when the
    // connection closes.
    bool SendLength = true;
    // Only this many bytes of the body are sent (the length still names the
    // whole body), then the connection closes. Below 0: the whole body.
    qint64 CutAfter = -1;
    // The first half of the body goes out at once, the rest when Release()
    // is called.
    bool Hold = false;
    // Above 0: the head at once, then one byte of the body every this many
    // milliseconds (an answer that trickles in and never stalls).
    int TrickleMs = 0;
};

struct TLocalHttpRequest {
    QByteArray Path;
    QMap<QByteArray, QByteArray> Headers; // names in lower case
};

class TLocalHttpServer : public QObject {
public:
    TLocalHttpServer()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection())
                Serve(socket);
        });
    }

    bool IsListening() const { return server_.isListening(); }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    // An address on which nothing listens.
    static QString DeadAddress()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    void Set(const QByteArray &path, const TLocalHttpAnswer &answer) { answers_[path] = answer; }
    const QList<TLocalHttpRequest> &Requests() const { return requests_; }
    QList<QByteArray> Paths() const
    {
        QList<QByteArray> paths;
        for (const TLocalHttpRequest &request : requests_)
            paths << request.Path;
        return paths;
    }

    // Sends the rest of every held answer.
    void Release()
    {
        for (const auto &[socket, rest] : held_) {
            if (socket) {
                socket->write(rest);
                socket->disconnectFromHost();
            }
        }
        held_.clear();
    }

private:
    void Serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            socket->disconnect(this);
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            TLocalHttpRequest request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.Path = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.Headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
            }
            requests_ << request;
            Answer(socket, answers_.value(request.Path, TLocalHttpAnswer{"<html>Nie ma takiej strony</html>", 404}));
        });
    }

    void Answer(QTcpSocket *socket, const TLocalHttpAnswer &answer)
    {
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(answer.Status) + (answer.Status == 200 ? " OK" : " Not Found") + "\r\n";
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
        if (answer.SendLength)
            head += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
        head += "\r\n";
        QByteArray body = answer.CutAfter >= 0 ? answer.Body.left(answer.CutAfter) : answer.Body;
        if (answer.TrickleMs > 0) {
            socket->write(head);
            auto *timer = new QTimer(socket);
            auto left = std::make_shared<QByteArray>(body);
            connect(timer, &QTimer::timeout, socket, [socket, timer, left] {
                if (left->isEmpty()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(left->left(1));
                left->remove(0, 1);
            });
            timer->start(answer.TrickleMs);
            return;
        }
        if (answer.Hold) {
            const qsizetype half = body.size() / 2;
            socket->write(head + body.left(half));
            held_ << std::pair{QPointer<QTcpSocket>(socket), body.mid(half)};
            return;
        }
        socket->write(head + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QMap<QByteArray, TLocalHttpAnswer> answers_;
    QList<TLocalHttpRequest> requests_;
    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> held_;
};
