/*
 * Exercises the key texts and the sectioned index file that catalogues artists and their albums.
 * The first tests call the free key functions directly: splitting and counting fields, building
 * and parsing entry keys, escaping names the key format cannot hold, and the case-exact form that
 * keeps folders differing only in letter case apart. The fixture then gives each test a fresh
 * temporary folder with an index at database.tdb. Those tests compare the file's exact bytes after
 * each call, so CRLF line ends, section order and entry order are all part of what is checked.
 * Failures are checked through ErrorOf, compared with the raised error's text or an empty text
 * when nothing is raised.
 */
#include "catalog/LibraryIndex.h"
#include "catalog/AlbumFile.h"
#include "common/DeadProcess.h"
#include "common/TestSupport.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::ErrorOf;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// Each test gets its own temporary folder, so index files never carry over from one test to the
// next.
class LibraryIndexTest : public testing::Test {
protected:
    // Every test of this fixture reads and writes the same file name inside its own folder.
    QString IndexPath() const { return dir_.filePath("database.tdb"); }
    QByteArray Bytes() const { return ReadBytes(IndexPath()); }
    void Write(const QByteArray &bytes) const { WriteBytes(IndexPath(), bytes); }
    // An album folder below the temporary folder, ending in the separator.
    QString Folder(const QString &name) const
    {
        // mkpath makes every missing level of a nested name, and it succeeds when the folder
        // already exists.
        QDir(dir_.path()).mkpath(name);
        // The trailing slash matters because entry keys hold folders ending in '/', and a folder
        // is matched exactly.
        return dir_.filePath(name) + u'/';
    }

    QTemporaryDir dir_;
    // Declared after dir_ so that the temporary folder exists before IndexPath() is taken; members
    // are built in declaration order.
    TLibraryIndex index_{IndexPath()};
};

} // namespace

// --- Key texts ---------------------------------------------------------------

