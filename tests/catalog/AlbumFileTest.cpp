/*
 * Tests TAlbumFile, which keeps an album folder's description file tonaris.tnv. The file has a
 * [setup] section with album, artist, year, genre and the recreate play count, and a [ranting]
 * section of track rankings keyed by file name. Each test gets a fresh temporary folder from the
 * fixture, writes or reads the file's raw bytes directly and compares them with exact CRLF-ended
 * text, so section spelling, line order and byte encoding are all checked. A missing file reads as
 * defaults, and a failed write raises an error that names the path.
 */
#include "catalog/AlbumFile.h"
#include "common/TestSupport.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::ErrorOf;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// Members initialise in declaration order, so dir_ already exists and Folder() has a real path
// when album_ is constructed from it.
class AlbumFileTest : public testing::Test {
protected:
    // The trailing slash lets file names be appended directly, and TAlbumFile receives the folder
    // in this same form.
    QString Folder() const { return dir_.path() + u'/'; }
    QString FilePath() const { return Folder() + "tonaris.tnv"; }
    QByteArray Bytes() const { return ReadBytes(FilePath()); }
    void Write(const QByteArray &bytes) const { WriteBytes(FilePath(), bytes); }
    // Creates a one-byte file so that pruning and the letter-case lookup find a track of this name
    // in the folder.
    void Touch(const QString &name) const { WriteBytes(Folder() + name, "x"); }

    QTemporaryDir dir_;
    TAlbumFile album_{Folder()};
};

} // namespace

// With nothing in the folder, every read gives its default, and pruning, deleting a ranking and
// erasing statistics still leave no file behind.
TEST_F(AlbumFileTest, AFolderWithoutTheFileReadsAsDefaults)
{
    EXPECT_EQ(album_.Path(), Folder() + "tonaris.tnv");
    EXPECT_EQ(album_.ReadPlayCount(), 0);
    EXPECT_EQ(album_.AlbumPlayCountText(), "Album został wczytany do odtwarzacza: 0 razy");
    EXPECT_TRUE(album_.ListRankings().isEmpty());
    EXPECT_EQ(album_.ReadRanking("01 - Intro.mp3"), 0);
    EXPECT_EQ(album_.ReadGenre(), "");
    EXPECT_EQ(album_.ReadSetup(), TAlbumSetup());
    album_.PruneRankings();
    album_.DeleteRanking("01 - Intro.mp3");
    album_.EraseStatistics();
    EXPECT_FALSE(QFile::exists(FilePath()));
}

// Only exactly 1 takes the singular word; 11, 21 and 101 still take the plural, so the rule looks
// at the whole number and not at its last digit.
TEST(AlbumFileTimesTest, OneTakesRazAndEveryOtherNumberRazy)
{
    const std::pair<int64_t, const char *> cases[] = {
        {0, "0 razy"}, {1, "1 raz"}, {2, "2 razy"}, {5, "5 razy"}, {11, "11 razy"}, {21, "21 razy"}, {101, "101 razy"},
    };
    for (const auto &[count, text] : cases)
        EXPECT_EQ(TAlbumFile::TimesText(count), QString::fromUtf8(text));
}

// The first raise creates the file with a lower-case [setup] section that holds only the count,
// and the next raise rewrites that line in place.
TEST_F(AlbumFileTest, TheFirstPlayWritesRecreateOne)
{
    album_.RaisePlayCount();
    EXPECT_EQ(Bytes(), QByteArray("[setup]\r\nrecreate=1\r\n"));
    EXPECT_EQ(album_.AlbumPlayCountText(), "Album został wczytany do odtwarzacza: 1 raz");
    album_.RaisePlayCount();
    EXPECT_EQ(Bytes(), QByteArray("[setup]\r\nrecreate=2\r\n"));
    EXPECT_EQ(album_.AlbumPlayCountText(), "Album został wczytany do odtwarzacza: 2 razy");
}

