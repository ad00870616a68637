#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The terminal program's standard streams: results on standard output,
// messages, progress and questions on standard error, answers from standard
// input. Text is written as UTF-8.
class TTerminal {
public:
    TTerminal();

    // Standard output and standard error, a line each (a line break added).
    void Print(const QString &line = {});
    void Message(const QString &line);
    // One JSON document on standard output.
    void PrintJson(const QJsonObject &document);

    // Whether standard error is a terminal that draws a progress line
    // (TERM not "dumb"), and whether standard input is a terminal a
    // question can be put to.
    bool DrawsProgress() const { return drawsProgress_; }
    bool CanAsk() const { return canAsk_; }
    // The width of the terminal on standard error (80 when unknown).
    int Width() const;

    // The progress line at the bottom of standard error, replaced by each
    // call; Message clears it first and draws it again after, Ask clears it.
    void ShowProgressLine(const QString &line);
    void ClearProgressLine();

    // Puts the question on standard error and reads one line of standard
    // input (without its line break); nothing at the end of the input.
    std::optional<QString> Ask(const QString &prompt);

private:
    void WriteError(const QByteArray &bytes);

    bool drawsProgress_ = false;
    bool canAsk_ = false;
    QString progressLine_;
};
