/*
 * Computes the whole-library summary and keeps it in the registry. TLibrarySummary::Run lists the
 * artists of the index and walks each artist's albums. The walk adds every track's facts to
 * TSummaryTotals and one play-count entry per artist and per album to TTopLists. Run then sorts
 * the lists, turns the totals into numbered text slots with MakeSummaryFigures, and writes the
 * slots and top places under StatisticsKey. ReadStored reads that stored state back into figures_
 * and lists_, and the free helpers supply band, format and text rules that the artist summary
 * shares.
 */
#include "summaries/LibrarySummary.h"

#include "summaries/SummaryArithmetic.h"

#include "audio/AudioLibrary.h"
#include "catalog/AlbumFile.h"
#include "catalog/AudioFiles.h"
#include "catalog/LibraryIndex.h"
#include "platform/PolishOrder.h"
#include "platform/Registry.h"

#include <QFileInfo>
#include <QLocale>
#include <QtMath>

#include <algorithm>
#include <exception>

namespace {

using SummaryArithmetic::Quotient;
using SummaryArithmetic::Ratio;
using SummaryArithmetic::TimeOf;

// Registry value names of the top-list places; for example, place 3 gives Artist3 and Album3.
QString ArtistValue(int place)
{
    return QStringLiteral("Artist") + QString::number(place);
}

QString AlbumValue(int place)
{
    return QStringLiteral("Album") + QString::number(place);
}

} // namespace

QString MegabytesText(double megabytes)
{
    // Uses the default locale's decimal mark, two decimals and no thousands grouping: 1234.5 gives
    // 1234.50 MB with a point as the decimal mark.
    QLocale plain;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(megabytes, 'f', 2) + QStringLiteral(" MB");
}

QString PlayCountText(int64_t count)
{
    // Counts of zero or more are zero-padded to at least three digits, so 7 gives 007 and 1234
    // stays 1234. The count prefixes of top-list entries up to 999 thus have equal width; negative
    // counts are left as they are.
    if (count < 0)
        return QString::number(count);
    return QString::number(count).rightJustified(3, QLatin1Char('0'));
}

// Band 0 is exactly 100; otherwise the tens digit picks a ten-point band, so 99 and 90 give 1, 89
// gives 2 and 5 gives 10. Rankings of 0, or outside 1..100, give -1 and belong to no band.
int RankingBand(int ranking)
{
    if (ranking == 100)
        return 0;
    if (ranking < 1 || ranking > 100)
        return -1;
    return 10 - ranking / 10;
}

int LengthBand(int seconds)
{
    // Lower borders of bands 1 to 10.
    static constexpr std::array<int, 10> borders{120, 180, 240, 300, 360, 420, 540, 720, 900, 1200};
    // The borders ascend, so the number of borders passed is the band. For example, 250 seconds
    // passes 120, 180 and 240 and gives band 3 (4 to 5 minutes); under 120 gives 0, and 1200 or
    // more gives 10.
    int band = 0;
    for (int border : borders)
        if (seconds >= border)
            ++band;
    return band;
}

const std::array<QString, FormatCount> &SummaryFormats()
{
    // The order fixes each format's index in FormatCounts and, through MakeSummaryFigures, its
    // slot; the first twelve match the format rows of SummaryFigureRows.
    static const std::array<QString, FormatCount> formats{
        QStringLiteral("aac"), QStringLiteral("ape"),  QStringLiteral("flac"), QStringLiteral("mp+"),
        QStringLiteral("mp3"), QStringLiteral("mpc"),  QStringLiteral("mpp"),  QStringLiteral("ofr"),
        QStringLiteral("ogg"), QStringLiteral("vqf"),  QStringLiteral("wav"),  QStringLiteral("wma"),
        QStringLiteral("m4a"), QStringLiteral("opus"), QStringLiteral("wv"),   QStringLiteral("aif"),
        QStringLiteral("aiff")};
    return formats;
}

int FormatIndex(const QString &formatKey)
{
    const auto &formats = SummaryFormats();
    // The match is exact and case-sensitive; an unknown key gives -1, and AddTrack then counts the
    // track in no format.
    const auto found = std::find(formats.begin(), formats.end(), formatKey);
    return found == formats.end() ? -1 : static_cast<int>(found - formats.begin());
}

