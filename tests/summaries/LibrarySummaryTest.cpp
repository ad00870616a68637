/*
 * Tests TLibrarySummary, which walks the library index, fills numbered figure slots and two top
 * lists, reports its progress, and stores what it found under a registry key. The fixture gives
 * each test a file-backed registry and a summary bound to it. Run walks the index with a playlist
 * count, and Stored reads one stored value back. Reading back is done with a second
 * TLibrarySummary through HasStored and ReadStored. The tests cover counting, format and length
 * bands, stored data of a 48-slot layout, empty input, progress order, top-list order, and when
 * places are written.
 */
#include "summaries/SummaryFixtures.h"

#include "audio/AudioLibrary.h"
#include "platform/HiveRegistry.h"

#include <memory>

using namespace SummaryTest;

namespace {

// The key as the registry editor shows it.
const QString StatKey = QStringLiteral("Software\\quillforge\\Tonaris\\Statistics");
constexpr auto User = TRegistryRoot::CurrentUser;

class LibrarySummaryTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The registry lives in a file inside the fixture folder, and the summary is built after
        // it because it keeps a reference to it.
        registry = std::make_unique<THiveRegistry>(base + QStringLiteral("Tonaris.reg"));
        summary = std::make_unique<TLibrarySummary>(audio, *registry, TestTime);
    }

    // Run returns false when the index gives nothing to summarise; playlists goes straight into
    // the summary.
    bool Run(int playlists = 0) { return summary->Run(indexPath, playlists, progress); }
    // All stored values sit under one key of the current user's root, named by slot number or by
    // place.
    QString Stored(const QString &name) const { return registry->ReadString(User, StatKey, name); }

    TAudioLibrary audio;
    TRecordingProgress progress;
    std::unique_ptr<THiveRegistry> registry;
    std::unique_ptr<TLibrarySummary> summary;
};

QString Mb(double megabytes)
{
    return MegabytesText(megabytes);
}

} // namespace