// Any value that is not wholly a number reads as 0, so the next raise stores 1 and keeps the
// section's spelling and the other keys; for example "12abc" reads 0 and is rewritten as
// recreate=1.
TEST_F(AlbumFileTest, ACountThatIsNoNumberReadsZeroAndIsRewrittenAsOne)
{
    const QByteArray texts[] = {"abc", "", "-", "3x", "12abc", "1e3", "1.5", "12 34", "0x", "\"\""};
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        Write("[Setup]\r\nAlbum=A\r\nrecreate=" + text + "\r\n");
        EXPECT_EQ(album_.ReadPlayCount(), 0);
        album_.RaisePlayCount();
        EXPECT_EQ(Bytes(), QByteArray("[Setup]\r\nAlbum=A\r\nrecreate=1\r\n"));
    }
    // Whole numbers, hexadecimal with 0x or 0X, and counts past the 32-bit range.
    const struct {
        QByteArray Stored;
        int64_t Read;
        QByteArray Written;
    } numbers[] = {
        {"0x10", 16, "17"},
        {"0X10", 16, "17"},
        {"\"7\"", 7, "8"},
        {"2147483647", 2147483647, "2147483648"},
        {"4294967296", 4294967296LL, "4294967297"},
    };
    // Each stored form is read, raised once and written back as plain decimal without quotes; for
    // example 0x10 reads 16 and is rewritten as 17.
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.Stored.toStdString());
        Write("[setup]\r\nrecreate=" + n.Stored + "\r\n");
        EXPECT_EQ(album_.ReadPlayCount(), n.Read);
        album_.RaisePlayCount();
        EXPECT_EQ(Bytes(), "[setup]\r\nrecreate=" + n.Written + "\r\n");
    }
    // The file still holds 4294967297 from the last row, so one more raise gives 4294967298, a
    // count that needs more than 32 bits.
    album_.RaisePlayCount();
    EXPECT_EQ(Bytes(), QByteArray("[setup]\r\nrecreate=4294967298\r\n"));
    EXPECT_EQ(album_.AlbumPlayCountText(), "Album został wczytany do odtwarzacza: 4294967298 razy");
}

// WriteSetup creates [setup] with its four keys in a fixed order, and the count and the ranking
// section follow in the order they are first written.
TEST_F(AlbumFileTest, TheImportAndTheEditsWriteTheLinesOfTheExample)
{
    album_.WriteSetup({"Album", "Artysta", "2001", "Rock"});
    EXPECT_EQ(Bytes(), QByteArray("[setup]\r\nAlbum=Album\r\nArtist=Artysta\r\nYear=2001\r\nGenre=Rock\r\n"));
    for (int i = 0; i < 3; ++i)
        album_.RaisePlayCount();
    album_.WriteRanking("01 - Intro.mp3", 80);
    const QByteArray example = "[setup]\r\nAlbum=Album\r\nArtist=Artysta\r\nYear=2001\r\nGenre=Rock\r\n"
                               "recreate=3\r\n[ranting]\r\n01 - Intro.mp3=80\r\n";
    EXPECT_EQ(Bytes(), example);

    // "Setup" and "Ranting" are the same sections and keep their first spelling.
    album_.WriteGenre("Jazz");
    // An empty year keeps its key with an empty value instead of removing the line.
    album_.WriteYear("");
    album_.WriteArtist("Łzy");
    album_.WriteAlbum("Płyta");
    // Polish letters are stored as single code-page bytes, and each edit replaces only its own
    // line, so the key order stays the same.
    EXPECT_EQ(Bytes(), QByteArray("[setup]\r\nAlbum=P\xB3yta\r\nArtist=\xA3zy\r\nYear=\r\nGenre=Jazz\r\n"
                                  "recreate=3\r\n[ranting]\r\n01 - Intro.mp3=80\r\n"));
    EXPECT_EQ(album_.ReadSetup(), (TAlbumSetup{"Płyta", "Łzy", "", "Jazz"}));
    EXPECT_EQ(album_.ReadPlayCount(), 3);
}

// A section first created by a single-field edit is spelled [Setup]. WriteSetup then overwrites
// Genre with its empty value where it already stands and appends the other keys after it.
TEST_F(AlbumFileTest, SetupWrittenFirstByTheEditsKeepsItsSpelling)
{
    album_.WriteGenre("Rock");
    album_.WriteSetup({"Album", "Artysta", "", ""});
    album_.RaisePlayCount();
    EXPECT_EQ(Bytes(), QByteArray("[Setup]\r\nGenre=\r\nAlbum=Album\r\nArtist=Artysta\r\nYear=\r\nrecreate=1\r\n"));
    // In a file written elsewhere with [Ranting] capitalised, key lookups ignore letter case, and
    // a new ranking is appended under the existing section spelling.
    Write("[setup]\r\nGenre=Rock\r\n[Ranting]\r\na.mp3=10\r\n");
    EXPECT_EQ(album_.ReadGenre(), "Rock");
    EXPECT_EQ(album_.ReadRanking("A.MP3"), 10);
    album_.WriteRanking("b.mp3", 20);
    EXPECT_EQ(Bytes(), QByteArray("[setup]\r\nGenre=Rock\r\n[Ranting]\r\na.mp3=10\r\nb.mp3=20\r\n"));
}