void TSummaryTotals::AddTrack(const QString &formatKey, int seconds, int bitrate, double size, int ranking)
{
    ++Tracks;
    Seconds += seconds;
    BitrateSum += bitrate;
    Size += size;
    RankingSum += ranking;
    // A ranking of 0 means unranked: it is left out of Ranked, which the average ranking divides
    // by, and it belongs to no ranking band.
    if (ranking != 0)
        ++Ranked;
    if (ranking >= 90)
        ++High;
    if (const int band = RankingBand(ranking); band >= 0)
        ++RankingCounts[static_cast<size_t>(band)];
    // LengthBand returns only 0..10, so every track lands in exactly one length band.
    ++LengthCounts[static_cast<size_t>(LengthBand(seconds))];
    if (const int format = FormatIndex(formatKey); format >= 0)
        ++FormatCounts[static_cast<size_t>(format)];
}

void TSummaryTotals::AddAlbumTracks(TAudioLibrary &audio, const TAlbumFile &album)
{
    const QStringList fileNames = FindAudioFiles(album.Folder());
    // ReadRankings must give one ranking per file name, in the same order, because each ranking is
    // taken by the file's position.
    const QList<int32_t> rankings = album.ReadRankings(fileNames);
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        const QString format = FormatKey(fileNames.at(i));
        // One parse gives length, bitrate and size together.
        const TTrackInfo &facts = audio.Read(album.Folder() + fileNames.at(i), format);
        AddTrack(format, facts.Time, facts.Bitrate, facts.Size, rankings.at(i));
    }
}

const std::array<TSummaryFigureRow, SummaryFigureRowCount> &SummaryFigureRows()
{
    static constexpr const char *General = "Ogólne podsumowanie";
    static constexpr const char *Ranking = "Ranking";
    static constexpr const char *Formats = "Formaty i rozszerzenia";
    static constexpr const char *Time = "Statystyki czasowe";
    // The first number is the figure's slot as MakeSummaryFigures fills them. Slot 31 has no row
    // because it repeats slot 30 (mpp). The 4 to 5 minute row has 0 because that count is kept in
    // FourToFiveMinutes rather than in a slot.
    static const std::array<TSummaryFigureRow, SummaryFigureRowCount> rows{{
        {1, General, "Biblioteka", "Wykonawców", "artists"},
        {2, General, "Biblioteka", "Albumów", "albums"},
        {3, General, "Biblioteka", "Playlist", "playlists"},
        {4, General, "Utwory", "Utworów", "tracks"},
        {5, General, "Utwory", "Łączny czas trwania", "totalLength"},
        {6, General, "Utwory", "Rozmiar plików", "totalSize"},
        {7, General, "Średnia", "Średni ranking utworów (%)", "averageRanking"},
        {8, General, "Średnia", "Średni bitrate utworów", "averageBitrate"},
        {9, General, "Średnia", "Średni rozmiar plików", "averageFileSize"},
        {10, General, "Średnia", "Średnia ilość utworów w albumie", "averageTracksPerAlbum"},
        {11, Ranking, "Ranking", "Utworów ocenionych:", "rankedTracks"},
        {12, Ranking, "Ranking", "Utworów nieocenionych:", "unrankedTracks"},
        {13, Ranking, "Przedziały", "Utworów ocenionych na 100%", "ranked100"},
        {14, Ranking, "Przedziały", "Utworów w przedziale 91-99%", "ranked90to99"},
        {15, Ranking, "Przedziały", "Utworów w przedziale 81-90%", "ranked80to89"},
        {16, Ranking, "Przedziały", "Utworów w przedziale 71-80%", "ranked70to79"},
        {17, Ranking, "Przedziały", "Utworów w przedziale 61-70%", "ranked60to69"},
        {18, Ranking, "Przedziały", "Utworów w przedziale 51-60%", "ranked50to59"},
        {19, Ranking, "Przedziały", "Utworów w przedziale 41-50%", "ranked40to49"},
        {20, Ranking, "Przedziały", "Utworów w przedziale 31-40%", "ranked30to39"},
        {21, Ranking, "Przedziały", "Utworów w przedziale 21-30%", "ranked20to29"},
        {22, Ranking, "Przedziały", "Utworów w przedziale 11-20%", "ranked10to19"},
        {23, Ranking, "Przedziały", "Utworów w przedziale 1-10%", "ranked1to9"},
        {24, Formats, "Format plików", "Plików w formacie aac", "aacFiles"},
        {25, Formats, "Format plików", "Plików w formacie ape", "apeFiles"},
        {26, Formats, "Format plików", "Plików w formacie flac", "flacFiles"},
        {27, Formats, "Format plików", "Plików w formacie mp+", "mpPlusFiles"},
        {28, Formats, "Format plików", "Plików w formacie mp3", "mp3Files"},
        {29, Formats, "Format plików", "Plików w formacie mpc", "mpcFiles"},
        {30, Formats, "Format plików", "Plików w formacie mpp", "mppFiles"},
        {32, Formats, "Format plików", "Plików w formacie ofr", "ofrFiles"},
        {33, Formats, "Format plików", "Plików w formacie ogg", "oggFiles"},
        {34, Formats, "Format plików", "Plików w formacie vqf", "vqfFiles"},
        {35, Formats, "Format plików", "Plików w formacie wav", "wavFiles"},
        {36, Formats, "Format plików", "Plików w formacie wma", "wmaFiles"},
        {37, Time, "Ogólne", "Średni czas trwania albumu", "averageAlbumLength"},
        {38, Time, "Ogólne", "Średni czas trwania utworu", "averageTrackLength"},
        {39, Time, "Przedziały czasowe", "Utworów poniżej 2 minut", "tracksUnder2Minutes"},
        {40, Time, "Przedziały czasowe", "Utworów 2-3 minutowych", "tracks2to3Minutes"},
        {41, Time, "Przedziały czasowe", "Utworów 3-4 minutowych", "tracks3to4Minutes"},
        {0, Time, "Przedziały czasowe", "Utworów 4-5 minutowych", "tracks4to5Minutes"},
        {42, Time, "Przedziały czasowe", "Utworów 5-6 minutowych", "tracks5to6Minutes"},
        {43, Time, "Przedziały czasowe", "Utworów 6-7 minutowych", "tracks6to7Minutes"},
        {44, Time, "Przedziały czasowe", "Utworów 7-9 minutowych", "tracks7to9Minutes"},
        {45, Time, "Przedziały czasowe", "Utworów 9-12 minutowych", "tracks9to12Minutes"},
        {46, Time, "Przedziały czasowe", "Utworów 12-15 minutowych", "tracks12to15Minutes"},
        {47, Time, "Przedziały czasowe", "Utworów 15-20 minutowych", "tracks15to20Minutes"},
        {48, Time, "Przedziały czasowe", "Utworów powyżej 20 minut", "tracksOver20Minutes"},
    }};
    return rows;
}