TEST_F(LibrarySummaryTest, WalkCountsTracksFormatsRankingsAndMissingFiles)
{
    // Artist A: one album of five formats with rankings at band borders, and
    // an album whose folder is gone. Artist B: an album without a
    // description file (no play count, no rankings).
    const QString one = Folder("a/one");
    // The files list holds only the tracks that should be counted; the files added to it below
    // make 8 in all.
    QStringList files{Copy("lame-v2.mp3", one, "01 Pierwszy.MP3"), Copy("flac-8k.flac", one, "02.flac"),
                      Copy("mpcenc-telephone.mp+", one, "03.mp+"), Copy("mpcenc-telephone.mpc", one, "04.mpc"),
                      Copy("oggenc-q0.ogg", one, "05.Ogg")};
    // Play count 3 puts artist A and album One at 003. gone.mp3 has no file, and by slot 7 its 50
    // stays out of the average here.
    Describe(one, 3, {"01 Pierwszy.MP3=100", "02.flac=90", "03.mp+=10", "05.Ogg=9", "gone.mp3=50"});
    const QString gone = base + "a/gone/";
    const QString three = Folder("b/three");
    files << Copy("ffmpeg-pcm8-info.wav", three, "01.wav") << Copy("ffmpeg-wmav2.wma", three, "02.wma")
          << Copy("mpcenc-telephone.mpp", three, "03.mpp");
    // A text file and an MP3 in a subfolder are in the album folder, yet the track count in slot 4
    // stays at 8.
    QFile(three + "notes.txt").open(QIODevice::WriteOnly);
    QDir().mkpath(three + "sub");
    Copy("lame-v2.mp3", three + "sub/", "in-subfolder.mp3");
    // A track named in ISO-8859-1 cannot be opened by its name: it is no
    // track of the album, here as in the track list.
    const QByteArray unlisted = QFile::encodeName(three) + "0\xE9 - Caf\xE9.mp3";
    const QByteArray audio = TestSupport::ReadBytes(TestSupport::DataPath("audio/lame-v2.mp3"));
    TestSupport::WriteRawPath(unlisted, audio);
    WriteIndex({"[A]", Key("2001", "One", one), Key("2002", "Gone", gone), "[B]", Key("", "Three", three)});

    ASSERT_TRUE(Run(5));
    // The walk reads the folder but must leave this file's bytes as they were.
    EXPECT_EQ(TestSupport::ReadRawPath(unlisted), audio);

    int64_t seconds = 0, bitrate = 0;
    double size = 0;
    for (const QString &file : files) {
        const TFileFacts facts = ReadFacts(file);
        seconds += facts.Seconds;
        bitrate += facts.Bitrate;
        size += facts.Size;
    }
    // A zero bitrate sum would make the bitrate check pass trivially.
    ASSERT_GT(bitrate, 0);
    const TSummaryFigures &f = summary->Figures();
    // Slot 1 is 2 artists, slot 2 is 3 albums (Gone included), slot 3 is the 5 playlists passed to
    // Run, and slot 4 is 8 tracks. Slot 37 divides the total time by 3 albums and slot 38 by 8
    // tracks.
    const std::vector<std::pair<int, QString>> expected{
        {1, "2"},
        {2, "3"},
        {3, "5"},
        {4, "8"},
        {5, TestTime(int32_t(seconds))},
        {6, Mb(size)},
        // 100 + 90 + 10 + 9 over four ranked tracks.
        {7, "52%"},
        {8, QString::number(bitrate / 8) + " kb/s"},
        {9, Mb(size / 8)},
        {10, "2"},
        {11, "4"},
        {12, "4"},
        // Bands: 100 only in its own row, 90 in "91-99", 10 in "11-20", 9 in "1-10".
        {13, "1"},
        {14, "1"},
        {15, "0"},
        {21, "0"},
        {22, "1"},
        {23, "1"},
        // Formats aac ape flac mp+ mp3 mpc mpp (mpp again) ofr ogg vqf wav wma.
        {24, "0"},
        {25, "0"},
        {26, "1"},
        {27, "1"},
        {28, "1"},
        {29, "1"},
        {30, "1"},
        {31, "1"},
        {32, "0"},
        {33, "1"},
        {34, "0"},
        {35, "1"},
        {36, "1"},
        {37, TestTime(int32_t(seconds / 3))},
        {38, TestTime(int32_t(seconds / 8))},
        {39, "8"},
        {40, "0"},
        {48, "0"}};
    for (const auto &[slot, text] : expected)
        EXPECT_EQ(f.Slot(slot), text) << "slot " << slot;
    EXPECT_EQ(f.FourToFiveMinutes, "0");
    // List entries are a three-digit play count, then the names separated by asterisks. The lists
    // come in ascending order, so the top place is the last entry.
    EXPECT_EQ(summary->Lists().Artists, (QStringList{"000*B*", "003*A*"}));
    // An album entry gives the album then the artist; Gone and Three, with no play count, sit at
    // 000.
    EXPECT_EQ(summary->Lists().Albums, (QStringList{"000*Gone*A*", "000*Three*B*", "003*One*A*"}));
}

