/*
 * Checks the HTTP transfer class against a local test server. Each test registers answers by path
 * on the server, starts a transfer or a visit, and waits in the Qt event loop for Done, Failed or
 * Finished. The fixture keeps one server, one download and a target file that starts as "old
 * file", so a failed transfer can be seen to leave that file as it was. Fetch wraps Start and the
 * wait, and checks that exactly one end signal came and the transfer stopped. Tests that hold an
 * answer halfway call Release to finish it, which lets them look at progress, the disk and a
 * second Start while the first still runs.
 */
#include "platform/HttpDownload.h"
#include "common/LocalHttpServer.h"
#include "common/TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

class HttpDownloadTest : public ::testing::Test {
protected:
    // A server that could not listen ends the test here. The target holds known bytes, so every
    // test can tell a kept file from a replaced one.
    void SetUp() override
    {
        ASSERT_TRUE(server.IsListening());
        target = dir.path() + "/file.bin";
        WriteBytes(target, "old file");
    }
    // Runs one transfer to its end; true when it reported Done.
    bool Fetch(const QString &address, qint64 maxSize = 1 << 20, int deadlineMs = 20000)
    {
        // The spies exist before Start, so an end signal that comes at once is caught too.
        QSignalSpy done(&download, &THttpDownload::Done);
        QSignalSpy failed(&download, &THttpDownload::Failed);
        EXPECT_TRUE(download.Start(address, target, maxSize, deadlineMs));
        // The wait is fixed at 20 seconds whatever deadlineMs is, and it ends as soon as either
        // spy holds a signal.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.size() + failed.size() > 0; }, 20000));
        EXPECT_FALSE(download.IsRunning());
        // Exactly one end signal: a transfer that reported both, or one of them twice, fails here.
        EXPECT_EQ(done.size() + failed.size(), 1);
        return done.size() == 1;
    }
    // Byte i is the low byte of i*7 + i/256. Without the i/256 term the pattern would repeat every
    // 256 bytes, since 7*256 is 1792, whose low byte is 0; with it, i=256 gives 1793, low byte 1,
    // so each block of 256 is shifted by one and a block at a wrong offset does not match.
    static QByteArray Pattern(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 256);
        return bytes;
    }

    // Members are destroyed in reverse order: the download goes before the server, and the folder
    // is removed last.
    QTemporaryDir dir;
    QString target;
    TLocalHttpServer server;
    THttpDownload download;
};

} // namespace

TEST_F(HttpDownloadTest, AWholeAnswerIsWrittenAndItsProgressReported)
{
    const QByteArray body = Pattern(700 * 1024);
    server.Set("/download/tn/setup_3.1.exe", {body});
    QSignalSpy progress(&download, &THttpDownload::Progress);
    ASSERT_TRUE(Fetch(server.Address() + "/download/tn/setup_3.1.exe"));
    EXPECT_EQ(ReadBytes(target), body);
    ASSERT_FALSE(progress.isEmpty());
    // Progress carries the total as its first argument and the bytes received as its second; both
    // equal the body size once the whole answer is in.
    EXPECT_EQ(progress.last().at(0).toLongLong(), body.size());
    EXPECT_EQ(progress.last().at(1).toLongLong(), body.size());

    // One request only, and the headers are looked up by their lower-case names.
    ASSERT_EQ(server.Requests().size(), 1);
    const TLocalHttpRequest &request = server.Requests().first();
    EXPECT_EQ(request.Path, "/download/tn/setup_3.1.exe");
    EXPECT_EQ(request.Headers.value("user-agent"), "UtilMind HTTPGet");
    EXPECT_EQ(request.Headers.value("accept"), "*/*");
    EXPECT_EQ(request.Headers.value("cache-control"), "no-cache");
}

TEST_F(HttpDownloadTest, AnErrorPageThatArrivesWholeIsTheFile)
{
    // The status is not looked at; what arrived whole is stored.
    ASSERT_TRUE(Fetch(server.Address() + "/missing"));
    // No answer was set for /missing, so the server's own page for an unknown path arrives whole
    // and becomes the file.
    EXPECT_EQ(ReadBytes(target), "<html>Nie ma takiej strony</html>");
}

