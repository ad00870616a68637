/*
 * Whole-program tests around the desktop session. They check that an ending signal answers an open
 * question and closes the window the way its close button does, saving the window size into a hive
 * file. They also check that the former signal handlers come back, that the window and tray icon
 * come from an icon theme with a fallback to the bundled image, and that command line arguments
 * are parsed. Finally, a folder argument must open the import window. DesktopSessionTest::Start
 * builds each window on the fixture's app folder and hive path.
 */
#include "commands/CommandGuard.h"
#include "common/MainWindow.h"
#include "common/ModalWindows.h"
#include "common/TestSupport.h"
#include "library/Search.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "shell/ProgramArguments.h"
#include "shell/SessionEnd.h"
#include "widgets/ProgramIcon.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// The value of name in the user key's block of a hive file; empty when it
// is not there.
QString HiveValue(const QString &hivePath, const QString &key, const QString &name)
{
    // The hive file is text with "[HKEY_CURRENT_USER\key]" section headers and "\"name\"=value"
    // lines. Everything after the equals sign is returned raw, for example "dword:00000384".
    const QString header = QStringLiteral("[HKEY_CURRENT_USER\\") + key + QLatin1Char(']');
    bool inKey = false;
    for (const QString &line : QString::fromUtf8(ReadBytes(hivePath)).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            // Each section header resets inKey, so a value with the same name under a later key is
            // never matched. Header names are compared case-insensitively.
            inKey = trimmed.compare(header, Qt::CaseInsensitive) == 0;
            continue;
        }
        const QString start = QLatin1Char('"') + name + QStringLiteral("\"=");
        if (inKey && trimmed.startsWith(start, Qt::CaseInsensitive))
            return trimmed.mid(start.size());
    }
    return {};
}

QString Dword(int value)
{
    // The cast to uint32_t makes a negative value print as its 32-bit hex form instead of a minus
    // sign. Padding gives 8 hex digits, so 640 becomes "dword:00000280" and -1 becomes
    // "dword:ffffffff".
    return QStringLiteral("dword:%1").arg(static_cast<uint32_t>(value), 8, 16, QLatin1Char('0'));
}

const QString PositionKey = QStringLiteral("Software\\quillforge\\Tonaris\\Position");

class DesktopSessionTest : public TestSupport::TMainWindowFolders {
protected:
    // Animation is set to 0 before the window is shown and first activated. When an opener is
    // passed, ComposeMainWindow is expected to fill it, which
    // AFolderArgumentOpensTheImportWindowOnIt checks.
    std::unique_ptr<TMainForm> Start(TImportOpener *opener = nullptr)
    {
        TMainFormSetup setup;
        setup.AppFolder = appFolder;
        setup.HivePath = hivePath;
        auto form = ComposeMainWindow(setup, opener);
        form->Info().Settings.Options.Animation = 0;
        form->show();
        form->RunFirstActivation();
        return form;
    }
};

} // namespace

// --- Session end ----------------------------------------------------------

TEST_F(DesktopSessionTest, AnEndingSignalAnswersTheOpenQuestionAndClosesTheWindowAsItsCloseButtonDoes)
{
    const struct {
        int Signal;
        int Width;
    } cases[] = {{SIGTERM, 900}, {SIGHUP, 870}, {SIGINT, 840}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Signal);
        QFile::remove(hivePath);
        auto form = Start();
        TSessionEnd sessionEnd(form.get());
        QSignalSpy requested(&sessionEnd, &TSessionEnd::EndRequested);
        form->resize(c.Width, 640);
        QApplication::processEvents();

        // The signal comes while a question waits for its answer: the
        // question gets its Escape answer and does not stay open.
        QTimer::singleShot(0, [&c] { std::raise(c.Signal); });
        const QMessageBox::StandardButton answer = QMessageBox::question(
            form.get(), QStringLiteral("Tonaris"), QStringLiteral("Czy usunąć?"), QMessageBox::Yes | QMessageBox::No);
        // No is the answer the box gives for Escape in this question.
        EXPECT_EQ(answer, QMessageBox::No);
        // The close happens through the event loop after the signal, so the test waits for it, up
        // to 10 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->isHidden(); }, 10000));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(requested.count(), 1);
        EXPECT_EQ(requested.at(0).at(0).toInt(), c.Signal);
        EXPECT_TRUE(sessionEnd.Ending());
        // The width at close is written to the Position key. For example, 900 is 0x384 and reads
        // back as "dword:00000384".
        EXPECT_EQ(HiveValue(hivePath, PositionKey, "Width"), Dword(c.Width));
        EXPECT_EQ(HiveValue(hivePath, PositionKey, "Height"), Dword(640));
    }
}