TEST_F(LibrarySummaryTest, TodaysFormatsAreCountedInTheirOwnSlotsAfterTheTwelve)
{
    // An album of every format of today, extensions in capitals among them,
    // and an MP3 beside them.
    const QString album = Folder("dziś");
    QStringList files{Copy("ffmpeg-aac.m4a", album, "01.m4a"),     Copy("ffmpeg-alac.m4a", album, "02.M4A"),
                      Copy("opusenc-16k.opus", album, "03.opus"),  Copy("wavpack-hh.wv", album, "04.WV"),
                      Copy("wavpack-hybrid.wv", album, "05.wv"),   Copy("ffmpeg-sowt.aif", album, "06.aif"),
                      Copy("ffmpeg-pcm16.aiff", album, "07.aiff"), Copy("lame-v2.mp3", album, "08.mp3")};
    // 95 falls in the 91-99 band (slot 14) and 40 in slot 19; slot 11 counts the 2 ranked tracks.
    Describe(album, 0, {"03.opus=95", "04.WV=40"});
    WriteIndex({"[Dziś]", Key("2024", "Dziś", album)});

    ASSERT_TRUE(Run());
    int64_t seconds = 0;
    double size = 0;
    for (const QString &file : files) {
        const TFileFacts facts = ReadFacts(file);
        seconds += facts.Seconds;
        size += facts.Size;
    }
    const TSummaryFigures &f = summary->Figures();
    const std::vector<std::pair<int, QString>> expected{{4, "8"},
                                                        {5, TestTime(int32_t(seconds))},
                                                        {6, Mb(size)},
                                                        {11, "2"},
                                                        {14, "1"},
                                                        {19, "1"},
                                                        // The twelve: only the MP3.
                                                        {24, "0"},
                                                        {26, "0"},
                                                        {28, "1"},
                                                        {35, "0"},
                                                        {36, "0"},
                                                        // m4a opus wv aif aiff.
                                                        {49, "2"},
                                                        {50, "1"},
                                                        {51, "2"},
                                                        {52, "1"},
                                                        {53, "1"}};
    for (const auto &[slot, text] : expected)
        EXPECT_EQ(f.Slot(slot), text) << "slot " << slot;
    // The five newer slots, from 49 to 53, are also written to the registry under their numbers,
    // matching what is shown.
    for (int slot : {49, 50, 51, 52, 53})
        EXPECT_EQ(Stored(QString::number(slot)), f.Slot(slot)) << slot;
}

// Extensions are matched regardless of case, so 02.M4A and 04.WV count in slots 49 and 51.
TEST_F(LibrarySummaryTest, ASummaryStoredByACopyThatKnowsTwelveFormatsReadsTheSame)
{
    // What such a copy stores: "Default" and the 48 slots.
    registry->WriteInteger(User, StatKey, "Default", 1);
    // Each slot gets a distinct text, so any slot read into the wrong place shows up.
    for (int slot = 1; slot <= 48; ++slot)
        registry->WriteString(User, StatKey, QString::number(slot), QStringLiteral("s%1").arg(slot));
    TLibrarySummary reader(audio, *registry, TestTime);
    ASSERT_TRUE(reader.HasStored());
    // ReadStored is called only after HasStored has confirmed the stored flag is set.
    reader.ReadStored();
    for (int slot = 1; slot <= 48; ++slot)
        EXPECT_EQ(reader.Figures().Slot(slot), QStringLiteral("s%1").arg(slot)) << slot;
    // Today's formats were not counted then: nothing is shown for them.
    for (int slot = FirstTodaySlot; slot <= SlotCount; ++slot)
        EXPECT_EQ(reader.Figures().Slot(slot), QString()) << slot;
}

TEST_F(LibrarySummaryTest, LengthBandsCountFromTheirLowerBorder)
{
    const QString album = Folder("long");
    const std::vector<int> lengths{119, 120, 179, 240, 299, 300, 1199, 1200, 3600};
    for (int seconds : lengths)
        TestSupport::WriteBytes(album + QStringLiteral("%1.wav").arg(seconds, 4, 10, QLatin1Char('0')),
                                WavOfSeconds(seconds));
    // The lengths are confirmed as written, so the band results below can't come from a duration
    // read a second off.
    for (int seconds : lengths)
        ASSERT_EQ(ReadFacts(album + QStringLiteral("%1.wav").arg(seconds, 4, 10, QLatin1Char('0'))).Seconds, seconds);
    WriteIndex({"[A]", Key("", "Long", album)});

    ASSERT_TRUE(Run());
    const TSummaryFigures &f = summary->Figures();
    // under 2 | 2-3 | 3-4 | (4-5) | 5-6 ... | 15-20 | above 20
    EXPECT_EQ(f.Slot(39), "1");
    // Each band includes its lower border: 120 lands in 2-3, 240 in 4-5 (FourToFiveMinutes,
    // outside the slots), 300 in 5-6, and 1200 in above 20.
    EXPECT_EQ(f.Slot(40), "2");
    EXPECT_EQ(f.Slot(41), "0");
    EXPECT_EQ(f.FourToFiveMinutes, "2");
    EXPECT_EQ(f.Slot(42), "1");
    EXPECT_EQ(f.Slot(47), "1");
    EXPECT_EQ(f.Slot(48), "2");
    EXPECT_EQ(f.Slot(5), TestTime(119 + 120 + 179 + 240 + 299 + 300 + 1199 + 1200 + 3600));
    // 119 + 120 + 179 + 240 + 299 + 300 + 1199 + 1200 + 3600 = 7256 s, which is 2 h and 56 s.
    EXPECT_EQ(f.Slot(5), "2:00:56");
}

