/*
 * Tests the tag editor on three tagged mp3 files and on folders of other formats. With no box
 * checked, Save writes all seven fields to the selected file only. Each checked box writes its
 * field to every listed file, while number and title still go only to the selected one. The
 * recording views catch the progress steps and the listed cells a save changes, so each test
 * checks both the files and the table. On an immutable file, a file changed mid-save or a full
 * disk, the tests expect one message naming the file, the file's tags and cells left as they were,
 * and the finishing steps still run.
 */
#include "library/ImportFakes.h"

#include "common/CopyCounter.h"
#include "common/SmallDisk.h"

#include "audio/AudioLibrary.h"
#include "catalog/TrackRow.h"
#include "library/TagEditing.h"
#include "platform/Error.h"

#include <QDir>

#include <functional>
#include <map>

#include <unistd.h>

using namespace ImportTest;
using TestSupport::ErrorOf;

// gtest uses this to print a failing TTagFields: its seven fields joined by '|' in the order
// track, year, song, artist, album, genre, comment.
static void PrintTo(const TTagFields &f, std::ostream *out)
{
    *out << QStringList{f.Track, f.Year, f.Song, f.Artist, f.Album, f.Genre, f.Comment}.join('|').toStdString();
}

namespace {

using TestSupport::TCopyCounter;

// The editor's progress shown and its last steps; the cells of the listed
// rows that a save set.
class TRecordingTagViews : public TTagEditorViews {
public:
    QStringList Files;
    // Keyed by (row, column) and holding the last text seen, so a cell changed twice is recorded
    // once, with its final text.
    std::map<std::pair<int, int>, QString> Cells;
    QStringList Log;

    void Watch(const TTrackListing &tracks)
    {
        // Each dataChanged records only the top-left cell of the changed range, read through
        // CellText when the signal fires; a range of several cells records just its first.
        QObject::connect(&tracks, &QAbstractItemModel::dataChanged, &tracks,
                         [this, &tracks](const QModelIndex &from, const QModelIndex &) {
                             Cells[{from.row(), from.column()}] = tracks.CellText(from.row(), from.column());
                         });
    }
    void ShowProgress(bool visible) override { Log << QStringLiteral("shown %1").arg(visible); }
    // Called with the number of the bar's step (0 before the first row).
    std::function<void(int)> OnStep;
    void SetProgress(int percent) override
    {
        Log << QStringLiteral("bar %1").arg(percent);
        // The step number is the count of "bar " entries minus one, so the first call passes 0 and
        // the nth passes n - 1. The entry is logged first, so the callback already sees its own
        // step in the log.
        if (OnStep)
            OnStep(int(Log.filter(QStringLiteral("bar ")).size()) - 1);
    }
    void Finish() override { Log << "finish"; }
};

// Three mp3 tracks with tags, the second selected.
class TagEditingTest : public LibraryFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LibraryFolderTest::SetUp());
        folder = base + QStringLiteral("album/");
        views.Files = {"01.mp3", "02.mp3", "03.mp3"};
        for (const QString &file : views.Files)
            AddTrack(folder, file, {"Stary", "Dawny", "Pop", 1990});
        host.MarlowInfo.Path.CurrentFolder = folder;
        host.MarlowInfo.Temp.Grid.CurrentTrackFile = QStringLiteral("02.mp3");
        host.ListRows(views.Files, {}, 1);
        views.Watch(host.App.Tracks());
        // The editor gets the host both as the app and as a second argument; the host is what
        // records the busy lines checked below.
        tags = std::make_unique<TTagEditing>(host.App, host, views);
    }

    TTagFields ReadBack(const QString &file)
    {
        // Read works on the current track file, so ReadBack points it at the file and then
        // restores 02.mp3, which later saves rely on as the selected file.
        host.MarlowInfo.Temp.Grid.CurrentTrackFile = file;
        TTagFields fields = tags->Read();
        host.MarlowInfo.Temp.Grid.CurrentTrackFile = QStringLiteral("02.mp3");
        return fields;
    }

    QString folder;
    TRecordingTagViews views;
    std::unique_ptr<TTagEditing> tags;
    // The fields are in the order track, year, song, artist, album, genre, comment.
    const TTagFields entered{"7", "2005", "Nowy", "Artysta", "Album", "Rock", "Uwaga"};
};

} // namespace