TEST_F(HttpDownloadTest, AnAnswerThatIsNotWholeFailsAndKeepsThePreviousFile)
{
    const QByteArray body = Pattern(300 * 1024);
    // The third field false sends the body without a length, the "no content length" case below.
    server.Set("/no-length", {body, 200, false});
    // The fourth field 2048 makes the answer end short, the "ends short" case.
    server.Set("/short", {body, 200, true, 2048});
    // A whole answer of 300 KiB, tried against a maximum of 100 KiB.
    server.Set("/large", {body});
    const struct {
        const char *What;
        QString Address;
        qint64 MaxSize;
    } cases[] = {
        {"no content length", server.Address() + "/no-length", 1 << 20},
        {"ends short", server.Address() + "/short", 1 << 20},
        {"larger than allowed", server.Address() + "/large", 100 * 1024},
        {"no connection", TLocalHttpServer::DeadAddress() + "/file", 1 << 20},
        {"file scheme", "file://" + target, 1 << 20},
        {"other scheme", "ftp://127.0.0.1/file", 1 << 20},
        {"no host", "http:///file", 1 << 20},
    };
    // Every case reuses the same download object, so each also checks that a failed transfer
    // leaves it ready for the next Start.
    for (const auto &c : cases) {
        EXPECT_FALSE(Fetch(c.Address, c.MaxSize)) << c.What;
        EXPECT_EQ(ReadBytes(target), "old file") << c.What;
    }
    // No partial or temporary file is left in the folder by any of the failures.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"file.bin"});
}

TEST_F(HttpDownloadTest, AnAddressWithoutSchemeGoesByHttp)
{
    server.Set("/download/tn/setup.tnn", {"[setup]\r\nversion=3.03\r\n"});
    const QString hostAndPath = server.Address().mid(QStringLiteral("http://").size()) + "/download/tn/setup.tnn";
    ASSERT_TRUE(Fetch(hostAndPath));
    EXPECT_EQ(ReadBytes(target), "[setup]\r\nversion=3.03\r\n");

    EXPECT_EQ(THttpDownload::RequestUrl("www.example.com/a/b.exe").toString(), "http://www.example.com/a/b.exe");
    EXPECT_EQ(THttpDownload::RequestUrl("HTTPS://www.example.com/a").toString(), "https://www.example.com/a");
    EXPECT_FALSE(THttpDownload::RequestUrl("file:///etc/passwd").isValid());
    EXPECT_FALSE(THttpDownload::RequestUrl("").isValid());
}

TEST_F(HttpDownloadTest, AStartWhileATransferRunsIsIgnored)
{
    const QByteArray first = Pattern(64 * 1024);
    // The fifth field true holds the answer after half the body until Release is called.
    server.Set("/first", {first, 200, true, -1, true});
    server.Set("/second", {"second"});
    QSignalSpy done(&download, &THttpDownload::Done);
    QSignalSpy progress(&download, &THttpDownload::Progress);
    ASSERT_TRUE(download.Start(server.Address() + "/first", target, 1 << 20, 20000));
    // The request is awaited first, so the server is already serving /first when progress is
    // awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 1; }, 20000));
    // The first half is reported before the rest is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty(); }, 20000));
    EXPECT_EQ(progress.last().at(0).toLongLong(), first.size());
    // Half of 64 KiB, 32,768 bytes, has arrived while the server holds back the rest.
    EXPECT_EQ(progress.last().at(1).toLongLong(), first.size() / 2);
    EXPECT_TRUE(download.IsRunning());
    // A second Start while the first runs returns false; the path list and the missing second.bin
    // below show it sent nothing and wrote nothing.
    EXPECT_FALSE(download.Start(server.Address() + "/second", dir.path() + "/second.bin", 1 << 20, 20000));
    server.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty(); }, 20000));
    EXPECT_EQ(ReadBytes(target), first);
    EXPECT_EQ(server.Paths(), QList<QByteArray>{"/first"});
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/second.bin"));
}

