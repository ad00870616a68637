/*
 * Turns a parameter text into arguments by the Windows runtime rules, and quotes one argument so
 * that splitting gives it back. SplitCommandLine walks the text once, tracking the argument being
 * built, whether it has begun and whether a quote is open.
 */
#include "CommandLine.h"

namespace Bin {

QStringList SplitCommandLine(const QString &parameters)
{
    QStringList arguments;
    QString current;
    bool inArgument = false; // something (maybe "") has been seen since the last blank
    bool quoted = false;
    const qsizetype length = parameters.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = parameters.at(i);
        // Backslashes are counted as a run because a following quote decides their meaning: three
        // before a quote give one backslash and a literal quote, two give one backslash and the
        // quote then groups.
        if (c == QLatin1Char('\\')) {
            qsizetype backslashes = 0;
            while (i < length && parameters.at(i) == QLatin1Char('\\')) {
                ++backslashes;
                ++i;
            }
            inArgument = true;
            if (i < length && parameters.at(i) == QLatin1Char('"')) {
                current += QString(backslashes / 2, QLatin1Char('\\'));
                if (backslashes % 2 == 1) {
                    current += QLatin1Char('"');
                    ++i;
                }
                // An even count leaves the quote to group below.
            } else {
                current += QString(backslashes, QLatin1Char('\\'));
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            // Setting this here makes a bare "" an empty argument of its own.
            inArgument = true;
            if (quoted && i + 1 < length && parameters.at(i + 1) == QLatin1Char('"')) {
                current += QLatin1Char('"');
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument) {
                arguments << current;
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        current += c;
        inArgument = true;
        ++i;
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

QString QuoteArgument(const QString &text)
{
    QString quoted(QLatin1Char('"'));
    qsizetype backslashes = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // Before an inner quote, n backslashes become 2n+1, so the split yields n backslashes
            // and a literal quote.
            quoted += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            quoted += QLatin1Char('"');
        } else {
            quoted += QString(backslashes, QLatin1Char('\\'));
            quoted += c;
        }
        backslashes = 0;
    }
    quoted += QString(backslashes * 2, QLatin1Char('\\'));
    quoted += QLatin1Char('"');
    return quoted;
}

} // namespace Bin
