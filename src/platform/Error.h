#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one error type the program raises: a command that meets it stops, and
// the general handler shows Message() in a box titled "Tonaris".
class TError : public std::exception {
public:
    explicit TError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};