TEST(SplitFieldTest, ReturnsTheNumberedFieldOrRaisesTheListError)
{
    // One row per call; field holds either the expected field or, when error is set, the expected
    // error text.
    struct Case {
        QString text;
        int n;
        QChar separator;
        QString field; // expected field, or the error text when error is set
        bool error;
    };
    const Case cases[] = {
        {"2001*Album*/m/a/*", 1, u'*', "2001", false},
        {"2001*Album*/m/a/*", 2, u'*', "Album", false},
        {"2001*Album*/m/a/*", 3, u'*', "/m/a/", false},
        {"2001*Album*/m/a/*", 4, u'*', "List index out of bounds (3)", true},
        {"*Album*/m/a/*", 1, u'*', "", false},
        {"*Album*/m/a/*", 2, u'*', "Album", false},
        {"a**", 2, u'*', "", false},
        {"a**", 3, u'*', "List index out of bounds (2)", true},
        {"", 1, u'*', "List index out of bounds (0)", true},
        {"*", 1, u'*', "", false},
        {"broken", 1, u'*', "broken", false},
        {"broken", 2, u'*', "List index out of bounds (1)", true},
        {"01 - Intro.mp3=80", 1, u'=', "01 - Intro.mp3", false},
        {"01 - Intro.mp3=80", 2, u'=', "80", false},
        {"a=b=c", 2, u'=', "b", false},
        {"k=", 2, u'=', "List index out of bounds (1)", true},
        {"=80", 1, u'=', "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " field " + std::to_string(c.n));
        if (c.error) {
            // ErrorOf runs the lambda and yields the text of what it raised.
            EXPECT_EQ(ErrorOf([&] { SplitField(c.text, c.n, c.separator); }), c.field);
        } else {
            EXPECT_EQ(SplitField(c.text, c.n, c.separator), c.field);
        }
    }
    // CountFields uses the same trailing-separator rule as the counts in the error texts above.
    EXPECT_EQ(CountFields("2001*Album*/m/a/*", u'*'), 3);
    EXPECT_EQ(CountFields("*Album*/m/a/*", u'*'), 3);
    EXPECT_EQ(CountFields("", u'*'), 0);
}

TEST(EntryKeyTest, OrdinaryNamesMakeThePlainKey)
{
    // The plain key is year, album and folder, each followed by '*'. An empty year leaves the key
    // starting with the asterisk.
    EXPECT_EQ(MakeEntryKey("2001", "Album", "/m/Artysta/Album/"), "2001*Album*/m/Artysta/Album/*");
    EXPECT_EQ(MakeEntryKey("", "Album", "/d/A/"), "*Album*/d/A/*");
    // Texts that merely hold the escape character stay as they are.
    EXPECT_EQ(MakeEntryKey("2001", "100% %2A", "/m/50%%/"), "2001*100% %2A*/m/50%%/*");
    // Non-ASCII letters alone do not cause escaping.
    EXPECT_EQ(MakeEntryKey("1999", "Zażółć gęślą jaźń", "/m/Łzy/Płyta/"), "1999*Zażółć gęślą jaźń*/m/Łzy/Płyta/*");
}

TEST(EntryKeyTest, NamesTheKeyCannotHoldAreEncodedAndReadBack)
{
    struct Case {
        QString year, album, folder;
        QString key; // expected key
    };
    // A field that needs escaping gets a "%%" prefix, and then '*' becomes %2A, '=' %3D, '%' %25,
    // CR %0D and LF %0A. For example, "50% = half" becomes "%%50%25 %3D half". A leading blank,
    // ';' or '[' forces escaping only in the year, which starts the line; the same characters
    // inside the album stay plain. An album that already begins with "%%" is escaped so that its
    // own "%%" is not taken as the marker. The other fields of the key stay plain.
    const Case cases[] = {
        {"2001", "A*B", "/m/a/", "2001*%%A%2AB*/m/a/*"},
        {"2001", "x=y", "/m/a/", "2001*%%x%3Dy*/m/a/*"},
        {"2001", "50% = half", "/m/a/", "2001*%%50%25 %3D half*/m/a/*"},
        {"19*99", "Album", "/m/a/", "%%19%2A99*Album*/m/a/*"},
        {"2001", "Album", "/m/a=b*c/", "2001*Album*%%/m/a%3Db%2Ac/*"},
        {"2001", "Two\r\nlines", "/m/a/", "2001*%%Two%0D%0Alines*/m/a/*"},
        {" 2001", "Album", "/m/a/", "%% 2001*Album*/m/a/*"},
        {";1999", "Album", "/m/a/", "%%;1999*Album*/m/a/*"},
        {"[1999]", "Album", "/m/a/", "%%[1999]*Album*/m/a/*"},
        {"2001", "%%Album", "/m/a/", "2001*%%%25%25Album*/m/a/*"},
        {"2001", "%%2A", "/m/a/", "2001*%%%25%252A*/m/a/*"},
        {"2001", "  Inner blanks  ", "/m/a/", "2001*  Inner blanks  */m/a/*"},
        {"2001", ";[x]", "/m/a/", "2001*;[x]*/m/a/*"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Each key is built, compared with the expected text, and then parsed back.
        const QString key = MakeEntryKey(c.year, c.album, c.folder);
        EXPECT_EQ(key, c.key);
        // The round trip must restore every field exactly and keep the key text in Key.
        const auto entry = ParseEntryKey(key);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->Year, c.year);
        EXPECT_EQ(entry->Album, c.album);
        EXPECT_EQ(entry->Folder, c.folder);
        // Key holds the text as stored, not the decoded fields, so callers can match lines in the
        // file.
        EXPECT_EQ(entry->Key, key);
    }
}

TEST(EntryKeyTest, CaseExactFieldsNeverMatchAnotherNamesKey)
{
    struct Case {
        QString text, exact;
    };
    // The case-exact form begins with "%%%%". Lowercase letters and digits stay as they are. ASCII
    // capitals become %XX, other capitals become %uXXXX, and so do letters such as long s and the
    // Kelvin sign, which case folding would turn into a plain letter. A trailing blank becomes
    // %20. A character beyond the first plane is written as its two UTF-16 units.
    const Case cases[] = {
        {"intro.mp3", "%%%%intro.mp3"},
        {"Intro.mp3", "%%%%%49ntro.mp3"},
        {"/m/Abba/Gold/", "%%%%/m/%41bba/%47old/"},
        {"Łzy ", "%%%%%u0141zy%20"},
        {"a=b*%", "%%%%a%3Db%2A%25"},
        {"\u017F", "%%%%%u017F"},           // long s folds to s
        {"\u212A", "%%%%%u212A"},           // the Kelvin sign folds to k
        {"\U00010400", "%%%%%uD801%uDC00"}, // a capital beyond the first plane
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EncodeKeyFieldExact(c.text), c.exact);
        // DecodeKeyField must read the case-exact form back to the original text.
        EXPECT_EQ(DecodeKeyField(EncodeKeyFieldExact(c.text)), c.text);
    }
    // Names equal without regard to letter case: no two of their keys, plain
    // or case-exact, match without regard to letter case.
    const QStringList groups[] = {
        {"Intro.mp3", "intro.mp3", "INTRO.MP3"},
        {"s.mp3", "\u017F.mp3", "S.mp3"},
        {"k", "K", "\u212A"},
        {"Łzy", "łzy", "ŁZY"},
        {"%%A", "%%a"},
    };
    // For each group of names that are equal under case folding, two things are checked. Every
    // case-exact key must stay distinct after folding, which the removeDuplicates size check
    // proves. No case-exact key may fold to equal any plain key of the group, the name's own
    // included.
    for (const QStringList &group : groups) {
        QStringList folded;
        for (const QString &name : group) {
            folded << EncodeKeyFieldExact(name).toCaseFolded();
            for (const QString &other : group) {
                EXPECT_NE(EncodeKeyFieldExact(name).toCaseFolded(),
                          EncodeKeyField(other, TKeyFieldPlace::WholeKey).toCaseFolded())
                    << name.toStdString() << " / " << other.toStdString();
            }
        }
        folded.removeDuplicates();
        EXPECT_EQ(folded.size(), group.size()) << group.join(' ').toStdString();
    }
}