TEST_F(LibrarySummaryTest, AveragesOverNothingShowZero)
{
    // One artist with an empty album folder, one with no album at all.
    WriteIndex({"[A]", Key("", "Pusty", Folder("empty")), "[B]"});
    // Two artists and one album but no tracks: every track average falls back to zero instead of
    // dividing by zero.
    ASSERT_TRUE(Run());
    const TSummaryFigures &f = summary->Figures();
    for (const auto &[slot, text] : std::vector<std::pair<int, QString>>{{1, "2"},
                                                                         {2, "1"},
                                                                         {4, "0"},
                                                                         {5, "0:00"},
                                                                         {6, Mb(0)},
                                                                         {7, "0%"},
                                                                         {8, "0 kb/s"},
                                                                         {9, Mb(0)},
                                                                         {10, "0"},
                                                                         {37, "0:00"},
                                                                         {38, "0:00"}})
        EXPECT_EQ(f.Slot(slot), text) << "slot " << slot;

    // With no album at all, the per-album slots 10 and 37 must also show zero.
    WriteIndex({"[A]", "[B]"});
    ASSERT_TRUE(Run());
    EXPECT_EQ(summary->Figures().Slot(10), "0");
    EXPECT_EQ(summary->Figures().Slot(37), "0:00");
}

TEST_F(LibrarySummaryTest, AnEmptyLibraryGivesNoSummaryAndStoresNothing)
{
    // First no index is written at all, then an index holding only a comment line.
    for (const QStringList &index : {QStringList{}, QStringList{";nothing"}}) {
        progress.Log.clear();
        if (!index.isEmpty())
            WriteIndex(index);
        EXPECT_FALSE(Run());
        // Only the busy status is logged: no busy flag or progress bar appears, and nothing is
        // stored.
        EXPECT_EQ(progress.Log, QStringList{"status " + TLibrarySummary::BusyText});
        EXPECT_FALSE(summary->HasStored());
        EXPECT_FALSE(registry->KeyExists(User, StatKey));
    }
}

TEST_F(LibrarySummaryTest, RunShowsEachArtistAndGivesTheControlsBack)
{
    WriteIndex({"[A]", "[Bę]", "[C]"});
    ASSERT_TRUE(Run());
    // Progress is the artist's place over the artist count, rounded: 1/3 gives 33 and 2/3 gives
    // 67. The busy flag is set before the progress bar shows and cleared before the status resets.
    EXPECT_EQ(progress.Log,
              (QStringList{"status " + TLibrarySummary::BusyText, "busy 1", "progress shown 1", "progress 0",
                           "status Trwa generowanie podsumowania... Wykonawca: 1 z 3 (A)", "progress 33", "events",
                           "status Trwa generowanie podsumowania... Wykonawca: 2 z 3 (Bę)", "progress 67", "events",
                           "status Trwa generowanie podsumowania... Wykonawca: 3 z 3 (C)", "progress 100", "events",
                           "busy 0", "status ", "progress shown 0"}));

    // A summary that cannot be stored still gives the controls back.
    TestSupport::WriteBytes(base + "plik", "x");
    // A regular file named plik stands where the registry's folder should be, so storing the
    // summary fails.
    THiveRegistry blocked(base + "plik/Tonaris.reg");
    TLibrarySummary failing(audio, blocked, TestTime);
    progress.Log.clear();
    // Even when Run throws, it must clear the busy flag, reset the status and hide the progress
    // bar, in that order, as the last three log lines.
    EXPECT_THROW(failing.Run(indexPath, 0, progress), TError);
    EXPECT_FALSE(progress.Busy);
    EXPECT_EQ(progress.Log.mid(progress.Log.size() - 3), (QStringList{"busy 0", "status ", "progress shown 0"}));
}

