// The program's entry: the command line, one running copy, the splash while
// the main window is made, then the event loop.
#include "platform/SingleInstance.h"
#include "shell/Program.h"
#include "shell/ProgramArguments.h"
#include "shell/SessionEnd.h"
#include "shell/Splash.h"
#include "shell/Translation.h"
#include "widgets/GlyphRoom.h"
#include "widgets/ProgramIcon.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QTimer>

#include <cstdio>

namespace {

int Print(std::FILE *stream, const QString &text, int exitCode)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
    return exitCode;
}

} // namespace

int main(int argc, char **argv)
{
    // The help and the version need no display: they are answered before
    // Qt looks for one.
    switch (TProgramArguments::EarlyAction(argc, argv)) {
    case TProgramArguments::TAction::Help:
        return Print(stdout, TProgramArguments::HelpText(), 0);
    case TProgramArguments::TAction::Version:
        return Print(stdout, TProgramArguments::VersionText(), 0);
    default:
        break;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tonaris"));
    InstallPolishTranslation(application);
    // The menu entry's name, so the desktop shows the program's icon on its
    // window.
    QApplication::setDesktopFileName(QStringLiteral("com.quillforge.Tonaris"));
    QApplication::setWindowIcon(ProgramIcon());

    const TProgramArguments arguments = TProgramArguments::Parse(QApplication::arguments().mid(1));
    if (arguments.Action == TProgramArguments::TAction::Usage)
        return Print(stderr,
                     QStringLiteral("tonaris: ") + arguments.Problem + QStringLiteral("\nPomoc: tonaris --help\n"),
                     TProgramArguments::UsageExitCode);

    // The windows are laid out for Tahoma 8 pt; Debian's fonts-wine carries
    // a free Tahoma, which fontconfig does not list by itself. Its bold face
    // renders like the regular one here, so bold is drawn from the regular.
    const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    if (QFile::exists(tahoma))
        QFontDatabase::addApplicationFont(tahoma);
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Its accents above capitals and its descenders reach beyond its line:
    // every label keeps room for them.
    InstallGlyphRoom(application);

    // A second copy asks the running one to come forward (and to open its
    // folder) and ends here, before it shows anything or touches any file.
    TSingleInstance instance;
    if (!instance.Acquire(arguments.Folder))
        return 0;

    auto *splash = new TSplash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TMainFormSetup setup;
    setup.Splash = splash;
    TImportOpener openImport;
    const std::unique_ptr<TMainForm> mainForm = ComposeMainWindow(setup, &openImport);
    TMainForm *form = mainForm.get();
    // Logging out, SIGTERM, SIGINT and SIGHUP close the window as its close
    // button does.
    TSessionEnd sessionEnd(form);
    QObject::connect(&instance, &TSingleInstance::RaiseRequested, form, &TMainForm::RestoreAndRaise);
    QObject::connect(&instance, &TSingleInstance::FolderRequested, form,
                     [&openImport, &sessionEnd](const QString &folder) {
                         if (!sessionEnd.Ending())
                             openImport(folder);
                     });
    mainForm->show();
    if (!arguments.Folder.isEmpty())
        QTimer::singleShot(0, form, [&openImport, folder = arguments.Folder] { openImport(folder); });
    return QApplication::exec();
}
