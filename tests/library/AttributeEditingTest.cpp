/*
 * Exercises TAttributeEditing's edits against real folders on disk: renaming a track file,
 * changing an album's title, release year, artist or genre, and deleting a track. The fixture
 * builds three album folders, writes each album file and the library index, and sets the shown
 * album and selected track in host.MarlowInfo. It then constructs the editor over the scripted
 * value dialog, the question prompt and the recording views. Each test queues replies in
 * dialog.Entries or question.Answers, calls one edit, and compares the listed files, the
 * album-file and index bytes, the dialog requests and views.Log. A refusal is proven by showing
 * that disk bytes and the log stay exactly as they were.
 */
#include "library/EditingFakes.h"

#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace ImportTest;
using namespace EditingTest;
using TestSupport::ErrorOf;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// An album "2001 - Pierwszy" of the artist "Alfa" with three track files,
// the first ranked 80, listed with the first row selected; a second album
// "1999 - Drugi" of the same artist; the artist "Beta" with one album.
class AttributeEditingTest : public LibraryFolderTest {
protected:
    // Order matters: the folders and files must exist before Show and Select point host.MarlowInfo
    // at them. The editor is built last, so the shown album and the selected row are already in
    // place when it starts.
    void SetUp() override
    {
        // Stops SetUp at once if the base fixture failed, so no folders are made under an unset
        // base.
        ASSERT_NO_FATAL_FAILURE(LibraryFolderTest::SetUp());
        first = base + QStringLiteral("muzyka/Pierwszy/");
        second = base + QStringLiteral("muzyka/Drugi/");
        // The folder is named after the album Gamma, but the field is named after its artist Beta;
        // later tests use it that way.
        beta = base + QStringLiteral("muzyka/Gamma/");
        for (const QString &folder : {first, second, beta})
            QDir().mkpath(folder);
        // The third name has a capital extension and non-ASCII letters, which the
        // extension-lowering and letter-case ranking tests rely on.
        for (const char *name : {"01 - Intro.mp3", "02 - Dalej.mp3", "03 - Głośno.MP3"})
            Track(first, QString::fromUtf8(name));
        // Only the first track has a ranking line, so the other two are unranked, which the
        // zero-ranking test depends on.
        WriteBytes(first + "tonaris.tnv", IniBytes({"[setup]", "Album=Pierwszy", "Artist=Alfa", "Year=2001",
                                                    "Genre=Rock", "[ranting]", "01 - Intro.mp3=80"}));
        WriteBytes(second + "tonaris.tnv",
                   IniBytes({"[setup]", "Album=Drugi", "Artist=Alfa", "Year=1999", "Genre=Pop"}));
        // Empty Year and Genre make Gamma a year-less album with no genre; its index key is
        // written with an empty year.
        WriteBytes(beta + "tonaris.tnv", IniBytes({"[setup]", "Album=Gamma", "Artist=Beta", "Year=", "Genre="}));
        // Index bytes are compared whole later, so key order counts: after a title or year edit,
        // the expected index lists the edited Pierwszy key after Drugi.
        WriteBytes(indexPath, IniBytes({"[Alfa]", Key("2001", "Pierwszy", first), Key("1999", "Drugi", second),
                                        "[Beta]", Key("", "Gamma", beta)}));
        Show(first, "Alfa", "Pierwszy", "2001", "Rock");
        Select("01 - Intro.mp3", 80);
        editing = std::make_unique<TAttributeEditing>(host.App, views, dialog, question);
        // Watching starts only after SetUp's own listing in Select, so views.Log begins each test
        // empty.
        views.Watch(host.App.Tracks());
    }

