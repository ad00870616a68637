/*
 * Runs an HTTP GET whose answer is streamed into a file, and a second kind of GET whose answer is
 * only counted and thrown away. For a download, Start opens a QSaveFile and sends the request.
 * ReadAvailable writes each arriving piece while checking the size limit. Finish decides whether
 * the answer was whole and then commits or cancels the file. Abandon and the deadline timer end a
 * transfer early by aborting the reply, which still leads to Finish. A visit counts dropped bytes
 * and ends once on finish, overflow or timeout, then deletes itself.
 */
#include "platform/HttpDownload.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace {

// Shared by both classes: the cache is neither read nor filled, and the transfer timeout aborts a
// reply after StallTimeoutMs with no data, separately from the overall deadline.
QNetworkRequest Request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(THttpDownload::AgentString));
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(THttpDownload::StallTimeoutMs);
    return request;
}

} // namespace

THttpDownload::THttpDownload(QObject *parent) : QObject(parent), deadline_(new QTimer(this))
{
    // Nothing is kept between requests: every request goes to the server.
    network_.setCache(nullptr);
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, [this] {
        // A non-empty failure_ means an abort is already under way, so the timer does not abort a
        // second time.
        if (reply_ && failure_.isEmpty())
            Abandon(QStringLiteral("Answer not whole in the time allowed"));
    });
}

THttpDownload::~THttpDownload()
{
    if (reply_) {
        // Disconnecting first keeps the abort's finished signal from running Finish, and emitting
        // Failed, while the object is being destroyed.
        reply_->disconnect(this);
        reply_->abort();
        delete reply_;
    }
}