TEST_F(DesktopSessionTest, WithoutTheWatcherTheSignalsHaveTheirFormerHandlersBack)
{
    // The handler may only store into a volatile sig_atomic_t. A lambda with no captures converts
    // to the plain function pointer that sa_handler needs.
    static volatile std::sig_atomic_t received = 0;
    struct sigaction own = {}, former = {};
    own.sa_handler = [](int number) { received = number; };
    sigemptyset(&own.sa_mask);
    // The test's handler is installed before TSessionEnd exists, so TSessionEnd's destruction must
    // put exactly this handler back.
    ASSERT_EQ(sigaction(SIGHUP, &own, &former), 0);
    {
        auto form = Start();
        TSessionEnd sessionEnd(form.get());
        form->close();
    }
    // SIGHUP is raised after TSessionEnd is gone. Only the test's handler, restored in its place,
    // would set received to SIGHUP.
    std::raise(SIGHUP);
    const int number = received;
    EXPECT_EQ(number, SIGHUP);
    // The handler in place before the test is put back for later tests.
    sigaction(SIGHUP, &former, nullptr);
}

// --- The program's icon ----------------------------------------------------

TEST_F(DesktopSessionTest, TheWindowAndTheTrayShowTheMenuEntrysIcon)
{
    // The built-in icon must equal the bundled 48-pixel resource.
    const QImage builtIn = BuiltInProgramIcon().pixmap(48, 48).toImage();
    ASSERT_FALSE(builtIn.isNull());
    const QImage bundled(":/icons/48.png");
    ASSERT_FALSE(bundled.isNull());
    EXPECT_EQ(builtIn.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              bundled.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // An icon theme that has "tonaris" wins over the built-in copy.
    const QStringList formerPaths = QIcon::themeSearchPaths();
    const QString formerTheme = QIcon::themeName();
    // A temporary hicolor theme with one fixed 48x48 apps folder holds a solid red tonaris.png.
    // This makes an icon taken from the theme distinguishable from the bundled one.
    const QString theme = root + "icons/";
    QDir().mkpath(theme + "hicolor/48x48/apps");
    WriteBytes(theme + "hicolor/index.theme",
               "[Icon Theme]\nName=hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    QImage red(48, 48, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(theme + "hicolor/48x48/apps/tonaris.png"));
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed);
        // Unthemed, the search path points at a folder with no theme, so the lookup must fall back
        // to the bundled image. Themed, it finds the red one. The window and the tray must agree
        // in both cases.
        QIcon::setThemeSearchPaths(themed ? QStringList{theme} : QStringList{root + "none/"});
        QIcon::setThemeName(QStringLiteral("hicolor"));
        auto form = Start();
        const QImage expected = themed ? red.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                       : bundled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(form->windowIcon().pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  expected);
        EXPECT_EQ(
            form->TrayIcon()->icon().pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
            expected);
        form->close();
    }
    // The theme search paths and name are process-wide, so they are restored for later tests.
    QIcon::setThemeSearchPaths(formerPaths);
    QIcon::setThemeName(formerTheme);
}

// --- The command line ------------------------------------------------------

TEST(ProgramArguments, HelpAndVersionAreFoundBeforeQtReadsTheArguments)
{
    using TAction = TProgramArguments::TAction;
    // EarlyAction works on raw argc and argv. Of --version and --help, whichever comes first
    // decides, even after Qt's own options. A path starts the program, and after "--" even
    // "--help" is just an argument.
    const struct {
        std::vector<const char *> Arguments;
        TAction Action;
    } cases[] = {
        {{"tonaris"}, TAction::Start},
        {{"tonaris", "--help"}, TAction::Help},
        {{"tonaris", "-h"}, TAction::Help},
        {{"tonaris", "--version"}, TAction::Version},
        {{"tonaris", "-v"}, TAction::Version},
        {{"tonaris", "-platform", "offscreen", "--version", "--help"}, TAction::Version},
        {{"tonaris", "/home/ola/Muzyka"}, TAction::Start},
        {{"tonaris", "--", "--help"}, TAction::Start},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TProgramArguments::EarlyAction(static_cast<int>(c.Arguments.size()), c.Arguments.data()), c.Action)
            << c.Arguments.back();
    EXPECT_TRUE(TProgramArguments::HelpText().startsWith("Użycie: tonaris [FOLDER]"));
    EXPECT_TRUE(TProgramArguments::VersionText().startsWith("Tonaris wersja "));
}