// Values that a plain read would trim, unquote or split are written so that they read back
// exactly. Values with surrounding blanks or quotes are wrapped in double quotes, with inner
// quotes doubled, and line breaks are percent-escaped behind a %% prefix.
TEST_F(AlbumFileTest, SetupValuesAReadWouldChangeReadBackUnchanged)
{
    const TAlbumSetup setup{" Intro ", "\"Kult\"", "'99", "Rock\r\nPop"};
    album_.WriteSetup(setup);
    EXPECT_EQ(Bytes(), QByteArray("[setup]\r\nAlbum=\" Intro \"\r\nArtist=\"\"Kult\"\"\r\nYear=\"'99\"\r\n"
                                  "Genre=%%Rock%0D%0APop\r\n"));
    EXPECT_EQ(album_.ReadSetup(), setup);
    // A value that itself begins with %% must not be taken for the escape prefix when it is read
    // back.
    album_.WriteAlbum("%%Album");
    EXPECT_EQ(album_.ReadAlbum(), "%%Album");
    // Quoted values of other writers read without their quotes.
    Write("[setup]\r\nAlbum=\"Live\"\r\nArtist='A'\r\nGenre=100%\r\n");
    EXPECT_EQ(album_.ReadSetup(), (TAlbumSetup{"Live", "A", "", "100%"}));
}

// No track files exist here, so keys match without regard to letter case: "01 - INTRO.mp3"
// overwrites the 80 in place under the first spelling, and deleting an absent key changes nothing.
TEST_F(AlbumFileTest, RankingsAreWrittenReadListedAndDeleted)
{
    album_.WriteRanking("01 - Intro.mp3", 80);
    album_.WriteRanking("02 - Dwa.mp3", 0);
    album_.WriteRanking("03 - Trzy.mp3", 100);
    album_.WriteRanking("01 - INTRO.mp3", 90);
    EXPECT_EQ(Bytes(), QByteArray("[ranting]\r\n01 - Intro.mp3=90\r\n02 - Dwa.mp3=0\r\n03 - Trzy.mp3=100\r\n"));
    EXPECT_EQ(album_.ListRankings(),
              (QList<TStoredRanking>{{"01 - Intro.mp3", 90}, {"02 - Dwa.mp3", 0}, {"03 - Trzy.mp3", 100}}));
    album_.DeleteRanking("02 - dwa.mp3");
    album_.DeleteRanking("missing.mp3");
    EXPECT_EQ(Bytes(), QByteArray("[ranting]\r\n01 - Intro.mp3=90\r\n03 - Trzy.mp3=100\r\n"));
    EXPECT_EQ(album_.ReadRanking("03 - Trzy.mp3"), 100);
}

