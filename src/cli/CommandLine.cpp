/*
 * Builds each command's option parser and help text. TCommandLine records every option both in a
 * QCommandLineParser and in its own help list, so its help shows options in the order they were
 * added, --json and --help first. Parse must run before HelpAsked, Json and Arguments are read,
 * since they hold its results. OptionLines sets name and description pairs in two columns and is
 * also used for the program-wide help in Cli::HelpText.
 */
#include "cli/CommandLine.h"

namespace {

// Descriptions start at this character column.
constexpr int NameColumn = 30;

// One-letter names get one dash and others two: {"h", "help"} gives "-h, --help", and {"types"}
// with valueName "TYPY" gives "--types TYPY".
QString NamesOf(const QStringList &names, const QString &valueName = {})
{
    QStringList shown;
    for (const QString &name : names)
        shown << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString text = shown.join(QStringLiteral(", "));
    if (!valueName.isEmpty())
        text += QLatin1Char(' ') + valueName;
    return text;
}

} // namespace

QString OptionLines(const QList<std::pair<QString, QString>> &lines)
{
    QString text;
    for (const auto &[names, description] : lines) {
        QString line = QStringLiteral("  ") + names;
        // A name part of 29 or more characters (indent included) puts the description on the next
        // line, indented to the column. "  --remove-library" has 18 characters and is padded with
        // 12 spaces instead.
        if (line.size() + 2 > NameColumn)
            line += QLatin1Char('\n') + QString(NameColumn, QLatin1Char(' '));
        else
            line += QString(NameColumn - line.size(), QLatin1Char(' '));
        QString indented = description;
        // Continuation lines of a multi-line description are indented to the same column.
        indented.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(NameColumn, QLatin1Char(' ')));
        text += line + indented + QLatin1Char('\n');
    }
    return text;
}

TCommandLine::TCommandLine(QString usage, QString description)
    : usage_(std::move(usage)), description_(std::move(description))
{
    // The same single-dash mode as the global parser in Cli::Run.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    AddFlag({QStringLiteral("json")}, QStringLiteral("wynik jako jeden dokument JSON na standardowym wyjściu"));
    AddFlag({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("ta pomoc"));
}

QString TCommandLine::Program()
{
    return QStringLiteral("tonaris-cli");
}

void TCommandLine::AddFlag(const QStringList &names, const QString &description)
{
    parser_.addOption(QCommandLineOption(names, description));
    optionHelp_.append({NamesOf(names), description});
}

void TCommandLine::AddValue(const QStringList &names, const QString &valueName, const QString &description)
{
    parser_.addOption(QCommandLineOption(names, description, valueName));
    optionHelp_.append({NamesOf(names, valueName), description});
}

void TCommandLine::Parse(const QStringList &arguments, int minimum, int maximum)
{
    // The program's name goes first because the parser treats the first element as the program.
    if (!parser_.parse(QStringList{Program()} + arguments)) {
        const QStringList unknown = parser_.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString name = unknown.first();
            throw TUsageError(QStringLiteral("nieznana opcja: ") +
                              (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        }
        throw TUsageError(QStringLiteral("błędna opcja: ") + parser_.errorText());
    }
    help_ = parser_.isSet(QStringLiteral("help"));
    json_ = parser_.isSet(QStringLiteral("json"));
    arguments_ = parser_.positionalArguments();
    // With --help the count is not checked, so "import --help" works without a folder.
    if (help_)
        return;
    if (arguments_.size() < minimum)
        throw TUsageError(QStringLiteral("za mało argumentów"));
    // For example, maximum 0 with arguments "a b" throws "za dużo argumentów: a b".
    if (maximum >= 0 && arguments_.size() > maximum)
        throw TUsageError(QStringLiteral("za dużo argumentów: ") + arguments_.mid(maximum).join(QLatin1Char(' ')));
}

QString TCommandLine::HelpText() const
{
    QList<std::pair<QString, QString>> lines;
    for (const TOptionHelp &option : optionHelp_)
        lines.append({option.Names, option.Description});
    QString text = QStringLiteral("Użycie: ") + Program() + QLatin1Char(' ') + usage_ + QStringLiteral("\n\n") +
                   description_ + QStringLiteral("\n\nOpcje:\n") + OptionLines(lines);
    // Notes are added only when AddNotes set non-empty text.
    if (!notes_.isEmpty())
        text += QLatin1Char('\n') + notes_ + QLatin1Char('\n');
    return text;
}
