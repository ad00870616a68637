/*
 * Exercises TNewVersion, the update window, against TLocalHttpServer, a server on this machine
 * whose paths answer with bodies the tests set. The fixture builds the window with hooks in place
 * of its outside effects: a RecordingLauncher and the ask and warn callbacks append lines to log,
 * and answer decides what the update question returns. Offer publishes a descriptor at
 * /download/tn/setup.tnn naming a version, an installer name and a signature, and the installer
 * beside it; Check and Download start the two kinds of request and wait until the transfer ends.
 * The tests cover how descriptors are shown, packaged builds, failed checks, signatures, short
 * transfers, a check during a download and the main window's command that opens the window.
 */
#include "settings/NewVersion.h"
#include "app/MarlowInfo.h"
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "common/LocalHttpServer.h"
#include "common/TestSupport.h"
#include "platform/HiveRegistry.h"
#include "settings/ReleaseFixtures.h"
#include "settings/UpdateCheck.h"
#include "settings/WebAddresses.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "widgets/CloseAnimation.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include <memory>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;
using namespace ReleaseTest;
using namespace UpdateCheck;

// --- The window against a server on this machine --------------------------

namespace {

// Records starting the installer and ending the program instead of doing either, so a test can
// check their order in log.
class RecordingLauncher : public TInstallerLauncher {
public:
    // Keeps a reference to the fixture's log, not a copy, so its entries show up there.
    explicit RecordingLauncher(QStringList &log) : log_(log) {}
    bool StartInstaller(const QString &path) override
    {
        log_ << "start " + path;
        return true;
    }
    void EndProgram() override { log_ << "end"; }

private:
    QStringList &log_;
};

class NewVersionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server must have bound a port before any address is built from it.
        ASSERT_TRUE(server.IsListening());
        // The folder ends with a slash, as paths are built from it by appending names.
        info.Path.AppFolder = dir.path() + "/app/";
        QDir().mkpath(info.Path.AppFolder);
        info.Info.Version = "3.02";
        window = std::make_unique<TNewVersion>(info);
        // The update server, the home page and the mail address; the home page is the server plus
        // "/tonaris", which is where the download notice goes in the signed-installer test.
        window->SetAddresses({server.Address(), server.Address() + "/tonaris", "autor@example.org"});
        // Installers are checked against the fixture's own key pair, so signatures made with
        // key.Sign pass and any others fail.
        window->SetPublicKey(key.Public);
        window->SetLauncher(std::make_unique<RecordingLauncher>(log));
        // Each question is logged and answered with answer, true unless a test sets it.
        window->SetAsk([this](QWidget *, const QString &text) {
            log << "ask " + text;
            return answer;
        });
        window->SetWarn([this](QWidget *, const QString &text) { log << "warn " + text; });
        // The build's choice aside, these tests are about the program's own
        // update; the packaged program's has tests of its own.
        window->SetPackaged(false);
        window->Reset();
    }
    // The descriptor is CRLF-separated ini text whose server entry points back to this server, so
    // the installer is fetched from /download/tn/<name>_<version>.exe there, for instance
    // setup_3.03.exe.
    void Offer(const QString &version, const QByteArray &installer, const QString &signature,
               const QString &name = "setup")
    {
        server.Set("/download/tn/setup.tnn",
                   {("[setup]\r\nversion=" + version + "\r\nname=" + name +
                     "\r\ndate=2005-09-01\r\nserver=" + server.Address() + "\r\nsignature=" + signature + "\r\n")
                        .toUtf8()});
        server.Set(("/download/tn/" + name + "_" + version + ".exe").toUtf8(), {installer});
    }
    void WaitForTransfer()
    {
        // The transfers run on the event loop, which qWaitFor keeps spinning for up to 20 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsTransferRunning(); }, 20000));
    }
    void Check()
    {
        window->CheckVersion();
        // Request tells which kind of transfer is under way right after it was started.
        EXPECT_EQ(window->Request(), TNewVersion::TRequest::Descriptor);
        WaitForTransfer();
    }
    void Download()
    {
        window->Download();
        EXPECT_EQ(window->Request(), TNewVersion::TRequest::Installer);
        WaitForTransfer();
    }
    // DownloadFolder ends with a separator; the installer is saved under this one name for each
    // version offered here.
    QString InstallerPath() const { return window->DownloadFolder() + "tmp_TN_setup.exe"; }

    QTemporaryDir dir;
    TLocalHttpServer server;
    TKeyPair key;
    TMarlowInfo info;
    std::unique_ptr<TNewVersion> window;
    QStringList log;
    bool answer = true;
};

} // namespace