// "Intro.mp3" and "intro.mp3" are two files here and keep two rankings; a
// name that meets no such other file keeps its plain key, also one written
// on Windows in another letter case.
TEST_F(AlbumFileTest, TracksDifferingOnlyInLetterCaseKeepTheirOwnRankings)
{
    // Because both spellings exist on disk, the second file's ranking is stored under a
    // %%-prefixed key, apart from the first file's plain key.
    Touch("Intro.mp3");
    Touch("intro.mp3");
    album_.WriteRanking("Intro.mp3", 80);
    EXPECT_EQ(album_.ReadRanking("intro.mp3"), 0); // the other file's ranking is not this one's
    album_.WriteRanking("intro.mp3", 50);
    EXPECT_EQ(Bytes(), QByteArray("[ranting]\r\nIntro.mp3=80\r\n%%%%intro.mp3=50\r\n"));
    album_.WriteRanking("Intro.mp3", 81);
    album_.WriteRanking("intro.mp3", 51);
    EXPECT_EQ(Bytes(), QByteArray("[ranting]\r\nIntro.mp3=81\r\n%%%%intro.mp3=51\r\n"));
    EXPECT_EQ(album_.ReadRanking("Intro.mp3"), 81);
    EXPECT_EQ(album_.ReadRanking("intro.mp3"), 51);
    EXPECT_EQ(album_.ListRankings(), (QList<TStoredRanking>{{"Intro.mp3", 81}, {"intro.mp3", 51}}));
    // ReadRankings answers in the order the names were asked, with 0 for a name that has no key.
    EXPECT_EQ(album_.ReadRankings({"intro.mp3", "brak.mp3", "Intro.mp3"}), (QList<int32_t>{51, 0, 81}));

    album_.PruneRankings();
    EXPECT_EQ(Bytes(), QByteArray("[ranting]\r\nIntro.mp3=81\r\n%%%%intro.mp3=51\r\n"));
    // Once Intro.mp3 is gone, pruning drops only its plain key; the prefixed key stays because
    // intro.mp3 is still there.
    QFile::remove(Folder() + "Intro.mp3");
    album_.PruneRankings();
    EXPECT_EQ(Bytes(), QByteArray("[ranting]\r\n%%%%intro.mp3=51\r\n"));
    album_.DeleteRanking("intro.mp3");
    EXPECT_EQ(Bytes(), QByteArray("[ranting]\r\n"));

    // One file, its key in another letter case (written on Windows): the same track.
    Write("[ranting]\r\nOUTRO.MP3=70\r\n");
    Touch("outro.mp3");
    EXPECT_EQ(album_.ReadRanking("outro.mp3"), 70);
    EXPECT_EQ(album_.ReadRankings({"outro.mp3"}), QList<int32_t>{70});
    album_.WriteRanking("outro.mp3", 60);
    EXPECT_EQ(Bytes(), QByteArray("[ranting]\r\nOUTRO.MP3=60\r\n"));
}

// Names containing =, with leading or trailing blanks, or starting with ; [ or %%, cannot be plain
// keys, so they are written behind the %% prefix with percent-escapes. 50%3D.mp3 and x*y.mp3 stay
// plain and read back as they are.
TEST_F(AlbumFileTest, FileNamesTheKeyCannotHoldKeepTheirRankings)
{
    struct Case {
        QString name;
        QByteArray line;
    };
    const Case cases[] = {
        {"a=b.mp3", "%%a%3Db.mp3=1"}, {" lead.mp3", "%% lead.mp3=2"}, {"trail.mp3 ", "%%trail.mp3%20=3"},
        {";c.mp3", "%%;c.mp3=4"},     {"[d].mp3", "%%[d].mp3=5"},     {"%%e.mp3", "%%%25%25e.mp3=6"},
        {"50%3D.mp3", "50%3D.mp3=7"}, {"x*y.mp3", "x*y.mp3=8"},
    };
    QByteArray expected = "[ranting]\r\n";
    QList<TStoredRanking> listed;
    int ranking = 0;
    for (const Case &c : cases) {
        album_.WriteRanking(c.name, ++ranking);
        expected += c.line + "\r\n";
        listed.append({c.name, ranking});
        // Each file is created so that the first prune finds every ranked track present.
        Touch(c.name);
    }
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(album_.ListRankings(), listed);
    ranking = 0;
    for (const Case &c : cases)
        EXPECT_EQ(album_.ReadRanking(c.name), ++ranking) << c.name.toStdString();

    // Every file exists, so pruning keeps every key; then each one goes with its file.
    album_.PruneRankings();
    EXPECT_EQ(Bytes(), expected);
    for (const Case &c : cases)
        QFile::remove(Folder() + c.name);
    album_.PruneRankings();
    EXPECT_EQ(Bytes(), QByteArray("[ranting]\r\n"));
}

// Pruning removes keys whose file is missing or is a folder and leaves the other sections
// untouched; EraseStatistics then removes the whole [statistics] section.
TEST_F(AlbumFileTest, PruneRankingsDropsTheKeysOfVanishedFilesOnly)
{
    Touch("01 - Jest.mp3");
    Touch("03 - Też.flac");
    QDir(dir_.path()).mkdir("04 - Folder.mp3");
    Write("[setup]\r\nAlbum=A\r\n[ranting]\r\n01 - Jest.mp3=80\r\n02 - Znikn\xB9\xB3.mp3=50\r\n"
          "03 - Te\xBF.flac=0\r\n04 - Folder.mp3=10\r\n[statistics]\r\nx=1\r\n");
    album_.PruneRankings();
    EXPECT_EQ(Bytes(), QByteArray("[setup]\r\nAlbum=A\r\n[ranting]\r\n01 - Jest.mp3=80\r\n03 - Te\xBF.flac=0\r\n"
                                  "[statistics]\r\nx=1\r\n"));
    album_.EraseStatistics();
    EXPECT_EQ(Bytes(), QByteArray("[setup]\r\nAlbum=A\r\n[ranting]\r\n01 - Jest.mp3=80\r\n03 - Te\xBF.flac=0\r\n"));
}

