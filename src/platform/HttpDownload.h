#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QSaveFile;

// One asynchronous HTTP GET at a time into a file. The request asks for any
// type ("*/*") with the agent string "UtilMind HTTPGet" and bypasses every
// cache. The answer is written to the target file only when it arrived whole:
// an answer without a content length, one that ends short, one larger than
// the allowed size, or a failed connection reports Failed and leaves the file
// that was there before untouched. The HTTP status is not looked at: an error
// page that arrives whole is the file.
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

    explicit THttpDownload(QObject *parent = nullptr);
    ~THttpDownload() override;

    // Starts fetching address into targetFile (its folder must exist). While
    // a transfer runs, a start is ignored and false returned. A refused
    // address reports Failed from the event loop.
    bool Start(const QString &address, const QString &targetFile, qint64 maxSize);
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
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QSaveFile> file_;
    qint64 maxSize_ = 0;
    qint64 written_ = 0;
    QString failure_;
};
