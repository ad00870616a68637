// import and clean: what they write into the album folders and the library
// index, what they print, and how the import's questions are answered.
#include "CliFixture.h"

#include "catalog/Rankings.h"

#include <QStandardPaths>

using CliTesting::CliTest;
using CliTesting::TRun;

namespace {

// Tag contents of the fixtures, as the trailing comments give them; the untagged one leads to the
// no-artist-or-title question.
const QString Tagged = QStringLiteral("lame-v2.mp3");           // Łódź Śpiewa, Żółty album, 2004, Rock
const QString TaggedCbr = QStringLiteral("lame-cbr-id3v1.mp3"); // Artysta, Album, 1999, Darkwave
const QString Untagged = QStringLiteral("tiny.mp3");

// Finds an album of an import's JSON by folder; an unknown folder gives an empty object, so the
// comparison fails rather than the test aborting.
QJsonObject AlbumOf(const QJsonObject &document, const QString &folder)
{
    for (const QJsonValue &album : document["albums"].toArray())
        if (album["folder"].toString() == folder)
            return album.toObject();
    return {};
}

} // namespace

TEST_F(CliTest, ImportCataloguesFromDescriptionFilesAndTagsIntoTheFoldersAndTheIndex)
{
    // The album's facts come from its tagged track even though the second track has no tags.
    const QString tagged = MakeAlbum("Łódź Śpiewa/Żółty", {{Tagged, "01.mp3"}, {Untagged, "02.mp3"}});
    // This album already has a description file, which is how it is catalogued although its track
    // is untagged.
    const QString described =
        MakeAlbum("Inni/Opisany", {{Untagged, "01.mp3"}}, {"Opisany album", "Zespół", "1987", "Jazz"});
    const QString cbr = MakeAlbum("Artysta/Album", {{TaggedCbr, "07 - Cisza.mp3"}});
    // A folder holding only a FLAC track, copied in after MakeAlbum because its fixture list is
    // empty; with the default types it is neither catalogued nor skipped.
    MakeAlbum("Puste/Tylko okładka", {});
    QFile::copy(TestSupport::DataPath("audio/tiny.flac"), Music("Puste/Tylko okładka") + "01.flac");

    const TRun run = Run({"import", "--json", Music()});
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QJsonObject document = run.Json();
    EXPECT_EQ(document["outcome"].toString(), "completed");
    EXPECT_EQ(document["catalogued"].toInt(), 3);
    EXPECT_EQ(document["skipped"].toInt(), 0);
    EXPECT_EQ(document["library"].toObject(), QJsonObject({{"artists", 3}, {"albums", 3}}));
    EXPECT_EQ(AlbumOf(document, tagged), QJsonObject({{"folder", tagged},
                                                      {"artist", "Łódź Śpiewa"},
                                                      {"album", "Żółty album"},
                                                      {"year", "2004"},
                                                      {"genre", "Rock"},
                                                      {"result", "catalogued"},
                                                      {"reason", ""}}));
    EXPECT_EQ(AlbumOf(document, described)["artist"].toString(), "Zespół");

    // What is on disk: every album's description file, and the index.
    EXPECT_EQ(TAlbumFile(tagged).ReadSetup(), (TAlbumSetup{"Żółty album", "Łódź Śpiewa", "2004", "Rock"}));
    EXPECT_EQ(TAlbumFile(described).ReadSetup(), (TAlbumSetup{"Opisany album", "Zespół", "1987", "Jazz"}));
    EXPECT_EQ(TAlbumFile(cbr).ReadSetup(), (TAlbumSetup{"Album", "Artysta", "1999", "Darkwave"}));
    EXPECT_FALSE(QFileInfo::exists(Music("Puste/Tylko okładka") + TAlbumFile::FileName))
        << "flac is not among the window's first types";
    // Sorted, since IndexedAlbums gives file order, not name order.
    QStringList albums = IndexedAlbums();
    albums.sort();
    EXPECT_EQ(albums, QStringList({"Artysta|1999|Album|" + cbr, "Zespół|1987|Opisany album|" + described,
                                   "Łódź Śpiewa|2004|Żółty album|" + tagged}));

    // Standard error is no terminal: a line for every album.
    int lines = 0;
    // Without a terminal each catalogued album gets one line containing "] dodano: ".
    for (const QString &line : run.ErrLines())
        lines += line.contains("] dodano: ");
    EXPECT_EQ(lines, 3) << run;
    EXPECT_TRUE(run.Err.contains("dodano: Łódź Śpiewa – Żółty album (2004) – " + tagged)) << run;
}