QUrl THttpDownload::RequestUrl(const QString &address)
{
    QString text = address.trimmed();
    const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
    if (schemeEnd < 0)
        text = QStringLiteral("http://") + text;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

bool THttpDownload::Start(const QString &address, const QString &targetFile, qint64 maxSize, int deadlineMs)
{
    if (IsRunning())
        return false;
    const QUrl url = RequestUrl(address);
    if (!url.isValid()) {
        // Failed is emitted from the event loop, so a caller that connects after Start returns
        // still receives it; true is returned because the start was accepted.
        QTimer::singleShot(0, this, [this, address] { emit Failed(QStringLiteral("Refused address: ") + address); });
        return true;
    }
    // QSaveFile writes to a temporary file, and only commit() replaces the target, so a failed
    // transfer leaves the old file in place.
    auto file = std::make_unique<QSaveFile>(targetFile);
    if (!file->open(QIODevice::WriteOnly)) {
        const QString reason = file->errorString();
        QTimer::singleShot(0, this, [this, reason] { emit Failed(reason); });
        return true;
    }
    file_ = std::move(file);
    maxSize_ = maxSize;
    written_ = 0;
    failure_.clear();

    reply_ = network_.get(Request(url));
    // The answer waits in the socket, not in memory, while it is not read.
    reply_->setReadBufferSize(ReadBufferBytes);
    deadline_->start(deadlineMs);
    connect(reply_, &QNetworkReply::readyRead, this, &THttpDownload::ReadAvailable);
    connect(reply_, &QNetworkReply::finished, this, &THttpDownload::Finish);
    return true;
}

void THttpDownload::ReadAvailable()
{
    if (!reply_ || !failure_.isEmpty())
        return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // The announced length is checked before anything is written: with maxSize 1000, a
    // Content-Length of 5000 abandons the transfer at once.
    if (length.isValid() && length.toLongLong() > maxSize_) {
        Abandon(QStringLiteral("Answer larger than allowed"));
        return;
    }
    qint64 arrived = 0;
    while (reply_->bytesAvailable() > 0) {
        const QByteArray data = reply_->read(ReadBufferBytes);
        if (data.isEmpty())
            break;
        // This catches answers without a length or with a false one: if 900 bytes are written and
        // a 200-byte piece arrives, 1100 exceeds 1000 and the transfer is abandoned.
        if (written_ + data.size() > maxSize_) {
            Abandon(QStringLiteral("Answer larger than allowed"));
            return;
        }
        if (file_->write(data) != data.size()) {
            Abandon(file_->errorString());
            return;
        }
        written_ += data.size();
        arrived += data.size();
    }
    // Reported for every piece received (QNetworkReply's own progress signal
    // is held back for a while after the start).
    if (length.isValid() && arrived > 0)
        emit Progress(length.toLongLong(), written_);
}

void THttpDownload::Abandon(const QString &reason)
{
    // The reason is stored before abort() so that Finish reports it instead of the cancellation
    // error. reply_ must be non-null here.
    failure_ = reason;
    // abort() finishes the reply, which reports the failure.
    reply_->abort();
}

void THttpDownload::Finish()
{
    QNetworkReply *reply = reply_;
    if (!reply)
        return;
    // Reads what is still buffered before judging the answer; this does nothing once a failure is
    // recorded.
    ReadAvailable();
    QString failure = failure_;
    if (failure.isEmpty()) {
        // An answer of the server (an error page too) counts; a transfer that
        // never got a whole answer does not.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const QNetworkReply::NetworkError error = reply->error();
        // These ranges are the client-error and server-error statuses. With a status present, they
        // count as a whole answer.
        const bool serverStatus =
            (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
            (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (error != QNetworkReply::NoError && !(answered && serverStatus))
            failure = reply->errorString();
        else if (!length.isValid())
            failure = QStringLiteral("Answer without a content length");
        else if (length.toLongLong() != written_)
            failure = QStringLiteral("Answer ended short");
    }
    // reply_ is cleared before any signal, so a slot may call Start again. The reply is deleted
    // later because its own finished signal is still being delivered.
    reply_ = nullptr;
    deadline_->stop();
    reply->deleteLater();
    std::unique_ptr<QSaveFile> file = std::move(file_);
    if (failure.isEmpty() && !file->commit())
        failure = file->errorString();
    if (!failure.isEmpty()) {
        // Discards the temporary file; the target is not touched.
        file->cancelWriting();
        emit Failed(failure);
        return;
    }
    emit Done();
}

// ---------------------------------------------------------------------------

THttpVisit *THttpVisit::Start(const QUrl &url, qint64 maxSize, int deadlineMs, QObject *parent)
{
    if (!url.isValid())
        return nullptr;
    return new THttpVisit(url, maxSize, deadlineMs, parent);
}

THttpVisit::THttpVisit(const QUrl &url, qint64 maxSize, int deadlineMs, QObject *parent)
    : QObject(parent), maxSize_(maxSize)
{
    network_.setCache(nullptr);
    reply_ = network_.get(Request(url));
    reply_->setReadBufferSize(THttpDownload::ReadBufferBytes);
    connect(reply_, &QNetworkReply::readyRead, this, &THttpVisit::Drop);
    connect(reply_, &QNetworkReply::finished, this, [this] {
        Drop();
        End(false);
    });
    // Timing out counts as a cut. Once End has run, deleteLater removes the object, and the timer
    // goes with it.
    QTimer::singleShot(deadlineMs, this, [this] { End(true); });
}

void THttpVisit::Drop()
{
    if (!reply_ || ended_)
        return;
    while (reply_->bytesAvailable() > 0) {
        const QByteArray data = reply_->read(THttpDownload::ReadBufferBytes);
        if (data.isEmpty())
            break;
        received_ += data.size();
    }
    // The visit ends as soon as more than maxSize bytes have arrived.
    if (received_ > maxSize_)
        End(true);
}

void THttpVisit::End(bool cut)
{
    if (ended_)
        return;
    // End runs once, whether finished, overflow or timeout comes first.
    ended_ = true;
    if (reply_) {
        // Disconnecting keeps the abort's finished signal from calling Drop and End again.
        reply_->disconnect(this);
        if (cut)
            reply_->abort();
        reply_->deleteLater();
    }
    emit Finished(received_, cut);
    deleteLater();
}
