// tonaris-cli: the library from a terminal, on the core the window program
// is built on. No display and no GUI library: QtCore only.
#include "cli/Cli.h"
#include "cli/Terminal.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tonaris"));
    // Qt's own messages (a wrong option) in Polish, as the window program
    // speaks them.
    QTranslator translator;
    if (translator.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);

    TTerminal terminal;
    return Cli::Run(QCoreApplication::arguments().mid(1), terminal);
}