TEST_F(LibrarySummaryTest, TopListsOrderByPlayCountThenLaterNameFirst)
{
    // 25 artists; play counts from the description files, an artist's count
    // being the sum over its albums.
    QStringList index;
    // Each artist gets one section, with one album folder per play count; the artist's count is
    // the sum of its albums.
    auto artist = [&](const QString &name, const QList<int> &plays) {
        index << "[" + name + "]";
        for (int i = 0; i < plays.size(); ++i) {
            const QString folder = Folder(name + QString::number(i));
            Describe(folder, plays[i]);
            index << Key("", name + " album " + QString::number(i), folder);
        }
    };
    artist("Alfa", {99});
    artist("beta", {150});
    artist("Gamma", {40, 2}); // 42
    artist("delta", {42});    // equal to Gamma: later name first
    // Twenty-one further artists, lettered a to u, get 0, 1 or 2 plays in turn. The ones at 2 are
    // c, f, i, l, o, r and u, so u, the latest name, ranks first.
    for (int i = 0; i < 21; ++i)
        artist(QStringLiteral("Zespół %1").arg(QChar('a' + i)), {i % 3});
    WriteIndex(index);

    ASSERT_TRUE(Run());
    const QList<TTopPlace> artists = TopPlaces(summary->Lists(), TTopKind::Artists);
    // 25 artists give 24 places; the lowest one is left out.
    ASSERT_EQ(artists.size(), 24);
    EXPECT_EQ(artists[0].Count, "150");
    EXPECT_EQ(artists[0].Name, "beta");
    EXPECT_EQ(artists[1].Count, "099");
    EXPECT_EQ(artists[1].Name, "Alfa");
    // Gamma and delta both have 42 plays, and Gamma comes first. In the album list, delta's single
    // album (42) ranks above Gamma's first album (40).
    EXPECT_EQ(artists[2].Name, "Gamma");
    EXPECT_EQ(artists[2].Count, "042");
    EXPECT_EQ(artists[3].Name, "delta");
    EXPECT_EQ(artists[4].Count, "002");
    EXPECT_EQ(artists[4].Name, "Zespół u");

    const QList<TTopPlace> albums = TopPlaces(summary->Lists(), TTopKind::Albums);
    ASSERT_EQ(albums.size(), 24);
    EXPECT_EQ(albums[0].Name, "beta (beta album 0)");
    EXPECT_EQ(albums[1].Name, "Alfa (Alfa album 0)");
    EXPECT_EQ(albums[2].Name, "delta (delta album 0)");
    EXPECT_EQ(albums[3].Name, "Gamma (Gamma album 0)");
    EXPECT_EQ(albums[3].Count, "040");

    // Stored: the slots as shown and places 1..24 of both lists.
    EXPECT_EQ(registry->ReadInteger(User, StatKey, "Default"), 1);
    // The stored slots must match the shown ones. Artist1 is the top place, and Artist24 is the
    // second entry of the ascending list, since the first entry (the 25th place) isn't stored.
    for (int slot = 1; slot <= SlotCount; ++slot)
        EXPECT_EQ(Stored(QString::number(slot)), summary->Figures().Slot(slot)) << slot;
    EXPECT_EQ(Stored("Artist1"), "150*beta*");
    EXPECT_EQ(Stored("Artist24"), summary->Lists().Artists.at(1));
    EXPECT_EQ(Stored("Album1"), "150*beta album 0*beta*");
    EXPECT_EQ(Stored("Album4"), "040*Gamma album 0*Gamma*");
    EXPECT_FALSE(registry->ValueExists(User, StatKey, "Artist25"));
    EXPECT_FALSE(registry->ValueExists(User, StatKey, "Artist0"));
}

