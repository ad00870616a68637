#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

class TAlbumFile;
class TAudioLibrary;
class TRegistry;

// Text of a number of seconds as the companion library's Time gives it.
using TTimeText = std::function<QString(int32_t seconds)>;

// A size in megabytes written "0.00" with the user's decimal separator and
// no grouping.
QString MegabytesText(double megabytes);

// A play count written with at least three digits: 7 gives "007", 42
// "042", 150 stays "150".
QString PlayCountText(int64_t count);

// ---------------------------------------------------------------------------
// Bands
// ---------------------------------------------------------------------------

constexpr int RankingBandCount = 11;
constexpr int LengthBandCount = 11;
// The twelve formats of the format page and the five of today's collections
// after them.
constexpr int FormatCount = 17;

// The ranking band of a stored ranking: 0 for exactly 100, 1 for 90..99,
// 2 for 80..89, ..., 9 for 10..19, 10 for 1..9; -1 for 0 and for any value
// outside 1..100 (a hand-edited file).
int RankingBand(int ranking);

// The length band of a track: 0 under 120 s, 1 for 120..179, 2 for
// 180..239, 3 for 240..299, 4 for 300..359, 5 for 360..419, 6 for 420..539,
// 7 for 540..719, 8 for 720..899, 9 for 900..1199, 10 from 1200 s on.
int LengthBand(int seconds);

// The formats in the order of the format page: the twelve
// aac ape flac mp+ mp3 mpc mpp ofr ogg vqf wav wma, then m4a opus wv aif aiff
// (every format key of the album files, see FormatKey).
const std::array<QString, FormatCount> &SummaryFormats();
// Index of a format key in SummaryFormats(); -1 when it is none of them.
int FormatIndex(const QString &formatKey);

// ---------------------------------------------------------------------------
// Totals of one walk
// ---------------------------------------------------------------------------

struct TSummaryTotals {
    int32_t Artists = 0;
    int32_t Albums = 0;
    int32_t Playlists = 0;
    int32_t Tracks = 0;
    int64_t Seconds = 0;
    int64_t BitrateSum = 0; // kb/s
    double Size = 0.0;      // megabytes
    int64_t RankingSum = 0;
    int32_t Ranked = 0;
    int32_t High = 0; // ranked 90 or more (the artist summary's figure)
    std::array<int32_t, RankingBandCount> RankingCounts{};
    std::array<int32_t, LengthBandCount> LengthCounts{};
    std::array<int32_t, FormatCount> FormatCounts{};

    // Adds one track with its facts.
    void AddTrack(const QString &formatKey, int seconds, int bitrate, double size, int ranking);
    // Adds every audio file of the album's folder with its facts (one parse
    // each) and its stored ranking.
    void AddAlbumTracks(TAudioLibrary &audio, const TAlbumFile &album);
};

// ---------------------------------------------------------------------------
// Figures
// ---------------------------------------------------------------------------

// Slots 1 to 48 are the figures every copy of the program stores; slots 49
// to 53 the counts of m4a, opus, wv, aif and aiff files. A copy of the
// program that knows only the 48 reads its own and leaves the others alone;
// a summary stored by such a copy reads back with these five empty.
constexpr int SlotCount = 53;
constexpr int FirstTodaySlot = 49;

// What the summary window shows: the stored slots (index 0 is slot 1) and
// the count of tracks of 4 to 5 minutes, which has no slot.
struct TSummaryFigures {
    std::array<QString, SlotCount> Slots;
    QString FourToFiveMinutes;

    const QString &Slot(int number) const { return Slots[static_cast<size_t>(number - 1)]; }
    // The text of a slot, slot 0 being the count of tracks of 4 to 5 minutes.
    const QString &Text(int slot) const { return slot == 0 ? FourToFiveMinutes : Slot(slot); }

    // The placeholders the window shows before any summary.
    static TSummaryFigures Placeholders();
};