// With the file made read-only, every write raises "Unable to write to" plus the path and leaves
// the bytes and the count unchanged. A folder that does not exist fails the same way on writing,
// while reading it still gives 0.
TEST_F(AlbumFileTest, AFailedWriteRaisesTheErrorAndLeavesTheCount)
{
    Write("[setup]\r\nrecreate=3\r\n");
    QFile::setPermissions(FilePath(), QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_EQ(ErrorOf([&] { album_.RaisePlayCount(); }), "Unable to write to " + FilePath());
    EXPECT_EQ(album_.ReadPlayCount(), 3);
    EXPECT_EQ(Bytes(), QByteArray("[setup]\r\nrecreate=3\r\n"));
    EXPECT_EQ(ErrorOf([&] { album_.WriteRanking("a.mp3", 50); }), "Unable to write to " + FilePath());
    EXPECT_EQ(ErrorOf([&] { album_.WriteSetup({"A", "B", "C", "D"}); }), "Unable to write to " + FilePath());

    const QString gone = dir_.filePath("gone") + u'/';
    TAlbumFile missing(gone);
    EXPECT_EQ(ErrorOf([&] { missing.RaisePlayCount(); }), "Unable to write to " + gone + "tonaris.tnv");
    EXPECT_EQ(missing.ReadPlayCount(), 0);
}

TEST_F(AlbumFileTest, AKeyInAnotherLetterCaseIsTheFilesRankingEverywhere)
{
    // A key written on Windows, where the key's and the file's names are one
    // name: read, kept by the pruning of an album being listed, written in
    // place and deleted as the file's own.
    const struct {
        const char *What;
        QStringList Files;
        QString Key;   // the line in the file
        QString Track; // the file asked for
        int Ranking;   // what it reads
        bool Kept;     // by PruneRankings
    } cases[] = {
        {"capitals", {"01 - Intro.mp3"}, "01 - INTRO.MP3=75", "01 - Intro.mp3", 75, true},
        {"Polish capitals", {"02 - Łódź.mp3"}, "02 - ŁÓDŹ.MP3=60", "02 - Łódź.mp3", 60, true},
        {"small letters", {"03 - OUTRO.mp3"}, "03 - outro.mp3=40", "03 - OUTRO.mp3", 40, true},
        {"file gone", {"04 - Inny.mp3"}, "04 - ZNIKNĄŁ.MP3=30", "04 - Zniknął.mp3", 30, false},
        // Two files differing in letter case, the key's spelling names neither:
        // the plain key is the first file's, kept.
        {"two such files", {"05 - Ab.mp3", "05 - aB.mp3"}, "05 - AB.MP3=20", "05 - Ab.mp3", 20, true},
    };
    // Each case starts from a folder emptied of files and holding only its own tracks plus X.mp3.
    // X.mp3's line then shows that pruning, writing and deleting touch only the case's key.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        for (const QString &name : QDir(dir_.path()).entryList(QDir::Files))
            QFile::remove(Folder() + name);
        for (const QString &name : c.Files)
            Touch(name);
        const QByteArray written = "[ranting]\r\n" + CodePage::EncodeWindows1250(c.Key) + "\r\nX.mp3=5\r\n";
        Write(written);
        Touch("X.mp3");
        EXPECT_EQ(album_.ReadRanking(c.Track), c.Ranking);
        album_.PruneRankings();
        // In the "file gone" case, pruning removes the key, so the write and delete steps are
        // skipped.
        EXPECT_EQ(Bytes(), c.Kept ? written : QByteArray("[ranting]\r\nX.mp3=5\r\n"));
        if (!c.Kept)
            continue;
        // A new ranking takes the key's place; a delete removes it.
        album_.WriteRanking(c.Track, 90);
        EXPECT_EQ(Bytes(),
                  "[ranting]\r\n" + CodePage::EncodeWindows1250(c.Key.section('=', 0, 0)) + "=90\r\nX.mp3=5\r\n");
        album_.DeleteRanking(c.Track);
        EXPECT_EQ(Bytes(), QByteArray("[ranting]\r\nX.mp3=5\r\n"));
    }
}