TSummaryFigures TSummaryFigures::Placeholders()
{
    TSummaryFigures figures;
    for (QString &slot : figures.Slots)
        slot = QStringLiteral("0");
    // Slots is zero-based, so Slots[4] is slot 5 (total length), [5] is slot 6, [7] is slot 8, [8]
    // is slot 9, and [36] and [37] are slots 37 and 38 (average album and track length); every
    // other slot reads 0.
    figures.Slots[4] = QStringLiteral("00:00");
    figures.Slots[5] = QStringLiteral("0 MB");
    figures.Slots[7] = QStringLiteral("0 kb/s");
    figures.Slots[8] = QStringLiteral("0 MB");
    figures.Slots[36] = QStringLiteral("00:00");
    figures.Slots[37] = QStringLiteral("00:00");
    figures.FourToFiveMinutes = QStringLiteral("0");
    return figures;
}

TSummaryFigures MakeSummaryFigures(const TSummaryTotals &t, const TTimeText &timeText)
{
    TSummaryFigures f;
    // set takes the one-based slot number used in SummaryFigureRows.
    auto set = [&f](int slot, const QString &text) { f.Slots[static_cast<size_t>(slot - 1)] = text; };
    auto count = [](int64_t n) { return QString::number(n); };

    set(1, count(t.Artists));
    set(2, count(t.Albums));
    set(3, count(t.Playlists));
    set(4, count(t.Tracks));
    set(5, TimeOf(timeText, t.Seconds));
    set(6, MegabytesText(t.Size));
    set(7, count(Quotient(t.RankingSum, t.Ranked)) + QLatin1Char('%'));
    set(8, count(Quotient(t.BitrateSum, t.Tracks)) + QStringLiteral(" kb/s"));
    set(9, MegabytesText(Ratio(t.Size, t.Tracks)));
    set(10, count(Quotient(t.Tracks, t.Albums)));
    set(11, count(t.Ranked));
    set(12, count(t.Tracks - t.Ranked));
    // Ranking bands 0..10 fill slots 13..23, from 100% down to 1-10%.
    for (int band = 0; band < RankingBandCount; ++band)
        set(13 + band, count(t.RankingCounts[static_cast<size_t>(band)]));
    // For example, ofr at index 7 goes to slot 25 + 7 = 32, and m4a at index 12 goes to
    // FirstTodaySlot.
    for (int format = 0; format < FormatCount; ++format) {
        // Slots 24..30 hold aac..mpp, slot 31 repeats mpp, 32..36 ofr..wma,
        // 49..53 m4a..aiff.
        const int slot = format <= 6 ? 24 + format : format <= 11 ? 25 + format : FirstTodaySlot + format - 12;
        set(slot, count(t.FormatCounts[static_cast<size_t>(format)]));
    }
    set(31, f.Slot(30));
    set(37, TimeOf(timeText, Quotient(t.Seconds, t.Albums)));
    set(38, TimeOf(timeText, Quotient(t.Seconds, t.Tracks)));
    // Length bands 0..2 are slots 39..41, band 3 (4 to 5 minutes) has none,
    // bands 4..10 are slots 42..48.
    for (int band = 0; band < LengthBandCount; ++band) {
        const QString text = count(t.LengthCounts[static_cast<size_t>(band)]);
        // Band 10 (20 minutes or more) goes to slot 38 + 10 = 48.
        if (band < 3)
            set(39 + band, text);
        else if (band == 3)
            f.FourToFiveMinutes = text;
        else
            set(38 + band, text);
    }
    return f;
}