TEST_F(NewVersionWindowTest, TheDescriptorAnnouncesEveryOtherVersion)
{
    // Any version other than the program's 3.02 counts as new, older ones included; a descriptor
    // without a version, or a page that is no descriptor at all, shows "brak danych" and offers
    // nothing.
    const struct {
        const char *Descriptor;
        const char *Shown, *Date;
        bool New;
    } cases[] = {
        {"[setup]\r\nversion=3.03\r\ndate=1 IX 2005\r\n", "3.03", "1 IX 2005", true},
        {"[setup]\r\nversion=3.01\r\ndate=1 IX 2005\r\n", "3.01", "1 IX 2005", true},
        {"[setup]\r\nversion=3.02\r\ndate=1 IX 2005\r\n", "3.02", "1 IX 2005", false},
        {"[setup]\r\nname=setup\r\n", "brak danych", "brak danych", false},
        {"<html>Nie ma takiej strony</html>", "brak danych", "brak danych", false},
    };
    for (const auto &c : cases) {
        // Each case replaces the body at the same descriptor path.
        server.Set("/download/tn/setup.tnn", {c.Descriptor});
        Check();
        EXPECT_EQ(window->NewVersionText(), c.Shown) << c.Descriptor;
        EXPECT_EQ(window->UpdateDateText(), c.Date) << c.Descriptor;
        EXPECT_EQ(window->NewVersionBold(), c.New) << c.Descriptor;
        EXPECT_EQ(window->DownloadAction()->isEnabled(), c.New) << c.Descriptor;
        EXPECT_EQ(window->StatusText(), c.New ? TNewVersion::NewVersionFoundText : QString()) << c.Descriptor;
        // The descriptor is stored as received, even when it is no descriptor.
        EXPECT_EQ(ReadBytes(window->DownloadFolder() + "tmp_TN_setup.tnn"), c.Descriptor);
    }
    // One request per case: the window neither retries nor fetches an installer by itself.
    EXPECT_EQ(server.Requests().size(), std::size(cases));
    EXPECT_EQ(server.Requests().first().Path, "/download/tn/setup.tnn");
    EXPECT_TRUE(log.isEmpty()) << log.join("|").toStdString();
}

TEST_F(NewVersionWindowTest, APackagedProgramTellsOfANewVersionAndDownloadsNothing)
{
    // Packaged overrides the fixture's false; the download action is hidden once the window shows.
    window->SetPackaged(true);
    const QByteArray installer = Installer();
    Offer("3.03", installer, key.Sign("3.03", "setup", installer));
    window->show();
    EXPECT_FALSE(window->DownloadAction()->isVisible());

    Check();
    EXPECT_EQ(window->NewVersionText(), "3.03");
    EXPECT_TRUE(window->NewVersionBold());
    EXPECT_EQ(window->StatusText(), TNewVersion::PackageManagerText);
    EXPECT_EQ(TNewVersion::PackageManagerText, "Nową wersję dostarczy menedżer pakietów systemu.");
    EXPECT_FALSE(window->DownloadAction()->isEnabled());

    // Neither the command nor its action fetch anything: the server saw the
    // descriptor's request only, and no installer was written or started.
    window->Download();
    window->DownloadAction()->trigger();
    EXPECT_FALSE(window->IsTransferRunning());
    // A short wait, so a request sent in the background would have reached the server before its
    // paths are checked.
    QTest::qWait(200);
    EXPECT_EQ(server.Paths(), QList<QByteArray>{"/download/tn/setup.tnn"});
    EXPECT_FALSE(QFile::exists(InstallerPath()));
    EXPECT_TRUE(log.isEmpty()) << log.join("|").toStdString();

    // The same version: nothing to tell.
    Offer("3.02", installer, key.Sign("3.02", "setup", installer));
    Check();
    EXPECT_EQ(window->StatusText(), "");
    // Two requests, one per check; the installer offered again is never fetched.
    EXPECT_EQ(server.Requests().size(), 2);
    window->hide();
}

