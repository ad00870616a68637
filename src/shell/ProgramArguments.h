#pragma once

#include <QString>
#include <QStringList>

// The window program's command line: "tonaris [FOLDER]", "tonaris --help",
// "tonaris --version", besides the options Qt itself takes (-platform,
// -style ...). The help and the version are answered before the
// application object is made, so they need no display; the folder is read
// after Qt took its own options.
struct TProgramArguments {
    enum class TAction {
        Start,   // start the window (on Folder when one was given)
        Help,    // print HelpText() and end
        Version, // print VersionText() and end
        Usage,   // print Problem and a pointer to --help, end with 2
    };

    TAction Action = TAction::Start;
    // The folder to open the import window on: absolute and clean; empty
    // when none was given.
    QString Folder;
    // Usage: what is wrong, in Polish.
    QString Problem;

    // "--help"/"-h" or "--version"/"-v" anywhere before a "--" (the first
    // one wins); Start otherwise. Reads argv as it is, without Qt.
    static TAction EarlyAction(int argc, const char *const *argv);
    // The arguments Qt left (without the program's name): at most one
    // folder (a path or a file:// address, as a file manager passes it).
    static TProgramArguments Parse(const QStringList &arguments);

    static QString HelpText();
    // "Tonaris wersja 3.02"
    static QString VersionText();
    // The exit code of wrong usage.
    static constexpr int UsageExitCode = 2;
};
