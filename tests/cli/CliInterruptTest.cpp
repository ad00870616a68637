// Ctrl+C during an import of a large library: the import ends at the next
// album, every album reported before stays catalogued, whole.
#include "CliFixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <csignal>
#include <unistd.h>

using CliTesting::CliTest;
using CliTesting::TRun;

namespace {

constexpr int AlbumCount = 3000;
constexpr int AlbumsBeforeInterrupt = 40;

// The folder at the end of an album line of standard error.
QString FolderOfLine(const QString &line)
{
    const qsizetype at = line.lastIndexOf(QStringLiteral(" – "));
    return at < 0 ? QString() : line.mid(at + 3);
}

} // namespace

TEST_F(CliTest, InterruptedImportKeepsEveryAlbumFinishedBeforeIt)
{
    // Many small album folders, each described by its file; ten albums an
    // artist.
    // Every track one file, linked into each folder (a regular file to the
    // walk), so making the library takes little time; in memory where the
    // system has a tmpfs for it, as deleting thousands of folders from a
    // disk that discards every freed block takes long.
    const QString shm = QStringLiteral("/dev/shm");
    QTemporaryDir memory((QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath()) +
                         QStringLiteral("/tonaris-cli-XXXXXX"));
    ASSERT_TRUE(memory.isValid());
    const QString root = memory.path() + QStringLiteral("/Muzyka/");
    const QString tiny = memory.path() + "/tiny.mp3";
    ASSERT_TRUE(QFile::copy(TestSupport::DataPath("audio/tiny.mp3"), tiny));
    const QByteArray tinyName = QFile::encodeName(tiny);
    for (int n = 0; n < AlbumCount; ++n) {
        const QString folder = root + QStringLiteral("Album %1/").arg(n, 4, 10, QLatin1Char('0'));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::link(tinyName.constData(), QFile::encodeName(folder + "01.mp3").constData()), 0);
        // The description file as the import writes it (plain ASCII, CR LF).
        TestSupport::WriteBytes(folder + TAlbumFile::FileName,
                                QStringLiteral("[setup]\r\nAlbum=Album %1\r\nArtist=Artysta %2\r\nYear=2000\r\n"
                                               "Genre=Rock\r\n")
                                    .arg(n)
                                    .arg(n / 10)
                                    .toLatin1());
    }

    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(Program(), {"import", "--json", root});
    ASSERT_TRUE(process.waitForStarted(30000));
    process.closeWriteChannel();
    // What was reported is read as it comes. Nothing else reads the pipe
    // meanwhile, so the import can run at most a pipe's worth of lines ahead
    // of this reading: it is still running when the interrupt comes.
    process.setReadChannel(QProcess::StandardError);

    // Reads standard error line by line until enough albums were reported,
    // then sends SIGINT as Ctrl+C does.
    QStringList before;
    QByteArray pending;
    QElapsedTimer timer;
    timer.start();
    while (before.size() < AlbumsBeforeInterrupt && process.state() == QProcess::Running && timer.elapsed() < 120000) {
        process.waitForReadyRead(1000);
        pending += process.readAllStandardError();
        // Every whole line read counts as reported before the interrupt.
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (line.contains("] dodano: "))
                before << FolderOfLine(line);
        }
    }
    ASSERT_GE(before.size(), AlbumsBeforeInterrupt) << "the import reported too few albums";
    ASSERT_EQ(process.state(), QProcess::Running) << "the import ended before the interrupt";
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGINT), 0);
    ASSERT_TRUE(process.waitForFinished(120000));

    TRun run;
    run.Crashed = process.exitStatus() == QProcess::CrashExit;
    run.ExitCode = process.exitCode();
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(pending + process.readAllStandardError());
    ASSERT_FALSE(run.Crashed) << run;
    EXPECT_EQ(run.ExitCode, 128 + SIGINT) << run;
    EXPECT_TRUE(run.Err.contains("import przerwany; albumy dodane wcześniej zostały w bibliotece")) << run;
    const QJsonObject document = run.Json();
    EXPECT_EQ(document["outcome"].toString(), "interrupted");

    // Every album reported, before the interrupt and after it, is in the
    // index (read whole: the program wrote it by rename), and nothing else.
    QStringList reported = before;
    for (const QString &line : run.ErrLines())
        if (line.contains("] dodano: "))
            reported << FolderOfLine(line);
    QStringList indexed;
    for (const QString &album : IndexedAlbums())
        indexed << album.section(u'|', 3);
    reported.sort();
    indexed.sort();
    EXPECT_EQ(indexed, reported);
    EXPECT_EQ(document["catalogued"].toInt(), reported.size());
    EXPECT_LT(reported.size(), AlbumCount) << "the import ran to its end";
    for (const QString &folder : before)
        EXPECT_TRUE(indexed.contains(folder)) << folder.toStdString();

    // The index is the program's again: a later run reads it and goes on
    // where the interrupted one stopped.
    const TRun list = Run({"list", "--json"});
    ASSERT_EQ(list.ExitCode, 0) << list;
    EXPECT_EQ(list.Json()["albumCount"].toInt(), reported.size());
    const TRun rest = Run({"import", "--no-verify", root});
    ASSERT_EQ(rest.ExitCode, 0) << rest;
    EXPECT_EQ(IndexedAlbums().size(), AlbumCount);
}