TEST_F(NewVersionWindowTest, AFailedCheckLeavesTheLastResultsStanding)
{
    const QByteArray installer = Installer();
    Offer("3.03", installer, key.Sign("3.03", "setup", installer));
    Check();
    ASSERT_TRUE(window->DownloadAction()->isEnabled());
    const QByteArray stored = ReadBytes(window->DownloadFolder() + "tmp_TN_setup.tnn");

    // A descriptor that ends short, then no server at all.
    server.Set("/download/tn/setup.tnn", {"[setup]\r\nversion=3.09\r\nname=other\r\n", 200, true, 12});
    // Then an address where nothing listens; both cases report no connection.
    for (const QString &address : {server.Address(), TLocalHttpServer::DeadAddress()}) {
        window->SetAddresses({address, address, "autor@example.org"});
        Check();
        EXPECT_EQ(window->StatusText(), TNewVersion::NoConnectionText);
        EXPECT_EQ(window->NewVersionText(), "3.03");
        EXPECT_TRUE(window->NewVersionBold());
        EXPECT_TRUE(window->DownloadAction()->isEnabled());
        // The stored descriptor stays the one from the successful check: a failed transfer does
        // not overwrite it.
        EXPECT_EQ(ReadBytes(window->DownloadFolder() + "tmp_TN_setup.tnn"), stored);
    }
}

TEST_F(NewVersionWindowTest, ASignedInstallerIsStartedOnYesAndTheProgramEnds)
{
    // 3 * 1048576 / 2 = 1572864 bytes, shown as 1.50 MB with the locale's decimal separator.
    const QByteArray installer = Installer(3 * 1048576 / 2);
    Offer("3.03", installer, key.Sign("3.03", "setup", installer));
    Check();
    Download();
    const QString address = server.Address() + "/download/tn/setup_3.03.exe";
    // After the download the title is the installer's full URL.
    EXPECT_EQ(window->windowTitle(), address);
    EXPECT_EQ(ReadBytes(InstallerPath()), installer);
    EXPECT_EQ(window->ArchiveSizeText(), QLocale().toString(1.5, 'f', 2) + " MB");
    // The downloaded amount ends equal to the whole size; the progress maximum is the byte count
    // and the bar is back at 0 once done.
    EXPECT_EQ(window->DownloadedText(), window->ArchiveSizeText());
    EXPECT_EQ(window->ProgressMaximum(), installer.size());
    EXPECT_EQ(window->ProgressValue(), 0);
    EXPECT_EQ(window->StatusText(), "");
    // First the question, then the installer started from its saved path, then the end of the
    // program.
    EXPECT_EQ(log, (QStringList{"ask " + TNewVersion::UpdateQuestion, "start " + InstallerPath(), "end"}));
    // The home page was told of the download (a request nobody waits for, so
    // it may arrive before or after the installer's); the installer came from
    // the descriptor's server.
    QList<QByteArray> paths = server.Paths();
    // Three requests: the descriptor, the installer and the notice to the home page's
    // scripts/download.php.
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(paths.takeFirst(), "/download/tn/setup.tnn");
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (QList<QByteArray>{"/download/tn/setup_3.03.exe", "/tonaris/scripts/download.php"}));
    // Every request, the notice included, carries the same fixed user-agent header.
    for (const TLocalHttpRequest &request : server.Requests())
        EXPECT_EQ(request.Headers.value("user-agent"), "UtilMind HTTPGet") << request.Path.toStdString();
}

