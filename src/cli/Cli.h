#pragma once

#include <QStringList>

class TTerminal;

// The terminal program: the global options, the choice of the command, and
// the exit code of every way a run can end (0 done, 1 a failure named on
// standard error, 2 a wrong use of the command line, 130 an import ended by
// Ctrl+C).
namespace Cli {

// arguments: the command line without the program's name.
int Run(const QStringList &arguments, TTerminal &terminal);

// The help of the whole program.
QString HelpText();

} // namespace Cli
