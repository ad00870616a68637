// The program's entry: one running copy, the splash while the main window
// is made, then the event loop.
#include "platform/SingleInstance.h"
#include "shell/Program.h"
#include "shell/Splash.h"
#include "shell/Translation.h"
#include "widgets/GlyphRoom.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tonaris"));
    InstallPolishTranslation(application);
    // The menu entry's name, so the desktop shows the program's icon on its
    // window.
    QApplication::setDesktopFileName(QStringLiteral("com.quillforge.Tonaris"));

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

    // A second copy asks the running one to come forward and ends here,
    // before it shows anything or touches any file.
    TSingleInstance instance;
    if (!instance.Acquire())
        return 0;

    auto *splash = new TSplash;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    TMainFormSetup setup;
    setup.Splash = splash;
    const std::unique_ptr<TMainForm> mainForm = ComposeMainWindow(setup);
    QObject::connect(&instance, &TSingleInstance::RaiseRequested, mainForm.get(), &TMainForm::RestoreAndRaise);
    mainForm->show();
    return QApplication::exec();
}
