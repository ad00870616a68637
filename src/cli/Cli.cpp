/*
 * Runs one invocation of tonaris-cli. Cli::Run parses the global options, finds the command by
 * name among MakeCommands, runs it with a TCliContext and maps each exception it lets through to
 * an exit code. TCliContext builds the TApplication only when a command first asks for it, so
 * version, help and usage errors found before that never load settings. HelpText builds the
 * program's help from every command's Name, Arguments and Summary, so any command added to
 * MakeCommands shows up there.
 */
#include "cli/Cli.h"

#include "app/Application.h"
#include "cli/CliCommand.h"
#include "cli/CommandLine.h"
#include "cli/Terminal.h"
#include "platform/Error.h"
#include "platform/Version.h"

#include <QCommandLineParser>
#include <QJsonObject>

TCliContext::TCliContext(TTerminal &terminal) : terminal_(terminal) {}

TCliContext::~TCliContext() = default;

// The first call creates the application, loads its settings, prepares its folders and turns
// profile reading off; later calls return the same object, which the context owns and destroys
// with itself.
TApplication &TCliContext::App()
{
    if (!app_) {
        app_ = std::make_unique<TApplication>();
        app_->LoadSettings();
        app_->PrepareFolders();
        // The terminal shows no encoder profile: it is not read.
        app_->SetReadProfile(false);
    }
    return *app_;
}

// Parse throws TUsageError on a wrong use before help is considered, except that with --help the
// argument count is not checked. True only after the help was printed; the caller then returns Ok.
bool TCliCommand::ParseOrHelp(TCommandLine &line, const QStringList &arguments, int least, int most,
                              TTerminal &terminal)
{
    line.Parse(arguments, least, most);
    if (!line.HelpAsked())
        return false;
    terminal.Print(line.HelpText());
    return true;
}

// A fresh set of command objects on each call; their order is both the help's order and the order
// of the name lookup in Run.
std::vector<std::unique_ptr<TCliCommand>> MakeCommands()
{
    std::vector<std::unique_ptr<TCliCommand>> commands;
    commands.push_back(MakeListCommand());
    commands.push_back(MakeShowCommand());
    commands.push_back(MakeImportCommand());
    commands.push_back(MakeCleanCommand());
    commands.push_back(MakeRankCommand());
    commands.push_back(MakePlaylistCommand());
    commands.push_back(MakeSummaryCommand());
    return commands;
}

namespace Cli {

// Builds its own command objects just to read their texts.
QString HelpText()
{
    QList<std::pair<QString, QString>> commands;
    for (const auto &command : MakeCommands())
        commands.append({command->Name() + QLatin1Char(' ') + command->Arguments(), command->Summary()});
    const QList<std::pair<QString, QString>> options = {
        {QStringLiteral("--json"), QStringLiteral("wynik jako jeden dokument JSON na standardowym wyjściu")},
        {QStringLiteral("-h, --help"), QStringLiteral("ta pomoc; „tonaris-cli POLECENIE --help” opisuje polecenie")},
        {QStringLiteral("-v, --version"), QStringLiteral("wersja programu")},
    };
    return QStringLiteral("Użycie: tonaris-cli [--json] POLECENIE [ARGUMENTY...]\n\n"
                          "Biblioteka albumów programu Tonaris w terminalu: te same ustawienia, ta sama\n"
                          "biblioteka i ten sam folder programu co w programie okienkowym.\n\n"
                          "Polecenia:\n") +
           OptionLines(commands) + QStringLiteral("\nOpcje:\n") + OptionLines(options) +
           QStringLiteral("\nKody wyjścia: 0 – wykonane, 1 – błąd opisany na standardowym wyjściu błędów,\n"
                          "2 – błędne użycie, 130 – import przerwany klawiszami Ctrl+C.\n"
                          "Opis poleceń i kluczy JSON: man tonaris-cli.\n");
}

namespace {

// Writes two lines to terminal.Message and returns 2. With a known command the second line points
// at that command's help, e.g. "Pomoc: tonaris-cli clean --help"; otherwise at "tonaris-cli
// --help".
int UsageFailure(TTerminal &terminal, const QString &message, const QString &command)
{
    terminal.Message(TCommandLine::Program() + QStringLiteral(": ") + message);
    terminal.Message(QStringLiteral("Pomoc: tonaris-cli ") +
                     (command.isEmpty() ? QString() : command + QLatin1Char(' ')) + QStringLiteral("--help"));
    return ExitCode::Usage;
}

} // namespace

int Run(const QStringList &arguments, TTerminal &terminal)
{
    QCommandLineParser parser;
    // Everything from the first positional argument (the command's name) on stays positional. So
    // in "tonaris-cli clean --json" the --json reaches the command's own parser, and only
    // "tonaris-cli --json clean" sets jsonBefore.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // "-json" is read as "--json", not as the letters j, s, o, n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({json, help, version});
    // QCommandLineParser::parse treats the first element as the program's name, so the name is put
    // in front of the arguments.
    if (!parser.parse(QStringList{TCommandLine::Program()} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // An unknown option is shown with one dash for a one-letter name and two otherwise: "-x"
        // gives "nieznana opcja: -x", "--foo" gives "nieznana opcja: --foo".
        return UsageFailure(terminal,
                            unknown.isEmpty()
                                ? parser.errorText()
                                : QStringLiteral("nieznana opcja: ") +
                                      (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                                      unknown.first(),
                            {});
    }

    const QStringList positional = parser.positionalArguments();
    // --version and --help answer for themselves only when no command follows. With a command,
    // --help is handed to it below and --version is ignored.
    if (parser.isSet(version) && positional.isEmpty()) {
        if (parser.isSet(json))
            terminal.PrintJson(
                {{QStringLiteral("program"), TCommandLine::Program()}, {QStringLiteral("version"), Version::Text()}});
        else
            terminal.Print(TCommandLine::Program() + QStringLiteral(", ") + Version::Title());
        return ExitCode::Ok;
    }
    if (parser.isSet(help) && positional.isEmpty()) {
        // Drops the newline that ends HelpText's last literal.
        terminal.Print(HelpText().chopped(1));
        return ExitCode::Ok;
    }
    if (positional.isEmpty())
        return UsageFailure(terminal, QStringLiteral("nie podano polecenia"), {});

    const QString name = positional.first();
    const auto commands = MakeCommands();
    TCliCommand *command = nullptr;
    // The loop does not stop at a match, so if two commands shared a name the later one would run.
    for (const auto &candidate : commands)
        if (candidate->Name() == name)
            command = candidate.get();
    if (command == nullptr)
        return UsageFailure(terminal, QStringLiteral("nieznane polecenie: ") + name, {});

    QStringList commandArguments = positional.mid(1);
    // "tonaris-cli --help import" runs as "import --help", so the command prints its own help.
    if (parser.isSet(help))
        commandArguments.prepend(QStringLiteral("--help"));
    TCliContext context(terminal);
    try {
        return command->Run(context, commandArguments, parser.isSet(json));
    } catch (const TUsageError &error) {
        return UsageFailure(terminal, error.Message(), name);
    } catch (const TError &error) {
        terminal.Message(TCommandLine::Program() + QStringLiteral(": ") + error.Message());
        return ExitCode::Failure;
    } catch (const std::exception &error) {
        // The text from what() is decoded as UTF-8.
        terminal.Message(TCommandLine::Program() + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        return ExitCode::Failure;
    }
}

} // namespace Cli