TEST_F(LibrarySummaryTest, TopValuesAreWrittenOnlyWithTwentyFourArtists)
{
    // Album folders under none are never created, so every album is counted at 000 plays.
    auto writeIndex = [&](int artists, int albumsEach) {
        QStringList index;
        for (int a = 0; a < artists; ++a) {
            index << QStringLiteral("[W%1]").arg(a, 2, 10, QLatin1Char('0'));
            for (int b = 0; b < albumsEach; ++b)
                index << Key("", QStringLiteral("A%1").arg(b), base + QStringLiteral("none%1/").arg(b));
        }
        WriteIndex(index);
    };
    // 23 artists, 46 albums: the album list could be shown, nothing is stored.
    writeIndex(23, 2);
    ASSERT_TRUE(Run());
    // With 23 artists the artist top list is empty, while 46 albums still fill 24 album places.
    EXPECT_TRUE(TopPlaces(summary->Lists(), TTopKind::Artists).isEmpty());
    EXPECT_EQ(TopPlaces(summary->Lists(), TTopKind::Albums).size(), 24);
    EXPECT_TRUE(summary->HasStored());
    // Slot 1, the artist count, is stored even though no place values are.
    EXPECT_EQ(Stored("1"), "23");
    for (const char *name : {"Artist1", "Album1", "Album24"})
        EXPECT_FALSE(registry->ValueExists(User, StatKey, name)) << name;

    // 24 artists: stored. Then 23 again: the earlier places stay.
    writeIndex(24, 1);
    ASSERT_TRUE(Run());
    // All counts are 000, so the later name comes first: W23 is Artist1, and W00's album is the
    // 24th and last place.
    EXPECT_EQ(Stored("Artist1"), "000*W23*");
    EXPECT_EQ(Stored("Album24"), "000*A0*W00*");
    writeIndex(23, 1);
    ASSERT_TRUE(Run());
    // A 23-artist run updates the slots but leaves the places from the 24-artist run as they were.
    EXPECT_EQ(Stored("1"), "23");
    EXPECT_EQ(Stored("Artist1"), "000*W23*");

    // 24 artists, one of them without albums: the album list has 23 places,
    // the place it lacks is not left from before, and a read gives the list
    // as it was, too short to be shown.
    QStringList index{"[Bez albumów]"};
    for (int a = 0; a < 23; ++a)
        index << QStringLiteral("[V%1]").arg(a, 2, 10, QLatin1Char('0')) << Key("", "B", base + "none/");
    WriteIndex(index);
    ASSERT_TRUE(Run());
    // The artist without albums still takes a place. Album24, left from the earlier run, is
    // removed because only 23 albums exist.
    EXPECT_EQ(Stored("Artist24"), "000*Bez albumów*");
    EXPECT_EQ(Stored("Album23"), "000*B*V00*");
    EXPECT_FALSE(registry->ValueExists(User, StatKey, "Album24"));
    TLibrarySummary reader(audio, *registry, TestTime);
    reader.ReadStored();
    EXPECT_EQ(reader.Lists().Albums.size(), 23);
    EXPECT_EQ(reader.Lists().Artists.size(), 24);
    // A list shorter than 24 places gives no top places, while the 24 artists still do.
    EXPECT_TRUE(TopPlaces(reader.Lists(), TTopKind::Albums).isEmpty());
    EXPECT_EQ(TopPlaces(reader.Lists(), TTopKind::Artists).size(), 24);
}

