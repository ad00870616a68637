/*
 * Tests the playlist file, which keeps tracks as four-field keys (year, album, folder, file name)
 * under artist sections, with the section and escaping rules of the library index. Each test gets
 * a temporary folder and a playlist named Ulubione whose path comes from TPlaylistFile::PathOf.
 * Tests either write raw bytes or call AddEntry, then compare the exact file bytes, so CRLF line
 * ends and entry order are checked too.
 */
#include "catalog/PlaylistFile.h"
#include "common/TestSupport.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

class PlaylistFileTest : public testing::Test {
protected:
    // PathOf takes a folder ending in '/' and a playlist name, and adds the .tnp extension.
    QString PlaylistPath() const { return TPlaylistFile::PathOf(dir_.path() + u'/', "Ulubione"); }
    QByteArray Bytes() const { return ReadBytes(PlaylistPath()); }
    void Write(const QByteArray &bytes) const { WriteBytes(PlaylistPath(), bytes); }

    QTemporaryDir dir_;
    // Declared after dir_ so the path is taken inside an existing temporary folder.
    TPlaylistFile playlist_{PlaylistPath()};
};

} // namespace

TEST_F(PlaylistFileTest, AddingTracksWritesTheFourFieldKeys)
{
    EXPECT_EQ(PlaylistPath(), dir_.path() + "/Ulubione.tnp");
    playlist_.AddEntry("Artysta", "2001", "Album", "/m/Artysta/Album/", "01 - Intro.mp3");
    playlist_.AddEntry("Inny", "", "Bez roku", "/m/Inny/", "02 - Dwa.ogg");
    playlist_.AddEntry("Artysta", "2001", "Album", "/m/Artysta/Album/", "03 - Trzy.mp3");
    // The same track in other letter case, down to the file name, matches the first entry and adds
    // nothing.
    playlist_.AddEntry("ARTYSTA", "2001", "ALBUM", "/m/Artysta/Album/", "01 - INTRO.mp3");
    EXPECT_EQ(Bytes(), QByteArray("[Artysta]\r\n2001*Album*/m/Artysta/Album/*01 - Intro.mp3*=\r\n"
                                  "2001*Album*/m/Artysta/Album/*03 - Trzy.mp3*=\r\n"
                                  "[Inny]\r\n*Bez roku*/m/Inny/*02 - Dwa.ogg*=\r\n"));

    EXPECT_EQ(playlist_.ListSections(), QStringList({"Artysta", "Inny"}));
    const QList<TPlaylistEntry> inny = playlist_.ListEntries("inny");
    ASSERT_EQ(inny.size(), 1);
    // The returned Artist is the spelling asked for, not the header's.
    EXPECT_EQ(inny[0],
              (TPlaylistEntry{"inny", "", "Bez roku", "/m/Inny/", "02 - Dwa.ogg", "*Bez roku*/m/Inny/*02 - Dwa.ogg*"}));
    const QList<TPlaylistEntry> all = playlist_.ListAllEntries();
    ASSERT_EQ(all.size(), 3);
    // Path() joins the folder and the file name.
    EXPECT_EQ(all[0].Path(), "/m/Artysta/Album/01 - Intro.mp3");
    EXPECT_EQ(all[1].Path(), "/m/Artysta/Album/03 - Trzy.mp3");
    EXPECT_EQ(all[2].Artist, "Inny");
    EXPECT_EQ(all[2].Year, "");
}

TEST_F(PlaylistFileTest, ANewPlaylistIsAnEmptyFileAndAnExistingOneStays)
{
    playlist_.CreateEmpty();
    EXPECT_TRUE(QFile::exists(PlaylistPath()));
    EXPECT_EQ(Bytes(), QByteArray());
    EXPECT_TRUE(playlist_.ListAllEntries().isEmpty());

    // An existing playlist keeps its entries, also an artist named "test".
    Write("[test]\r\n2001*A*/m/a/*t.mp3*=\r\n");
    // CreateEmpty leaves an existing file and its entries as they are.
    playlist_.CreateEmpty();
    EXPECT_EQ(Bytes(), QByteArray("[test]\r\n2001*A*/m/a/*t.mp3*=\r\n"));

    const QString missingFolder = dir_.filePath("none/Nowa.tnp");
    try {
        TPlaylistFile(missingFolder).CreateEmpty();
        ADD_FAILURE() << "no error";
    } catch (const TError &error) {
        // A missing folder makes CreateEmpty raise a TError with the write error text.
        EXPECT_EQ(error.Message(), "Unable to write to " + missingFolder);
    }
}

