#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QSaveFile;
class QTimer;

// One asynchronous HTTP GET at a time into a file. The request asks for any
// type ("*/*") with the agent string "UtilMind HTTPGet" and bypasses every
// cache. The answer is written to the target file only when it arrived whole:
// an answer without a content length, one that ends short, one larger than
// the allowed size, one not whole by the deadline, or a failed connection
// reports Failed and leaves the file that was there before untouched. The
// HTTP status is not looked at: an error page that arrives whole is the file.
//
// The answer streams to disk (a temporary file beside the target, renamed
// over it at the end): the network layer holds at most ReadBufferBytes of it
// in memory, however large the answer and however slow the event loop.
//
// Addresses are "host/path" (the request then goes by http), or begin with
// "http://" or "https://"; any other scheme is refused (Failed).
// Every signal is emitted on the thread that owns the object.
class THttpDownload : public QObject {
    Q_OBJECT

public:
    static constexpr const char *AgentString = "UtilMind HTTPGet";
    // No data for this long ends the transfer as failed.
    static constexpr int StallTimeoutMs = 30000;
    // What the network layer may hold of an answer before it is written.
    static constexpr qint64 ReadBufferBytes = 256 * 1024;

    explicit THttpDownload(QObject *parent = nullptr);
    ~THttpDownload() override;

    // Starts fetching address into targetFile (its folder must exist): at
    // most maxSize bytes, whole within deadlineMs of the start. While a
    // transfer runs, a start is ignored and false returned. A refused
    // address reports Failed from the event loop.
    bool Start(const QString &address, const QString &targetFile, qint64 maxSize, int deadlineMs);
    bool IsRunning() const { return reply_ != nullptr; }

    // The request address for an address text; invalid when refused.
    static QUrl RequestUrl(const QString &address);

signals:
    // total: the announced content length; read: the bytes received so far.
    void Progress(qint64 total, qint64 read);
    // The file is written whole.
    void Done();
    void Failed(const QString &reason);

private:
    void ReadAvailable();
    void Finish();
    void Abandon(const QString &reason);

    QNetworkAccessManager network_;
    QTimer *deadline_;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QSaveFile> file_;
    qint64 maxSize_ = 0;
    qint64 written_ = 0;
    QString failure_;
};

// A GET whose answer nobody reads (a page visit the server counts): the
// answer is dropped as it arrives, the request ends once maxSize bytes came
// or at the deadline, whichever is first, and the object then deletes
// itself. Same agent string and no cache, like THttpDownload.
class THttpVisit : public QObject {
    Q_OBJECT

public:
    // A visit of url; nothing is started for an invalid one (nullptr).
    static THttpVisit *Start(const QUrl &url, qint64 maxSize, int deadlineMs, QObject *parent = nullptr);

signals:
    // The visit is over: the bytes of the answer that came, and whether it
    // was cut off (too large, or too slow).
    void Finished(qint64 received, bool cut);

private:
    THttpVisit(const QUrl &url, qint64 maxSize, int deadlineMs, QObject *parent);
    void Drop();
    void End(bool cut);

    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
    qint64 maxSize_;
    qint64 received_ = 0;
    bool ended_ = false;
};
