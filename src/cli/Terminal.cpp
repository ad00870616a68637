/*
 * Implements the terminal on C standard I/O: results go to standard output, while messages, the
 * progress line and questions go to standard error. Answers are read from standard input one byte
 * at a time. The constructor decides once whether a progress line can be drawn and whether a
 * question can be asked. The remembered progress line is shared by ShowProgressLine,
 * ClearProgressLine, Message and Ask: a message lifts the line off standard error and puts it back
 * afterwards, and a question only clears it.
 */
#include "cli/Terminal.h"

#include <QJsonDocument>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Flushing after every write keeps output on standard output and standard error in the order of
// the calls.
void WriteAll(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

TTerminal::TTerminal()
{
    const char *term = std::getenv("TERM");
    // The progress line is drawn only when standard error is a terminal and TERM is set to
    // something other than "dumb".
    drawsProgress_ = ::isatty(STDERR_FILENO) == 1 && term != nullptr && std::strcmp(term, "dumb") != 0;
    canAsk_ = ::isatty(STDIN_FILENO) == 1;
}

void TTerminal::Print(const QString &line)
{
    WriteAll(stdout, (line + QLatin1Char('\n')).toUtf8());
}

void TTerminal::Message(const QString &line)
{
    // The line is copied first because ClearProgressLine empties progressLine_.
    const QString progress = progressLine_;
    ClearProgressLine();
    WriteError((line + QLatin1Char('\n')).toUtf8());
    if (!progress.isEmpty())
        ShowProgressLine(progress);
}

void TTerminal::PrintJson(const QJsonObject &document)
{
    WriteAll(stdout, QJsonDocument(document).toJson(QJsonDocument::Indented));
}

int TTerminal::Width() const
{
    winsize size{};
    // The width is read from standard error, where the progress line is drawn; if the call fails
    // or reports 0 columns, the width falls back to 80.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

void TTerminal::ShowProgressLine(const QString &line)
{
    // When drawing is off, progressLine_ stays empty, so ClearProgressLine and Message write no
    // escape codes.
    if (!drawsProgress_)
        return;
    progressLine_ = line;
    // Back to the start of the line, the line, the rest of the old one erased.
    WriteError("\r" + line.toUtf8() + "\x1b[K");
}

void TTerminal::ClearProgressLine()
{
    if (progressLine_.isEmpty())
        return;
    progressLine_.clear();
    WriteError("\r\x1b[K");
}

std::optional<QString> TTerminal::Ask(const QString &prompt)
{
    // The progress line comes back with the operation's next step.
    ClearProgressLine();
    WriteError(prompt.toUtf8());
    std::string line;
    int c;
    bool any = false;
    // any becomes true once a single byte has been read, so a bare Enter gives an empty string,
    // while end of input with nothing read gives nullopt.
    while ((c = std::fgetc(stdin)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(char(c));
    }
    // Drops the carriage return that comes with CRLF line endings.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!any) {
        // Ends the prompt's line so that later output on standard error starts on a fresh line.
        WriteError("\n");
        return std::nullopt;
    }
    return QString::fromUtf8(line.data(), qsizetype(line.size()));
}

void TTerminal::WriteError(const QByteArray &bytes)
{
    WriteAll(stderr, bytes);
}