// Without the "%%" marker a field is read literally, so escapes written by other writers are not
// decoded.
TEST(EntryKeyTest, PlainKeysOfOtherWritersReadUnchanged)
{
    const auto entry = ParseEntryKey("2001*50%2A off*/m/%25/*");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->Year, "2001");
    EXPECT_EQ(entry->Album, "50%2A off");
    EXPECT_EQ(entry->Folder, "/m/%25/");
    // Fewer than three fields is no entry. The trailing asterisk after the folder is optional when
    // reading.
    EXPECT_FALSE(ParseEntryKey("broken").has_value());
    EXPECT_FALSE(ParseEntryKey("2001*Album").has_value());
    EXPECT_TRUE(ParseEntryKey("2001*Album*/m/a/").has_value());
}

TEST(ProfileValueTest, ValuesAReadWouldChangeAreWrittenSoTheyReadBack)
{
    struct Case {
        QString value;
        QString written;
    };
    // A value with a leading or trailing blank, or one that starts and ends with a quote mark, is
    // wrapped in double quotes so a reader does not strip it. A single '"' counts as both start
    // and end. Quote marks only inside a value leave it plain. A line break or a leading "%%"
    // switches to the "%%" escaping used by keys, while a bare '%' stays.
    const Case cases[] = {
        {"Album", "Album"},
        {"", ""},
        {" Intro", "\" Intro\""},
        {"Outro ", "\"Outro \""},
        {"\"Live\"", "\"\"Live\"\""},
        {"'Live'", "\"'Live'\""},
        {"\"", "\"\"\""},
        {"Rock 'n' Roll", "Rock 'n' Roll"},
        {"a \"b\" c", "a \"b\" c"},
        {"Two\nlines", "%%Two%0Alines"},
        {"%%x", "%%%25%25x"},
        {"50%", "50%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(EncodeProfileValue(c.value), c.written);
    }
}

// --- The index file ------------------------------------------------------------

TEST_F(LibraryIndexTest, AddEntryWritesTheArtistSectionAndTheKey)
{
    // The first AddEntry creates the file. An entry is its key with an empty value after '=', and
    // every line ends in CRLF.
    index_.AddEntry("Artysta", "2001", "Album", "/m/Artysta/Album/");
    EXPECT_EQ(Bytes(), QByteArray("[Artysta]\r\n2001*Album*/m/Artysta/Album/*=\r\n"));

    // A new entry goes to the end of its section, and a new artist's section goes to the end of
    // the file.
    index_.AddEntry("Artysta", "", "Album", "/d/A/");
    index_.AddEntry("Inny", "1999", "Płyta", "/m/Inny/Płyta/");
    // The Polish letters are expected as single bytes, not UTF-8 sequences, so the file is written
    // in a single-byte encoding.
    EXPECT_EQ(Bytes(), QByteArray("[Artysta]\r\n2001*Album*/m/Artysta/Album/*=\r\n*Album*/d/A/*=\r\n"
                                  "[Inny]\r\n1999*P\xB3yta*/m/Inny/P\xB3yta/*=\r\n"));
    EXPECT_EQ(index_.ListArtists(), QStringList({"Artysta", "Inny"}));
    // Artist lookups ignore letter case. ListEntries yields keys only, while ListEntryLines yields
    // whole lines including the '='.
    EXPECT_EQ(index_.ListEntries("artysta"), QStringList({"2001*Album*/m/Artysta/Album/*", "*Album*/d/A/*"}));
    EXPECT_EQ(index_.ListEntryLines("ARTYSTA"), QStringList({"2001*Album*/m/Artysta/Album/*=", "*Album*/d/A/*="}));
    EXPECT_EQ(index_.CountArtists(), 2);
    // CountAlbums counts entries across all sections: 2 under Artysta plus 1 under Inny.
    EXPECT_EQ(index_.CountAlbums(), 3);
}

TEST_F(LibraryIndexTest, AnEmptyYearGivesAKeyBeginningWithTheAsterisk)
{
    // For this input CatalogueAlbum writes the same line that AddEntry would.
    index_.CatalogueAlbum("Artysta", "", "Album", "/d/A/");
    EXPECT_EQ(Bytes(), QByteArray("[Artysta]\r\n*Album*/d/A/*=\r\n"));
    const QList<TIndexEntry> albums = index_.ListAlbums("Artysta");
    ASSERT_EQ(albums.size(), 1);
    EXPECT_EQ(albums[0], (TIndexEntry{"", "Album", "/d/A/", "*Album*/d/A/*"}));
    // AlbumNodeText gives "year - album", or just the album when the year is empty, and
    // FindAlbumOfNode maps that text back to the entry.
    EXPECT_EQ(AlbumNodeText(albums[0].Year, albums[0].Album), "Album");
    EXPECT_EQ(AlbumNodeText("2001", "Album"), "2001 - Album");

    const TAlbumLookup found = index_.FindAlbumOfNode("Artysta", "Album");
    EXPECT_TRUE(found.Found);
    EXPECT_EQ(found.Year, "");
    EXPECT_EQ(found.Folder, "/d/A/");
}

TEST_F(LibraryIndexTest, WritingAnExistingEntryInOtherLetterCaseLeavesOneLine)
{
    index_.AddEntry("Artysta", "2001", "Album", "/m/a/");
    const QByteArray before = Bytes();
    // Plain keys and section names compare without regard to letter case, so neither call adds a
    // line.
    index_.AddEntry("ARTYSTA", "2001", "ALBUM", "/m/a/");
    index_.AddEntry("artysta", "2001", "Album", "/m/a/");
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(index_.ListEntries("Artysta").size(), 1);
}

// /m/ABBA/Gold/ and /m/Abba/Gold/ are two folders here: two albums with an
// entry each, the second in the case-exact form; each is found, rewritten,
// moved and removed on its own.
TEST_F(LibraryIndexTest, FoldersDifferingOnlyInLetterCaseAreTwoAlbums)
{
    index_.AddEntry("ABBA", "", "Gold", "/m/ABBA/Gold/");
    index_.AddEntry("Abba", "", "Gold", "/m/Abba/Gold/");
    // The first folder keeps the plain key. The second folder would fold to the same key, so only
    // its folder field takes the case-exact form.
    const QByteArray both = "[ABBA]\r\n*Gold*/m/ABBA/Gold/*=\r\n*Gold*%%%%/m/%41bba/%47old/*=\r\n";
    EXPECT_EQ(Bytes(), both);
    // Other letter case in artist or album still finds the existing entry for each exact folder,
    // so nothing is added.
    index_.AddEntry("abba", "", "GOLD", "/m/ABBA/Gold/");
    index_.AddEntry("abba", "", "gold", "/m/Abba/Gold/");
    EXPECT_EQ(Bytes(), both);
    const QList<TIndexEntry> albums = index_.ListAlbums("Abba");
    ASSERT_EQ(albums.size(), 2);
    EXPECT_EQ(albums[0].Folder, "/m/ABBA/Gold/");
    // ListAlbums decodes the case-exact folder but keeps the stored key in Key.
    EXPECT_EQ(albums[1], (TIndexEntry{"", "Gold", "/m/Abba/Gold/", "*Gold*%%%%/m/%41bba/%47old/*"}));

    // A rename keeps both, whichever comes first in the section.
    QList<TIndexEntry> moved = index_.RenameArtist("ABBA", "Other");
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(Bytes(), "[Other]\r\n*Gold*/m/ABBA/Gold/*=\r\n*Gold*%%%%/m/%41bba/%47old/*=\r\n");
    // Removing and re-adding the plain entry puts it last in the section, so the next rename
    // returns the case-exact one first.
    index_.RemoveEntry("Other", "", "Gold", "/m/ABBA/Gold/");
    index_.AddEntry("Other", "", "Gold", "/m/ABBA/Gold/");
    moved = index_.RenameArtist("Other", "ABBA");
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[0].Folder, "/m/Abba/Gold/");
    EXPECT_EQ(moved[1].Folder, "/m/ABBA/Gold/");
    EXPECT_EQ(index_.CountAlbums(), 2);

    // Removing or moving one leaves the other.
    EXPECT_FALSE(index_.RemoveAlbum("ABBA", "", "Gold", "/m/Abba/Gold/"));
    ASSERT_EQ(index_.ListAlbums("ABBA").size(), 1);
    EXPECT_EQ(index_.ListAlbums("ABBA")[0].Folder, "/m/ABBA/Gold/");
    index_.AddEntry("ABBA", "", "Gold", "/m/Abba/Gold/");
    // Only the album with this exact folder moves; the one differing in case stays under ABBA.
    index_.MoveAlbumToArtist("ABBA", "", "Gold", "/m/ABBA/Gold/", "Kopia");
    ASSERT_EQ(index_.ListAlbums("ABBA").size(), 1);
    EXPECT_EQ(index_.ListAlbums("ABBA")[0].Folder, "/m/Abba/Gold/");
    EXPECT_EQ(index_.ListAlbums("Kopia")[0].Folder, "/m/ABBA/Gold/");
    // Removing an album that is not there leaves the one whose folder differs in case.
    index_.RemoveEntry("Kopia", "", "Gold", "/m/abba/gold/");
    EXPECT_EQ(index_.ListAlbums("Kopia").size(), 1);
    // True because the section lost its last entry and was dropped with it.
    EXPECT_TRUE(index_.RemoveAlbum("ABBA", "", "Gold", "/m/Abba/Gold/"));
    EXPECT_EQ(Bytes(), "[Kopia]\r\n*Gold*/m/ABBA/Gold/*=\r\n");
}