TEST_F(LibrarySummaryTest, ReadingTheStoredSummaryGivesItsTextsAndPlacesBack)
{
    // 24 artists, the first also with an artist-only section (no albums): the
    // album list has 24 entries while the artist list has 25.
    QStringList index{"[Leer]"};
    for (int a = 0; a < 24; ++a)
        index << QStringLiteral("[W%1]").arg(a, 2, 10, QLatin1Char('0'))
              << Key("", QStringLiteral("A%1").arg(a), Folder(QStringLiteral("f%1").arg(a)));
    // Only W05's album gets plays (7), so it becomes the top album after reading back.
    Describe(base + "f5/", 7);
    WriteIndex(index);
    ASSERT_TRUE(Run());
    const TSummaryFigures ran = summary->Figures();
    const TTopLists lists = summary->Lists();

    TLibrarySummary reader(audio, *registry, TestTime);
    ASSERT_TRUE(reader.HasStored());
    reader.ReadStored();
    // Every stored slot reads back the same as the run produced.
    EXPECT_EQ(reader.Figures().Slots, ran.Slots);
    // The slot-less count keeps what the window showed.
    EXPECT_EQ(reader.Figures().FourToFiveMinutes, TSummaryFigures::Placeholders().FourToFiveMinutes);
    // The first entry of the 25-artist ascending list, the lowest place, was never stored.
    EXPECT_EQ(reader.Lists().Artists, lists.Artists.mid(1));
    EXPECT_EQ(reader.Lists().Albums, lists.Albums);
    EXPECT_EQ(TopPlaces(reader.Lists(), TTopKind::Albums)[0].Name, "W05 (A5)");
    EXPECT_EQ(TopPlaces(reader.Lists(), TTopKind::Albums)[0].Count, "007");

    // A summary stored without places gives empty lists: the too-few page.
    registry->DeleteKey(User, StatKey);
    // Only the flag and slots 30 and 31 are written: no places, and slot 1 reads as empty.
    registry->WriteInteger(User, StatKey, "Default", 1);
    registry->WriteString(User, StatKey, "30", "4");
    registry->WriteString(User, StatKey, "31", "5");
    reader.ReadStored();
    EXPECT_TRUE(reader.Lists().Artists.isEmpty());
    EXPECT_TRUE(TopPlaces(reader.Lists(), TTopKind::Albums).isEmpty());
    EXPECT_EQ(reader.Figures().Slot(1), "");
    EXPECT_EQ(reader.Figures().Slot(31), "5");
}

TEST(TopLists, EqualCountsInPolishOrderWhateverTheLocale)
{
    // Under the C locale a plain byte order would put Ł, Ó and Ż after z, so Sort must collate by
    // Polish rules regardless of the default locale.
    QLocale::setDefault(QLocale::c());
    TTopLists lists;
    lists.Artists =
        QStringList{"002*Żuk*", "002*Maanam*", "002*Łąki Łan*", "002*Zorza*", "002*lady Pank*", "001*Ósemka*"};
    lists.Albums = QStringList{"005*Mgła*Żuk*", "005*Łza*Maanam*", "005*lato*Zorza*"};
    lists.Sort();
    // Entries sort by the count prefix first (001 before 002), then by name in Polish order: l, Ł,
    // M, Z, Ż.
    EXPECT_EQ(lists.Artists,
              QStringList({"001*Ósemka*", "002*lady Pank*", "002*Łąki Łan*", "002*Maanam*", "002*Zorza*", "002*Żuk*"}));
    EXPECT_EQ(lists.Albums, QStringList({"005*lato*Zorza*", "005*Łza*Maanam*", "005*Mgła*Żuk*"}));
    // The default locale is reset to the system one so later tests aren't affected.
    QLocale::setDefault(QLocale::system());
}

TEST(SummaryTexts, PlayCountsAndSizes)
{
    for (const auto &[count, text] : std::vector<std::pair<int64_t, QString>>{
             {0, "000"}, {7, "007"}, {42, "042"}, {99, "099"}, {100, "100"}, {150, "150"}, {1234, "1234"}})
        EXPECT_EQ(PlayCountText(count), text);
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // MegabytesText uses the default locale's decimal separator and two decimals, so 0.004 rounds
    // to 0.00.
    EXPECT_EQ(MegabytesText(1234.5), "1234,50 MB");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(MegabytesText(0.004), "0.00 MB");
    // The locale saved before these changes is restored afterwards.
    QLocale::setDefault(previous);
}