TEST_F(CliTest, ImportPrintsTheLibraryAsTheBalloonReportsIt)
{
    MakeAlbum("Artysta/Album", {{TaggedCbr, "01.mp3"}});
    const TRun run = Run({"import", Music()});
    ASSERT_EQ(run.ExitCode, 0) << run;
    // The plain output is two Polish sentences: the counts of this import, then the library
    // totals.
    EXPECT_EQ(run.Out, "Dodano albumów: 1, pominięto: 0.\n"
                       "W obecnej chwili w bibliotece programu skatalogowanych jest: wykonawców: 1, albumów: 1.\n");
    // Importing it again rewrites the same entry, it does not double it.
    EXPECT_EQ(Run({"import", Music()}).ExitCode, 0);
    EXPECT_EQ(IndexedAlbums().size(), 1);
}

TEST_F(CliTest, ImportTakesTheFileTypesAsTheWindowsTypeBoxes)
{
    const QString flac = MakeAlbum("Flac/Album", {{"flac-8k.flac", "01.flac"}});
    const QString ogg = MakeAlbum("Ogg/Album", {{"oggenc-q0.ogg", "01.ogg"}}, {"Ogg album", "Ogg", "", ""});
    struct Case {
        QStringList types;
        QStringList folders;
    };
    // The default types take the Ogg album but not the FLAC one; --types is comma-separated,
    // ignores case, and "all" takes both.
    const Case cases[] = {
        {{}, {ogg}},
        {{"--types", "flac"}, {flac}},
        {{"--types", "FLAC,ogg"}, {flac, ogg}},
        {{"--types", "all"}, {flac, ogg}},
    };
    for (const Case &c : cases) {
        // Each case imports into an empty library, so one case's entries do not carry into the
        // next.
        QFile::remove(IndexPath());
        const TRun run = Run(QStringList{"import", "--json"} + c.types + QStringList{Music()});
        ASSERT_EQ(run.ExitCode, 0) << run;
        QStringList folders;
        for (const QJsonValue &album : run.Json()["albums"].toArray())
            folders << album["folder"].toString();
        folders.sort();
        EXPECT_EQ(folders, c.folders) << c.types.join(' ').toStdString();
    }
}

