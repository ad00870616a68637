// Makes the theme window's preview pictures: the main window, showing a small
// library with one album listed, drawn in each of the eighteen themes and
// written as <folder>/1.jpg .. 18.jpg. With --windows it also writes the
// options window's ten pages and the theme window as PNG pictures beside
// them (for looking at the windows, not installed).
//
// Runs on Qt's offscreen platform; needs no display.

#include "app/SettingsStore.h"
#include "catalog/LibraryIndex.h"
#include "platform/HiveRegistry.h"
#include "settings/Options.h"
#include "settings/ThemeTable.h"
#include "settings/Themes.h"
#include "shell/LibraryTree.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "widgets/JpegImage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// An application folder with a library of three artists, one album of which
// holds three tracks.
bool MakeLibrary(const QString &root, const QString &audio)
{
    const QString app = root + "app/";
    QDir().mkpath(app + "database");
    const QString album = root + "music/Okna/";
    QDir().mkpath(album);
    for (const char *name : {"01 - Przebudzenie.mp3", "02 - Ranek.mp3", "03 - Droga.mp3"}) {
        if (!QFile::copy(audio, album + name))
            return false;
        QFile::setPermissions(album + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    TLibraryIndex index(app + "database/database.tdb");
    index.AddEntry("Lato", "2004", "Okna", album);
    index.AddEntry("Lato", "2002", "Pierwszy", root + "music/Pierwszy/");
    index.AddEntry("Mgła", "1999", "Nad rzeką", root + "music/Nad rzeką/");
    index.AddEntry("Wrzos", "", "Cisza", root + "music/Cisza/");
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool windows = arguments.removeAll(QStringLiteral("--windows")) > 0;
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: make_theme_previews [--windows] <output folder> <track file>\n");
        return 2;
    }
    const QString output = arguments[0];
    QDir().mkpath(output);
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    if (!MakeLibrary(root, arguments[1])) {
        std::fprintf(stderr, "make_theme_previews: cannot copy %s\n", qPrintable(arguments[1]));
        return 1;
    }

    TMainFormSetup setup;
    setup.AppFolder = root + "app/";
    setup.HivePath = root + "Tonaris.reg";
    setup.GraphicsLibrary = QStringLiteral(TONARIS_GRAPHICS_LIBRARY);
    {
        // The first-run settings, without the close animation.
        THiveRegistry registry(setup.HivePath);
        TSettings settings;
        LoadSettings(settings, registry);
        settings.Options.Animation = 0;
        // Titles from the file names, which the picture shows.
        settings.Options.ShowID3 = false;
        SaveSettings(settings, registry);
    }
    auto form = ComposeMainWindow(setup);
    form->show();
    form->RunFirstActivation();
    form->OpenLibraryView();
    form->LibraryTree()->SelectTreeNode(QStringLiteral("Lato"), QStringLiteral("2004 - Okna"));
    Settle();
    form->SetStatusText(form->Info().Info.VersionTitle);

    int failures = 0;
    for (int theme = 0; theme < ThemeCount; ++theme) {
        form->Info().Settings.Theme = theme;
        form->ApplyTheme();
        Settle();
        const QString path = output + QStringLiteral("/%1.jpg").arg(theme + 1);
        if (!JpegImage::Write(form->grab().toImage(), path, 90)) {
            std::fprintf(stderr, "make_theme_previews: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }

    if (windows) {
        form->Info().Settings.Theme = DefaultTheme;
        form->ApplyTheme();
        auto *options = form->findChild<TOptions *>(QStringLiteral("Options"));
        auto *themes = form->findChild<TThemes *>(QStringLiteral("Themes"));
        options->show();
        for (int page = 0; page < 10; ++page) {
            options->ShowPage(page);
            Settle();
            options->grab().save(output + QStringLiteral("/options-%1.png").arg(page + 1));
        }
        options->hide();
        themes->show();
        themes->List()->setCurrentRow(DefaultTheme);
        Settle();
        themes->grab().save(output + QStringLiteral("/themes-window.png"));
        themes->hide();
    }
    form->Info().Settings.Options.Animation = 0;
    form->close();
    return failures == 0 ? 0 : 1;
}