    static void Track(const QString &folder, const QString &name)
    {
        // The return value of the copy is ignored; every track gets the same sample audio bytes
        // under a new name.
        QFile::copy(TestSupport::DataPath("audio/lame-v2.mp3"), folder + name);
        // Makes each copy writable by its owner whatever the source file's mode is, so renames and
        // deletes are not blocked by permissions.
        QFile::setPermissions(folder + name, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Only sets the album the edits treat as shown; nothing is written to disk.
    void Show(const QString &folder, const QString &artist, const QString &album, const QString &year,
              const QString &genre)
    {
        TMarlowInfo &info = host.MarlowInfo;
        info.Path.CurrentFolder = folder;
        info.Album.CurrentArtist = artist;
        info.Album.CurrentAlbum = album;
        info.Album.CurrentYear = year;
        info.Album.CurrentGenre = genre;
    }
    // Sets the grid's current file and ranking and lists exactly that one row, so a later call
    // replaces the earlier selection.
    void Select(const QString &file, int ranking)
    {
        host.MarlowInfo.Temp.Grid.CurrentTrackFile = file;
        host.MarlowInfo.Temp.Grid.CurrentTrackRanking = ranking;
        host.ListRows({file}, {ranking}, 0);
    }
    QStringList Files(const QString &folder) const
    {
        // Lists hidden files as well, sorted by name, so a leftover hidden file from a failed edit
        // would show up in the comparisons. Subfolders are not listed.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Raw bytes, so any rewrite of the album file counts as a change, even one that only reorders
    // lines.
    QByteArray AlbumFile(const QString &folder) const { return ReadBytes(folder + "tonaris.tnv"); }

    QString first, second, beta;
    TScriptedValueDialog dialog;
    TRecordingViews views;
    std::unique_ptr<TAttributeEditing> editing;
};

} // namespace

// The entry is given without an extension; the rename keeps .mp3, and the ranking key moves to the
// new name with its value 80.
TEST_F(AttributeEditingTest, RenamingATrackMovesItsFileAndItsRanking)
{
    dialog.Entries = {QStringLiteral("01 - Wstęp")};
    ASSERT_TRUE(editing->RenameTrack());

    // The dialog is offered the name without its extension as the value, and the full current file
    // name as the status.
    const TValueRequest &request = dialog.Requests.at(0);
    EXPECT_EQ(request.Page, TEditPage::Name);
    EXPECT_EQ(request.Heading, "Nowa nazwa utworu");
    EXPECT_EQ(request.Value, "01 - Intro");
    EXPECT_EQ(request.Status, "01 - Intro.mp3");
    EXPECT_EQ(Files(first), (QStringList{"01 - Wstęp.mp3", "02 - Dalej.mp3", "03 - Głośno.MP3", "tonaris.tnv"}));
    EXPECT_EQ(AlbumFile(first), IniBytes({"[setup]", "Album=Pierwszy", "Artist=Alfa", "Year=2001", "Genre=Rock",
                                          "[ranting]", "01 - Wstęp.mp3=80"}));
    // ShowID3 on with NoneID3 0: the title cell keeps its text.
    EXPECT_EQ(views.Log, (QStringList{"file 01 - Wstęp.mp3", "focus"}));
    // The grid's current track follows the rename, so a second edit would act on the new file.
    EXPECT_EQ(host.MarlowInfo.Temp.Grid.CurrentTrackFile, "01 - Wstęp.mp3");
}

// Selecting the third track with ranking 0 stands for a track that has no ranking line.
TEST_F(AttributeEditingTest, AnUnrankedTrackGetsZeroAndACapitalExtensionIsLowerCased)
{
    host.MarlowInfo.Settings.Options.ShowID3 = false;
    Select(QString::fromUtf8("03 - Głośno.MP3"), 0);
    dialog.Entries = {QStringLiteral("03 - Cicho")};
    ASSERT_TRUE(editing->RenameTrack());

    // The status already shows the extension lowered, before any rename happens.
    EXPECT_EQ(dialog.Requests.at(0).Status, QString::fromUtf8("03 - Głośno.mp3"));
    EXPECT_EQ(Files(first), (QStringList{"01 - Intro.mp3", "02 - Dalej.mp3", "03 - Cicho.mp3", "tonaris.tnv"}));
    // The unranked track gains a key with 0, appended after the existing key, rather than losing
    // any ranking.
    EXPECT_EQ(AlbumFile(first), IniBytes({"[setup]", "Album=Pierwszy", "Artist=Alfa", "Year=2001", "Genre=Rock",
                                          "[ranting]", "01 - Intro.mp3=80", "03 - Cicho.mp3=0"}));
    // ShowID3 off: the title follows the new file name from CharNameSong on.
    EXPECT_EQ(views.Log, (QStringList{"file 03 - Cicho.mp3", "title Cicho", "focus"}));
}

// Empty names, dot names and names with either kind of path separator are refused; "..a" is
// accepted because it is a plain name that only starts with dots.
TEST_F(AttributeEditingTest, TrackNamesThatWouldLeaveTheFolderOrHaveNoNameAreRefused)
{
    const struct {
        const char *Name;
        bool Acceptable;
    } cases[] = {{"", false},    {".", false},    {"..", false}, {"../01 - Intro", false},
                 {"a/b", false}, {"a\\b", false}, {"..a", true}, {"Nowy tytuł", true}};
    for (const auto &c : cases)
        EXPECT_EQ(TAttributeEditing::IsAcceptableTrackName(QString::fromUtf8(c.Name)), c.Acceptable) << c.Name;

    // Even when such a name comes back confirmed, nothing moves.
    const QByteArray before = AlbumFile(first);
    // Each name is returned as if confirmed. RenameTrack must still return false, and the dialog's
    // last save state must be off.
    for (const char *name : {"", "..", "../Uciekinier", "sub/Uciekinier"}) {
        dialog.Entries = {QString::fromUtf8(name)};
        EXPECT_FALSE(editing->RenameTrack()) << name;
        EXPECT_FALSE(dialog.SaveEnabled.back()) << name;
    }
    EXPECT_EQ(Files(first), (QStringList{"01 - Intro.mp3", "02 - Dalej.mp3", "03 - Głośno.MP3", "tonaris.tnv"}));
    // Only files are listed, so this shows that no track file landed in the parent music folder.
    EXPECT_EQ(Files(base + "muzyka"), QStringList{});
    EXPECT_EQ(AlbumFile(first), before);
    EXPECT_TRUE(views.Log.isEmpty());
}

// The first part needs no special file system: the rename targets a name that already exists and
// is reported with TargetExistsText.
TEST_F(AttributeEditingTest, ARenameOntoAnExistingFileOrOneTheDiskRefusesChangesNothing)
{
    const QByteArray before = AlbumFile(first);
    const QByteArray second02 = ReadBytes(first + "02 - Dalej.mp3");
    dialog.Entries = {QStringLiteral("02 - Dalej")};
    EXPECT_EQ(ErrorOf([&] { editing->RenameTrack(); }), TAttributeEditing::TargetExistsText(first + "02 - Dalej.mp3"));
    EXPECT_EQ(Files(first), (QStringList{"01 - Intro.mp3", "02 - Dalej.mp3", "03 - Głośno.MP3", "tonaris.tnv"}));
    // The existing target is not overwritten; its bytes are unchanged.
    EXPECT_EQ(ReadBytes(first + "02 - Dalej.mp3"), second02);
    EXPECT_EQ(AlbumFile(first), before);
    EXPECT_TRUE(views.Log.isEmpty());
    // The grid selection stays on the old name when the rename is refused.
    EXPECT_EQ(host.MarlowInfo.Temp.Grid.CurrentTrackFile, "01 - Intro.mp3");

    // TImmutableScope is set on the folder; where it cannot be set, the rest of the test is
    // skipped rather than failed.
    TImmutableScope locked(first);
    if (!locked.IsSet())
        GTEST_SKIP() << "no immutable flag here";
    dialog.Entries = {QStringLiteral("01 - Wstęp")};
    // A rename the disk refuses is reported with RenameFailedText, which names both the old and
    // the new path.
    EXPECT_EQ(ErrorOf([&] { editing->RenameTrack(); }),
              TAttributeEditing::RenameFailedText(first + "01 - Intro.mp3", first + "01 - Wstęp.mp3"));
    EXPECT_EQ(Files(first), (QStringList{"01 - Intro.mp3", "02 - Dalej.mp3", "03 - Głośno.MP3", "tonaris.tnv"}));
    EXPECT_EQ(AlbumFile(first), before);
    EXPECT_TRUE(views.Log.isEmpty());
}

// The cases run in order on one fixture, so each starts from the previous result: the year case
// edits the album already renamed to Nowy.
TEST_F(AttributeEditingTest, AlbumTitleAndYearChangesAndTheirDuplicates)
{
    struct TCase {
        const char *What;
        bool Year;
        const char *Entry;
        bool Changed;
    } cases[] = {
        {"letter case of the title only", false, "PIERWSZY", false},
        {"a new title", false, "Nowy", true},
        {"a new year", true, "2002", true},
    };

    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        // These snapshots are taken again in each case, so a no-change case is compared against
        // the state the earlier cases left.
        const QByteArray index = Index();
        const QByteArray album = AlbumFile(first);
        const TAlbum shown = host.MarlowInfo.Album;
        views.Log.clear();
        dialog.Entries = {QString::fromUtf8(c.Entry)};
        // Each case makes exactly one dialog request, so the year request ends up at index 2.
        const bool changed = c.Year ? editing->ChangeReleaseYear() : editing->ChangeAlbumTitle();
        EXPECT_EQ(changed, c.Changed);
        // A title that differs only in letter case counts as no change, and neither the index nor
        // the album file is rewritten.
        if (!c.Changed) {
            EXPECT_EQ(Index(), index);
            EXPECT_EQ(AlbumFile(first), album);
            EXPECT_TRUE(views.Log.isEmpty());
            continue;
        }
        const TAlbum &now = host.MarlowInfo.Album;
        EXPECT_EQ(c.Year ? now.CurrentYear : now.CurrentAlbum, QString::fromUtf8(c.Entry));
        // The node text comes from AlbumNodeText of the new year and title, followed by one album
        // info refresh.
        EXPECT_EQ(views.Log, (QStringList{"node " + AlbumNodeText(now.CurrentYear, now.CurrentAlbum), "album info"}));
        EXPECT_EQ(Index(), IniBytes({"[Alfa]", Key("1999", "Drugi", second),
                                     Key(now.CurrentYear, now.CurrentAlbum, first), "[Beta]", Key("", "Gamma", beta)}));
        EXPECT_EQ(c.Year ? TAlbumFile(first).ReadYear() : TAlbumFile(first).ReadAlbum(), QString::fromUtf8(c.Entry));
        // The field that was not edited keeps the value it had before the call.
        EXPECT_EQ(c.Year ? shown.CurrentAlbum : shown.CurrentYear, c.Year ? now.CurrentAlbum : now.CurrentYear);
    }
    EXPECT_EQ(dialog.Requests.at(0).Heading, "Nowa nazwa albumu");
    EXPECT_EQ(dialog.Requests.at(2).Heading, "Nowy rok wydania");
    EXPECT_EQ(dialog.Requests.at(0).Status, "Pierwszy");
}

TEST_F(AttributeEditingTest, ADuplicateTitleOfAnotherAlbumIsLeftSilently)
{
    // "Drugi" of 1999 exists; the shown album becomes 1999 first, then its
    // title "drugi" collides ignoring letter case.
    dialog.Entries = {QStringLiteral("1999"), QStringLiteral("drugi")};
    // The year change must succeed first, so that 1999 Drugi and the shown album share a year.
    ASSERT_TRUE(editing->ChangeReleaseYear());
    const QByteArray index = Index();
    views.Log.clear();
    // Called without ErrorOf: the duplicate must be refused quietly, with a false result and no
    // error.
    EXPECT_FALSE(editing->ChangeAlbumTitle());
    EXPECT_EQ(Index(), index);
    EXPECT_EQ(TAlbumFile(first).ReadAlbum(), "Pierwszy");
    EXPECT_TRUE(views.Log.isEmpty());
}

// Gamma has an empty year, so its node text is the title alone, and its index key keeps the empty
// year.
TEST_F(AttributeEditingTest, AYearLessAlbumNodeShowsTheTitleAlone)
{
    Show(beta, "Beta", "Gamma", "", "");
    dialog.Entries = {QStringLiteral("Delta")};
    ASSERT_TRUE(editing->ChangeAlbumTitle());
    EXPECT_EQ(views.Log, (QStringList{"node Delta", "album info"}));
    EXPECT_EQ(Index(), IniBytes({"[Alfa]", Key("2001", "Pierwszy", first), Key("1999", "Drugi", second), "[Beta]",
                                 Key("", "Delta", beta)}));
}

// A no-break space, an ideographic space, an em space and CR LF all count as blank, like ordinary
// spaces and tabs.
TEST_F(AttributeEditingTest, EmptyAndBlankOnlyNamesAreRefusedInEveryEdit)
{
    // Each edit with each entry, confirmed: nothing changes on disk.
    enum TEditKind { Title, Artist, Year, TrackName };
    const struct {
        TEditKind Edit;
        QString Entry;
    } cases[] = {
        {Title, ""},
        {Title, " "},
        {Title, "\t  "},
        {Title, QStringLiteral("\u00A0")},
        {Artist, ""},
        {Artist, "   "},
        {Artist, "\r\n"},
        {Artist, QStringLiteral(" \u3000 ")},
        {Year, " "},
        {Year, "\t"},
        {Year, QStringLiteral("\u00A0\u00A0")},
        {TrackName, ""},
        {TrackName, "  "},
        {TrackName, "\t"},
        {TrackName, QStringLiteral("\u2003")},
    };
    // Snapshots are taken once: since every case is refused, every case must leave the same bytes
    // and files.
    const QByteArray index = Index();
    const QByteArray albumFile = AlbumFile(first);
    const QStringList files = Files(first);
    for (const auto &c : cases) {
        // std::to_string prints the enum's number, e.g. 2 for Year.
        SCOPED_TRACE(c.Entry.toStdString() + " in edit " + std::to_string(c.Edit));
        dialog.Entries = {c.Entry};
        // Cleared each time so that exactly one false save state shows one dialog per edit.
        dialog.SaveEnabled.clear();
        // Starts as true, so a kind the switch does not handle would fail the check below.
        bool changed = true;
        switch (c.Edit) {
        case Title:
            changed = editing->ChangeAlbumTitle();
            break;
        case Artist:
            changed = editing->ChangeArtist();
            break;
        case Year:
            changed = editing->ChangeReleaseYear();
            break;
        case TrackName:
            changed = editing->RenameTrack();
            break;
        }
        EXPECT_FALSE(changed);
        EXPECT_EQ(dialog.SaveEnabled, std::vector<bool>{false});
        EXPECT_EQ(Index(), index);
        EXPECT_EQ(AlbumFile(first), albumFile);
        EXPECT_EQ(Files(first), files);
    }
    EXPECT_TRUE(views.Log.isEmpty());
    // An empty year is a year-less album.
    dialog.Entries = {QString()};
    EXPECT_TRUE(editing->ChangeReleaseYear());
    EXPECT_EQ(views.Log, (QStringList{"node Pierwszy", "album info"}));
}

// Every case rewrites the album file with one ranking key in a letter case different from the file
// name, and a key for another file.
TEST_F(AttributeEditingTest, ARankingKeyInAnotherLetterCaseMovesWithTheRename)
{
    // Written on Windows, where the file's name and the key are one name.
    const struct {
        const char *File;
        const char *Key;
        const char *NewName;
        const char *Moved;
    } cases[] = {
        {"01 - Intro.mp3", "01 - INTRO.MP3=75", "01 - Wstęp", "01 - Wstęp.mp3=75"},
        {"02 - Dalej.mp3", "02 - dalej.MP3=40", "02 - DALEJ", "02 - DALEJ.mp3=40"},
        {"03 - Głośno.MP3", "03 - GŁOŚNO.mp3=90", "03 - Cicho", "03 - Cicho.mp3=90"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        WriteBytes(first + "tonaris.tnv",
                   IniBytes({"[setup]", "Album=Pierwszy", "[ranting]", QString::fromUtf8(c.Key), "99 - Inny.mp3=10"}));
        // The ranking is read through ReadRanking with the file's own spelling, so it must match
        // the key regardless of letter case.
        Select(QString::fromUtf8(c.File), TAlbumFile(first).ReadRanking(QString::fromUtf8(c.File)));
        // Checks the match: for "01 - INTRO.MP3=75" the text after '=' gives 75.
        EXPECT_EQ(host.MarlowInfo.Temp.Grid.CurrentTrackRanking,
                  QString::fromUtf8(c.Key).section(QLatin1Char('='), 1).toInt());
        dialog.Entries = {QString::fromUtf8(c.NewName)};
        // In the second case the new name differs from the old one only in letter case, and it
        // must not be refused as an existing target.
        ASSERT_TRUE(editing->RenameTrack());
        EXPECT_TRUE(Files(first).contains(QString::fromUtf8(c.NewName) + ".mp3"));
        // The moved key keeps its value and goes after the other file's key, which is left
        // untouched.
        EXPECT_EQ(AlbumFile(first),
                  IniBytes({"[setup]", "Album=Pierwszy", "[ranting]", "99 - Inny.mp3=10", QString::fromUtf8(c.Moved)}));
    }
}

// The shown album is Beta's only album; moving it to Alfa appends its key to Alfa's section and
// drops the Beta section.
TEST_F(AttributeEditingTest, TheLastAlbumMovedToAnotherArtistTakesTheSectionAlong)
{
    Show(beta, "Beta", "Gamma", "", "");
    dialog.Entries = {QStringLiteral("Alfa")};
    ASSERT_TRUE(editing->ChangeArtist());
    EXPECT_EQ(dialog.Requests.at(0).Heading, "Nowa nazwa wykonawcy");
    EXPECT_EQ(dialog.Requests.at(0).Value, "Beta");
    EXPECT_EQ(Index(), IniBytes({"[Alfa]", Key("2001", "Pierwszy", first), Key("1999", "Drugi", second),
                                 Key("", "Gamma", beta)}));
    EXPECT_EQ(TAlbumFile(beta).ReadArtist(), "Alfa");
    EXPECT_EQ(host.MarlowInfo.Album.CurrentArtist, "Alfa");
    // An artist change logs a single rebuild that selects the new artist, with no node or album
    // info entries.
    EXPECT_EQ(views.Log, QStringList{"rebuild select Alfa"});

    // One of two albums: the artist stays with the other.
    Show(second, "Alfa", "Drugi", "1999", "Pop");
    dialog.Entries = {QStringLiteral("Omega")};
    ASSERT_TRUE(editing->ChangeArtist());
    EXPECT_EQ(Index(), IniBytes({"[Alfa]", Key("2001", "Pierwszy", first), Key("", "Gamma", beta), "[Omega]",
                                 Key("1999", "Drugi", second)}));
    EXPECT_EQ(TAlbumFile(second).ReadArtist(), "Omega");
    EXPECT_EQ(TAlbumFile(first).ReadArtist(), "Alfa");
}

// Level 0 with NodeText makes the edit act on the artist node Beta, not on the shown album's
// artist Alfa.
TEST_F(AttributeEditingTest, RenamingAnArtistNodeMergesWithAnExistingArtist)
{
    views.Level = 0;
    views.NodeText = "Beta";
    dialog.Entries = {QStringLiteral("Alfa")};
    ASSERT_TRUE(editing->ChangeArtist());
    // Both the value and the status come from the node text.
    EXPECT_EQ(dialog.Requests.at(0).Value, "Beta");
    EXPECT_EQ(dialog.Requests.at(0).Status, "Beta");
    // Renaming to an artist that exists merges: Gamma's key joins the Alfa section and the Beta
    // section goes.
    EXPECT_EQ(Index(), IniBytes({"[Alfa]", Key("2001", "Pierwszy", first), Key("1999", "Drugi", second),
                                 Key("", "Gamma", beta)}));
    EXPECT_EQ(TAlbumFile(beta).ReadArtist(), "Alfa");
    // The album shown was another artist's: it keeps its artist.
    EXPECT_EQ(host.MarlowInfo.Album.CurrentArtist, "Alfa");
    EXPECT_EQ(views.Log, QStringList{"rebuild select Alfa"});

    // Renaming an artist that has no other match renames its section in place and rewrites the
    // artist in every album file under it.
    views.NodeText = "Alfa";
    dialog.Entries = {QStringLiteral("Zeta")};
    ASSERT_TRUE(editing->ChangeArtist());
    EXPECT_EQ(Index(), IniBytes({"[Zeta]", Key("2001", "Pierwszy", first), Key("1999", "Drugi", second),
                                 Key("", "Gamma", beta)}));
    for (const QString &folder : {first, second, beta})
        EXPECT_EQ(TAlbumFile(folder).ReadArtist(), "Zeta");
    // The shown album belongs to the renamed artist, so its artist follows.
    EXPECT_EQ(host.MarlowInfo.Album.CurrentArtist, "Zeta");
}

// On an artist node, the genre is written into each album file of that artist only; Beta's album
// keeps its empty genre.
TEST_F(AttributeEditingTest, GenreOnAnArtistNodeGoesIntoEveryAlbumAndLeavesTheView)
{
    views.Level = 0;
    views.NodeText = "Alfa";
    dialog.Entries = {QStringLiteral("Jazz")};
    ASSERT_TRUE(editing->ChangeGenre());
    const TValueRequest &request = dialog.Requests.at(0);
    EXPECT_EQ(request.Page, TEditPage::Genre);
    // An artist node has no single genre, so the dialog starts with an empty value.
    EXPECT_EQ(request.Value, "");
    EXPECT_EQ(request.Status, "Dostępnych gatunków: 148");
    EXPECT_EQ(TAlbumFile(first).ReadGenre(), "Jazz");
    EXPECT_EQ(TAlbumFile(second).ReadGenre(), "Jazz");
    EXPECT_EQ(TAlbumFile(beta).ReadGenre(), "");
    // The shown album's genre is left as it was and nothing is logged, even though its album file
    // now holds Jazz.
    EXPECT_EQ(host.MarlowInfo.Album.CurrentGenre, "Rock");
    EXPECT_TRUE(views.Log.isEmpty());
    EXPECT_EQ(Index(), IniBytes({"[Alfa]", Key("2001", "Pierwszy", first), Key("1999", "Drugi", second), "[Beta]",
                                 Key("", "Gamma", beta)}));

    // Album node: the album's own genre, free text.
    views.Level = 1;
    dialog.Entries = {QStringLiteral("Mój własny")};
    ASSERT_TRUE(editing->ChangeGenre());
    EXPECT_EQ(dialog.Requests.at(1).Value, "Jazz");
    EXPECT_EQ(TAlbumFile(first).ReadGenre(), QString::fromUtf8("Mój własny"));
    EXPECT_EQ(TAlbumFile(second).ReadGenre(), "Jazz");
    EXPECT_EQ(host.MarlowInfo.Album.CurrentGenre, QString::fromUtf8("Mój własny"));
    // Only the album node's edit refreshes album info.
    EXPECT_EQ(views.Log, QStringList{"album info"});
}

TEST_F(AttributeEditingTest, DeletingATrackAsksAndNoKeepsEverything)
{
    const QByteArray album = AlbumFile(first);
    question.Answers = {false};
    // Refusing the first question must leave the file, its ranking line and the views alone.
    EXPECT_FALSE(editing->DeleteTrack());
    EXPECT_EQ(question.Asked, QStringList{"Czy na pewno mam usunąć plik: \"01 - Intro.mp3\""});
    EXPECT_TRUE(QFile::exists(first + "01 - Intro.mp3"));
    EXPECT_EQ(AlbumFile(first), album);
    EXPECT_TRUE(views.Log.isEmpty());

    // Yes: the file goes into the trash of the data folder the desktop
    // names, with the record of where it came from.
    const QString data = temp.path() + "/trash-data";
    const QByteArray former = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const QByteArray bytes = ReadBytes(first + "01 - Intro.mp3");
    question.Answers = {true};
    const bool deleted = editing->DeleteTrack();
    // Restored immediately after the call and before any check, so the environment is back in
    // place whatever the checks find.
    qputenv("XDG_DATA_HOME", former);
    EXPECT_TRUE(deleted);
    // Two questions in all: one from the refused delete above, and one now, since Asked is not
    // cleared between them.
    EXPECT_EQ(question.Asked.size(), 2);
    EXPECT_FALSE(QFile::exists(first + "01 - Intro.mp3"));
    EXPECT_EQ(ReadBytes(data + "/Trash/files/01 - Intro.mp3"), bytes);
    const QString record = QString::fromUtf8(ReadBytes(data + "/Trash/info/01 - Intro.mp3.trashinfo"));
    EXPECT_TRUE(record.startsWith("[Trash Info]\n")) << record.toStdString();
    // The original path, as the desktop's trash can restore it.
    EXPECT_TRUE(record.contains("\nPath=" + first + "01 - Intro.mp3\n") ||
                record.contains("\nPath=" + QUrl::toPercentEncoding(first + "01 - Intro.mp3", "/") + "\n"))
        << record.toStdString();
    // The deleted file's ranking line is removed, leaving the ranking section empty.
    EXPECT_EQ(AlbumFile(first),
              IniBytes({"[setup]", "Album=Pierwszy", "Artist=Alfa", "Year=2001", "Genre=Rock", "[ranting]"}));
    EXPECT_EQ(views.Log, QStringList{"reload"});
}

TEST_F(AttributeEditingTest, WithoutATrashTheFileIsDeletedOnlyWhenTheUserAgreesAgain)
{
    // A data folder that cannot be made (a file stands in its way), so there
    // is no trash for the file.
    WriteBytes(temp.path() + "/not-a-folder", "x");
    const QByteArray former = qgetenv("XDG_DATA_HOME");
    // The data folder would have to be made under a regular file, so no trash can be created.
    qputenv("XDG_DATA_HOME", (temp.path() + "/not-a-folder/data").toUtf8());
    const QByteArray album = AlbumFile(first);
    const QString noTrash = "Nie można przenieść pliku \"01 - Intro.mp3\" do kosza. Czy mam usunąć go na zawsze? "
                            "Tego nie będzie można cofnąć.";
    EXPECT_EQ(TAttributeEditing::NoTrashQuestion("01 - Intro.mp3"), noTrash);

    // Agreeing to delete but then refusing the permanent delete must keep everything.
    question.Answers = {true, false};
    EXPECT_FALSE(editing->DeleteTrack());
    EXPECT_EQ(question.Asked, (QStringList{"Czy na pewno mam usunąć plik: \"01 - Intro.mp3\"", noTrash}));
    EXPECT_TRUE(QFile::exists(first + "01 - Intro.mp3"));
    EXPECT_EQ(AlbumFile(first), album);
    EXPECT_TRUE(views.Log.isEmpty());

    question.Asked.clear();
    // Agreeing twice deletes the file for good.
    question.Answers = {true, true};
    EXPECT_TRUE(editing->DeleteTrack());
    qputenv("XDG_DATA_HOME", former);
    EXPECT_EQ(question.Asked.size(), 2);
    EXPECT_FALSE(QFile::exists(first + "01 - Intro.mp3"));
    // The attempt to trash must not have created the data folder.
    EXPECT_FALSE(QFile::exists(temp.path() + "/not-a-folder/data"));
    // Nothing went to a trash of Qt's choosing in the working folder.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("files/01 - Intro.mp3")));
    EXPECT_EQ(views.Log, QStringList{"reload"});
}

TEST_F(AttributeEditingTest, ADeleteTheDiskRefusesChangesNothing)
{
    // Sets the immutable flag on the track itself; where that is not possible, the test is
    // skipped.
    TImmutableScope locked(first + "01 - Intro.mp3");
    if (!locked.IsSet())
        GTEST_SKIP() << "no immutable flag here";
    const QByteArray album = AlbumFile(first);
    // Neither the trash nor deleting for good can take the file.
    question.Answers = {true, true};
    // Both yes answers are used, one for the trash and one for the permanent delete; when both
    // fail, the error is DeleteFailedText with the file's full path.
    EXPECT_EQ(ErrorOf([&] { editing->DeleteTrack(); }), TAttributeEditing::DeleteFailedText(first + "01 - Intro.mp3"));
    EXPECT_TRUE(QFile::exists(first + "01 - Intro.mp3"));
    EXPECT_EQ(AlbumFile(first), album);
    EXPECT_TRUE(views.Log.isEmpty());
}
