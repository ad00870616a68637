/*
 * Checks the library's helper exports. Time formats seconds as text that stays valid between
 * calls. AnimationCloseForm picks a backend effect for each kind. ShowProperties asks the backend
 * only for paths that exist. Bin::CheckFolders creates the working folders without touching what
 * is already there. Tree lists a folder with sizes and change times, so any rewrite of an existing
 * file changes its output.
 */
#include "Utilities.h"
#include "Bin.h"
#include "bin/RecordingBackend.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Time, FormatsSecondsAsText)
{
    // Hours appear only from 3600 on and are never padded; minutes and seconds always have two
    // digits. 2147483647 is 596523 hours (2147482800 seconds) plus 847 seconds, which is 14:07.
    const std::pair<int32_t, const char *> cases[] = {
        {0, "0:00"},           {9, "0:09"},
        {59, "0:59"},          {60, "1:00"},
        {75, "1:15"},          {605, "10:05"},
        {3599, "59:59"},       {3600, "1:00:00"},
        {3725, "1:02:05"},     {3905, "1:05:05"},
        {4205, "1:10:05"},     {36000, "10:00:00"},
        {360000, "100:00:00"}, {2147483647, "596523:14:07"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_STREQ(Time(seconds), text) << seconds;
}

TEST(Time, TextStaysValidUntilTheNextCall)
{
    // The pointer is kept while other work runs and is only read afterwards.
    const char *first = Time(3725);
    // Other work of the caller between the call and the read (memory taken
    // and given back, the library's other exports) leaves the text as it was.
    {
        std::vector<std::string> work(256, std::string(64, '#'));
        TRecordingBackend backend;
        // No backend is called for handle 0x1 here, because the recording backend is in scope and
        // only records.
        AnimationCloseForm(1, 0x1);
        EXPECT_FALSE(ShowProperties(0x1, ""));
    }
    EXPECT_STREQ(first, "1:02:05");
    // The next call gives its own text.
    const char *second = Time(9);
    EXPECT_STREQ(second, "0:09");
}

TEST(AnimationCloseForm, KindsOneToSixAskForTheirEffect)
{
    TRecordingBackend backend;
    // Only kinds 1 to 6 reach the backend, once each in order. Kinds 1 to 5 last 200 ms and kind 6
    // lasts 350 ms, and each has its own flags.
    for (int32_t kind = -1; kind <= 7; ++kind)
        AnimationCloseForm(kind, 0xABC);
    EXPECT_EQ(backend.Calls, (QStringList{
                                 "animate abc 200 0x50010",
                                 "animate abc 200 0x50008",
                                 "animate abc 200 0x50004",
                                 "animate abc 200 0x50002",
                                 "animate abc 200 0x50001",
                                 "animate abc 350 0x90000",
                             }));
}

TEST(ShowProperties, AsksForAnExistingPathAndReturnsTheAnswer)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a b ż.mp3"));
    TestSupport::WriteBytes(file, "x");
    TRecordingBackend backend;
    // The path reaches the backend unchanged, and the backend's answer is returned both when it is
    // true and when it is false.
    EXPECT_TRUE(ShowProperties(0x42, file.toUtf8().constData()));
    backend.Accepts = false;
    EXPECT_FALSE(ShowProperties(0x42, dir.path().toUtf8().constData()));
    EXPECT_EQ(backend.Calls, (QStringList{QStringLiteral("properties 42 [%1]").arg(file),
                                          QStringLiteral("properties 42 [%1]").arg(dir.path())}));
}

TEST(ShowProperties, AMissingPathIsRefusedWithoutAsking)
{
    QTemporaryDir dir;
    TRecordingBackend backend;
    // A path that does not exist, an empty path and a null path all return false before the
    // backend is asked.
    EXPECT_FALSE(ShowProperties(1, dir.filePath(QStringLiteral("gone.mp3")).toUtf8().constData()));
    EXPECT_FALSE(ShowProperties(1, ""));
    EXPECT_FALSE(ShowProperties(1, nullptr));
    EXPECT_TRUE(backend.Calls.isEmpty());
}

namespace {

QStringList Tree(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Folders end in "/" and files carry their size and change time in milliseconds. A file
        // that is rewritten, even with the same content, gives a different line.
        entries << QDir(root).relativeFilePath(info.filePath()) + (info.isDir() ? "/" : "") +
                       (info.isFile()
                            ? QStringLiteral(" %1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch())
                            : QString());
    }
    entries.sort();
    return entries;
}

} // namespace

TEST(FolderCheck, CreatesTheWorkingFoldersOnceAndKeepsWhatIsThere)
{
    QTemporaryDir program;
    Bin::CheckFolders(program.path());
    EXPECT_EQ(Tree(program.path()), (QStringList{"database/", "download/", "playlist/"}));

    TestSupport::WriteBytes(program.filePath(QStringLiteral("playlist/Rock.tnp")), "[Playlist]\r\n");
    TestSupport::WriteBytes(program.filePath(QStringLiteral("database/database.tdb")), "x");
    const QStringList before = Tree(program.path());
    // Second and third runs, the third with a trailing separator, must leave both the tree and the
    // files written into it unchanged.
    Bin::CheckFolders(program.path());
    Bin::CheckFolders(program.path() + QStringLiteral("/"));
    EXPECT_EQ(Tree(program.path()), before);
}

TEST(FolderCheck, AFolderThatCannotBeMadeIsLeftOutAndTheOthersAreMade)
{
    QTemporaryDir program;
    // A plain file named download blocks that folder. It must keep its content while the other two
    // folders are still made.
    TestSupport::WriteBytes(program.filePath(QStringLiteral("download")), "in the way");
    Bin::CheckFolders(program.path());
    EXPECT_TRUE(QFileInfo(program.filePath(QStringLiteral("database"))).isDir());
    EXPECT_TRUE(QFileInfo(program.filePath(QStringLiteral("playlist"))).isDir());
    EXPECT_EQ(TestSupport::ReadBytes(program.filePath(QStringLiteral("download"))), "in the way");
}

TEST(FolderCheck, AProgramFolderThatCannotBeWrittenUsesTheUserDataFolder)
{
    QTemporaryDir data;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // The program folder does not exist here. The working folders appear under a program folder
    // inside XDG_DATA_HOME, and nothing else is created there.
    Bin::CheckFolders(data.filePath(QStringLiteral("no/such/program/folder")));
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(Tree(data.path()),
              (QStringList{"Tonaris/", "Tonaris/database/", "Tonaris/download/", "Tonaris/playlist/"}));
}
