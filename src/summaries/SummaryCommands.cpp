/*
 * Adds the album, artist and library summary commands to the command list and carries them out.
 * The library summary, its window and the artist window are made once and reused. The album
 * summary takes the listed album's totals straight from the program info. The artist summary walks
 * the library index for the artist, with progress on the main window's status bar. Both fill the
 * artist window and show it modally.
 */
#include "summaries/SummaryCommands.h"

#include "Bin.h"
#include "app/MarlowInfo.h"
#include "commands/Commands.h"
#include "commands/FrameHost.h"
#include "platform/HiveRegistry.h"
#include "summaries/ArtistSummary.h"
#include "summaries/LibrarySummary.h"
#include "summaries/Stat.h"
#include "summaries/StatArt.h"
#include "widgets/PictureLibrary.h"

namespace {

QString TimeText(int32_t seconds)
{
    // Adapts the Time text from Bin.h to a QString; it is passed to the summaries as their length
    // formatter.
    return QString::fromUtf8(Time(seconds));
}

// The artist walk's progress on the main window's status bar, with the
// main window and the library summary's controls disabled.
class TFrameProgress : public TSummaryProgress {
public:
    TFrameProgress(TFrameHost &host, TStat &stat) : host_(host), stat_(stat) {}
    void SetStatusText(const QString &text) override { host_.SetStatusText(text); }
    void ShowProgress(bool visible) override { host_.ShowProgress(visible); }
    void SetProgress(int percent) override { host_.SetProgress(percent); }
    void SetBusy(bool busy) override { stat_.SetBusy(busy); }
    void ProcessEvents() override { host_.ProcessEvents(); }

private:
    TFrameHost &host_;
    TStat &stat_;
};

} // namespace

// summary_ is declared before stat_, so it already exists when stat_ is given *summary_. Both
// windows have the main window as parent, which deletes them, so the raw pointers are never
// deleted here.
TSummaryCommands::TSummaryCommands(TFrameHost &host)
    : host_(host), summary_(std::make_unique<TLibrarySummary>(host.AudioLibrary(), host.Registry(), TimeText)),
      stat_(new TStat(host, *summary_, host.Window())), statArt_(new TStatArt(host.Info(), host.Window()))
{}

TSummaryCommands::~TSummaryCommands() = default;

void TSummaryCommands::CreateCommands(TCommands &commands)
{
    commands.Add(
        TCommandId::AlbumSummary, QStringLiteral("Albumu"), TPictureLibrary::AlbumIconNumber,
        [this] { ShowAlbumSummary(); }, [this] { return CanSummarizeAlbum(); });
    // The artist command uses the album's enabled test because the artist is taken from the listed
    // album.
    commands.Add(
        TCommandId::ArtistSummary, QStringLiteral("Wykonawcy"), TPictureLibrary::ArtistIconNumber,
        [this] { ShowArtistSummary(); }, [this] { return CanSummarizeAlbum(); });
    commands.Add(
        TCommandId::LibrarySummary, QStringLiteral("Biblioteki albumów"), 14, [this] { OpenLibrarySummary(); },
        [] { return true; });
}

bool TSummaryCommands::CanSummarizeAlbum() const
{
    // Enabled only while the track list has rows and is not showing a playlist.
    return host_.Tracks().HasRows() && !host_.Info().PlaylistView;
}

void TSummaryCommands::OpenLibrarySummary()
{
    stat_->Open();
}

void TSummaryCommands::ShowAlbumSummary()
{
    const TMarlowInfo &info = host_.Info();
    // Built from the totals already kept for the current album, so no files are read.
    TListedAlbum album;
    album.Artist = info.Album.CurrentArtist;
    album.Album = info.Album.CurrentAlbum;
    album.Folder = info.Path.CurrentFolder;
    album.TrackCount = info.Album.TrackCount;
    album.Seconds = info.Album.AlbumTime;
    album.BitrateSum = info.Album.BitrateSum;
    album.Size = info.Album.AlbumSize;
    statArt_->ShowFigures(MakeAlbumSummary(album, TimeText));
    statArt_->exec();
}

void TSummaryCommands::ShowArtistSummary()
{
    TMarlowInfo &info = host_.Info();
    const QString artist = info.Album.CurrentArtist;
    summary_->ResetTotals();
    // The status bar is shown for the walk. If WalkArtist throws, the catch hides it again and
    // rethrows, so it is never left shown and no window opens.
    host_.ShowStatusBarTemporarily(true);
    TSummaryTotals totals;
    try {
        TFrameProgress progress(host_, *stat_);
        totals = WalkArtist(info.Path.LibraryIndexPath, artist, host_.AudioLibrary(), progress);
    } catch (...) {
        host_.ShowStatusBarTemporarily(false);
        throw;
    }
    host_.ShowStatusBarTemporarily(false);
    // Runs only after a walk that returned; progress is out of scope by then.
    statArt_->ShowFigures(MakeArtistFigures(artist, totals, TimeText));
    statArt_->exec();
}
