/*
 * Reads the window program's command line in two passes. EarlyAction scans the raw argv for help
 * or version before Qt exists. Parse takes the arguments Qt left and accepts at most one folder,
 * given as a path or a file: address. Any problem makes the result a Usage action with a Polish
 * message and no folder.
 */
#include "shell/ProgramArguments.h"

#include "platform/Version.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstring>

TProgramArguments::TAction TProgramArguments::EarlyAction(int argc, const char *const *argv)
{
    // Index 0 is the program's name. After "--", a folder named "-h" is not taken as an option.
    // The first help or version switch found decides.
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (std::strcmp(argument, "--") == 0)
            break;
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)
            return TAction::Help;
        if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0)
            return TAction::Version;
    }
    return TAction::Start;
}

TProgramArguments TProgramArguments::Parse(const QStringList &arguments)
{
    TProgramArguments result;
    // Returns a copy of result with Folder cleared, so each failing check ends Parse at once.
    auto usage = [&result](const QString &problem) {
        result.Action = TAction::Usage;
        result.Problem = problem;
        result.Folder.clear();
        return result;
    };
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is not an option; it falls through and is checked as a folder.
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
            return usage(QStringLiteral("nieznana opcja „%1”").arg(argument));
        // Any second non-option argument is refused before it is looked at.
        if (!result.Folder.isEmpty())
            return usage(QStringLiteral("można podać tylko jeden folder"));
        QString path = argument;
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            if (!url.isLocalFile())
                return usage(QStringLiteral("„%1” nie jest folderem na tym komputerze").arg(argument));
            path = url.toLocalFile();
        }
        const QFileInfo folder(path);
        if (!folder.isDir())
            return usage(QStringLiteral("„%1” nie jest folderem").arg(argument));
        // From /home/u, "./a/../b" becomes "/home/u/b".
        result.Folder = QDir::cleanPath(folder.absoluteFilePath());
    }
    // With no arguments the action stays Start and Folder stays empty.
    return result;
}

QString TProgramArguments::HelpText()
{
    return QStringLiteral("Użycie: tonaris [FOLDER]\n"
                          "       tonaris --help | --version\n\n"
                          "Tonaris katalogizuje domową kolekcję albumów muzycznych.\n\n"
                          "FOLDER    otwiera okno „Dodaj nowe albumy” na tym folderze; gdy program\n"
                          "          już działa, folder przejmuje działająca kopia\n\n"
                          "Opcje:\n"
                          "  -h, --help       ta pomoc\n"
                          "  -v, --version    wersja programu\n\n"
                          "Przyjmowane są też opcje biblioteki Qt (np. -platform, -style).\n"
                          "Ustawienia: ${XDG_CONFIG_HOME:-~/.config}/quillforge/Tonaris.reg.\n"
                          "Biblioteka w terminalu: tonaris-cli (man tonaris-cli).\n");
}

QString TProgramArguments::VersionText()
{
    return Version::Title() + QLatin1Char('\n');
}
