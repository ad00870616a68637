/*
 * Checks how AppFolder picks the folder for the program's writable files, the folder for its
 * read-only resources, and the path of a private library. The Choose* functions take the program
 * folder and flags as plain arguments, so their rules are tested without the disk. The *For
 * functions are then run against real temporary folders. XDG_DATA_HOME is pointed at a temporary
 * folder around those calls and put back afterwards. Every folder expected back ends in exactly
 * one slash.
 */
#include "platform/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AppFolder, WritableProgramFolderOrTheUserDataFolder)
{
    // One row per input: the program folder, whether it can be written, the XDG_DATA_HOME value,
    // and the folder the call should return; the home folder is fixed at /home/u for every row.
    struct TCase {
        const char *ProgramDir;
        bool Writable;
        const char *XdgDataHome;
        const char *Expected;
    };
    // A writable program folder wins whatever XDG_DATA_HOME says. Otherwise the answer is
    // XDG_DATA_HOME with the program's subfolder added, or .local/share under the home folder when
    // the variable is empty or relative. The third row shows that "out/../out" is resolved to
    // /work/build/out/.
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
        // The trace names the failing row, since all rows share one EXPECT_EQ.
        SCOPED_TRACE(std::string(c.ProgramDir) + " " + c.XdgDataHome);
        EXPECT_EQ(AppFolder::ChooseApplicationFolder(QString::fromUtf8(c.ProgramDir), c.Writable,
                                                     QString::fromUtf8(c.XdgDataHome), QStringLiteral("/home/u")),
                  QString::fromUtf8(c.Expected));
    }
}

TEST(AppFolder, ResourcesBesideAPortableProgramOrInTheInstalledShareFolder)
{
    // Portable (true) means resources sit in the program folder itself. Installed (false) means
    // share/tonaris under the parent of the bin folder. For example, /opt/tonaris/bin/ gives
    // /opt/tonaris/share/tonaris/, and the trailing slash in the input makes no difference.
    EXPECT_EQ(AppFolder::ChooseResourceFolder(QStringLiteral("/home/u/Tonaris"), true),
              QStringLiteral("/home/u/Tonaris/"));
    EXPECT_EQ(AppFolder::ChooseResourceFolder(QStringLiteral("/usr/bin"), false),
              QStringLiteral("/usr/share/tonaris/"));
    EXPECT_EQ(AppFolder::ChooseResourceFolder(QStringLiteral("/opt/tonaris/bin/"), false),
              QStringLiteral("/opt/tonaris/share/tonaris/"));
}

TEST(AppFolder, TheUserDataFolderIsMadeWhenTheProgramFolderCannotBeWritten)
{
    // A fresh temporary folder is writable, so it is returned as it is, with one slash added.
    QTemporaryDir program;
    EXPECT_EQ(AppFolder::ApplicationFolderFor(program.path()), program.path() + QStringLiteral("/"));

    QTemporaryDir data;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // A folder that does not exist cannot be written, so the call falls back to the data folder
    // under XDG_DATA_HOME and must create it; the isDir check below proves that it did.
    const QString folder = AppFolder::ApplicationFolderFor(program.filePath(QStringLiteral("missing")));
    // Restored straight after the call so that later tests see the variable's earlier value.
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(folder, data.path() + QStringLiteral("/Tonaris/"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

namespace {

// A prefix with <prefix>/bin and, when asked, the installed library folder
// <prefix>/lib/tonaris; both writable (as a prefix under ~/.local, or any
// folder for root).
struct TPrefix {
    // Owns the temporary prefix; the whole tree is deleted when the struct goes out of scope.
    QTemporaryDir Root;
    QString Bin;

    // Only the presence of lib/tonaris separates an installed prefix from a portable one; bin is
    // made in both.
    explicit TPrefix(bool installed)
    {
        Bin = Root.filePath(QStringLiteral("bin"));
        QDir().mkpath(Bin);
        if (installed)
            QDir().mkpath(Root.filePath(QStringLiteral("lib/tonaris")));
    }
    // Creates an empty file. An ASSERT inside a void helper returns only from the helper, so the
    // test itself goes on.
    void Touch(const QString &relative) const
    {
        QFile file(Root.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
    }
};

} // namespace

TEST(AppFolder, AnInstalledProgramKeepsItsFilesInTheUserDataFolderEvenWhereItCouldWrite)
{
    QTemporaryDir data;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());

    const TPrefix installed(true);
    const TPrefix portable(false);
    // Both bin folders are writable. The installed one must still get the data folder, and the
    // portable one must get its own bin.
    const QString installedFolder = AppFolder::ApplicationFolderFor(installed.Bin);
    const QString portableFolder = AppFolder::ApplicationFolderFor(portable.Bin);
    qputenv("XDG_DATA_HOME", saved);

    EXPECT_EQ(installedFolder, data.path() + QStringLiteral("/Tonaris/"));
    EXPECT_TRUE(QFileInfo(installedFolder).isDir());
    // The resource folder of an installed prefix is share/tonaris beside bin, found from the bin
    // path alone.
    EXPECT_EQ(AppFolder::ResourceFolderFor(installed.Bin), installed.Root.path() + QStringLiteral("/share/tonaris/"));

    EXPECT_EQ(portableFolder, portable.Bin + QStringLiteral("/"));
    EXPECT_EQ(AppFolder::ResourceFolderFor(portable.Bin), portable.Bin + QStringLiteral("/"));
}

TEST(AppFolder, PrivateLibraryBesideTheProgramFirstThenInTheInstalledLibraryFolder)
{
    const QString name = QStringLiteral("libgraphics.so");
    {
        const TPrefix prefix(true);
        SCOPED_TRACE("in neither: the path beside the program");
        // With no copy of the library anywhere, the path beside the program is still returned
        // rather than an empty string.
        EXPECT_EQ(AppFolder::PrivateLibraryFor(prefix.Bin, name), prefix.Bin + QStringLiteral("/libgraphics.so"));
    }
    {
        const TPrefix prefix(true);
        prefix.Touch(QStringLiteral("lib/tonaris/libgraphics.so"));
        SCOPED_TRACE("installed only");
        EXPECT_EQ(AppFolder::PrivateLibraryFor(prefix.Bin, name),
                  prefix.Root.path() + QStringLiteral("/lib/tonaris/libgraphics.so"));
    }
    {
        const TPrefix prefix(true);
        prefix.Touch(QStringLiteral("lib/tonaris/libgraphics.so"));
        prefix.Touch(QStringLiteral("bin/libgraphics.so"));
        SCOPED_TRACE("in both: the one beside the program");
        // Bin is passed with a trailing slash here, and the result must still contain a single
        // slash before the file name.
        EXPECT_EQ(AppFolder::PrivateLibraryFor(prefix.Bin + QStringLiteral("/"), name),
                  prefix.Bin + QStringLiteral("/libgraphics.so"));
    }
}