TEST_F(NewVersionWindowTest, NoKeepsTheProgramRunningAndTheInstallerOnDisk)
{
    const QByteArray installer = Installer();
    Offer("3.01", installer, key.Sign("3.01", "setup", installer));
    // The update question now returns no.
    answer = false;
    Check();
    EXPECT_EQ(window->StatusText(), TNewVersion::NewVersionFoundText);
    Download();
    // No start and no end follow the question, and the installer stays on disk.
    EXPECT_EQ(log, QStringList{"ask " + TNewVersion::UpdateQuestion});
    EXPECT_EQ(ReadBytes(InstallerPath()), installer);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(NewVersionWindowTest, AnInstallerWithoutAValidSignatureIsNeverStarted)
{
    const QByteArray installer = Installer();
    QByteArray tampered = installer;
    // Flipping one bit of byte 1000 changes the served installer while its signature still covers
    // the original.
    tampered[1000] = char(tampered[1000] ^ 0x40);
    const struct {
        const char *What;
        QByteArray Served;
        QString Signature;
    } cases[] = {
        {"tampered", tampered, key.Sign("3.03", "setup", installer)},
        {"signed for another release", installer, key.Sign("3.00", "setup", installer)},
        {"signed by someone else", installer, TKeyPair().Sign("3.03", "setup", installer)},
        {"no signature", installer, ""},
    };
    for (const auto &c : cases) {
        log.clear();
        Offer("3.03", c.Served, c.Signature);
        Check();
        Download();
        // Each case ends in one warning and no question, and no installer is left at its path.
        EXPECT_EQ(log, QStringList{"warn " + TNewVersion::NotAuthenticText}) << c.What;
        EXPECT_FALSE(QFileInfo::exists(InstallerPath())) << c.What;
    }
}

TEST_F(NewVersionWindowTest, AnInstallerThatEndsShortIsReportedAndNotOffered)
{
    const QByteArray installer = Installer();
    Offer("3.03", installer, key.Sign("3.03", "setup", installer));
    // The installer is served with status 200 but ends short.
    server.Set("/download/tn/setup_3.03.exe", {installer, 200, true, 300});
    Check();
    Download();
    // A short installer counts as a lost connection, not a bad signature: no question, no warning,
    // and no file left behind.
    EXPECT_EQ(window->StatusText(), TNewVersion::NoConnectionText);
    EXPECT_TRUE(log.isEmpty()) << log.join("|").toStdString();
    EXPECT_FALSE(QFileInfo::exists(InstallerPath()));
}

TEST_F(NewVersionWindowTest, CheckingWhileTheInstallerDownloadsChangesNothing)
{
    const QByteArray installer = Installer();
    Offer("3.03", installer, key.Sign("3.03", "setup", installer));
    Check();
    // This entry keeps the installer's response from finishing until server.Release(), so the
    // check below runs mid-download.
    server.Set("/download/tn/setup_3.03.exe", {installer, 200, true, -1, true});
    window->Download();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Paths().contains("/download/tn/setup_3.03.exe"); }, 20000));
    // Waiting until the downloaded text changes ensures the transfer has reported progress before
    // the check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->DownloadedText() != "brak danych"; }, 20000));
    const qsizetype requests = server.Requests().size();
    // A check during a download leaves the request kind, the status, the shown version and the
    // server's request count as they were.
    window->CheckVersion();
    EXPECT_EQ(window->Request(), TNewVersion::TRequest::Installer);
    EXPECT_EQ(window->StatusText(), TNewVersion::DownloadingText);
    EXPECT_EQ(window->NewVersionText(), "3.03");
    server.Release();
    WaitForTransfer();
    EXPECT_EQ(server.Requests().size(), requests);
    // The download then completes as usual and reaches the update question.
    EXPECT_EQ(log.value(0), "ask " + TNewVersion::UpdateQuestion);
}

