#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TApplication;
class TCommandLine;
class TTerminal;

// What every command is handed: the terminal, and the application object,
// made on first use as the window program makes it (settings loaded from
// the hive, working folders made in the application folder).
class TCliContext {
public:
    explicit TCliContext(TTerminal &terminal);
    ~TCliContext();

    TTerminal &Terminal() { return terminal_; }
    TApplication &App();

private:
    TTerminal &terminal_;
    std::unique_ptr<TApplication> app_;
};

// One subcommand of tonaris-cli. Run parses the command's own arguments
// (a TUsageError for a wrong use), does the work through the core and
// prints; a failure of the work is a TError. Returns the exit code.
class TCliCommand {
public:
    virtual ~TCliCommand() = default;

    // The name on the command line ("list"), its arguments for the list of
    // commands ("[WYKONAWCA]") and one line of what it does.
    virtual QString Name() const = 0;
    virtual QString Arguments() const = 0;
    virtual QString Summary() const = 0;

    // jsonBefore: --json was given before the command's name.
    virtual int Run(TCliContext &context, const QStringList &arguments, bool jsonBefore) = 0;

protected:
    // Parses the command's own arguments (at least `least`, at most `most`,
    // -1 for any number); true when they ask for the command's help, which
    // is then printed.
    static bool ParseOrHelp(TCommandLine &line, const QStringList &arguments, int least, int most, TTerminal &terminal);
};

// The exit codes.
namespace ExitCode {
constexpr int Ok = 0;
constexpr int Failure = 1;
constexpr int Usage = 2;
// An import ended by Ctrl+C (SIGINT) or SIGTERM: 128 + the signal's number.
constexpr int Interrupted = 130;
} // namespace ExitCode

// The commands, in the order the help lists them.
std::unique_ptr<TCliCommand> MakeListCommand();
std::unique_ptr<TCliCommand> MakeShowCommand();
std::unique_ptr<TCliCommand> MakeImportCommand();
std::unique_ptr<TCliCommand> MakeCleanCommand();
std::unique_ptr<TCliCommand> MakeRankCommand();
std::unique_ptr<TCliCommand> MakePlaylistCommand();
std::unique_ptr<TCliCommand> MakeSummaryCommand();
std::vector<std::unique_ptr<TCliCommand>> MakeCommands();
