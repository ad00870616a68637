/*
 * Checks the playlist folder rules in PlaylistModel: which .tnp files count as playlists and in
 * what order, which names are refused, and how TPlaylistStore creates, fills, renames, empties and
 * deletes playlist files. Each test works in a fresh temporary folder made by the fixture. The
 * tests read the files back either as raw bytes or through TPlaylistFile, which also pins down the
 * on-disk format of an entry. PlaylistRules is checked separately with plain booleans and counts.
 */
#include "playback/PlaylistModel.h"
#include "catalog/PlaylistFile.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::ErrorOf;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// Gives each test its own empty "playlist/" folder inside a temporary directory that is removed
// afterwards.
class PlaylistModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test if no temporary directory could be made, rather than writing files
        // elsewhere.
        ASSERT_TRUE(dir.isValid());
        // The trailing slash matters, because the tests build file paths as folder plus file name.
        folder = dir.path() + QStringLiteral("/playlist/");
        QDir().mkpath(folder);
    }

    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST_F(PlaylistModelTest, NamesComeFromEveryTnpFileInAnyLetterCase)
{
    WriteBytes(folder + "b lista.TNP", {});
    WriteBytes(folder + "Anna.tnp", {});
    WriteBytes(folder + "notatki.txt", {});
    WriteBytes(folder + "stara.tnp.bak", {});
    QDir().mkpath(folder + "archiwum");
    WriteBytes(folder + "archiwum/Cicha.Tnp", {});
    // Names drop the extension whatever its letter case, and come from subfolders too
    // ("archiwum/Cicha.Tnp"); ".txt" and ".tnp.bak" files are skipped.
    EXPECT_EQ(ListPlaylistNames(folder), (QStringList{"Anna", "Cicha", "b lista"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(ListPlaylistNames(dir.path() + "/missing/").isEmpty());
}

TEST_F(PlaylistModelTest, NamesComeInPolishOrderWhateverTheLocale)
{
    // Sets the C locale to show that the sort does not follow the default locale: "lato" comes
    // before "Łagodna" and "Sen" before "Śpiewna".
    QLocale::setDefault(QLocale::c());
    for (const char *name : {"Żar", "Zima", "Mocna", "Łagodna", "lato", "Śpiewna", "Sen"})
        WriteBytes(folder + QString::fromUtf8(name) + ".tnp", {});
    EXPECT_EQ(ListPlaylistNames(folder), (QStringList{"lato", "Łagodna", "Mocna", "Sen", "Śpiewna", "Zima", "Żar"}));
    // Runs even when the comparison above fails, since EXPECT does not end the test, so later
    // tests see the system locale again.
    QLocale::setDefault(QLocale::system());
}

TEST_F(PlaylistModelTest, NamesThatWouldLeaveTheFolderOrNotFitAreRefused)
{
    // 251 plain letters pass, while "ą" followed by these 252 letters is refused.
    const QString longName(252, QLatin1Char('x'));
    // Refused are: the empty name, "." and "..", either kind of slash, and a tab.
    for (const QString &name :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../lista"), QStringLiteral("a/b"),
          QStringLiteral("a\\b"), QStringLiteral("a\tb"), QStringLiteral("ą") + longName}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(PlaylistNameProblem(name).isEmpty());
    }
    // Dots inside or in front of a name are allowed, as are Polish letters.
    for (const QString &name : {QStringLiteral("Moja lista"), QStringLiteral("Żółć .. i ."), QStringLiteral("...x"),
                                QString(251, QLatin1Char('x'))}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(PlaylistNameProblem(name), QString());
    }
}

TEST_F(PlaylistModelTest, ARefusedNameWritesNothingAnywhere)
{
    TPlaylistStore store(folder);
    for (const QString &name :
         {QStringLiteral("../wyjście"), QStringLiteral(".."), QStringLiteral("   "), QStringLiteral("\u00A0")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(PlaylistNameProblem(name).isEmpty(), false);
        // A refused name makes both NewPlaylist and AddTrack report an error rather than write a
        // file.
        EXPECT_FALSE(ErrorOf([&] { store.NewPlaylist(name); }).isEmpty());
        EXPECT_FALSE(ErrorOf([&] { store.AddTrack(name, "A", "", "B", "/m/", "a.mp3"); }).isEmpty());
    }
    // Hidden files are listed too, so not even a dot-file was left in the folder.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Checks that nothing was written one level up, next to the playlist folder.
    EXPECT_FALSE(QFile::exists(dir.path() + "/wyjście.tnp"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/..tnp"));
    // A name made only of whitespace, tabs included, gets the message for an empty name.
    EXPECT_EQ(PlaylistNameProblem(QStringLiteral(" \t ")), QStringLiteral("Nazwa playlisty nie może być pusta."));
}

TEST_F(PlaylistModelTest, NewPlaylistIsEmptyAndAnExistingOneKeepsItsEntries)
{
    TPlaylistStore store(folder);
    store.NewPlaylist("Nowa");
    EXPECT_TRUE(QFile::exists(folder + "Nowa.tnp"));
    EXPECT_TRUE(TPlaylistFile(folder + "Nowa.tnp").ListSections().isEmpty());

    // AddTrack creates a missing playlist. An entry is a "[artist]" section line, then
    // year*album*folder*file*= with CRLF endings, so an empty year leaves a leading "*".
    store.AddTrack("Stara", "Artysta", "", "Album", "/m/A/", "01.mp3");
    const QByteArray before = ReadBytes(folder + "Stara.tnp");
    EXPECT_EQ(before, QByteArray("[Artysta]\r\n*Album*/m/A/*01.mp3*=\r\n"));
    // NewPlaylist on a name that already exists leaves its bytes untouched.
    store.NewPlaylist("Stara");
    EXPECT_EQ(ReadBytes(folder + "Stara.tnp"), before);
}

TEST_F(PlaylistModelTest, RenameMovesTheFileUnlessTheNameIsTakenLetterCaseAside)
{
    TPlaylistStore store(folder);
    store.AddTrack("Lato", "A", "2001", "B", "/m/", "a.mp3");
    store.NewPlaylist("Zima");

    // A target that matches an existing name ignoring letter case is refused with false, even the
    // playlist's own name; the file stays where it was.
    EXPECT_FALSE(store.RenamePlaylist("Lato", "LATO"));
    EXPECT_FALSE(store.RenamePlaylist("Lato", "zima"));
    EXPECT_TRUE(QFile::exists(folder + "Lato.tnp"));

    const QByteArray entries = ReadBytes(folder + "Lato.tnp");
    EXPECT_TRUE(store.RenamePlaylist("Lato", "Wiosna"));
    EXPECT_FALSE(QFile::exists(folder + "Lato.tnp"));
    EXPECT_EQ(ReadBytes(folder + "Wiosna.tnp"), entries);
    // A refused name raises an error rather than returning false, and the file is not moved.
    EXPECT_FALSE(ErrorOf([&] { store.RenamePlaylist("Wiosna", "../Wiosna"); }).isEmpty());
    EXPECT_TRUE(QFile::exists(folder + "Wiosna.tnp"));
}

TEST_F(PlaylistModelTest, RemovingClearingAndDeleting)
{
    TPlaylistStore store(folder);
    store.AddTrack("L", "Jeden", "2001", "X", "/m/X/", "a.mp3");
    store.AddTrack("L", "Dwa", "", "Y", "/m/Y/", "b.mp3");
    store.AddTrack("L", "Dwa", "", "Y", "/m/Y/", "c.mp3");
    store.AddTrack("L", "Dwa", "", "Y", "/m/Y/", "c.mp3");
    // The repeated c.mp3 entry is stored once, so "Dwa" holds two entries.
    EXPECT_EQ(TPlaylistFile(folder + "L.tnp").ListEntries("Dwa").size(), 2);

    store.RemoveTrack("L", "Dwa", "", "Y", "/m/Y/", "b.mp3");
    store.RemoveTrack("L", "Jeden", "2001", "X", "/m/X/", "a.mp3");
    // Removing the only entry of "Jeden" drops its section line as well.
    EXPECT_EQ(ReadBytes(folder + "L.tnp"), QByteArray("[Dwa]\r\n*Y*/m/Y/*c.mp3*=\r\n"));

    // Clearing keeps the file but leaves it with no sections; only DeletePlaylist removes it.
    store.ClearPlaylist("L");
    EXPECT_TRUE(QFile::exists(folder + "L.tnp"));
    EXPECT_TRUE(TPlaylistFile(folder + "L.tnp").ListSections().isEmpty());
    EXPECT_TRUE(store.DeletePlaylist("L"));
    EXPECT_FALSE(QFile::exists(folder + "L.tnp"));
}

TEST(PlaylistRules, EnablingOfTheCommands)
{
    using namespace PlaylistRules;
    // CanRename needs both arguments true; CanAddTrack holds only when its first argument is
    // false.
    EXPECT_TRUE(CanRename(true, true));
    EXPECT_FALSE(CanRename(false, true));
    EXPECT_FALSE(CanRename(true, false));
    EXPECT_TRUE(CanAddTrack(false, true));
    EXPECT_FALSE(CanAddTrack(true, true));
    EXPECT_TRUE(CanRemoveTrack(true, true));
    EXPECT_FALSE(CanRemoveTrack(false, true));
    EXPECT_FALSE(CanClear(false, 5)); // an album listed in the library view
    EXPECT_FALSE(CanClear(true, 0));
    // CanClear needs its first argument true and a count of at least one.
    EXPECT_TRUE(CanClear(true, 1));
    EXPECT_EQ(CanDelete(true, true), true);
}
