#pragma once

#include "app/Progress.h"

class TTerminal;

// A yes/no question of the core put to the terminal's user: answered "tak"
// by --yes; asked on standard error and answered on standard input when
// that is a terminal; otherwise nobody can answer, and the command stops
// with an error that names the question and --yes (it is never taken as a
// "no" nobody said).
class TTerminalQuestion : public TQuestion {
public:
    TTerminalQuestion(TTerminal &terminal, bool yes) : terminal_(terminal), yes_(yes) {}

    bool AskYesNo(const QString &text) override;

    // The answer a line gives: "t", "tak", "y", "yes" (any letter case) are
    // yes, anything else no.
    static bool IsYes(const QString &answer);

private:
    TTerminal &terminal_;
    bool yes_;
};