// The formats of today's collections: each album is imported with "all"
// types and shown with its tracks' formats and lengths (as ffprobe gives
// them, in whole seconds).
TEST_F(CliTest, ImportAndShowTakeMp4OpusWavPackAndAiffAlbums)
{
    struct Case {
        const char *fixture;
        const char *extension;
        const char *format;
        int seconds;
        bool lossy;
    };
    // Each fixture becomes an album of two copies with the given extension; the AIFF fixtures are
    // shorter than a second, so they show 0 seconds.
    const Case cases[] = {
        {"ffmpeg-aac.m4a", "m4a", "m4a", 1, true},     {"ffmpeg-alac.m4a", "m4a", "m4a", 1, false},
        {"opusenc-16k.opus", "opus", "opus", 1, true}, {"wavpack-hh.wv", "wv", "wv", 1, false},
        {"ffmpeg-sowt.aif", "aif", "aif", 0, false},   {"ffmpeg-pcm16.aiff", "aiff", "aiff", 0, false},
    };
    QStringList folders;
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.fixture);
        const QString extension = QString::fromLatin1(c.extension);
        // The description file names the album after the fixture, which lets show's album field be
        // checked against it.
        folders << MakeAlbum("Formaty/" + name, {{name, "01." + extension}, {name, "02." + extension}},
                             {name, "Formaty", "2024", "Test"});
    }
    folders.sort();

    // All types are asked for, so every one of these extensions is scanned.
    TRun run = Run({"import", "--json", "--types", "all", Music()});
    ASSERT_EQ(run.ExitCode, 0) << run;
    QStringList imported;
    for (const QJsonValue &album : run.Json()["albums"].toArray())
        imported << album["folder"].toString();
    imported.sort();
    EXPECT_EQ(imported, folders);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        run = Run({"show", "--json", Music("Formaty/" + QString::fromLatin1(c.fixture))});
        ASSERT_EQ(run.ExitCode, 0) << run;
        const QJsonObject album = run.Json();
        EXPECT_EQ(album["album"].toString(), QString::fromLatin1(c.fixture));
        const QJsonArray tracks = album["tracks"].toArray();
        ASSERT_EQ(tracks.size(), 2);
        for (const QJsonValue &track : tracks) {
            EXPECT_EQ(track["format"].toString(), QString::fromLatin1(c.format));
            EXPECT_EQ(track["seconds"].toInt(), c.seconds);
            // The length is minutes:seconds with two-digit seconds, so 1 second reads 0:01.
            EXPECT_EQ(track["length"].toString(), QStringLiteral("0:0%1").arg(c.seconds));
            EXPECT_GT(track["size"].toDouble(), 0.0);
            // Only lossy formats must report a bitrate above zero.
            if (c.lossy) {
                EXPECT_GT(track["bitrate"].toInt(), 0);
            }
        }
        // The album totals add both tracks' seconds.
        EXPECT_EQ(album["totals"].toObject()["seconds"].toInt(), 2 * c.seconds);
    }
}

// Standard input is no terminal here: a question no option answers stops
// the import at its album, which the message names with the options; the
// albums before it stay.
TEST_F(CliTest, AnAlbumWithoutArtistOrTitleStopsTheImportUnlessAnOptionAnswers)
{
    // One depth, so the breadth-first walk meets them in this order.
    const QString first = MakeAlbum("A/X/Pierwszy", {{TaggedCbr, "01.mp3"}});
    // The untagged track leaves this album without artist or title; its parent folder Wykonawca is
    // what --yes later takes as artist.
    const QString bare = MakeAlbum("B/Wykonawca/Goły album", {{Untagged, "01.mp3"}});
    const QString last = MakeAlbum("C/Y/Ostatni", {{Tagged, "01.mp3"}});

    TRun run = Run({"import", "--json", Music()});
    // Exit 1 with outcome stopped: the first album is already indexed, while neither the bare
    // album nor the one after it gets a description file.
    EXPECT_EQ(run.ExitCode, 1) << run;
    QJsonObject document = run.Json();
    EXPECT_EQ(document["outcome"].toString(), "stopped");
    EXPECT_EQ(document["stoppedAt"].toObject(), QJsonObject({{"folder", bare}, {"question", "incomplete"}}));
    EXPECT_TRUE(run.Err.contains("nie ma wykonawcy lub tytułu")) << run;
    EXPECT_TRUE(run.Err.contains("--yes")) << run;
    EXPECT_TRUE(run.Err.contains("--skip-incomplete")) << run;
    EXPECT_EQ(IndexedAlbums(), QStringList({"Artysta|1999|Album|" + first}));
    EXPECT_FALSE(QFileInfo::exists(bare + TAlbumFile::FileName));
    EXPECT_FALSE(QFileInfo::exists(last + TAlbumFile::FileName));

    // --skip-incomplete passes the bare album by with result and reason recorded and no file
    // written, and the last album is catalogued.
    run = Run({"import", "--json", "--skip-incomplete", Music()});
    EXPECT_EQ(run.ExitCode, 0) << run;
    document = run.Json();
    EXPECT_EQ(document["skipped"].toInt(), 1);
    EXPECT_EQ(AlbumOf(document, bare)["result"].toString(), "skipped");
    EXPECT_EQ(AlbumOf(document, bare)["reason"].toString(), "incomplete");
    EXPECT_TRUE(run.Err.contains("pominięto (brak wykonawcy lub tytułu): " + bare)) << run;
    EXPECT_EQ(IndexedAlbums().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(bare + TAlbumFile::FileName));

    // --yes: the title from the album's folder, the artist from the one above.
    run = Run({"import", "--json", "--yes", Music()});
    EXPECT_EQ(run.ExitCode, 0) << run;
    EXPECT_EQ(AlbumOf(run.Json(), bare)["result"].toString(), "catalogued");
    // Year and genre stay empty, so the index line has nothing between its first two bars.
    EXPECT_EQ(TAlbumFile(bare).ReadSetup(), (TAlbumSetup{"Goły album", "Wykonawca", "", ""}));
    EXPECT_TRUE(IndexedAlbums().contains("Wykonawca||Goły album|" + bare));
}