// The figures as the summary window shows them, page by page and group by
// group: the slot (0 for the count of tracks of 4 to 5 minutes; slot 31,
// which repeats slot 30, is not shown), the page, the group heading and the
// caption, and the stable English name a front end that writes the figures
// for other programs gives each (the terminal program's JSON).
struct TSummaryFigureRow {
    int Slot;
    const char *Page;    // UTF-8
    const char *Group;   // UTF-8
    const char *Caption; // UTF-8
    const char *Key;
};
constexpr int SummaryFigureRowCount = 48;
const std::array<TSummaryFigureRow, SummaryFigureRowCount> &SummaryFigureRows();

// The figures of the totals. Averages whose divisor is 0 (no track, no
// album) are written as if the quotient were 0.
TSummaryFigures MakeSummaryFigures(const TSummaryTotals &totals, const TTimeText &timeText);

// ---------------------------------------------------------------------------
// Top lists
// ---------------------------------------------------------------------------

// One place of a top page.
struct TTopPlace {
    QString Count; // the entry's first field as stored ("007")
    QString Name;  // artist, or artist + " (" + album + ")"
};

constexpr int TopPlaceCount = 24;
// A list can be shown when it has more than this many entries.
constexpr int TopListMinimum = 23;

struct TTopLists {
    // count + "*" + artist + "*"
    QStringList Artists;
    // count + "*" + album + "*" + artist + "*"
    QStringList Albums;

    void Clear()
    {
        Artists.clear();
        Albums.clear();
    }
    // Both lists in ascending order of their whole text, letter case
    // ignored, in Polish order (ComparePolish); place 1 is the last entry.
    void Sort();
};

// The 24 places of a list (place k from the k-th entry counted from the
// end); empty when the list has TopListMinimum entries or fewer.
enum class TTopKind { Artists, Albums };
QList<TTopPlace> TopPlaces(const TTopLists &lists, TTopKind kind);

// ---------------------------------------------------------------------------
// The library summary
// ---------------------------------------------------------------------------

// What a summary run shows while it walks; the summary window implements it.
class TSummaryProgress {
public:
    virtual ~TSummaryProgress() = default;
    virtual void SetStatusText(const QString &text) = 0;
    virtual void ShowProgress(bool visible) = 0;
    virtual void SetProgress(int percent) = 0;
    // Disables (true) or enables again the controls that must not be used
    // during the walk.
    virtual void SetBusy(bool busy) = 0;
    virtual void ProcessEvents() = 0;
};

// The library summary: the walk over the library index, its figures and
// top lists, and the stored summary in the registry key Statistics.
class TLibrarySummary {
public:
    static const QString StatisticsKey; // "Software\quillforge\Tonaris\Statistics"
    static const QString BusyText;      // "Trwa generowanie podsumowanie..."

    TLibrarySummary(TAudioLibrary &audio, TRegistry &registry, TTimeText timeText);

    // ResetSummaryTotals: totals to zero, both top lists emptied.
    void ResetTotals();

    // RunLibrarySummary. False (nothing shown, nothing stored) when the index
    // has no artist. Otherwise walks it, shows the figures and stores them.
    // The progress is shown and the controls disabled from the first artist
    // on; they are given back also when the walk fails (the error is then
    // passed on).
    bool Run(const QString &indexPath, int playlists, TSummaryProgress &progress);

    // The value "Default" of the Statistics key exists.
    bool HasStored() const;
    // Writes "Default", the slots and, with 24 artists or more, the top
    // places of both lists.
    void Store();
    // Reads the stored slots and top places back.
    void ReadStored();

    const TSummaryTotals &Totals() const { return totals_; }
    const TSummaryFigures &Figures() const { return figures_; }
    const TTopLists &Lists() const { return lists_; }

    // The status text of artist i (from 1) of count.
    static QString ArtistStatusText(int i, int count, const QString &artist);

private:
    void Walk(const QString &indexPath, const QStringList &artists, TSummaryProgress &progress);

    TAudioLibrary &audio_;
    TRegistry &registry_;
    TTimeText timeText_;
    TSummaryTotals totals_;
    TSummaryFigures figures_ = TSummaryFigures::Placeholders();
    TTopLists lists_;
};