TEST(ProgramArguments, OneFolderIsTakenAsAPathOrAFileAddress)
{
    QTemporaryDir dir;
    // The folder name has spaces and Polish letters, so path and URL decoding are exercised on
    // non-ASCII text.
    const QString folder = QDir::cleanPath(dir.path()) + "/Muzyka z polskimi znakami ąę";
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteBytes(dir.filePath("plik.mp3"), "x");
    using TAction = TProgramArguments::TAction;
    // A trailing slash, a "name/../name" detour and a file URL all give the same cleaned folder. A
    // file, a missing path, two folders, an unknown option or a non-file URL give Usage with no
    // folder.
    const struct {
        QStringList Arguments;
        TAction Action;
        QString Folder;
    } cases[] = {
        {{}, TAction::Start, {}},
        {{folder}, TAction::Start, folder},
        {{folder + "/"}, TAction::Start, folder},
        {{folder + "/../" + QFileInfo(folder).fileName()}, TAction::Start, folder},
        {{QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)}, TAction::Start, folder},
        {{"--", folder}, TAction::Start, folder},
        {{dir.filePath("plik.mp3")}, TAction::Usage, {}},
        {{dir.filePath("nie ma")}, TAction::Usage, {}},
        {{folder, folder}, TAction::Usage, {}},
        {{"--nieznana"}, TAction::Usage, {}},
        {{"https://example.org/muzyka"}, TAction::Usage, {}},
    };
    for (const auto &c : cases) {
        const TProgramArguments parsed = TProgramArguments::Parse(c.Arguments);
        EXPECT_EQ(parsed.Action, c.Action) << c.Arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.Folder, c.Folder) << c.Arguments.join(' ').toStdString();
        // Problem text is set exactly when the action is Usage.
        EXPECT_EQ(parsed.Problem.isEmpty(), c.Action != TAction::Usage);
    }
    // The current folder is where a relative path starts.
    const QString former = QDir::currentPath();
    // A bare name resolves against the current folder. The former current folder is put back
    // afterwards, because it is process-wide.
    QDir::setCurrent(dir.path());
    EXPECT_EQ(TProgramArguments::Parse({QFileInfo(folder).fileName()}).Folder, folder);
    QDir::setCurrent(former);
}

TEST_F(DesktopSessionTest, AFolderArgumentOpensTheImportWindowOnIt)
{
    const QString folder = root + "Muzyka/Jazz";
    ASSERT_TRUE(QDir().mkpath(folder));
    TImportOpener openImport;
    auto form = Start(&openImport);
    ASSERT_TRUE(openImport);
    QString shown;
    // WhenModal runs the first function and, once a modal TSearch appears, the second. The browse
    // field shows the folder with native separators, and searching is already enabled.
    EXPECT_TRUE(TestSupport::WhenModal<TSearch>([&] { openImport(folder); },
                                                [&](TSearch *search) {
                                                    shown = search->findChild<QLineEdit *>("BrowseEdit")->text();
                                                    EXPECT_TRUE(search->SearchAction()->isEnabled());
                                                    search->reject();
                                                }));
    EXPECT_EQ(shown, QDir::toNativeSeparators(folder));

    // A folder passed on while the import window is open goes into it.
    const QString other = root + "Muzyka/Rock";
    ASSERT_TRUE(QDir().mkpath(other));
    EXPECT_TRUE(TestSupport::WhenModal<TSearch>([&] { openImport(folder); },
                                                [&](TSearch *search) {
                                                    // A second folder passed while the window is open
                                                    // replaces the text in the same browse field rather
                                                    // than opening another window.
                                                    openImport(other);
                                                    shown = search->findChild<QLineEdit *>("BrowseEdit")->text();
                                                    search->reject();
                                                }));
    EXPECT_EQ(shown, QDir::toNativeSeparators(other));
    form->close();
}