TEST_F(CliTest, AnAlbumAlreadyInTheLibraryStopsTheImportUnlessSkipped)
{
    // The same album's tags in two folders: the second is the question
    // "already in the library" (year and title under the same artist).
    const QString first = MakeAlbum("1/Żółty", {{Tagged, "01.mp3"}});
    const QString copy = MakeAlbum("2/Żółty kopia", {{Tagged, "01.mp3"}});

    TRun run = Run({"import", "--json", Music()});
    EXPECT_EQ(run.ExitCode, 1) << run;
    // The copy stops the import with question existing, and only the first folder is indexed.
    EXPECT_EQ(run.Json()["stoppedAt"].toObject(), QJsonObject({{"folder", copy}, {"question", "existing"}}));
    EXPECT_TRUE(run.Err.contains("już jest w bibliotece")) << run;
    EXPECT_TRUE(run.Err.contains("--skip-existing")) << run;
    EXPECT_EQ(IndexedAlbums(), QStringList({"Łódź Śpiewa|2004|Żółty album|" + first}));

    // With --skip-existing the copy is recorded as skipped and gets no description file of its
    // own.
    run = Run({"import", "--json", "--skip-existing", Music()});
    EXPECT_EQ(run.ExitCode, 0) << run;
    const QJsonObject skipped = AlbumOf(run.Json(), copy);
    EXPECT_EQ(skipped["result"].toString(), "skipped");
    EXPECT_EQ(skipped["reason"].toString(), "existing");
    EXPECT_EQ(IndexedAlbums(), QStringList({"Łódź Śpiewa|2004|Żółty album|" + first}));
    EXPECT_FALSE(QFileInfo::exists(copy + TAlbumFile::FileName));
}

TEST_F(CliTest, RemovingTheLibraryBeforeAnImportIsAskedAndOnlyAnsweredByYes)
{
    const QString kept = MakeAlbum("Stary/Album", {{TaggedCbr, "01.mp3"}});
    // The first import indexes only the Stary album; its index bytes are kept to prove that the
    // refused removal changes nothing.
    ASSERT_EQ(Run({"import", Music("Stary")}).ExitCode, 0);
    const QByteArray index = TestSupport::ReadBytes(IndexPath());
    const QString added = MakeAlbum("Nowy/Album", {{Tagged, "01.mp3"}});

    // Without a terminal or --yes the removal question goes unanswered, so the run stops with exit
    // 1 and names --yes.
    TRun run = Run({"import", "--remove-library", Music("Nowy")});
    EXPECT_EQ(run.ExitCode, 1) << run;
    EXPECT_TRUE(run.Err.contains("Czy na pewno mam usunąć bibliotekę utworów programu Tonaris?")) << run;
    EXPECT_TRUE(run.Err.contains("--yes")) << run;
    EXPECT_EQ(TestSupport::ReadBytes(IndexPath()), index) << "nobody said yes: the library stays as it was";

    // With --yes the old index is dropped before the import, leaving just the new album.
    run = Run({"import", "--remove-library", "--yes", Music("Nowy")});
    EXPECT_EQ(run.ExitCode, 0) << run;
    EXPECT_EQ(IndexedAlbums(), QStringList({"Łódź Śpiewa|2004|Żółty album|" + added}));
    // The album's own file stays: a later import brings it back.
    EXPECT_EQ(TAlbumFile(kept).ReadArtist(), "Artysta");
}