void TTopLists::Sort()
{
    // The stable sort keeps walk order among entries that compare equal; TopPlaces and Store take
    // place 1 from the end of each sorted list.
    auto less = [](const QString &a, const QString &b) { return ComparePolish(a, b) < 0; };
    std::stable_sort(Artists.begin(), Artists.end(), less);
    std::stable_sort(Albums.begin(), Albums.end(), less);
}

QList<TTopPlace> TopPlaces(const TTopLists &lists, TTopKind kind)
{
    const QStringList &list = kind == TTopKind::Artists ? lists.Artists : lists.Albums;
    QList<TTopPlace> places;
    // Lists of TopListMinimum entries or fewer give no places at all.
    if (list.size() <= TopListMinimum)
        return places;
    for (int place = 1; place <= TopPlaceCount; ++place) {
        // Place 1 is the last entry. Fields are split on '*': artist entries are count*artist* and
        // album entries are count*album*artist*; missing fields read as empty.
        const QStringList fields = list.at(list.size() - place).split(QLatin1Char('*'));
        auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
        TTopPlace top;
        top.Count = field(0);
        // An album place is named artist (album): the entry 012*Y*X* gives count 012 and name X
        // (Y).
        top.Name = kind == TTopKind::Artists ? field(1) : field(2) + QStringLiteral(" (") + field(1) + QLatin1Char(')');
        places.append(top);
    }
    return places;
}

const QString TLibrarySummary::StatisticsKey = QStringLiteral("Software\\quillforge\\Tonaris\\Statistics");
const QString TLibrarySummary::BusyText = QStringLiteral("Trwa generowanie podsumowanie...");

TLibrarySummary::TLibrarySummary(TAudioLibrary &audio, TRegistry &registry, TTimeText timeText)
    : audio_(audio), registry_(registry), timeText_(std::move(timeText))
{}

void TLibrarySummary::ResetTotals()
{
    totals_ = {};
    lists_.Clear();
}

// i is one-based, so the third of ten artists reads 3 z 10.
QString TLibrarySummary::ArtistStatusText(int i, int count, const QString &artist)
{
    return QStringLiteral("Trwa generowanie podsumowania... Wykonawca: ") + QString::number(i) + QStringLiteral(" z ") +
           QString::number(count) + QStringLiteral(" (") + artist + QLatin1Char(')');
}

