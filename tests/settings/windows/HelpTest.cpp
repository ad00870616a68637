/*
 * Drives the help commands of a full main window opened on a temporary application folder and
 * hive. The fixture replaces the shell starter with a recorder, so a command that would launch a
 * program only appends the program and its arguments to started, and it routes command errors into
 * errors, which TearDown requires to be empty. Opened runs one command and returns the single
 * target it handed to xdg-open. The first test checks the FAQ, home page, forum and mailto targets
 * before and after the version and the address settings change; the second opens the About dialog,
 * inspects its labels, accessibility relations and group boxes, and closes it with Enter.
 */
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "common/MainWindow.h"
#include "common/TestSupport.h"
#include "platform/HiveRegistry.h"
#include "platform/Shell.h"
#include "settings/About.h"
#include "settings/WebAddresses.h"
#include "shell/MainForm.h"
#include "shell/Program.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <memory>

namespace {

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = dir.path() + QLatin1Char('/');
        appFolder = root + "app/";
        QDir().mkpath(appFolder + "database");
        // Errors raised while a command runs land here, not in a message box; TearDown fails the
        // test when any arrived.
        CommandGuard::SetErrorSink([this](const QString &text) { errors << text; });
        // Returns true as a started program would, while nothing is launched.
        Shell::SetStarter([this](const QString &program, const QStringList &arguments) {
            started << QStringList{program} + arguments;
            return true;
        });
        // The hive lies in a config folder of the temporary directory that is not created
        // beforehand.
        form = TestSupport::OpenMainWindow(appFolder, root + "config/Tonaris.reg");
    }
    void TearDown() override
    {
        // With Animation 0 the close records no fade, so the form can be destroyed right after it.
        form->Info().Settings.Options.Animation = 0;
        form->close();
        form.reset();
        // The hooks are cleared only after the form is gone, so anything the form does while
        // closing still reaches the recorders.
        Shell::SetStarter({});
        CommandGuard::SetErrorSink({});
        EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
    }
    // The one target handed to the desktop's handler by the command.
    QString Opened(TCommandId id)
    {
        // Cleared so that only this command's launches are counted.
        started.clear();
        // Enabled states are refreshed first, so the check below reflects the settings as they are
        // now.
        form->UpdateCommands();
        EXPECT_TRUE(form->Command(id)->isEnabled()) << CommandIdName(id);
        form->Command(id)->trigger();
        // Anything other than one launch with one argument yields a marker text that fails the
        // caller's comparison.
        if (started.size() != 1 || started[0].size() != 2)
            return QStringLiteral("<nothing or more than one>");
        // The first element is the program and the second its single argument, the target.
        EXPECT_EQ(started[0][0], "xdg-open");
        return started[0][1];
    }

    QTemporaryDir dir;
    QString appFolder;
    std::unique_ptr<TMainForm> form;
    QList<QStringList> started;
    QStringList errors;
};

} // namespace

TEST_F(HelpTest, HelpMailAndWebPagesGoToTheDesktopsHandler)
{
    const TWebAddresses builtIn = TWebAddresses::Defaults();
    // The FAQ is a local file under the application folder's help directory, passed as a path.
    EXPECT_EQ(Opened(TCommandId::HelpFaq), appFolder + "help/faq.html");
    EXPECT_EQ(Opened(TCommandId::HomePage), builtIn.HomePage);
    // The forum is the home page with "/forum/" appended.
    EXPECT_EQ(Opened(TCommandId::Forum), builtIn.HomePage + "/forum/");

    // The subject is the version in brackets, a blank and the product name.
    const QUrl mail(Opened(TCommandId::ContactAuthor));
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), builtIn.Mail);
    // With the program's version 3.02 the subject reads "[3.02] Tonaris".
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), "[3.02] Tonaris");
    // The subject follows the version as it is when the command runs: changing it to 3.10 gives
    // "[3.10] Tonaris".
    form->Info().Info.Version = "3.10";
    EXPECT_EQ(QUrlQuery(QUrl(Opened(TCommandId::ContactAuthor))).queryItemValue("subject", QUrl::FullyDecoded),
              "[3.10] Tonaris");

    // The addresses are settings; a trailing slash of the home page is dropped.
    const QString key = QString::fromLatin1(WebAddressesKey);
    // Written straight into the user hive and seen on the next trigger, so each command reads the
    // addresses when it runs.
    form->Registry().WriteString(TRegistryRoot::CurrentUser, key, "HomePage", "https://example.org/tn/");
    form->Registry().WriteString(TRegistryRoot::CurrentUser, key, "Mail", "autor@example.org");
    EXPECT_EQ(Opened(TCommandId::HomePage), "https://example.org/tn");
    EXPECT_EQ(Opened(TCommandId::Forum), "https://example.org/tn/forum/");
    EXPECT_EQ(QUrl(Opened(TCommandId::ContactAuthor)).path(), "autor@example.org");
}

TEST_F(HelpTest, TheAboutWindowShowsTheCurrentVersionAndClosesOnEnter)
{
    // The About dialog already exists as a child of the main form before its command is run.
    auto *about = form->findChild<TAbout *>("About");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "O programie...");
    // A fixed size, 496 x 457 at the program's font (shell's WindowFitTest)
    // and larger where this suite's font needs it.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    EXPECT_GE(about->width(), 496);
    EXPECT_GE(about->height(), 457);
    // The version and the mail address change after the dialog was built; the labels must show the
    // values as they are when it opens.
    form->Info().Info.Version = "9.99";
    form->Registry().WriteString(TRegistryRoot::CurrentUser, QString::fromLatin1(WebAddressesKey), "Mail",
                                 "autor@example.org");
    bool shown = false;
    // The command blocks while the dialog is up, so the checks run from a zero-delay timer that
    // fires inside its event loop; the Enter at the end closes the dialog and lets trigger()
    // return.
    QTimer::singleShot(0, about, [&] {
        shown = about->isVisible();
        const struct {
            const char *Name, *Text;
        } values[] = {{"NameValue", "Tonaris"}, {"VersionValue", "9.99"}, {"MailValue", "autor@example.org"}};
        for (const auto &v : values) {
            auto *label = about->findChild<QLabel *>(v.Name);
            ASSERT_NE(label, nullptr) << v.Name;
            EXPECT_EQ(label->text(), v.Text);
            EXPECT_TRUE(label->font().bold());
            // A screen reader hears the value, labelled by its caption.
            QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(label);
            EXPECT_EQ(heard->text(QAccessible::Name), v.Text);
            QStringList labels;
            // The relations come as pairs of the related interface and the relation flag; only the
            // name of the other side is kept.
            for (const auto &[other, relation] : heard->relations(QAccessible::Label))
                labels << other->text(QAccessible::Name);
            // Exactly one colon-ended caption per value, so a value labelled by two captions or by
            // none fails.
            EXPECT_TRUE(labels.filter(QRegularExpression(QStringLiteral(":$"))).size() == 1) << v.Name;
        }
        QStringList groups;
        for (auto *group : about->findChildren<QGroupBox *>())
            groups << group->title();
        // The group titles in the order findChildren returns the boxes.
        EXPECT_EQ(groups, (QStringList{"Tonaris", "Wykorzystane komponenty", QString::fromUtf8("Współpraca"),
                                       "Prawa autorskie"}));
        QTest::keyClick(about, Qt::Key_Return);
    });
    form->Command(TCommandId::About)->trigger();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(about->isVisible());
    // VersionText still gives the version shown after the dialog has closed.
    EXPECT_EQ(about->VersionText(), "9.99");
}
