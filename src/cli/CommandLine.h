#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <utility>

// A wrong use of the command line: the program names it on standard error,
// points at --help and ends with exit code 2.
class TUsageError : public std::exception {
public:
    explicit TUsageError(QString message) : message_(std::move(message)) {}
    const QString &Message() const noexcept { return message_; }
    const char *what() const noexcept override { return "usage error"; }

private:
    QString message_;
};

// The command line of one command: its options (Qt's QCommandLineParser
// does the parsing), --help and --json on every command, and the command's
// help text in Polish.
class TCommandLine {
public:
    // usage: "list [WYKONAWCA]"; description: what the command does, one
    // paragraph a line.
    TCommandLine(QString usage, QString description);

    void AddFlag(const QStringList &names, const QString &description);
    void AddValue(const QStringList &names, const QString &valueName, const QString &description);
    // Lines after the options (examples, what the output holds).
    void AddNotes(const QString &notes) { notes_ = notes; }

    // Parses the arguments after the command's name; a wrong option or a
    // number of arguments outside minimum..maximum (-1: any) throws
    // TUsageError. With --help nothing else is checked.
    void Parse(const QStringList &arguments, int minimum, int maximum);

    bool HelpAsked() const { return help_; }
    bool Json() const { return json_; }
    bool IsSet(const QString &name) const { return parser_.isSet(name); }
    QString Value(const QString &name) const { return parser_.value(name); }
    const QStringList &Arguments() const { return arguments_; }

    QString HelpText() const;

    // "tonaris-cli"
    static QString Program();

private:
    struct TOptionHelp {
        QString Names;
        QString Description;
    };

    QString usage_;
    QString description_;
    QString notes_;
    QCommandLineParser parser_;
    QList<TOptionHelp> optionHelp_;
    QStringList arguments_;
    bool help_ = false;
    bool json_ = false;
};

// Option help lines, the names in a column of their own.
QString OptionLines(const QList<std::pair<QString, QString>> &lines);
