/*
 * Tests the track list at three levels: the helpers that derive a row's title and number and pad
 * its cell texts, the scan of an album folder for audio files, and the TTrackView widget itself.
 * The view tests build a TTrackView against a TRecordingHost, whose shared MarlowInfo (settings,
 * album totals, the grid of the selected row) and recorded progress the view reads and writes.
 * Fixture albums are copied from the committed audio files into a temporary folder and listed
 * through Fill, which clears the view and adds one row per found file under the current settings
 * and locale. Several tests show the view and send real mouse, tooltip and header events, so they
 * need a window that can be exposed.
 */
#include "shell/TrackView.h"
#include "catalog/AlbumFile.h"
#include "catalog/AudioFiles.h"
#include "catalog/LibraryIndex.h"
#include "catalog/TrackRow.h"
#include "common/RecordingHost.h"
#include "common/TestSupport.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "widgets/SettingColor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <dirent.h>
#include <gtest/gtest.h>
#include <set>

using TestSupport::DataPath;

namespace {

// --- Title and number of a row -------------------------------------------------

struct TNameCase {
    // Printed after each failing expectation so the failing case can be told apart in the loop.
    const char *Label;
    bool ShowId3;
    // Mode for a file without a title tag, as the cases bear out: 0 takes the file name without
    // its extension, 1 splits the name into number and title, 2 leaves the title empty.
    int NoneId3;
    // Count of characters taken from the start of the full file name as the number: 2 gives "01"
    // from "01 - Intro.mp3", 0 gives nothing, and 40 gives the whole name, extension included.
    int CharId;
    // 1-based position in the name without extension where the title starts: in "01 - Intro"
    // position 6 is the "I" of "Intro", and position 1 keeps the whole name. A position past the
    // end, 12 or 40, gives an empty title.
    int CharNameSong;
    const char *FileName;
    // Tag values as read from the file; an empty title counts as no title, and an empty track tag
    // gives an empty number.
    const char *TitleTag;
    const char *TrackTag;
    // Expected texts, before the cell helpers add any blank.
    const char *Title;
    const char *Number;
};

// A track tag or number part of exactly "0" is shown empty while "00" stays. With ShowId3 false
// the tags are ignored even when present ("Tag" and "9"), and the name parts are used.
const TNameCase NameCases[] = {
    {"tags used", true, 0, 2, 6, "01 - Intro.mp3", "Wstęp", "1", "Wstęp", "1"},
    {"track tag 0 shows empty", true, 0, 2, 6, "01 - Intro.mp3", "Wstęp", "0", "Wstęp", ""},
    {"track tag 00 stays", true, 0, 2, 6, "01 - Intro.mp3", "Wstęp", "00", "Wstęp", "00"},
    {"no title, NoneID3 0: name without extension", true, 0, 2, 6, "01 - Intro.mp3", "", "4", "01 - Intro", "4"},
    {"no title, NoneID3 0, flac", true, 0, 2, 6, "Intro.flac", "", "", "Intro", ""},
    {"no title, NoneID3 1: name parts", true, 1, 2, 6, "01 - Intro.mp3", "", "4", "Intro", "01"},
    {"no title, NoneID3 1, flac split right", true, 1, 2, 6, "07 - Outro.flac", "", "", "Outro", "07"},
    {"no title, NoneID3 2: title stays empty", true, 2, 2, 6, "01 - Intro.mp3", "", "4", "", "4"},
    {"no title, NoneID3 2, track 0", true, 2, 2, 6, "01 - Intro.mp3", "", "0", "", ""},
    {"file name parts", false, 0, 2, 6, "01 - Intro.mp3", "Tag", "9", "Intro", "01"},
    {"file name parts, flac", false, 0, 2, 6, "07 - Outro.flac", "Tag", "9", "Outro", "07"},
    {"file name parts, mp+", false, 0, 2, 6, "12 - Koniec.mp+", "", "", "Koniec", "12"},
    {"number part 0 shows empty", false, 0, 1, 5, "0 - Zero.mp3", "", "", "Zero", ""},
    {"CharID 0 gives no number", false, 0, 0, 6, "01 - Intro.mp3", "", "", "Intro", ""},
    {"CharID beyond the name", false, 0, 40, 6, "01 - Intro.mp3", "", "", "Intro", "01 - Intro.mp3"},
    {"CharNameSong beyond the name", false, 0, 2, 40, "01 - Intro.mp3", "", "", "", "01"},
    {"CharNameSong inside the extension", false, 0, 2, 12, "01 - Intro.mp3", "", "", "", "01"},
    {"CharNameSong 1", false, 0, 2, 1, "01 - Intro.ogg", "", "", "01 - Intro", "01"},
};

TEST(TrackRow, TitleAndNumberFollowShowId3NoneId3AndTheFileName)
{
    for (const TNameCase &c : NameCases) {
        const QString fileName = QString::fromUtf8(c.FileName);
        // Format key as the test passes it: "flac" for .flac names, otherwise the last three
        // characters, so "12 - Koniec.mp+" gives "mp+" and "01 - Intro.ogg" gives "ogg".
        const QString key = fileName.endsWith(QLatin1String(".flac")) ? QStringLiteral("flac") : fileName.right(3);
        const TTitleAndNumber result =
            DeriveTitleAndNumber(c.ShowId3, c.NoneId3, c.CharId, c.CharNameSong, fileName, key,
                                 QString::fromUtf8(c.TitleTag), QString::fromUtf8(c.TrackTag));
        EXPECT_EQ(result.Title, QString::fromUtf8(c.Title)) << c.Label;
        EXPECT_EQ(result.Number, QString::fromUtf8(c.Number)) << c.Label;
    }
}

TEST(TrackRow, CellTextsKeepTheirBlanksAndTheSizeFollowsTheLocale)
{
    // Left-aligned columns get a leading blank and right-aligned ones (time, bitrate, size) a
    // trailing one, matching the alignments checked in the next test; an empty value still yields
    // the single blank.
    EXPECT_EQ(NumberCell(QStringLiteral("3")), QStringLiteral(" 3"));
    EXPECT_EQ(NumberCell(QString()), QStringLiteral(" "));
    EXPECT_EQ(TitleCell(QStringLiteral("Intro")), QStringLiteral(" Intro"));
    EXPECT_EQ(TimeCell(QStringLiteral("3:07")), QStringLiteral("3:07 "));
    EXPECT_EQ(BitrateCell(192), QStringLiteral("192 kb/s "));
    EXPECT_EQ(FormatCell(QStringLiteral("flac")), QStringLiteral(" flac"));
    EXPECT_EQ(TagCell(QString()), QStringLiteral(" "));

    const QLocale c = QLocale::c();
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    // The size is a count of megabytes with two decimals: 7.345678 rounds to 7.35, and the
    // separator comes from the given locale.
    EXPECT_EQ(SizeCell(0, c), QStringLiteral("0.00 MB "));
    EXPECT_EQ(SizeCell(7.345678, c), QStringLiteral("7.35 MB "));
    EXPECT_EQ(SizeCell(7.345678, polish), QStringLiteral("7,35 MB "));
    // No thousands grouping, whatever the locale.
    EXPECT_EQ(SizeCell(1234.5, polish), QStringLiteral("1234,50 MB "));
    // US English would group this as "1,234.50" by default; the expected text has no separator.
    EXPECT_EQ(SizeCell(1234.5, QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("1234.50 MB "));
}

TEST(TrackRow, ColumnsHaveTheirHeadersWidthsAndAlignments)
{
    // Columns 3 and 4 share the header "Ranking": they are the ranking bar and the ranking stars,
    // whose cells hold the ranking and the star count.
    const char *headers[] = {"ID",      "Nazwa utworu",    "Czas",         "Ranking",    "Ranking",
                             "Bitrate", "Format",          "Rozmiar",      "Profil",     "Nazwa pliku",
                             "Gatunek", "Nazwa wykonawcy", "Nazwa albumu", "Rok wydania"};
    // Pixel widths; the same values come back as the default sizes in
    // ColumnOrderAndWidthsAreAppliedAndCaptured.
    const int widths[] = {28, 190, 46, 86, 75, 55, 53, 60, 70, 230, 80, 140, 170, 90};
    for (int i = 0; i < TrackColumnCount; ++i) {
        EXPECT_STREQ(TrackColumn(i).Header, headers[i]);
        EXPECT_EQ(TrackColumn(i).Width, widths[i]);
        // Only the horizontal bits are compared, so any vertical alignment flag in the column
        // entry does not matter.
        const Qt::Alignment horizontal = TrackColumn(i).Alignment & Qt::AlignHorizontal_Mask;
        if (i == 0)
            EXPECT_EQ(horizontal, Qt::AlignHCenter);
        else if (i == 2 || i == 5 || i == 7)
            EXPECT_EQ(horizontal, Qt::AlignRight) << i;
        else
            EXPECT_EQ(horizontal, Qt::AlignLeft) << i;
    }
}

// --- Audio files of an album folder ---------------------------------------------

TEST(AudioFiles, FilesDirectlyInTheFolderMatchingTheMasksInNameOrder)
{
    QTemporaryDir dir;
    // FindAudioFiles and CountAudioFiles take the folder with a trailing separator, as every
    // caller here passes it.
    const QString folder = dir.path() + QLatin1Char('/');
    // In name order, letter case aside; made in the reverse order, so neither
    // the order of making nor the file system's hash order gives it.
    const QStringList audio = {".ukryty.ogg", "a.MP3", "B.mp3", "b.mp3", "c.flac", "d.Mp+", "e.mpp",    "f.MPC",
                               "g.wma",       "h.ape", "i.wav", "j.vqf", "k.aac",  "l.ofr", "link.mp3", "Zażółć.mp3"};
    // Names that only resemble audio files: a longer extension, a bare "mp3" without a dot, "fla"
    // short of "flac", and the unlisted "mp4".
    const QStringList other = {"b.txt", "x.mp3x", "folder.jpg", "tonaris.tnv", "mp3", "m.fla", "n.mp4"};
    for (const QString &name : other)
        TestSupport::WriteBytes(folder + name, "x");
    // Written in reverse name order, so the expected order must come from sorting.
    for (auto name = audio.crbegin(); name != audio.crend(); ++name) {
        // link.mp3 is skipped here because it is made as a symbolic link below.
        if (*name != u"link.mp3")
            TestSupport::WriteBytes(folder + *name, "x");
    }
    QDir(folder).mkdir(QStringLiteral("sub"));
    // A folder whose name matches a mask is not an audio file and must not be listed.
    QDir(folder).mkdir(QStringLiteral("katalog.mp3"));
    // A link counts as what it points to.
    QFile::link(folder + "a.MP3", folder + "link.mp3");
    // A link to a folder counts as that folder, so podkatalog.mp3 stays out of the expected list.
    QFile::link(folder + "sub", folder + "podkatalog.mp3");
    // Files in subfolders are not listed; the scan only looks directly in the folder.
    TestSupport::WriteBytes(folder + "sub/w.mp3", "x");
    // A read-only file is still found.
    QFile::setPermissions(folder + "g.wma", QFileDevice::ReadOwner);

    EXPECT_EQ(FindAudioFiles(folder), audio);
    EXPECT_EQ(CountAudioFiles(folder), audio.size());

    // A missing folder and an empty path both give no files and a count of 0.
    EXPECT_TRUE(FindAudioFiles(folder + "brak/").isEmpty());
    EXPECT_EQ(CountAudioFiles(folder + "brak/"), 0);
    EXPECT_TRUE(FindAudioFiles(QString()).isEmpty());
}

// --- The track view ----------------------------------------------------------------

class TrackViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QLocale::setDefault is process-wide, so each test starts from the C locale ('.' as the
        // size separator) and TearDown puts the system locale back after tests that switch to
        // Polish.
        host.PassEvents = true;
        QLocale::setDefault(QLocale::c());
        // Default-constructed settings, so changes to ShowID3, NoneID3 or the columns do not carry
        // into the next test.
        host.MarlowInfo.Settings = TSettings();
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // A row made up in memory, for the look and the mouse.
    static TTrackRow MadeRow(const QString &file, int ranking, int stars = 0)
    {
        TTrackRow row;
        // Every cell starts as the single blank an empty formatted cell has, then the shown cells
        // get the padding the formatters produce.
        for (QString &cell : row.Cells)
            cell = QStringLiteral(" ");
        row.Cells[ColumnNumber] = QStringLiteral(" 1");
        // The title cell keeps its leading blank, which CopyTrackName and the selection grid
        // strip.
        row.Cells[ColumnTitle] = QStringLiteral(" ") + file;
        row.Cells[ColumnTime] = QStringLiteral("1:00 ");
        row.Cells[ColumnBitrate] = QStringLiteral("128 kb/s ");
        row.Cells[ColumnFormat] = QStringLiteral(" mp3");
        row.Cells[ColumnSize] = QStringLiteral("1.00 MB ");
        // The file name cell has no padding, so RowOf and FileColumn compare it directly with a
        // file name.
        row.Cells[ColumnFileName] = file + QStringLiteral(".mp3");
        // Ranking drives the row colour and the ranking-bar sort, Stars the star sort.
        row.Ranking = ranking;
        row.Stars = stars;
        return row;
    }

    void ShowView(TTrackView &view)
    {
        // A fixed size keeps every row and each clicked column inside the viewport.
        view.resize(900, 300);
        view.show();
        // Grabs, tooltips and mouse events need an exposed window. A failed ASSERT here returns
        // only from ShowView, not from the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    TRecordingHost host;
};

// An album folder made of the committed fixtures.
class FixtureAlbum {
public:
    explicit FixtureAlbum(TAudioLibrary &audio)
    {
        folder = dir.path() + QLatin1Char('/');
        // The tagged file: its tags give number 3, the title, genre, artist, album and year
        // checked in RowsOfFixtureFilesShowTheExactCellTexts.
        Copy("lame-v2.mp3", "01 - Zażółć.mp3");
        Copy("lame-cbr-id3v1.mp3", "02 - Cisza.mp3");
        // Without its ID3v1 tag the file has no tag at all.
        QByteArray bytes = TestSupport::ReadBytes(DataPath("audio/lame-cbr-id3v1.mp3"));
        // An ID3v1 tag takes the last 128 bytes of an MP3 file, so chopping them removes the only
        // tag.
        bytes.chop(128);
        TestSupport::WriteBytes(folder + "03 - Bez tagu.mp3", bytes);
        Copy("lame-v2.mp3", "04 - Zero.mp3");
        // Track tag "0", which the number cell must show as a bare blank.
        audio.DllWriteTrack(QStringLiteral("0"), folder + "04 - Zero.mp3", QStringLiteral("mp3"));
        Copy("flac-8k.flac", "07 - Outro.flac");
        // The flac title is emptied, so the title comes from the file name under the NoneID3
        // rules.
        audio.DllWriteTitle(QString(), folder + "07 - Outro.flac", QStringLiteral("flac"));
        // In name order the files are 01, 02, 03, 04 and 07, five in all.
        files = FindAudioFiles(folder);
    }

    void Copy(const char *fixture, const QString &name)
    {
        ASSERT_TRUE(QFile::copy(DataPath(QStringLiteral("audio/") + fixture), folder + name));
        // Owner write permission lets the tag writes that follow change the copy.
        QFile::setPermissions(folder + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    int RowOf(const TTrackView &view, const QString &file) const
    {
        // Rows are looked up by file name because a fill or a sort need not keep name order; -1
        // means the file is not listed.
        for (int row = 0; row < view.RowCount(); ++row) {
            if (view.CellText(row, ColumnFileName) == file)
                return row;
        }
        return -1;
    }

    // The temporary folder lives as long as the album and is removed with it.
    QTemporaryDir dir;
    QString folder;
    QStringList files;
};

void Fill(TTrackView &view, const FixtureAlbum &album)
{
    // Clearing first makes a refill show only the current settings and locale, not rows left from
    // an earlier fill.
    view.ClearRows();
    for (const QString &file : album.files)
        view.AddTrackRow(album.folder, file);
}

TEST_F(TrackViewTest, RowsOfFixtureFilesShowTheExactCellTexts)
{
    FixtureAlbum album(host.Audio);
    ASSERT_EQ(album.files.size(), 5);
    // The ranking is stored before the view is made, so the fill reads 90 for this track and none
    // for the others.
    TAlbumFile(album.folder).WriteRanking(QStringLiteral("01 - Zażółć.mp3"), 90);
    TTrackView view(host.App, host);
    // The profile cell is filled only while its column shows (see
    // ProfileIsReadOnlyWhileItsColumnShows).
    view.setColumnHidden(ColumnProfil, false);
    Fill(view, album);
    ASSERT_EQ(view.RowCount(), 5);

    const int first = album.RowOf(view, "01 - Zażółć.mp3");
    // The number is the tag's 3, not the "01" of the file name; ranking 90 shows as 5 stars; a
    // file this small rounds to 0.00 MB.
    const QStringList expected = {" 3",
                                  " Zażółć gęślą jaźń",
                                  "0:01 ",
                                  "90",
                                  "5",
                                  "13 kb/s ",
                                  " mp3",
                                  "0.00 MB ",
                                  " LAME 3.100 -V2",
                                  "01 - Zażółć.mp3",
                                  " Rock",
                                  " Łódź Śpiewa",
                                  " Żółty album",
                                  " 2004"};
    for (int column = 0; column < TrackColumnCount; ++column)
        EXPECT_EQ(view.CellText(first, column), expected[column]) << "column " << column;

    const int id3v1 = album.RowOf(view, "02 - Cisza.mp3");
    EXPECT_EQ(view.CellText(id3v1, ColumnNumber), " 7");
    EXPECT_EQ(view.CellText(id3v1, ColumnTitle), " Cisza");
    EXPECT_EQ(view.CellText(id3v1, ColumnBitrate), "32 kb/s ");
    EXPECT_EQ(view.CellText(id3v1, ColumnGenre), " Darkwave");
    EXPECT_EQ(view.CellText(id3v1, ColumnYear), " 1999");
    // A track with no stored ranking shows 0 in the ranking bar.
    EXPECT_EQ(view.CellText(id3v1, ColumnRankingBar), "0");

    const int zero = album.RowOf(view, "04 - Zero.mp3");
    EXPECT_EQ(view.CellText(zero, ColumnNumber), " ");

    const int flac = album.RowOf(view, "07 - Outro.flac");
    // The flac keeps its track tag, 03, while its emptied title falls back to the name without
    // extension.
    EXPECT_EQ(view.CellText(flac, ColumnNumber), " 03");
    EXPECT_EQ(view.CellText(flac, ColumnTitle), " 07 - Outro");
    EXPECT_EQ(view.CellText(flac, ColumnFormat), " flac");
    EXPECT_EQ(view.CellText(flac, ColumnGenre), " Polka");

    // The totals of the album.
    EXPECT_EQ(host.MarlowInfo.Temp.RankedCount, 1);
    // The album totals are summed while rows are added, ranked and unranked tracks together.
    EXPECT_EQ(host.MarlowInfo.Album.RankingSum, 102);
    EXPECT_GT(host.MarlowInfo.Album.BitrateSum, 0);
    EXPECT_GT(host.MarlowInfo.Album.AlbumSize, 0.0);

    // The size follows the system's decimal separator.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    Fill(view, album);
    EXPECT_EQ(view.CellText(album.RowOf(view, "01 - Zażółć.mp3"), ColumnSize), "0,00 MB ");
}

TEST_F(TrackViewTest, TitlesAndNumbersInEachReadingMode)
{
    FixtureAlbum album(host.Audio);
    TTrackView view(host.App, host);
    struct TMode {
        bool ShowId3;
        int NoneId3;
        const char *UntaggedNumber;
        const char *UntaggedTitle;
        const char *FlacNumber;
        const char *FlacTitle;
        const char *TaggedTitle;
    } modes[] = {
        {true, 0, " ", " 03 - Bez tagu", " 03", " 07 - Outro", " Zażółć gęślą jaźń"},
        {true, 1, " 03", " Bez tagu", " 07", " Outro", " Zażółć gęślą jaźń"},
        {true, 2, " ", " ", " 03", " ", " Zażółć gęślą jaźń"},
        {false, 0, " 03", " Bez tagu", " 07", " Outro", " Zażółć"},
    };
    for (const TMode &mode : modes) {
        // The settings are read when rows are added, so each mode needs the refill below.
        host.MarlowInfo.Settings.Options.ShowID3 = mode.ShowId3;
        host.MarlowInfo.Settings.Options.NoneID3 = mode.NoneId3;
        Fill(view, album);
        const int untagged = album.RowOf(view, "03 - Bez tagu.mp3");
        const int flac = album.RowOf(view, "07 - Outro.flac");
        const int tagged = album.RowOf(view, "01 - Zażółć.mp3");
        const std::string label =
            "ShowID3 " + std::to_string(mode.ShowId3) + " NoneID3 " + std::to_string(mode.NoneId3);
        EXPECT_EQ(view.CellText(untagged, ColumnNumber), mode.UntaggedNumber) << label;
        EXPECT_EQ(view.CellText(untagged, ColumnTitle), mode.UntaggedTitle) << label;
        EXPECT_EQ(view.CellText(flac, ColumnNumber), mode.FlacNumber) << label;
        EXPECT_EQ(view.CellText(flac, ColumnTitle), mode.FlacTitle) << label;
        EXPECT_EQ(view.CellText(tagged, ColumnTitle), mode.TaggedTitle) << label;
    }
}

TEST_F(TrackViewTest, ProfileIsReadOnlyWhileItsColumnShows)
{
    FixtureAlbum album(host.Audio);
    TTrackView view(host.App, host);
    // With the default column settings the profile column is hidden, and its cell stays empty.
    view.SetColumnsVisible(host.MarlowInfo.Settings.Columns); // column 8 hidden by default
    Fill(view, album);
    EXPECT_EQ(view.CellText(album.RowOf(view, "01 - Zażółć.mp3"), ColumnProfil), "");
}

TEST_F(TrackViewTest, ResetAlbumTotalsLetsTheNextAlbumShowOnlyItsOwnFigures)
{
    // Two albums of a library, listed through the tree as the user selects
    // them: the first with every track ranked, the second of one unranked
    // track.
    FixtureAlbum first(host.Audio);
    // Every track of the first album gets ranking 100, so its panel shows five full stars.
    for (const QString &file : first.files)
        TAlbumFile(first.folder).WriteRanking(file, 100);
    QTemporaryDir secondDir;
    const QString second = secondDir.path() + QLatin1Char('/');
    ASSERT_TRUE(QFile::copy(DataPath("audio/flac-8k.flac"), second + "01 - Sam.flac"));
    // The index lives in the second album's temporary folder, and the tree built below reads it
    // from this path.
    host.MarlowInfo.Path.LibraryIndexPath = secondDir.path() + "/database.tdb";
    TLibraryIndex index(host.MarlowInfo.Path.LibraryIndexPath);
    index.AddEntry("Artysta", "", "Pierwszy", first.folder);
    index.AddEntry("Artysta", "", "Drugi", second);

    TTrackView view(host.App, host);
    TInfoPanel panel(host.App, host);
    TLibraryTree tree(host.App, host);
    // The tree lists albums into the view and updates the panel when a node is selected.
    tree.SetTrackView(&view);
    tree.SetInfoPanel(&panel);
    tree.BuildLibraryTree();
    ShowView(view);
    // What the info panel shows of the listed album: tracks, length, "brak"
    // or the stars, and each star (0 hidden, 1 full, 2 half).
    const auto shown = [&] {
        QStringList texts{panel.TrackCountText(), panel.AlbumTimeText(), panel.NoneVisible() ? "brak" : "gwiazdki"};
        for (TStarImage star : panel.Stars())
            texts << QString::number(int(star));
        return texts.join(QLatin1Char(' '));
    };
    // The hint the track list shows under the mouse.
    const auto hint = [&] {
        // A tooltip request over the first row at viewport point (10, 10).
        QHelpEvent event(QEvent::ToolTip, QPoint(10, 10), view.viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view.viewport(), &event);
        // An empty string means no tip is up.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };

    // The second album listed first: its own figures, the progress bar from
    // 0 to 100, then hidden.
    ASSERT_TRUE(tree.SelectTreeNode("Artysta", "Drugi"));
    ASSERT_EQ(view.RowCount(), 1);
    const QString alone = shown();
    // One track, 0:01 long, "brak" for no ranking and five hidden stars.
    EXPECT_EQ(alone, "1 0:01 brak 0 0 0 0 0");
    const QList<int> progressAlone = host.Progress;
    // The recorded progress of one listing: 0, then 100 twice.
    EXPECT_EQ(progressAlone, (QList<int>{0, 100, 100}));

    // The first album, with a track selected and its hint up.
    ASSERT_TRUE(tree.SelectTreeNode("Artysta", "Pierwszy"));
    ASSERT_EQ(view.RowCount(), 5);
    EXPECT_EQ(shown(), "5 0:05 gwiazdki 1 1 1 1 1"); // five full stars
    view.SelectRow(first.RowOf(view, QString::fromUtf8("01 - Zażółć.mp3")));
    ASSERT_TRUE(hint().contains(QString::fromUtf8("Zażółć gęślą jaźń")));
    // The tip is hidden and waited for, so the later hint() call cannot see this album's tip.
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));

    // The second album again shows what it showed alone: nothing of the
    // first album's length, rankings, progress or hint is carried over.
    host.Progress.clear();
    ASSERT_TRUE(tree.SelectTreeNode("Artysta", "Drugi"));
    EXPECT_EQ(shown(), alone);
    EXPECT_EQ(host.Progress, progressAlone);
    // The progress bar ends hidden after listing.
    EXPECT_FALSE(host.ProgressVisible);
    EXPECT_EQ(hint(), QString());
}

TEST_F(TrackViewTest, SelectingARowCopiesItAndBuildsTheHint)
{
    TTrackView view(host.App, host);
    // The current artist, album and year fill the first three lines of the hint.
    host.MarlowInfo.Album.CurrentArtist = QStringLiteral("Artysta");
    host.MarlowInfo.Album.CurrentAlbum = QStringLiteral("Płyta");
    host.MarlowInfo.Album.CurrentYear = QStringLiteral("2001");
    TTrackRow row = MadeRow("Intro", 80, 4);
    row.Cells[ColumnNumber] = QStringLiteral(" 05");
    row.Cells[ColumnTime] = QStringLiteral("3:07 ");
    row.Cells[ColumnBitrate] = QStringLiteral("192 kb/s ");
    row.Cells[ColumnFormat] = QStringLiteral(" ogg");
    row.Cells[ColumnSize] = QStringLiteral("4.28 MB ");
    row.Cells[ColumnFileName] = QStringLiteral("05 - Intro.ogg");
    // A filler row, so the row under test is row 1.
    view.Model().AppendRow(MadeRow("a", 0));
    view.Model().AppendRow(row);
    QSignalSpy selected(&view, &TTrackView::RowSelected);

    view.SelectRow(1);
    const TGrid &grid = host.MarlowInfo.Temp.Grid;
    // The grid drops the leading blank of the number, title and format but keeps the trailing
    // blank of the time, bitrate and size.
    EXPECT_EQ(grid.TrackNumber, "05");
    EXPECT_EQ(grid.Title, "Intro");
    EXPECT_EQ(grid.Length, "3:07 ");
    EXPECT_EQ(grid.Bitrate, "192 kb/s ");
    EXPECT_EQ(grid.Format, "ogg");
    EXPECT_EQ(grid.Size, "4.28 MB ");
    EXPECT_EQ(grid.CurrentTrackRanking, 80);
    EXPECT_EQ(grid.CurrentTrackFile, "05 - Intro.ogg");
    // Lines are split by '\r', with an empty line between the album part and the track part.
    EXPECT_EQ(view.Hint(), QStringLiteral("Wykonawca: Artysta\rAlbum: Płyta\rRok wydania: 2001\r\rŚcieżka: 05\r"
                                          "Nazwa utworu: Intro\rCzas trwania: 3:07 \rBitrate: 192 kb/s \r"
                                          "Format: ogg\rRozmiar: 4.28 MB "));
    EXPECT_EQ(selected.count(), 1);

    // In the playlist view the playlist entry is looked up before the hint.
    host.MarlowInfo.PlaylistView = true;
    QSignalSpy playlist(&view, &TTrackView::PlaylistRowSelected);
    // The slot changes the artist; the next check shows that PlaylistRowSelected fires before the
    // hint is built.
    QObject::connect(&view, &TTrackView::PlaylistRowSelected,
                     [&] { host.MarlowInfo.Album.CurrentArtist = QStringLiteral("Z playlisty"); });
    view.SelectRow(0);
    EXPECT_EQ(playlist.count(), 1);
    EXPECT_TRUE(view.Hint().startsWith("Wykonawca: Z playlisty\r"));
}

TEST_F(TrackViewTest, TheTipIsKeptOnlyWithinFivePixelsOfWhereTheRowWasSelected)
{
    TTrackView view(host.App, host);
    ShowView(view);
    for (int i = 0; i < 3; ++i)
        view.Model().AppendRow(MadeRow(QStringLiteral("t%1").arg(i), 0));
    // A point inside the title cell of row 1.
    const QPoint at(view.columnViewportPosition(ColumnTitle) + 20, view.rowViewportPosition(1) + 8);

    auto move = [&](QPoint to) {
        QMouseEvent event(QEvent::MouseMove, to, view.viewport()->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    };
    struct TMove {
        QPoint Offset;
        bool Kept;
    } moves[] = {
        {{5, 0}, true}, {{0, 5}, true}, {{-5, -5}, true}, {{6, 0}, false}, {{0, -6}, false}, {{-6, 3}, false},
    };
    for (const TMove &m : moves) {
        // Clearing the selection and the current index makes each click a new selection, which
        // sets the hint and position again.
        view.clearSelection();
        view.setCurrentIndex({});
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(view.FocusedRow(), 1);
        ASSERT_FALSE(view.Hint().isEmpty());
        EXPECT_EQ(host.MarlowInfo.Temp.Grid.SelectionPosition, at);
        move(at + m.Offset);
        EXPECT_EQ(!view.Hint().isEmpty(), m.Kept) << m.Offset.x() << "," << m.Offset.y();
        // The mouse position is recorded whether or not the hint is kept.
        EXPECT_EQ(host.MarlowInfo.Temp.Grid.MousePosition, at + m.Offset);
    }
}

QColor CellBackground(TTrackView &view, int row, int column)
{
    // Samples 4 pixels inside the cell's top-left corner, clear of grid lines and the cell text.
    const QImage image = view.viewport()->grab().toImage();
    const QPoint point(view.columnViewportPosition(column) + 4, view.rowViewportPosition(row) + 4);
    return image.pixelColor(point);
}

TEST_F(TrackViewTest, RowsAreColouredByTheirRankingAndSelectedRowsKeepTheSelectionColour)
{
    TTrackView view(host.App, host);
    ShowView(view);
    // Rankings on both sides of each colour band: below 70, 70 to 79, 80 to 89, 90 to 99, and 100.
    const int rankings[] = {69, 70, 79, 80, 89, 90, 99, 100};
    for (int ranking : rankings)
        view.Model().AppendRow(MadeRow(QString::number(ranking), ranking));
    const QColor expected[] = {Qt::white,
                               QColor(243, 247, 248),
                               QColor(243, 247, 248),
                               QColor(254, 252, 216),
                               QColor(254, 252, 216),
                               QColor(231, 254, 205),
                               QColor(231, 254, 205),
                               QColor(255, 235, 255)};
    // Below 70 columns 0 to 2 take the system's window colour: the ground of
    // lists (Base), not the grey of dialogs (Window).
    const QColor windowColour = view.palette().color(QPalette::Base);
    // Base and Window must differ, or the check below could not tell the two colours apart.
    ASSERT_NE(windowColour, view.palette().color(QPalette::Window));
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(CellBackground(view, row, ColumnBitrate), expected[row]) << "ranking " << rankings[row];
        // Only row 0, ranked below 70, differs between columns: the first three take Base while
        // the bitrate column shows white.
        for (int column : {ColumnNumber, ColumnTitle, ColumnTime})
            EXPECT_EQ(CellBackground(view, row, column), row == 0 ? windowColour : expected[row])
                << "ranking " << rankings[row] << ", column " << column;
    }

    view.SelectRow(7);
    const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
    // The selected row shows the active highlight in place of its ranking colour, while its
    // neighbour keeps its own.
    EXPECT_EQ(CellBackground(view, 7, ColumnBitrate), highlight);
    EXPECT_EQ(CellBackground(view, 6, ColumnBitrate), expected[6]);
}

TEST_F(TrackViewTest, CommandsAreEnabledByRowsSelectionAndView)
{
    TTrackView view(host.App, host);
    struct TState {
        bool Rows;
        bool Selected;
        bool Playlist;
        bool OpenFolder;
        bool TrackProperties;
        bool CopyName;
    } states[] = {
        {false, false, false, false, false, false}, {true, false, false, true, false, false},
        {true, true, false, true, true, true},      {false, false, true, false, false, false},
        {true, false, true, false, false, false},   {true, true, true, false, false, true},
    };
    for (const TState &s : states) {
        view.ClearRows();
        if (s.Rows) {
            view.Model().AppendRow(MadeRow("a", 0));
            view.Model().AppendRow(MadeRow("b", 0));
        }
        if (s.Selected)
            view.SelectRow(1);
        host.MarlowInfo.PlaylistView = s.Playlist;
        EXPECT_EQ(view.HasRows(), s.Rows);
        EXPECT_EQ(view.HasSelection(), s.Selected);
        EXPECT_EQ(view.CanOpenAlbumFolder(), s.OpenFolder);
        EXPECT_EQ(view.CanShowAlbumProperties(), s.OpenFolder);
        EXPECT_EQ(view.CanShowTrackProperties(), s.TrackProperties);
        EXPECT_EQ(view.CanCopyTrackName(), s.CopyName);
    }
}

TEST_F(TrackViewTest, CopyTrackNamePutsTheTitleWithoutItsLeadingBlank)
{
    TTrackView view(host.App, host);
    view.Model().AppendRow(MadeRow("Zażółć", 0));
    view.SelectRow(0);
    view.CopyTrackName();
    // The title cell " Zażółć" reaches the clipboard without its leading blank.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Zażółć"));
}

QStringList FileColumn(const TTrackView &view)
{
    QStringList files;
    for (int row = 0; row < view.RowCount(); ++row)
        files.append(view.CellText(row, ColumnFileName));
    return files;
}

TEST_F(TrackViewTest, HeaderClicksSortStablyWithNumbersInTheRankingColumns)
{
    TTrackView view(host.App, host);
    ShowView(view);
    QHeaderView *header = view.horizontalHeader();
    // The sort indicator starts on the number column in ascending order, yet rows stay in the
    // order they were added.
    EXPECT_EQ(header->sortIndicatorSection(), ColumnNumber);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // Rows stay in the order they were listed until a header is clicked.
    view.Model().AppendRow(MadeRow("a", 9, 1));
    view.Model().AppendRow(MadeRow("b", 100, 5));
    view.Model().AppendRow(MadeRow("c", 80, 4));
    view.Model().AppendRow(MadeRow("d", 9, 1));
    view.Model().AppendRow(MadeRow("e", 10, 1));
    EXPECT_EQ(FileColumn(view), QStringList({"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}));
    view.SelectRow(2); // c

    auto click = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    click(ColumnRankingBar);
    // The ranking columns compare as numbers: 9, 9, 10, 80, 100. As text "10", "100" and "80"
    // would all come before "9". The two 9s, a and d, keep their order.
    EXPECT_EQ(FileColumn(view), QStringList({"a.mp3", "d.mp3", "e.mp3", "c.mp3", "b.mp3"}));
    EXPECT_EQ(view.FocusedRow(), 3); // the selection moves with its row
    click(ColumnRankingBar);
    // A second click sorts descending, and a and d still keep their order, so the sort is stable,
    // not a reversal.
    EXPECT_EQ(FileColumn(view), QStringList({"b.mp3", "c.mp3", "e.mp3", "a.mp3", "d.mp3"}));

    // Stars: a, d and e have one star and keep their order among themselves.
    click(ColumnRankingStars);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(FileColumn(view), QStringList({"e.mp3", "a.mp3", "d.mp3", "c.mp3", "b.mp3"}));

    // The other columns compare as text.
    click(ColumnFileName);
    EXPECT_EQ(FileColumn(view), QStringList({"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}));
}

TEST_F(TrackViewTest, RightPressShowsTheTrackMenuWithTheItemsOfTheView)
{
    TTrackView view(host.App, host);
    ShowView(view);
    QMenu menu;
    // The view shows or hides only these actions; the play action is never touched.
    TTrackMenuItems items;
    items.GoToAlbum = menu.addAction(QStringLiteral("Przejdź do albumu"));
    items.GoToAlbumSeparator = menu.addSeparator();
    menu.addAction(QStringLiteral("Odtwórz zaznaczony"));
    items.AddToPlaylist = menu.addAction(QStringLiteral("Dodaj utwór do playlisty"));
    items.RemoveFromPlaylist = menu.addAction(QStringLiteral("Usuń utwór z playlisty"));
    QMenu *ranking = menu.addMenu(QStringLiteral("Ranking"));
    items.Ranking = ranking->menuAction();
    view.SetTrackMenu(&menu, items);

    // No rows: nothing opens.
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, QPoint(20, 5));
    EXPECT_FALSE(menu.isVisible());

    view.Model().AppendRow(MadeRow("a", 0));
    view.Model().AppendRow(MadeRow("b", 0));
    view.SelectRow(0);
    for (bool playlist : {false, true}) {
        host.MarlowInfo.PlaylistView = playlist;
        // A right press on row 1 while row 0 is selected opens the menu without moving the
        // selection.
        QTest::mousePress(view.viewport(), Qt::RightButton, {}, QPoint(20, view.rowViewportPosition(1) + 5));
        EXPECT_TRUE(menu.isVisible());
        EXPECT_EQ(view.FocusedRow(), 0); // the right press selects nothing
        // Go to album, its separator and Remove show only in the playlist view; Add to playlist
        // and Ranking show only outside it.
        EXPECT_EQ(items.GoToAlbum->isVisible(), playlist);
        EXPECT_EQ(items.GoToAlbumSeparator->isVisible(), playlist);
        EXPECT_EQ(items.AddToPlaylist->isVisible(), !playlist);
        EXPECT_EQ(items.RemoveFromPlaylist->isVisible(), playlist);
        EXPECT_EQ(items.Ranking->isVisible(), !playlist);
        // Hidden so the next press opens the menu again.
        menu.hide();
    }
}

TEST_F(TrackViewTest, DoubleClickPlaysOnlyWhenTheListHasRows)
{
    TTrackView view(host.App, host);
    ShowView(view);
    QSignalSpy play(&view, &TTrackView::PlaySelectedRequested);
    // A double click on an empty list emits nothing; the same click with one row at that point
    // emits once.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(play.count(), 0);
    view.Model().AppendRow(MadeRow("a", 0));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(play.count(), 1);
}

TEST_F(TrackViewTest, LookSettingsReachTheGrid)
{
    TTrackView view(host.App, host);
    const struct {
        int Grid;
        int RowHeight;
        bool Lines;
        bool Framed;
    } grids[] = {{0, 17, true, false}, {1, 17, true, true}, {2, 18, false, true}, {7, 18, false, true}};
    for (const auto &g : grids) {
        view.SetGridStyle(g.Grid);
        EXPECT_EQ(view.verticalHeader()->defaultSectionSize(), g.RowHeight) << g.Grid;
        EXPECT_EQ(view.showGrid(), g.Lines) << g.Grid;
        EXPECT_EQ(view.FramedLines(), g.Framed) << g.Grid; // 2 leaves the line style as it was
    }
    // The header height is fixed at 20 whatever the grid style.
    EXPECT_EQ(view.horizontalHeader()->height(), 20);

    view.SetBarStyle(0);
    view.SetBarStyle(5); // other values leave it
    EXPECT_EQ(view.BarStyle(), 0);
    view.SetBarShowText(false);
    EXPECT_FALSE(view.BarShowText());

    // Setting colours hold red in the low byte, so 0x0000FF is red and 0x808080 is mid grey.
    EXPECT_EQ(SettingColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(SettingColor(0x808080), QColor(128, 128, 128));
    EXPECT_EQ(SettingColor(-16777203), QApplication::palette().color(QPalette::Active, QPalette::Highlight));

    // Only the title and year columns should show; every other column must end up hidden.
    std::array<bool, 14> visible{};
    visible[ColumnTitle] = true;
    visible[ColumnYear] = true;
    view.SetColumnsVisible(visible);
    for (int column = 0; column < TrackColumnCount; ++column)
        EXPECT_EQ(!view.isColumnHidden(column), visible[column]) << column;

    view.SetColumnMoving(false);
    EXPECT_FALSE(view.horizontalHeader()->sectionsMovable());
    view.SetFullRowSelect(false);
    // Without full-row selection the view selects single cells.
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectItems);
}

TEST_F(TrackViewTest, ColumnOrderAndWidthsAreAppliedAndCaptured)
{
    TTrackView view(host.App, host);
    std::array<int32_t, 14> positions{};
    std::array<int32_t, 14> sizes{};
    // A new view has every column in its own position and at the widths from the column table.
    view.CaptureColumnLayout(positions, sizes);
    EXPECT_EQ(positions, (std::array<int32_t, 14>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(sizes, (std::array<int32_t, 14>{28, 190, 46, 86, 75, 55, 53, 60, 70, 230, 80, 140, 170, 90}));

    // Each column moved to its stored position in turn.
    const std::array<int32_t, 14> stored = {13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::array<int32_t, 14> widths = {30, 200, 50, 90, 65, 60, 55, 61, 71, 231, 81, 141, 171, 91};
    // Hiding the profile column before applying checks that a hidden column still takes its stored
    // width.
    view.setColumnHidden(ColumnProfil, true);
    view.ApplyColumnLayout(stored, widths);
    std::array<int32_t, 14> gotPositions{};
    std::array<int32_t, 14> gotSizes{};
    view.CaptureColumnLayout(gotPositions, gotSizes);
    EXPECT_EQ(gotPositions, stored);
    EXPECT_EQ(gotSizes, widths); // the hidden column keeps its width
    view.setColumnHidden(ColumnProfil, false);
    // The stored width 71 shows once the column is visible again.
    EXPECT_EQ(view.columnWidth(ColumnProfil), 71);
}

} // namespace
