#pragma once

// Command lines by the rules of the Windows C runtime, which every player
// started with a parameter text follows: blanks (space, tab) separate
// arguments, double quotes group, "" inside quotes is a literal quote, and
// backslashes are literal except before a quote, where 2n backslashes give n
// and the quote groups, and 2n+1 give n and a literal quote.

#include <QString>
#include <QStringList>

namespace Bin {

// The arguments of a parameter text (the program name is not part of it).
QStringList SplitCommandLine(const QString &parameters);

// The text in double quotes that SplitCommandLine turns back into exactly
// text: quotes inside are escaped and backslashes before them doubled. For a
// text without quotes and without a trailing backslash this is '"' + text + '"'.
QString QuoteArgument(const QString &text);

} // namespace Bin