TEST_F(CliTest, ImportChecksTheLibraryFirstUnlessToldNotTo)
{
    MakeAlbum("Artysta/Album", {{TaggedCbr, "01.mp3"}});
    const QString gone = MakeAlbum("Znikający/Album", {{Tagged, "01.mp3"}});
    // Both albums are indexed, then one folder is deleted while its entry stays in the index.
    ASSERT_EQ(Run({"import", Music()}).ExitCode, 0);
    ASSERT_EQ(IndexedAlbums().size(), 2);
    QDir(gone).removeRecursively();
    const QString other = MakeAlbum("Inny/Album", {{Untagged, "01.mp3"}}, {"Inny album", "Inny", "", ""});

    // --no-verify leaves the existing entries unchecked, so the deleted folder's entry remains.
    EXPECT_EQ(Run({"import", "--no-verify", Music("Inny")}).ExitCode, 0);
    EXPECT_EQ(IndexedAlbums().size(), 3) << "the entry of the gone folder stays";
    // A plain import checks the library first and drops the missing folder, leaving two albums.
    EXPECT_EQ(Run({"import", Music("Inny")}).ExitCode, 0);
    QStringList albums = IndexedAlbums();
    EXPECT_EQ(albums.size(), 2);
    EXPECT_FALSE(albums.join('\n').contains(gone));
    EXPECT_TRUE(albums.contains("Inny||Inny album|" + other));
}

