// The manual page and the README describe what the program prints: every
// key of every JSON document is documented, and the page is valid troff.
#include "CliFixture.h"

#include <QProcess>
#include <QRegularExpression>

using CliTesting::CliTest;
using CliTesting::TRun;

namespace {

// Both documents are read from the source tree that TONARIS_SOURCE_DIR names.
const QString ManualPage = QStringLiteral(TONARIS_SOURCE_DIR "/src/cli/tonaris-cli.1");
const QString Readme = QStringLiteral(TONARIS_SOURCE_DIR "/README.md");

} // namespace

TEST_F(CliTest, EveryJsonKeyIsInTheManualPageAndTheReadme)
{
    const QString album = MakeAlbum("Artysta/Album", {{"lame-cbr-id3v1.mp3", "01.mp3"}});
    const QString gone = MakeAlbum("Znika/Album", {{"lame-v2.mp3", "01.mp3"}});
    MakeAlbum("Bez/Danych", {{"tiny.mp3", "01.mp3"}});
    // The runs are chosen so that each kind of JSON document appears; the checks after the loop
    // make sure the rarer keys were reached.
    const QList<QStringList> runs = {
        {"--version"},
        {"import", "--skip-incomplete", Music()},
        {"import", Music()}, // stops at the album without artist or title
        {"list"},
        {"list", "Artysta"},
        {"show", album},
        {"rank", album + "01.mp3", "80"},
        {"playlist", "add", "Lista", album + "01.mp3"},
        {"playlist", "list"},
        {"playlist", "show", "Lista"},
        {"playlist", "remove", "--yes", "Lista", album + "01.mp3"},
        {"summary"},
        {"summary", "Artysta"},
        {"rm-gone"},
        {"clean"},
    };
    QSet<QString> keys;
    for (const QStringList &arguments : runs) {
        // rm-gone is no command: it deletes the second album's folder so the clean that follows
        // has an album and artist to remove.
        if (arguments.first() == "rm-gone") {
            QDir(gone).removeRecursively();
            continue;
        }
        const TRun run = Run(QStringList{"--json"} + arguments);
        // Only the plain import may fail: it stops at Bez/Danych, whose untagged file has no
        // artist or title, and its stopped document still gives keys.
        EXPECT_TRUE(run.ExitCode == 0 || arguments == QStringList({"import", Music()})) << run;
        CliTesting::CollectKeys(run.Json(), keys);
    }
    EXPECT_TRUE(keys.contains("stoppedAt"));
    EXPECT_TRUE(keys.contains("removedArtists"));
    EXPECT_TRUE(keys.contains("entry"));
    EXPECT_TRUE(keys.contains("tracks4to5Minutes"));

    const QString manual = QString::fromUtf8(TestSupport::ReadBytes(ManualPage));
    const QString readme = QString::fromUtf8(TestSupport::ReadBytes(Readme));
    ASSERT_FALSE(manual.isEmpty());
    ASSERT_FALSE(readme.isEmpty());
    for (const QString &key : keys) {
        // A key counts as documented when the manual prints it in bold (\fB...\fR) and the README
        // puts it in backticks.
        EXPECT_TRUE(manual.contains("\\fB" + key + "\\fR")) << "the manual page lacks the key " << key.toStdString();
        EXPECT_TRUE(readme.contains('`' + key + '`')) << "the README lacks the key " << key.toStdString();
    }
}

TEST_F(CliTest, TheManualPageIsValidTroffAndNamesEveryCommandAndOption)
{
    QProcess groff;
    // groff formats the page with every warning on and the output discarded; a clean page gives
    // exit 0 and nothing on standard error.
    groff.start("groff", {"-k", "-man", "-ww", "-z", "-Tutf8", ManualPage});
    if (!groff.waitForStarted(30000))
        GTEST_SKIP() << "groff is not installed (Debian package groff-base; scripts/test installs it)";
    ASSERT_TRUE(groff.waitForFinished(30000));
    EXPECT_EQ(groff.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(groff.readAllStandardError()), QString()) << "troff warnings";

    const QString manual = QString::fromUtf8(TestSupport::ReadBytes(ManualPage));
    // A command counts when a .B, .BI or .BR line starts with it, quoted or not.
    for (const char *command : {"list", "show", "import", "clean", "rank", "playlist", "summary"})
        EXPECT_TRUE(manual.contains(QRegularExpression(QStringLiteral("\\.B[IR]? \"?%1\\b").arg(command)))) << command;
    // Every option the program's help names.
    QSet<QString> options;
    // Options come from the --help text of these commands, so any option the help prints must also
    // be in the manual.
    for (const char *command : {"import", "clean", "rank", "playlist"}) {
        const TRun help = Run({command, "--help"});
        const QRegularExpression option(QStringLiteral("--([a-z-]+)"));
        for (auto match = option.globalMatch(help.Out); match.hasNext();)
            options.insert(match.next().captured(1));
    }
    for (const QString &option : options) {
        QString escaped = option;
        // troff writes a literal hyphen as \-, so an option such as skip-existing must appear as
        // \-\-skip\-existing.
        escaped.replace('-', "\\-");
        EXPECT_TRUE(manual.contains("\\-\\-" + escaped)) << "the manual page lacks --" << option.toStdString();
    }
}