TEST_F(HttpDownloadTest, AnAnswerThatTricklesInEndsAtTheDeadlineAndKeepsThePreviousFile)
{
    // One byte every 50 ms never stalls the connection; the deadline ends it.
    server.Set("/download/tn/setup.tnn", {QByteArray(4000, 'x'), 200, true, -1, false, 50});
    QSignalSpy failed(&download, &THttpDownload::Failed);
    // A 400 ms deadline against 4000 bytes at 50 ms each, about 200 seconds, ends the transfer
    // long before the body is whole.
    EXPECT_FALSE(Fetch(server.Address() + "/download/tn/setup.tnn", 1 << 20, 400));
    ASSERT_EQ(failed.size(), 1);
    // Failed carries the reason as its first argument.
    EXPECT_EQ(failed.first().at(0).toString(), "Answer not whole in the time allowed");
    EXPECT_EQ(ReadBytes(target), "old file");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"file.bin"});
}

TEST_F(HttpDownloadTest, ALargeAnswerStreamsToDiskWhileItArrives)
{
    // The first half is on the disk (in the file that becomes the target)
    // before the server sends the rest.
    const QByteArray body = Pattern(6 * 1024 * 1024);
    server.Set("/big.exe", {body, 200, true, -1, true});
    QSignalSpy done(&download, &THttpDownload::Done);
    // A 64 MiB maximum and a 60 s deadline leave room for the 6 MiB body.
    ASSERT_TRUE(download.Start(server.Address() + "/big.exe", target, 64 << 20, 60000));
    // The file being written may have no name yet (O_TMPFILE): it is found
    // among the open files of the process, in the target's folder.
    const auto onDisk = [&] {
        qint64 bytes = 0;
        const QString fds = QStringLiteral("/proc/self/fd/");
        for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString file = QFile::symLinkTarget(fds + fd);
            // Only files inside the test folder count, and the target itself is left out, so the
            // largest other open file there is the one being written.
            if (file.startsWith(dir.path() + '/') && !file.endsWith("/file.bin"))
                bytes = std::max(bytes, QFileInfo(fds + fd).size());
        }
        return bytes;
    };
    // Up to one read buffer may still be in memory, so the file only has to reach half the body
    // less ReadBufferBytes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return onDisk() >= body.size() / 2 - THttpDownload::ReadBufferBytes; }, 20000));
    // The target keeps its old bytes until the transfer ends.
    EXPECT_EQ(ReadBytes(target), "old file");
    EXPECT_TRUE(download.IsRunning());
    server.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty(); }, 20000));
    EXPECT_EQ(ReadBytes(target), body);
}

TEST_F(HttpDownloadTest, AVisitDropsTheAnswerAndEndsAtItsLimitOrDeadline)
{
    server.Set("/small", {"<html>Dzięki</html>"});
    server.Set("/large", {Pattern(4 * 1024 * 1024), 200, false});
    server.Set("/slow", {QByteArray(4000, 'x'), 200, true, -1, false, 50});
    // Cut tells whether the visit stopped early; AtMost bounds the byte count that Finished
    // reports as its first argument.
    const struct {
        const char *Path;
        int DeadlineMs;
        bool Cut;
        qint64 AtMost;
    } cases[] = {
        {"/small", 20000, false, 20},
        {"/large", 20000, true, 64 * 1024 + THttpDownload::ReadBufferBytes},
        {"/slow", 400, true, 4000 - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path);
        // Each visit may take at most 64 KiB of the answer before it is cut.
        THttpVisit *visit = THttpVisit::Start(QUrl(server.Address() + c.Path), 64 * 1024, c.DeadlineMs);
        ASSERT_NE(visit, nullptr);
        QSignalSpy finished(visit, &THttpVisit::Finished);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 20000));
        // Finished carries the bytes received first and whether the visit was cut second: /small
        // ends whole, /large at its limit, /slow at its 400 ms deadline.
        EXPECT_EQ(finished.first().at(1).toBool(), c.Cut);
        EXPECT_LE(finished.first().at(0).toLongLong(), c.AtMost);
        EXPECT_EQ(server.Requests().last().Headers.value("user-agent"), "UtilMind HTTPGet");
    }
    // An empty URL gives no visit at all.
    EXPECT_EQ(THttpVisit::Start(QUrl(), 1, 1), nullptr);
}