TEST_F(CliTest, CleanRemovesWhatIsGoneAndReportsIt)
{
    const QString stays = MakeAlbum("Artysta/Album", {{TaggedCbr, "01.mp3"}});
    const QString gone = MakeAlbum("Znikający/Album", {{Tagged, "01.mp3"}});
    const QString emptied = MakeAlbum("Opis/Bez tytułu", {{Untagged, "01.mp3"}}, {"Tytuł", "Opis", "2001", ""});
    ASSERT_EQ(Run({"import", Music()}).ExitCode, 0);
    ASSERT_EQ(IndexedAlbums().size(), 3);
    QDir(gone).removeRecursively();
    // An album whose title is blanked is removed by clean, just like the deleted folder.
    TAlbumFile(emptied).WriteAlbum("");

    TRun run = Run({"clean", "--json"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QJsonObject document = run.Json();
    QJsonArray removed = document["removedAlbums"].toArray();
    ASSERT_EQ(removed.size(), 2) << run;
    QSet<QString> folders;
    for (const QJsonValue &album : removed)
        folders.insert(album["folder"].toString());
    EXPECT_EQ(folders, QSet<QString>({gone, emptied}));
    // The order of the removed albums is not fixed, so the artists are compared as sets.
    EXPECT_EQ(QSet<QString>({removed[0].toObject()["artist"].toString(), removed[1].toObject()["artist"].toString()}),
              QSet<QString>({QStringLiteral("Łódź Śpiewa"), QStringLiteral("Opis")}));
    // Both removed albums were their artists' only ones, so both artists go as well.
    EXPECT_EQ(document["removedArtists"].toArray().size(), 2);
    EXPECT_EQ(document["library"].toObject(), QJsonObject({{"artists", 1}, {"albums", 1}}));
    EXPECT_EQ(IndexedAlbums(), QStringList({"Artysta|1999|Album|" + stays}));

    // A second clean finds nothing, and the plain output reports zeros with the library totals.
    run = Run({"clean"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    EXPECT_EQ(run.Out, "Usunięto albumów: 0, wykonawców: 0. W bibliotece: wykonawców 1, albumów 1.\n");
}

TEST_F(CliTest, CleanWithStatisticsErasesTheStatisticsSectionsOnly)
{
    const QString album = MakeAlbum("Artysta/Album", {{TaggedCbr, "01.mp3"}});
    ASSERT_EQ(Run({"import", Music()}).ExitCode, 0);
    QByteArray bytes = TestSupport::ReadBytes(album + TAlbumFile::FileName);
    // A statistics section is appended to the description file, and a track ranking is stored for
    // the same folder.
    bytes += "[statistics]\r\nplayed=5\r\n";
    TestSupport::WriteBytes(album + TAlbumFile::FileName, bytes);
    StoreTrackRanking(album, "01.mp3", 80);

    const TRun run = Run({"clean", "--statistics"});
    ASSERT_EQ(run.ExitCode, 0) << run;
    const QByteArray after = TestSupport::ReadBytes(album + TAlbumFile::FileName);
    // Only the statistics section goes; the setup, the ranking and the index entry survive.
    EXPECT_FALSE(after.contains("statistics")) << after.toStdString();
    EXPECT_EQ(TAlbumFile(album).ReadSetup().Artist, "Artysta");
    EXPECT_EQ(TAlbumFile(album).ReadRanking("01.mp3"), 80);
    EXPECT_EQ(IndexedAlbums().size(), 1);
}

// On a terminal the import asks: run under script(1), which gives the
// program a terminal and passes the test's lines to it.
TEST_F(CliTest, OnATerminalTheImportAsksAndTakesTheAnswers)
{
    if (QStandardPaths::findExecutable("script").isEmpty())
        GTEST_SKIP() << "script(1) is not installed (Debian package bsdutils)";
    // All four sit at the same depth, so the walk meets the bare album first, the one to skip
    // second and the two Żółty albums last; this order fixes the order of the answers.
    const QString bare = MakeAlbum("A/Wykonawca/Goły album", {{Untagged, "01.mp3"}});
    const QString skipped = MakeAlbum("B/Ktoś/Pominięty", {{Untagged, "01.mp3"}});
    const QString first = MakeAlbum("C/1/Żółty", {{Tagged, "01.mp3"}});
    const QString twin = MakeAlbum("C/2/Żółty", {{Tagged, "01.mp3"}});

    // Wraps text in single quotes for the shell; an embedded quote becomes '\'' so it closes,
    // escapes and reopens the quoting.
    const auto quoted = [](const QString &text) { return "'" + QString(text).replace("'", "'\\''") + "'"; };
    QProcess script;
    QProcessEnvironment environment = Environment();
    environment.insert("TERM", "xterm");
    script.setProcessEnvironment(environment);
    // script runs the command line quietly on a pseudo-terminal, returns its exit code and sends
    // its typescript to /dev/null.
    script.start("script", {"-qec", quoted(Program()) + " import --no-verify " + quoted(Music()), "/dev/null"});
    ASSERT_TRUE(script.waitForStarted(30000));
    // The album without facts: a new artist, the suggested title (Enter), a
    // year; the next one skipped with "-"; the second Żółty album, already in
    // the library, under another title.
    script.write("Nowy Wykonawca\n\n1999\n-\nŻółty album (Dysk 2)\n");
    // The screen holds the prompts, each with its suggested answer in brackets, and the progress
    // bar.
    ASSERT_TRUE(script.waitForFinished(120000));
    const QString screen = QString::fromUtf8(script.readAllStandardOutput());
    EXPECT_EQ(script.exitCode(), 0) << screen.toStdString();
    EXPECT_TRUE(screen.contains("Wykonawca [Wykonawca]: ")) << screen.toStdString();
    EXPECT_TRUE(screen.contains("Album [Goły album]: ")) << screen.toStdString();
    EXPECT_TRUE(screen.contains("już jest w bibliotece")) << screen.toStdString();
    EXPECT_TRUE(screen.contains("[####")) << "a progress bar on a terminal";

    // The typed artist and year replace the suggestions, and the empty line keeps the folder name
    // as title; the album answered with "-" gets no description file.
    EXPECT_EQ(TAlbumFile(bare).ReadSetup(), (TAlbumSetup{"Goły album", "Nowy Wykonawca", "1999", ""}));
    EXPECT_FALSE(QFileInfo::exists(skipped + TAlbumFile::FileName));
    // Under its new title the twin no longer matches, and it is indexed beside the first.
    EXPECT_EQ(TAlbumFile(twin).ReadAlbum(), "Żółty album (Dysk 2)");
    QStringList albums = IndexedAlbums();
    albums.sort();
    EXPECT_EQ(albums,
              QStringList({"Nowy Wykonawca|1999|Goły album|" + bare, "Łódź Śpiewa|2004|Żółty album (Dysk 2)|" + twin,
                           "Łódź Śpiewa|2004|Żółty album|" + first}));
}