TEST_F(TagEditingTest, WithoutBoxesAllSevenFieldsGoToTheSelectedFileOnly)
{
    const TTagFields untouched = ReadBack("01.mp3");
    EXPECT_EQ(untouched.Artist, "Stary");
    EXPECT_EQ(untouched.Album, "Dawny");
    tags->Save(entered, {});
    EXPECT_EQ(ReadBack("02.mp3"), entered);
    EXPECT_EQ(ReadBack("01.mp3"), untouched);
    EXPECT_EQ(ReadBack("03.mp3"), untouched);
    // Six cells of row 1 change. The comment has no column in the listing, and each text starts
    // with a space.
    const std::map<std::pair<int, int>, QString> cells{{{1, ColumnNumber}, " 7"},    {{1, ColumnTitle}, " Nowy"},
                                                       {{1, ColumnGenre}, " Rock"},  {{1, ColumnArtist}, " Artysta"},
                                                       {{1, ColumnAlbum}, " Album"}, {{1, ColumnYear}, " 2005"}};
    EXPECT_EQ(views.Cells, cells);
    // The bar is set to 0 before it is shown, takes one step to 100 for the single file, then
    // finish runs and the bar is hidden.
    EXPECT_EQ(views.Log, (QStringList{"bar 0", "shown 1", "bar 100", "finish", "shown 0"}));
    EXPECT_EQ(host.Lines("busy"), (QStringList{"busy 1", "busy 0"}));
}

TEST_F(TagEditingTest, ACheckedBoxWritesItsFieldEverywhereAndTitleAndNumberToTheSelectedFile)
{
    const TTagFields before = ReadBack("01.mp3");
    TApplyToAll boxes;
    boxes.Album = true;
    tags->Save(entered, boxes);
    // With a box checked, the selected file takes number, title and the checked album only; year,
    // artist, genre and comment keep their old values.
    EXPECT_EQ(ReadBack("02.mp3"),
              (TTagFields{"7", before.Year, "Nowy", before.Artist, "Album", before.Genre, before.Comment}));
    TTagFields others = before;
    others.Album = QStringLiteral("Album");
    for (const char *file : {"01.mp3", "03.mp3"})
        EXPECT_EQ(ReadBack(file), others) << file;
    // Number and title change only in the selected row 1, while album changes in all three rows.
    const std::map<std::pair<int, int>, QString> cells{{{1, ColumnNumber}, " 7"},
                                                       {{1, ColumnTitle}, " Nowy"},
                                                       {{0, ColumnAlbum}, " Album"},
                                                       {{1, ColumnAlbum}, " Album"},
                                                       {{2, ColumnAlbum}, " Album"}};
    EXPECT_EQ(views.Cells, cells);
    // One step per row rounds 1/3 and 2/3 to 33 and 67. A further 100 follows the last row, before
    // finish.
    EXPECT_EQ(views.Log,
              (QStringList{"bar 0", "shown 1", "bar 33", "bar 67", "bar 100", "bar 100", "finish", "shown 0"}));
}

TEST_F(TagEditingTest, WithShowId3OffTheViewIsNotChanged)
{
    host.MarlowInfo.Settings.Options.ShowID3 = false;
    TApplyToAll boxes;
    boxes.Genre = boxes.Year = true;
    tags->Save(entered, boxes);
    // The boxes still reach the files, as the read-back of 03.mp3 shows, but no listed cell is
    // set.
    EXPECT_TRUE(views.Cells.empty());
    EXPECT_EQ(ReadBack("03.mp3").Genre, "Rock");
    EXPECT_EQ(ReadBack("03.mp3").Year, "2005");
}

TEST_F(TagEditingTest, AWriteThatDoesNotTakeIsReportedAndNotShown)
{
    // An immutable 03.mp3 cannot be written; the test is skipped where the flag cannot be set.
    TImmutableScope locked(folder + "03.mp3");
    if (!locked.IsSet())
        GTEST_SKIP() << "no immutable flag here";
    TApplyToAll boxes;
    boxes.Artist = true;
    // The expected message is built with FailedText and FailedLine, so the test checks the file
    // and reason without restating the layout.
    EXPECT_EQ(ErrorOf([&] { tags->Save(entered, boxes); }),
              TTagEditing::FailedText(
                  {TTagEditing::FailedLine(folder + "03.mp3", "plik lub jego folder nie pozwala na zapis")}));
    // The locked file keeps its artist and its cell is not set, while row 0 takes the write.
    EXPECT_EQ(ReadBack("03.mp3").Artist, "Stary");
    EXPECT_EQ(ReadBack("01.mp3").Artist, "Artysta");
    EXPECT_EQ(views.Cells.count({2, ColumnArtist}), 0u);
    EXPECT_EQ(views.Cells.at({0, ColumnArtist}), " Artysta");
    // The last steps ran before the message.
    EXPECT_EQ(views.Log.mid(views.Log.size() - 2), (QStringList{"finish", "shown 0"}));
    // Busy is cleared although Save ended in an error.
    EXPECT_FALSE(host.Busy);
}