TEST_F(LibraryIndexTest, ArtistNamesDifferingInLetterCaseAreOneArtist)
{
    // Section names are matched ignoring case for non-ASCII letters too, and the first spelling
    // stays as the header.
    index_.AddEntry("Łzy", "2000", "Jeden", "/m/1/");
    index_.AddEntry("łZY", "2001", "Dwa", "/m/2/");
    EXPECT_EQ(Bytes(), QByteArray("[\xA3zy]\r\n2000*Jeden*/m/1/*=\r\n2001*Dwa*/m/2/*=\r\n"));
    EXPECT_TRUE(index_.ArtistExists("ŁZY"));
    EXPECT_EQ(index_.ListArtists(), QStringList({"Łzy"}));
}

TEST_F(LibraryIndexTest, TheSameFolderUnderTwoArtistsGivesTwoEntries)
{
    index_.AddEntry("A", "2001", "Split", "/m/split/");
    // Entries are matched within one section, so an equal key under another artist is a separate
    // line and is removed on its own.
    index_.AddEntry("B", "2001", "Split", "/m/split/");
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n2001*Split*/m/split/*=\r\n[B]\r\n2001*Split*/m/split/*=\r\n"));
    index_.RemoveAlbum("A", "2001", "Split", "/m/split/");
    EXPECT_EQ(Bytes(), QByteArray("[B]\r\n2001*Split*/m/split/*=\r\n"));
}

TEST_F(LibraryIndexTest, RemoveEntryKeepsTheEmptiedSectionAndRemoveAlbumDropsIt)
{
    index_.AddEntry("A", "2001", "One", "/m/1/");
    index_.AddEntry("B", "2002", "Two", "/m/2/");
    index_.AddEntry("B", "2003", "Three", "/m/3/");

    // RemoveEntry leaves the header even when the section is emptied.
    index_.RemoveEntry("A", "2001", "One", "/m/1/");
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n[B]\r\n2002*Two*/m/2/*=\r\n2003*Three*/m/3/*=\r\n"));
    index_.RemoveEntry("A", "2001", "One", "/m/1/"); // nothing there: nothing happens
    index_.RemoveEntry("Nobody", "2001", "One", "/m/1/");

    // RemoveAlbum returns whether the section went, and it drops the section only when no entries
    // are left.
    EXPECT_FALSE(index_.RemoveAlbum("B", "2002", "Two", "/m/2/"));
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n[B]\r\n2003*Three*/m/3/*=\r\n"));
    EXPECT_TRUE(index_.RemoveAlbum("b", "2003", "THREE", "/m/3/"));
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n"));
    EXPECT_FALSE(index_.ArtistExists("B"));
    EXPECT_TRUE(index_.RemoveAlbum("A", "2001", "One", "/m/1/")); // an empty section goes too
    EXPECT_EQ(Bytes(), QByteArray());
    // Removing the last section leaves an empty file in place.
    EXPECT_TRUE(QFile::exists(IndexPath()));
}

TEST_F(LibraryIndexTest, RemoveAlbumKeepsASectionWhoseOneEntryIsAnotherAlbum)
{
    index_.AddEntry("A", "2001", "Other", "/m/other/");
    // Nothing matched and the section keeps its one other entry, so the result is false.
    EXPECT_FALSE(index_.RemoveAlbum("A", "2001", "Gone", "/m/gone/"));
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n2001*Other*/m/other/*=\r\n"));
}

TEST_F(LibraryIndexTest, ChangeTitleOrYearReplacesTheKeyInTheSameSection)
{
    index_.AddEntry("A", "2001", "Old", "/m/1/");
    index_.AddEntry("A", "2002", "Keep", "/m/2/");
    // The old key is removed and the new one appended, so the changed album moves to the end of
    // its section.
    index_.ChangeAlbumTitleOrYear("A", "2001", "Old", "/m/1/", "2001", "New");
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n2002*Keep*/m/2/*=\r\n2001*New*/m/1/*=\r\n"));
    index_.ChangeAlbumTitleOrYear("A", "2001", "New", "/m/1/", "", "New");
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n2002*Keep*/m/2/*=\r\n*New*/m/1/*=\r\n"));

    // IsDuplicateAlbum looks for an entry of the artist with this year and title, ignoring case.
    // After the change, "2001 New" no longer exists.
    EXPECT_TRUE(index_.IsDuplicateAlbum("A", "2002", "KEEP"));
    EXPECT_TRUE(index_.IsDuplicateAlbum("a", "", "new"));
    EXPECT_FALSE(index_.IsDuplicateAlbum("A", "2001", "New"));
    EXPECT_FALSE(index_.IsDuplicateAlbum("Nobody", "2002", "Keep"));
}

TEST_F(LibraryIndexTest, MovingAnAlbumTakesTheOldSectionWithItsOnlyAlbum)
{
    index_.AddEntry("Old", "2001", "Only", "/m/only/");
    index_.AddEntry("Many", "2002", "First", "/m/first/");
    index_.AddEntry("Many", "2003", "Second", "/m/second/");

    // Old loses its only entry, so its section goes, and the new artist's section is appended at
    // the end of the file.
    index_.MoveAlbumToArtist("Old", "2001", "Only", "/m/only/", "New");
    EXPECT_EQ(Bytes(), QByteArray("[Many]\r\n2002*First*/m/first/*=\r\n2003*Second*/m/second/*=\r\n"
                                  "[New]\r\n2001*Only*/m/only/*=\r\n"));
    // "new" matches the existing section New, so the entry is appended there under the header's
    // own spelling.
    index_.MoveAlbumToArtist("Many", "2002", "First", "/m/first/", "new");
    EXPECT_EQ(Bytes(), QByteArray("[Many]\r\n2003*Second*/m/second/*=\r\n"
                                  "[New]\r\n2001*Only*/m/only/*=\r\n2002*First*/m/first/*=\r\n"));
}

TEST_F(LibraryIndexTest, RenamingAnArtistMergesIntoAnExistingOne)
{
    index_.AddEntry("Old", "2001", "One", "/m/1/");
    index_.AddEntry("Old", "", "Two", "/m/2/");
    index_.AddEntry("Target", "1999", "Own", "/m/own/");
    index_.AddEntry("Target", "2001", "One", "/m/1/");

    // The source entries are merged into the existing Target section. A key it already held is not
    // written twice, yet the returned list still names both moved entries in source order.
    const QList<TIndexEntry> moved = index_.RenameArtist("Old", "TARGET");
    EXPECT_EQ(Bytes(), QByteArray("[Target]\r\n1999*Own*/m/own/*=\r\n2001*One*/m/1/*=\r\n*Two*/m/2/*=\r\n"));
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[0], (TIndexEntry{"2001", "One", "/m/1/", "2001*One*/m/1/*"}));
    EXPECT_EQ(moved[1], (TIndexEntry{"", "Two", "/m/2/", "*Two*/m/2/*"}));

    // A new spelling of the same artist takes the section to the new name.
    index_.RenameArtist("target", "Tárget");
    EXPECT_EQ(index_.ListArtists(), QStringList({"Tárget"}));
    EXPECT_EQ(index_.ListAlbums("Tárget").size(), 3);
}

TEST_F(LibraryIndexTest, RemovingAnArtistAndDeletingTheLibrary)
{
    index_.AddEntry("A", "2001", "One", "/m/1/");
    index_.AddEntry("B", "2002", "Two", "/m/2/");
    // The artist name matches ignoring case, and the whole section goes.
    index_.RemoveArtistFromLibrary("a");
    EXPECT_EQ(Bytes(), QByteArray("[B]\r\n2002*Two*/m/2/*=\r\n"));
    // An unknown artist leaves the file as it was.
    index_.RemoveArtist("Nobody");
    EXPECT_EQ(Bytes(), QByteArray("[B]\r\n2002*Two*/m/2/*=\r\n"));

    // After DeleteLibrary the file is gone, and every read yields empty results instead of
    // raising.
    index_.DeleteLibrary();
    EXPECT_FALSE(QFile::exists(IndexPath()));
    EXPECT_TRUE(index_.ListArtists().isEmpty());
    EXPECT_EQ(index_.CountArtists(), 0);
    EXPECT_EQ(index_.CountAlbums(), 0);
    // Reading and removing from a missing file creates nothing.
    index_.RemoveEntry("B", "2002", "Two", "/m/2/");
    index_.RemoveArtist("B");
    EXPECT_FALSE(QFile::exists(IndexPath()));
    EXPECT_FALSE(index_.ArtistExists("B"));
    EXPECT_TRUE(index_.ListEntries("B").isEmpty());
}

TEST_F(LibraryIndexTest, DropStaleEntriesRemovesTheSectionLeftWithoutEntries)
{
    index_.AddEntry("A", "2001", "Gone", "/m/gone/");
    index_.AddEntry("A", "2002", "Stays", "/m/stays/");
    index_.AddEntry("B", "2003", "Gone too", "/m/gone2/");

    // An entry may come from ParseEntryKey or carry an empty Key, as staleB does; both are
    // removed.
    const QList<TIndexEntry> staleA{*ParseEntryKey("2001*Gone*/m/gone/*")};
    // False while the section still holds another entry. True once the section is left without
    // entries and dropped.
    EXPECT_FALSE(index_.DropStaleEntries("A", staleA));
    const QList<TIndexEntry> staleB{{"2003", "Gone too", "/m/gone2/", {}}};
    EXPECT_TRUE(index_.DropStaleEntries("B", staleB));
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\n2002*Stays*/m/stays/*=\r\n"));
    // An unknown artist with no stale entries reports false and writes nothing.
    EXPECT_FALSE(index_.DropStaleEntries("Nobody", {}));
}

TEST_F(LibraryIndexTest, HandEditedKeysOfFewerFieldsArePassedOverAndKept)
{
    Write("[A]\r\nbroken=\r\n2001*One*/m/1/*=\r\n[B]\r\n*short=\r\n");
    // Keys of fewer than three fields are listed as entries but give no album and count for
    // nothing in CountAlbums.
    EXPECT_EQ(index_.ListEntries("A"), QStringList({"broken", "2001*One*/m/1/*"}));
    ASSERT_EQ(index_.ListAlbums("A").size(), 1);
    EXPECT_EQ(index_.ListAlbums("A")[0].Album, "One");
    EXPECT_TRUE(index_.ListAlbums("B").isEmpty());
    EXPECT_EQ(index_.CountAlbums(), 1);
    EXPECT_FALSE(index_.FindAlbumOfNode("B", "short").Found);

    // Removing the one real album leaves the hand-edited key and its section.
    EXPECT_FALSE(index_.RemoveAlbum("A", "2001", "One", "/m/1/"));
    // False for the same reason: "*short" remains an entry of B.
    EXPECT_FALSE(index_.DropStaleEntries("B", {}));
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\nbroken=\r\n[B]\r\n*short=\r\n"));

    // Renaming moves it as it stands.
    index_.AddEntry("A", "2001", "One", "/m/1/");
    // The renamed section is written at the end of the file, with every line carried over as it
    // stands.
    index_.RenameArtist("A", "C");
    EXPECT_EQ(Bytes(), QByteArray("[B]\r\n*short=\r\n[C]\r\nbroken=\r\n2001*One*/m/1/*=\r\n"));
}

TEST_F(LibraryIndexTest, LinesWithoutEqualsAreNoEntries)
{
    const QByteArray start = "[A]\r\n2001*One*/m/1/*=\r\njunk\r\n2002*Bare*/m/2/*\r\n"
                             "[B]\r\n2003*Two*/m/3/*=\r\nnote\r\n[C]\r\nonly a note\r\n";
    Write(start);
    // A line without '=' is no entry for ListEntries, though ListEntryLines still returns it.
    EXPECT_EQ(index_.ListEntries("A"), QStringList({"2001*One*/m/1/*"}));
    EXPECT_EQ(index_.ListEntryLines("A"), QStringList({"2001*One*/m/1/*=", "junk", "2002*Bare*/m/2/*"}));
    EXPECT_EQ(index_.CountAlbums(), 2);
    EXPECT_TRUE(index_.ListEntries("C").isEmpty());

    // The move and remove rules count entries only: each album here is its section's last.
    EXPECT_TRUE(index_.RemoveAlbum("A", "2001", "One", "/m/1/"));
    EXPECT_EQ(Bytes(), QByteArray("[B]\r\n2003*Two*/m/3/*=\r\nnote\r\n[C]\r\nonly a note\r\n"));
    index_.MoveAlbumToArtist("B", "2003", "Two", "/m/3/", "D");
    EXPECT_EQ(Bytes(), QByteArray("[C]\r\nonly a note\r\n[D]\r\n2003*Two*/m/3/*=\r\n"));
    // C holds no entry, only a note, so an empty stale list is enough to drop it.
    EXPECT_TRUE(index_.DropStaleEntries("C", {}));
    EXPECT_EQ(Bytes(), QByteArray("[D]\r\n2003*Two*/m/3/*=\r\n"));

    // A rename takes every line along, as the section's lines list them.
    Write(start);
    // A rename writes each carried line as a key with "=" appended, notes included.
    index_.RenameArtist("A", "E");
    EXPECT_EQ(index_.ListEntryLines("E"), QStringList({"2001*One*/m/1/*=", "junk=", "2002*Bare*/m/2/*="}));
}

TEST_F(LibraryIndexTest, NamesTheKeyCannotHoldAreStoredAndFoundAgain)
{
    struct Case {
        QString artist, year, album, folder;
    };
    // Brackets in artist names, and '*', '=', a leading ';' or "%%" in the fields, must all
    // survive storage and lookup. The Plain row checks that a literal "%2A" stays untouched.
    const Case cases[] = {
        {"AC]DC", "1979", "Highway*to=Hell", "/m/AC]DC/Highway/"},
        {"[Hidden]", "", "Tytuł", "/m/[Hidden]/x=y*z/"},
        {"a[b", "19*99", "%%raw", "/m/a[b/%2A/"},
        {"Łzy ]", ";2000", "  ", "/m/[/"},
        {"Plain", "2001", "50%2A", "/m/Plain/50%/"},
    };
    for (const Case &c : cases)
        index_.AddEntry(c.artist, c.year, c.album, c.folder);
    index_.AddEntry("Plain", "2002", "Keep", "/m/keep/");

    QStringList artists;
    for (const Case &c : cases)
        artists.append(c.artist);
    // ListArtists returns the decoded names in file order.
    EXPECT_EQ(index_.ListArtists(), artists);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.artist.toStdString());
        EXPECT_TRUE(index_.ArtistExists(c.artist));
        const QList<TIndexEntry> albums = index_.ListAlbums(c.artist);
        ASSERT_FALSE(albums.isEmpty());
        EXPECT_EQ(albums[0].Year, c.year);
        EXPECT_EQ(albums[0].Album, c.album);
        EXPECT_EQ(albums[0].Folder, c.folder);
        const TAlbumLookup found = index_.FindAlbumOfNode(c.artist, AlbumNodeText(c.year, c.album));
        EXPECT_TRUE(found.Found);
        EXPECT_EQ(found.Folder, c.folder);
        // Every artist but Plain loses its only album, so RemoveAlbum reports the dropped section.
        // Plain keeps Keep and reports false.
        EXPECT_EQ(index_.RemoveAlbum(c.artist, c.year, c.album, c.folder), c.artist != "Plain");
    }
    // Ordinary names stay the plain format byte for byte.
    EXPECT_EQ(Bytes(), QByteArray("[Plain]\r\n2002*Keep*/m/keep/*=\r\n"));
}

TEST_F(LibraryIndexTest, FindAlbumOfNodeLetsTheLaterExactMatchWin)
{
    // Entries 1 to 3 compete for the "2001 - Album" texts and entries 4 and 5 for "Other".
    Write("[A]\r\n2001*Album*/m/1/*=\r\n*2001 - Album*/m/2/*=\r\n2001*album*/m/3/*=\r\n"
          "*Other*/m/4/*=\r\n1999*Other*/m/5/*=\r\n");
    struct Case {
        QString node;
        bool found;
        QString year, album, folder;
    };
    // Matching is case-exact, and of several matches the later one wins. "2001 - Album" matches
    // entry 1 by year and title and entry 2 by its title alone, so /m/2/ wins; entry 3 differs in
    // case. A title-alone match reports an empty year, as with "Album" and entry 1. "Other"
    // matches entries 4 and 5, and the later /m/5/ wins. "other" matches nothing.
    const Case cases[] = {
        {"2001 - Album", true, "", "2001 - Album", "/m/2/"},
        {"2001 - album", true, "2001", "album", "/m/3/"},
        // The title alone matches an entry with a year too.
        {"Album", true, "", "Album", "/m/1/"},
        {"Other", true, "", "Other", "/m/5/"},
        {"1999 - Other", true, "1999", "Other", "/m/5/"},
        {"other", false, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        // The artist is still looked up ignoring case.
        const TAlbumLookup found = index_.FindAlbumOfNode("a", c.node);
        EXPECT_EQ(found.Found, c.found);
        EXPECT_EQ(found.Year, c.year);
        EXPECT_EQ(found.Album, c.album);
        EXPECT_EQ(found.Folder, c.folder);
    }
    EXPECT_FALSE(index_.FindAlbumOfNode("Nobody", "Other").Found);
}

TEST_F(LibraryIndexTest, AFailedWriteRaisesTheWriteErrorAndRemoveEntryReportsNothing)
{
    const QString missing = dir_.filePath("no-such-folder/database.tdb");
    // A file in a folder that does not exist cannot be written, so the first AddEntry raises.
    TLibraryIndex index(missing);
    EXPECT_EQ(ErrorOf([&] { index.AddEntry("A", "2001", "One", "/m/1/"); }), "Unable to write to " + missing);

    index_.AddEntry("A", "2001", "One", "/m/1/");
    index_.AddEntry("A", "2002", "Two", "/m/2/");
    // The file is made read-only to make every rewrite fail.
    QFile::setPermissions(IndexPath(), QFile::ReadOwner);
    const QByteArray before = Bytes();
    EXPECT_EQ(ErrorOf([&] { index_.AddEntry("B", "2003", "Three", "/m/3/"); }), "Unable to write to " + IndexPath());
    // RemoveArtist raises the same write error as AddEntry.
    EXPECT_EQ(ErrorOf([&] { index_.RemoveArtist("A"); }), "Unable to write to " + IndexPath());
    // RemoveEntry raises nothing on a failed write, and the bytes stay unchanged.
    EXPECT_EQ(ErrorOf([&] { index_.RemoveEntry("A", "2001", "One", "/m/1/"); }), QString());
    EXPECT_EQ(Bytes(), before);
}

// The index's folder is the program's own: what a killed write of the index
// left there goes as soon as the index is used, before any write.
TEST(LibraryIndexLeftoversTest, LeftoversOfAKilledWriteGoAtTheFirstUse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("database.tdb");
    WriteBytes(path, "[A]\r\n2001*X*/m/x/*=\r\n");
    // A leftover is named for the writing process, with its id and a counter after ".tmp". One
    // belongs to a process known to be dead; the other uses the parent's id, a process still
    // running.
    const QString dead = QString::number(TestSupport::DeadProcessId());
    const QString live = QString::number(::getppid());
    for (const QString &name : {".database.tdb.tmp" + dead + "-12", ".database.tdb.tmp" + live + "-13"})
        WriteBytes(dir.filePath(name), "[A]\r\n");
    // The first use is the constructor followed by a read; the index itself is neither written nor
    // changed.
    const TLibraryIndex index(path);
    EXPECT_EQ(index.ListArtists(), QStringList{"A"});
    // QDir::Hidden is needed because the leftover names begin with a dot. Only the dead process's
    // leftover is gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{".database.tdb.tmp" + live + "-13", "database.tdb"}));
    EXPECT_EQ(ReadBytes(path), QByteArray("[A]\r\n2001*X*/m/x/*=\r\n"));
}
