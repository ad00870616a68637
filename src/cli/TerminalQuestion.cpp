/*
 * Answers the core's yes/no questions: with --yes every question is a yes, a non-terminal standard
 * input raises a TError, and otherwise the question is asked with a "[t/N]" prompt.
 */
#include "cli/TerminalQuestion.h"

#include "cli/Terminal.h"
#include "platform/Error.h"

bool TTerminalQuestion::IsYes(const QString &answer)
{
    const QString word = answer.trimmed().toLower();
    return word == QLatin1String("t") || word == QLatin1String("tak") || word == QLatin1String("y") ||
           word == QLatin1String("yes");
}

bool TTerminalQuestion::AskYesNo(const QString &text)
{
    if (yes_)
        return true;
    if (!terminal_.CanAsk())
        throw TError(text + QStringLiteral(" – standardowe wejście nie jest terminalem, więc nikt nie odpowie; "
                                           "opcja --yes odpowiada „tak”"));
    const std::optional<QString> answer = terminal_.Ask(text + QStringLiteral(" [t/N] "));
    // End of input, or any word not accepted by IsYes, is a no.
    return answer && IsYes(*answer);
}