// The files of a save take their writes together at its end: a file another
// program changes after its write was checked keeps that change, is named in
// the message and keeps its old cells; the others take the write.
TEST_F(TagEditingTest, AFileChangedByAnotherProgramDuringTheSaveKeepsTheChangeAndIsNamed)
{
    const QString first = folder + "01.mp3";
    views.OnStep = [&](int step) {
        if (step != 3) // the third row's: the first row's write is checked by now
            return;
        // The appended bytes change the first file after its check, which the save must notice
        // before its writes are taken. The assertion inside the callback fails the test if the
        // file cannot be opened.
        QFile other(first);
        ASSERT_TRUE(other.open(QIODevice::Append));
        other.write("changed elsewhere");
    };
    TApplyToAll boxes;
    boxes.Artist = true;
    EXPECT_EQ(ErrorOf([&] { tags->Save(entered, boxes); }),
              TTagEditing::FailedText(
                  {TTagEditing::FailedLine(first, "plik został w tym czasie zmieniony przez inny program")}));
    // The file still ends with the appended bytes, so the save did not write over them.
    EXPECT_TRUE(TestSupport::ReadBytes(first).endsWith("changed elsewhere"));
    EXPECT_EQ(ReadBack("01.mp3").Artist, "Stary");
    EXPECT_EQ(ReadBack("02.mp3").Artist, "Artysta");
    EXPECT_EQ(ReadBack("03.mp3").Artist, "Artysta");
    // Row 0's artist cell is not set, while row 2's is.
    EXPECT_EQ(views.Cells.count({0, ColumnArtist}), 0u);
    EXPECT_EQ(views.Cells.at({2, ColumnArtist}), " Artysta");
    EXPECT_FALSE(host.Busy);
}

TEST_F(TagEditingTest, OnAFullDiskTheMessageNamesTheFileAndTheFileKeepsEveryByte)
{
    // A disk of size 256 is mounted for the test; where that cannot be done, the test is skipped
    // with the reason.
    TestSupport::TSmallDisk disk(256);
    if (!disk.IsMounted())
        GTEST_SKIP() << qPrintable(disk.WhyNot());
    const QString album = disk.Path() + "/album/";
    AddTrack(album, "01 - Intro.mp3", {"Stary", "Dawny", "Pop", 1990});
    host.MarlowInfo.Path.CurrentFolder = album;
    host.MarlowInfo.Temp.Grid.CurrentTrackFile = "01 - Intro.mp3";
    views.Files = {"01 - Intro.mp3"};
    host.ListRows(views.Files, {}, 0);
    const QString path = album + "01 - Intro.mp3";
    const QByteArray before = TestSupport::ReadBytes(path);
    // The disk is filled after the track is added and its bytes read, so the save itself runs out
    // of space.
    ASSERT_TRUE(disk.Fill());

    EXPECT_EQ(ErrorOf([&] { tags->Save(entered, TApplyToAll{}); }),
              "Nie udało się zapisać tagów do pliku:\n" + path + " (brak miejsca na dysku)");
    // The file's bytes are compared whole, so a partial write would fail here.
    EXPECT_EQ(TestSupport::ReadBytes(path), before);
    EXPECT_TRUE(views.Cells.empty());
    EXPECT_FALSE(host.Busy);
}

// A value the tag library reads back in another spelling took all the same:
// a genre number names its genre, a year 0 is no year.
TEST_F(TagEditingTest, AValueReadBackInTheReadersSpellingIsNoFailure)
{
    const struct {
        QString Genre;
        QString Year;
        QString GenreBack;
        QString YearBack;
    } cases[] = {
        {"17", "2005", "Rock", "2005"},
        {"(17)", "2005", "Rock", "2005"},
        {" 9 ", "0", "Metal", ""},
        {"(4)Eurodisco", "1999", "Eurodisco", "1999"},
    };
    // Each case saves into the selected 02.mp3 and reads it back; for example "(17)" is saved and
    // the genre reads back as Rock.
    for (const auto &c : cases) {
        TTagFields fields = entered;
        fields.Genre = c.Genre;
        fields.Year = c.Year;
        EXPECT_EQ(ErrorOf([&] { tags->Save(fields, {}); }), QString()) << c.Genre.toStdString();
        EXPECT_EQ(ReadBack("02.mp3").Genre, c.GenreBack);
        EXPECT_EQ(ReadBack("02.mp3").Year, c.YearBack);
        // The cell shows the value as entered, not the reader's spelling: "(17)" shows " (17)"
        // although the file reads back Rock.
        EXPECT_EQ(views.Cells.at({1, ColumnGenre}), " " + c.Genre);
    }
}

