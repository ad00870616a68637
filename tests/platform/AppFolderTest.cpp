#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AppFolder, WritableProgramFolderOrTheUserDataFolder)
{
    struct TCase {
        const char *ProgramDir;
        bool Writable;
        const char *XdgDataHome;
        const char *Expected;
    };
    const TCase cases[] = {
        {"/home/u/Tonaris", true, "/home/u/data", "/home/u/Tonaris/"},
        {"/home/u/Tonaris/", true, "", "/home/u/Tonaris/"},
        {"/work/build/out/../out", true, "", "/work/build/out/"},
        {"/usr/bin", false, "/home/u/data", "/home/u/data/Tonaris/"},
        {"/usr/bin", false, "/home/u/data/", "/home/u/data/Tonaris/"},
        {"/usr/bin", false, "", "/home/u/.local/share/Tonaris/"},
        // A relative XDG_DATA_HOME is ignored, as the XDG rules say.
        {"/usr/bin", false, "data", "/home/u/.local/share/Tonaris/"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.ProgramDir) + " " + c.XdgDataHome);
        EXPECT_EQ(AppFolder::ChooseApplicationFolder(QString::fromUtf8(c.ProgramDir), c.Writable,
                                                     QString::fromUtf8(c.XdgDataHome), QStringLiteral("/home/u")),
                  QString::fromUtf8(c.Expected));
    }
}

TEST(AppFolder, ResourcesBesideAPortableProgramOrInTheInstalledShareFolder)
{
    EXPECT_EQ(AppFolder::ChooseResourceFolder(QStringLiteral("/home/u/Tonaris"), true),
              QStringLiteral("/home/u/Tonaris/"));
    EXPECT_EQ(AppFolder::ChooseResourceFolder(QStringLiteral("/usr/bin"), false),
              QStringLiteral("/usr/share/tonaris/"));
    EXPECT_EQ(AppFolder::ChooseResourceFolder(QStringLiteral("/opt/tonaris/bin/"), false),
              QStringLiteral("/opt/tonaris/share/tonaris/"));
}

TEST(AppFolder, TheUserDataFolderIsMadeWhenTheProgramFolderCannotBeWritten)
{
    QTemporaryDir program;
    EXPECT_EQ(AppFolder::ApplicationFolderFor(program.path()), program.path() + QStringLiteral("/"));

    QTemporaryDir data;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const QString folder = AppFolder::ApplicationFolderFor(program.filePath(QStringLiteral("missing")));
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(folder, data.path() + QStringLiteral("/Tonaris/"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