bool TLibrarySummary::Run(const QString &indexPath, int playlists, TSummaryProgress &progress)
{
    progress.SetStatusText(BusyText);
    ResetTotals();
    const QStringList artists = TLibraryIndex(indexPath).ListArtists();
    // The busy text is shown and the old totals and lists are dropped even when the index has no
    // artists. In that case false is returned and the busy and progress controls are never
    // touched.
    if (artists.isEmpty())
        return false;

    progress.SetBusy(true);
    progress.ShowProgress(true);
    progress.SetProgress(0);
    std::exception_ptr failure;
    try {
        // The order matters: the lists are sorted before Store takes places from their ends, and
        // figures_ is built before Store writes its slots.
        Walk(indexPath, artists, progress);
        totals_.Playlists = playlists;
        lists_.Sort();
        figures_ = MakeSummaryFigures(totals_, timeText_);
        Store();
    } catch (...) {
        failure = std::current_exception();
    }
    // Given back in every case; the first error is passed on after.
    try {
        progress.SetBusy(false);
        progress.SetStatusText(QString());
        progress.ShowProgress(false);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

void TLibrarySummary::Walk(const QString &indexPath, const QStringList &artists, TSummaryProgress &progress)
{
    const TLibraryIndex index(indexPath);
    // Run calls this only with at least one artist, so the step never divides by zero; 3 artists
    // move the bar to 33, 67 and 100.
    const double step = 100.0 / artists.size();
    double position = 0.0;
    int i = 0;
    for (const QString &artist : artists) {
        ++i;
        progress.SetStatusText(ArtistStatusText(i, static_cast<int>(artists.size()), artist));
        position += step;
        progress.SetProgress(qRound(position));
        progress.ProcessEvents();
        ++totals_.Artists;

        int64_t artistPlays = 0;
        for (const TIndexEntry &entry : index.ListAlbums(artist)) {
            // Every indexed album is counted and gets a top-list entry with its play count, even
            // when its folder is missing; only the tracks need the folder.
            ++totals_.Albums;
            const TAlbumFile albumFile(entry.Folder);
            const int64_t plays = albumFile.ReadPlayCount();
            artistPlays += plays;
            // Album entry as play*album*artist*, the layout that TopPlaces splits.
            lists_.Albums.append(PlayCountText(plays) + QLatin1Char('*') + entry.Album + QLatin1Char('*') + artist +
                                 QLatin1Char('*'));
            if (entry.Folder.isEmpty() || !QFileInfo(entry.Folder).isDir())
                continue;
            totals_.AddAlbumTracks(audio_, albumFile);
        }
        // The artist entry holds the sum of its albums' play counts.
        lists_.Artists.append(PlayCountText(artistPlays) + QLatin1Char('*') + artist + QLatin1Char('*'));
    }
}

bool TLibrarySummary::HasStored() const
{
    // The Default value, which Store writes as 1, marks that a summary was stored.
    return registry_.ValueExists(TRegistryRoot::CurrentUser, StatisticsKey, QStringLiteral("Default"));
}

void TLibrarySummary::Store()
{
    const auto root = TRegistryRoot::CurrentUser;
    // Commit is reached only when every write before it ran without throwing.
    TRegistryUpdate update(registry_);
    registry_.CreateKey(root, StatisticsKey);
    registry_.WriteInteger(root, StatisticsKey, QStringLiteral("Default"), 1);
    // Every slot 1..SlotCount is written as text; FourToFiveMinutes has no slot and is not stored.
    for (int slot = 1; slot <= SlotCount; ++slot)
        registry_.WriteString(root, StatisticsKey, QString::number(slot), figures_.Slot(slot));
    // With fewer artists than TopPlaceCount, no place value is written or deleted.
    if (lists_.Artists.size() >= TopPlaceCount) {
        // Places a list does not have (an index with artists but fewer
        // albums) are removed, so that a read gives the list as it was.
        auto storeList = [&](const QStringList &list, QString (*valueName)(int)) {
            for (int place = 1; place <= TopPlaceCount; ++place) {
                if (place <= list.size())
                    registry_.WriteString(root, StatisticsKey, valueName(place), list.at(list.size() - place));
                else
                    registry_.DeleteValue(root, StatisticsKey, valueName(place));
            }
        };
        storeList(lists_.Artists, ArtistValue);
        storeList(lists_.Albums, AlbumValue);
    }
    update.Commit();
}

void TLibrarySummary::ReadStored()
{
    const auto root = TRegistryRoot::CurrentUser;
    // FourToFiveMinutes is not in the registry, so the value already in memory is kept across the
    // read.
    const QString fourToFive = figures_.FourToFiveMinutes;
    for (int slot = 1; slot <= SlotCount; ++slot)
        figures_.Slots[static_cast<size_t>(slot - 1)] =
            registry_.ReadString(root, StatisticsKey, QString::number(slot));
    figures_.FourToFiveMinutes = fourToFive;

    // From place 24 down to 1, so that place 1 is the last entry again. A
    // list stores its places from 1 on; the read stops at the first place
    // not stored, so a summary stored without top lists gives empty lists.
    auto readList = [&](QStringList &list, QString (*valueName)(int)) {
        list.clear();
        int stored = 0;
        // Counts the places stored without a gap from place 1; for example, Artist1 to Artist5
        // present gives 5 even if Artist7 also exists.
        while (stored < TopPlaceCount && registry_.ValueExists(root, StatisticsKey, valueName(stored + 1)))
            ++stored;
        for (int place = stored; place >= 1; --place)
            list.append(registry_.ReadString(root, StatisticsKey, valueName(place)));
    };
    readList(lists_.Artists, ArtistValue);
    readList(lists_.Albums, AlbumValue);
}