// The tag editor on an album of today's formats: every field reaches the
// selected file, a checked box every file, each read back as written (the
// MP4 file's track is a number).
TEST_F(TagEditingTest, TodaysFormatsTakeEveryFieldAndTheBoxesReachThemAll)
{
    folder = base + QStringLiteral("dziś/");
    views.Files = {"01.m4a", "02.opus", "03.wv", "04.aif", "05.aiff"};
    for (const QString &file : views.Files)
        AddTrack(folder, file, {"Stary", "Dawny", "Pop", 1990});
    host.MarlowInfo.Path.CurrentFolder = folder;
    // No selected row is passed here; each round below sets the selected row itself.
    host.ListRows(views.Files);
    TApplyToAll boxes;
    boxes.Album = boxes.Genre = true;
    // Each file in turn is the selected one, so every format is checked both as the selected file
    // and as a box target.
    for (int selected = 0; selected < views.Files.size(); ++selected) {
        const QString file = views.Files.at(selected);
        SCOPED_TRACE(file.toStdString());
        host.MarlowInfo.Temp.Grid.CurrentTrackFile = file;
        host.App.Tracks().SetSelectedRow(selected);
        TTagFields fields = entered;
        // The track is "01" to "05" by round.
        fields.Track = QStringLiteral("0%1").arg(selected + 1);
        // The album differs in each round, so reading it from every file proves that this round's
        // write reached them all.
        fields.Album = QStringLiteral("Wspólny %1").arg(selected);
        EXPECT_EQ(ErrorOf([&] { tags->Save(fields, boxes); }), QString());
        // Year and artist keep 1990 and Stary because their boxes are unchecked, genre becomes
        // Rock by its box, and comment reads empty. The m4a file reads back its track "01" as "1".
        EXPECT_EQ(tags->Read(), (TTagFields{file.endsWith(".m4a") ? "1" : fields.Track, "1990", "Nowy", "Stary",
                                            fields.Album, "Rock", ""}));
        for (const QString &other : views.Files) {
            host.MarlowInfo.Temp.Grid.CurrentTrackFile = other;
            EXPECT_EQ(tags->Read().Album, fields.Album) << other.toStdString();
        }
    }
}

namespace {

// The seven fields, the length and the tag kinds of a file as a new binding
// reads them, and its ID3v1 tag (which the readers hide behind the others)
// as bytes.
QStringList FileTags(const QString &path)
{
    // A new library object for each read, so nothing cached from an earlier read affects the
    // result.
    TAudioLibrary audio;
    const TTrackInfo &i = audio.Read(path, FormatKey(path));
    // The last 128 bytes are kept as hex only when they start with "TAG"; otherwise the entry is
    // empty.
    const QByteArray end = TestSupport::ReadBytes(path).right(128);
    // The order is title, artist, album, year, genre, comment, track, length, the three tag-kind
    // flags, then the ID3v1 bytes. The indices used below (0, 2, 3, 6) follow this order.
    return {i.Title,
            i.Artist,
            i.Album,
            i.Year,
            i.Genre,
            i.Comment,
            i.Track,
            QString::number(i.Time),
            QStringLiteral("%1%2%3").arg(i.HasID3v1).arg(i.HasID3v2).arg(i.HasAPE),
            end.startsWith("TAG") ? QString::fromLatin1(end.toHex()) : QString()};
}

} // namespace