// --- Through the main window's command ------------------------------------

TEST(NewVersionCommand, OpensTheWindowWithTheLastResultsClearedAndChecksTheServerOfTheSettings)
{
    QTemporaryDir dir;
    TLocalHttpServer server;
    ASSERT_TRUE(server.IsListening());
    // A version and a date only; the date is shown as given, "2005-09-01".
    server.Set("/download/tn/setup.tnn", {"[setup]\r\nversion=3.03\r\ndate=2005-09-01\r\n"});
    QStringList errors, animated;
    CommandGuard::SetErrorSink([&](const QString &text) { errors << text; });
    // Records which window fades with which effect, instead of animating it.
    SetCloseAnimationSink(
        [&](QWidget *window, int effect) { animated << window->objectName() + QStringLiteral(" %1").arg(effect); });
    TMainFormSetup setup;
    setup.AppFolder = dir.path() + "/app/";
    setup.HivePath = dir.path() + "/config/Tonaris.reg";
    QDir().mkpath(setup.AppFolder + "database");
    auto form = ComposeMainWindow(setup);
    form->show();
    form->RunFirstActivation();
    // Written after the form was built, so the window must read the update server from the
    // settings when the command runs.
    form->Registry().WriteString(TRegistryRoot::CurrentUser, QString::fromLatin1(WebAddressesKey), "UpdateServer",
                                 server.Address());
    // Animation 2 makes the window's close record a fade, checked below as "TNewVersion 6".
    form->Info().Settings.Options.Animation = 2;
    auto *window = form->findChild<TNewVersion *>("TNewVersion");
    ASSERT_NE(window, nullptr);
    form->UpdateCommands();
    EXPECT_TRUE(form->Command(TCommandId::CheckNewVersion)->isEnabled());

    struct {
        bool Shown = false;
        QString Caption, Version, NewVersion, Date;
        bool DownloadEnabled = true;
        QString Checked;
    } seen;
    // The timer fires inside the command's modal loop: it records the window as it opens, runs a
    // check, records the result and closes the window so that trigger returns.
    auto run = [&] {
        QTimer::singleShot(0, window, [&] {
            seen.Shown = window->isVisible();
            seen.Caption = window->windowTitle();
            seen.Version = window->ProgramVersionText();
            seen.NewVersion = window->NewVersionText();
            seen.Date = window->UpdateDateText();
            seen.DownloadEnabled = window->DownloadAction()->isEnabled();
            window->CheckAction()->trigger();
            // Waiting here spins the event loop nested within the window's own.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->IsTransferRunning(); }, 20000));
            seen.Checked = window->NewVersionText() + " " + window->UpdateDateText();
            window->findChild<QAction *>("CloseAction")->trigger();
        });
        form->Command(TCommandId::CheckNewVersion)->trigger();
    };
    run();
    EXPECT_TRUE(seen.Shown);
    EXPECT_EQ(seen.Caption, "Nowa wersja programu");
    EXPECT_EQ(seen.Version, form->Info().Info.Version);
    EXPECT_EQ(seen.NewVersion, "brak danych");
    EXPECT_FALSE(seen.DownloadEnabled);
    EXPECT_EQ(seen.Checked, "3.03 2005-09-01");
    EXPECT_FALSE(window->isVisible());
    // The close with Animation 2 records effect 6 under the window's object name.
    EXPECT_EQ(animated, QStringList{"TNewVersion 6"});

    // The next opening starts from "brak danych" again.
    run();
    EXPECT_EQ(seen.NewVersion, "brak danych");
    EXPECT_EQ(seen.Date, "brak danych");
    EXPECT_FALSE(seen.DownloadEnabled);

    // Animation back to 0, so the form's close records no fade before the sink is removed.
    form->Info().Settings.Options.Animation = 0;
    form->close();
    form.reset();
    SetCloseAnimationSink({});
    CommandGuard::SetErrorSink({});
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}