TEST_F(PlaylistFileTest, RemovingTracksClearingAndDeleting)
{
    Write("[A]\r\n2001*One*/m/1/*a.mp3*=\r\n2001*One*/m/1/*b.mp3*=\r\n[B]\r\n*Two*/m/2/*c.mp3*=\r\n"
          "[C]\r\n1999*Three*/m/3/*d.mp3*=\r\n");
    // The section keeps its other track.
    playlist_.RemoveTrack("A", "2001", "One", "/m/1/", "a.mp3");
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n2001*One*/m/1/*b.mp3*=\r\n[B]\r\n*Two*/m/2/*c.mp3*=\r\n"
                                  "[C]\r\n1999*Three*/m/3/*d.mp3*=\r\n"));
    // The artist matches ignoring case. B loses its only track, so RemoveTrack drops the section.
    playlist_.RemoveTrack("b", "", "Two", "/m/2/", "c.mp3");
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n2001*One*/m/1/*b.mp3*=\r\n[C]\r\n1999*Three*/m/3/*d.mp3*=\r\n"));
    // A section whose one entry is another track keeps it.
    playlist_.RemoveTrack("C", "1999", "Three", "/m/3/", "gone.mp3");
    // DeleteEntry empties A but keeps its header.
    playlist_.DeleteEntry("A", "2001", "One", "/m/1/", "b.mp3");
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n[C]\r\n1999*Three*/m/3/*d.mp3*=\r\n"));
    // EraseSection matches the artist ignoring case and removes the section with all its tracks.
    playlist_.EraseSection("c");
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n"));

    Write("[A]\r\n2001*One*/m/1/*a.mp3*=\r\n[B]\r\n*Two*/m/2/*c.mp3*=\r\n[a]\r\nx*y*/z/*w*=\r\n");
    // Clear empties the file but keeps it on disk, whatever sections it held.
    playlist_.Clear();
    EXPECT_TRUE(QFile::exists(PlaylistPath()));
    EXPECT_EQ(Bytes(), QByteArray());

    // Once the playlist is deleted, Clear and DeleteEntry create no new file.
    EXPECT_TRUE(playlist_.DeletePlaylist());
    EXPECT_FALSE(QFile::exists(PlaylistPath()));
    playlist_.Clear();
    playlist_.DeleteEntry("A", "2001", "One", "/m/1/", "a.mp3");
    EXPECT_FALSE(QFile::exists(PlaylistPath()));
    EXPECT_TRUE(playlist_.ListSections().isEmpty());
}

TEST_F(PlaylistFileTest, FindPlaylistEntryLetsTheLaterExactMatchWin)
{
    Write("[A]\r\n2001*One*/m/1/*a.mp3*=\r\n[B]\r\n1999*Other*/m/1/*a.mp3*=\r\n*Two*/m/2/*b.mp3*=\r\n"
          "[C]\r\n2002*Three*/m/1/*A.mp3*=\r\n");
    struct Case {
        QString path;
        bool found;
        QString artist, year, album;
    };
    // The whole path is matched with letter case, and of several matches the later one wins.
    // /m/1/a.mp3 is in A and B, and B comes later. C holds A.mp3, another name, so it answers only
    // its own path.
    const Case cases[] = {
        {"/m/1/a.mp3", true, "B", "1999", "Other"}, {"/m/1/A.mp3", true, "C", "2002", "Three"},
        {"/m/2/b.mp3", true, "B", "", "Two"},       {"/m/2/B.mp3", false, {}, {}, {}},
        {"/m/3/a.mp3", false, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto entry = playlist_.FindPlaylistEntry(c.path);
        ASSERT_EQ(entry.has_value(), c.found);
        if (entry) {
            EXPECT_EQ(entry->Artist, c.artist);
            EXPECT_EQ(entry->Year, c.year);
            EXPECT_EQ(entry->Album, c.album);
            EXPECT_EQ(entry->Path(), c.path);
        }
    }
}

TEST_F(PlaylistFileTest, HandEditedKeysOfFewerFieldsArePassedOverAndKept)
{
    // The three-field key and "broken" are no playlist entries, yet removals keep them.
    Write("[A]\r\n2001*One*/m/1/*=\r\nbroken=\r\n2001*One*/m/1/*a.mp3*=\r\n");
    const QList<TPlaylistEntry> entries = playlist_.ListAllEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].FileName, "a.mp3");
    EXPECT_EQ(playlist_.ListEntries("A").size(), 1);
    EXPECT_FALSE(playlist_.FindPlaylistEntry("/m/1/").has_value());
    playlist_.RemoveTrack("A", "2001", "One", "/m/1/", "a.mp3");
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n2001*One*/m/1/*=\r\nbroken=\r\n"));
    // A key needs four fields to be a playlist entry.
    EXPECT_FALSE(ParsePlaylistKey("A", "2001*One*/m/1/*").has_value());

    // A repeated section name lists the first section once.
    Write("[A]\r\n2001*One*/m/1/*a.mp3*=\r\n[a]\r\n2001*One*/m/1/*b.mp3*=\r\n");
    const QList<TPlaylistEntry> repeated = playlist_.ListAllEntries();
    ASSERT_EQ(repeated.size(), 1);
    EXPECT_EQ(repeated[0].Artist, "A");
    EXPECT_EQ(playlist_.FindPlaylistEntry("/m/1/a.mp3")->Artist, "A");
}

TEST_F(PlaylistFileTest, NamesTheKeyCannotHoldAreStoredAndFoundAgain)
{
    struct Case {
        QString artist, year, album, folder, fileName;
        QString key;
    };
    // Each field is escaped on its own, as in index keys. The artist goes raw into the section
    // header, brackets included. A leading blank in the file name stays plain because it does not
    // start the line.
    const Case cases[] = {
        {"AC]DC", "1979", "High*way", "/m/a/", "x=y.mp3", "1979*%%High%2Away*/m/a/*%%x%3Dy.mp3*"},
        {"[Hidden]", "", "A", "/m/b=c/", "a*b.mp3", "*A*%%/m/b%3Dc/*%%a%2Ab.mp3*"},
        {"P", "[2000]", "%%", "/m/%2A/", "50%.mp3", "%%[2000]*%%%25%25*/m/%2A/*50%.mp3*"},
        {"Q", "2001", "Album", "/m/q/", " lead.mp3", "2001*Album*/m/q/* lead.mp3*"},
    };
    QByteArray expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(MakePlaylistKey(c.year, c.album, c.folder, c.fileName), c.key);
        playlist_.AddEntry(c.artist, c.year, c.album, c.folder, c.fileName);
        expected += "[" + c.artist.toUtf8() + "]\r\n" + c.key.toUtf8() + "=\r\n";
    }
    EXPECT_EQ(Bytes(), expected);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const auto entry = playlist_.FindPlaylistEntry(c.folder + c.fileName);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(*entry, (TPlaylistEntry{c.artist, c.year, c.album, c.folder, c.fileName, c.key}));
        // Each removal drops the artist's only track and its section, so the file ends empty.
        playlist_.RemoveTrack(c.artist, c.year, c.album, c.folder, c.fileName);
    }
    EXPECT_EQ(Bytes(), QByteArray());
}

TEST_F(PlaylistFileTest, TracksDifferingOnlyInLetterCaseAreTwoEntries)
{
    const QString folder = dir_.path() + "/Album/";
    QDir().mkpath(folder);
    // Both files really exist, named differently only in case.
    WriteBytes(folder + "Intro.mp3", "x");
    WriteBytes(folder + "intro.mp3", "x");
    playlist_.AddEntry("Artysta", "2001", "Album", folder, "Intro.mp3");
    playlist_.AddEntry("Artysta", "2001", "Album", folder, "intro.mp3");
    // Adding the same track a second time adds nothing, while the name differing only in case is a
    // separate entry.
    playlist_.AddEntry("Artysta", "2001", "Album", folder, "intro.mp3");
    QStringList paths;
    for (const TPlaylistEntry &entry : playlist_.ListEntries("Artysta"))
        paths << entry.Path();
    EXPECT_EQ(paths, QStringList({folder + "Intro.mp3", folder + "intro.mp3"}));
    ASSERT_TRUE(playlist_.FindPlaylistEntry(folder + "intro.mp3"));
    EXPECT_EQ(playlist_.FindPlaylistEntry(folder + "intro.mp3")->FileName, "intro.mp3");

    // Only the track with this exact case goes. The last removal drops the section itself.
    playlist_.RemoveTrack("Artysta", "2001", "Album", folder, "Intro.mp3");
    ASSERT_EQ(playlist_.ListEntries("Artysta").size(), 1);
    EXPECT_EQ(playlist_.ListEntries("Artysta")[0].FileName, "intro.mp3");
    playlist_.RemoveTrack("Artysta", "2001", "Album", folder, "intro.mp3");
    EXPECT_TRUE(playlist_.ListSections().isEmpty());
}