// Each file is written once with all of its fields, and holds what the
// field-by-field writes in the editor's order (number and title of the
// selected file, then each checked field of each row in the order year,
// artist, album, genre, comment; without boxes all seven into the selected
// file) leave in a copy of the album.
TEST_F(TagEditingTest, EveryBoxCombinationGivesTheFieldByFieldTagsWithOneWritePerFile)
{
    // The editor saves into folder. The reference folder gets the same changes one field at a time
    // through the library, and the two are compared afterwards.
    folder = base + QStringLiteral("razem/");
    const QString reference = base + QStringLiteral("po-kolei/");
    views.Files = {"01.mp3", "02.flac", "03.ogg", "04.m4a", "05.wv"};
    host.MarlowInfo.Path.CurrentFolder = folder;
    host.MarlowInfo.Temp.Grid.CurrentTrackFile = QStringLiteral("02.flac");
    host.ListRows(views.Files, {}, 1);
    QDir().mkpath(folder);
    // The test cannot run without a working copy counter, hence the assert.
    TCopyCounter copies(folder);
    ASSERT_TRUE(copies.Works());

    // The fields use non-ASCII letters, so every format must keep them through both kinds of
    // write.
    const TTagFields fields{"09", "1987", "Pieśń", "Łukasz Żółć", "Ścieżki", "Trash Metal", "Nagrano w Gdańsku"};
    const struct {
        const char *name;
        // The five booleans are year, artist, album, genre, comment, so {false, false, true,
        // false, false} checks album only.
        TApplyToAll boxes;
    } cases[] = {
        {"no box", {}},
        {"album", {false, false, true, false, false}},
        {"year and comment", {true, false, false, false, true}},
        {"artist and genre", {false, true, false, true, false}},
        {"all five", {true, true, true, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &file : views.Files) {
            // Both folders get fresh tracks in each case, so no case starts from another's writes.
            AddTrack(folder, file, {"Stary", "Dawny", "Pop", 1990});
            AddTrack(reference, file, {"Stary", "Dawny", "Pop", 1990});
        }
        // This call drops the counts left by AddTrack, so the next call counts only the save.
        copies.TakeByFile();
        EXPECT_EQ(ErrorOf([&] { tags->Save(fields, c.boxes); }), QString());
        // The selected file is written once. With any box checked, every file is written once,
        // however many fields it takes.
        std::map<QString, int> expectedCopies{{"02.flac", 1}};
        if (c.boxes.Any()) {
            for (const QString &file : views.Files)
                expectedCopies[file] = 1;
        }
        EXPECT_EQ(copies.TakeByFile(), expectedCopies);

        TAudioLibrary audio;
        const QString selected = reference + "02.flac";
        // The helper calls a library write method through a member pointer with the value, the
        // path and the path's format key.
        const auto write = [&audio](auto method, const QString &value, const QString &path) {
            (audio.*method)(value, path, FormatKey(path));
        };
        write(&TAudioLibrary::DllWriteTrack, fields.Track, selected);
        write(&TAudioLibrary::DllWriteTitle, fields.Song, selected);
        if (!c.boxes.Any()) {
            write(&TAudioLibrary::DllWriteYear, fields.Year, selected);
            write(&TAudioLibrary::DllWriteArtist, fields.Artist, selected);
            write(&TAudioLibrary::DllWriteAlbum, fields.Album, selected);
            write(&TAudioLibrary::DllWriteGenre, fields.Genre, selected);
            write(&TAudioLibrary::DllWriteComment, fields.Comment, selected);
        }
        for (const QString &file : views.Files) {
            // Without boxes no other file is touched, so the loop ends at once.
            if (!c.boxes.Any())
                break;
            const QString path = reference + file;
            if (c.boxes.Year)
                write(&TAudioLibrary::DllWriteYear, fields.Year, path);
            if (c.boxes.Artist)
                write(&TAudioLibrary::DllWriteArtist, fields.Artist, path);
            if (c.boxes.Album)
                write(&TAudioLibrary::DllWriteAlbum, fields.Album, path);
            if (c.boxes.Genre)
                write(&TAudioLibrary::DllWriteGenre, fields.Genre, path);
            if (c.boxes.Comment)
                write(&TAudioLibrary::DllWriteComment, fields.Comment, path);
        }
        for (const QString &file : views.Files) {
            const QStringList written = FileTags(folder + file);
            // The whole FileTags list is compared, including length, tag kinds and raw ID3v1
            // bytes, so an extra or missing tag fails here.
            EXPECT_EQ(written, FileTags(reference + file)) << file.toStdString();
            // The save changed what it was to change.
            if (c.boxes.Album) {
                EXPECT_EQ(written.at(2), fields.Album) << file.toStdString();
            }
        }
        const QStringList selectedTags = FileTags(folder + "02.flac");
        EXPECT_EQ(selectedTags.at(0), fields.Song);
        EXPECT_EQ(selectedTags.at(6), fields.Track);
        // The year is only expected in the selected file when it was to be written: with no box,
        // or with the year box.
        if (!c.boxes.Any() || c.boxes.Year) {
            EXPECT_EQ(selectedTags.at(3), fields.Year);
        }
    }
}
