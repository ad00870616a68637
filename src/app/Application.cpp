/*
 * Holds the state of one run and the services that change it. The constructor opens the registry
 * hive (the default one when none is given) and the tag binding, then fixes every path from the
 * application folder. An album is listed through ListResolvedAlbum: it resets the totals, empties
 * CurrentFolder, lets a resolver fill the album fields, then ListAlbumTracks lists the folder.
 * Each file goes through AddTrackRow, which adds that row's figures to the album totals kept in
 * info_. Playlists reuse AddTrackRow with each entry's own folder, and SetTrackRanking relies on
 * the file column SelectTrack copied into the grid.
 */
#include "app/Application.h"

#include "app/Progress.h"
#include "app/SettingsStore.h"
#include "audio/AudioLibrary.h"
#include "catalog/AlbumFile.h"
#include "catalog/AlbumListing.h"
#include "catalog/AudioFiles.h"
#include "catalog/LibraryIndex.h"
#include "catalog/LibraryOutline.h"
#include "catalog/Rankings.h"
#include "platform/AppFolder.h"
#include "platform/HiveRegistry.h"
#include "platform/LongOperation.h"
#include "platform/Version.h"

#include <QDir>
#include <QtMath>

TApplication::TApplication(const TApplicationSetup &setup)
    : setup_(setup), registry_(std::make_unique<THiveRegistry>(
                         setup.HivePath.isEmpty() ? THiveRegistry::DefaultHivePath() : setup.HivePath)),
      audio_(std::make_unique<TAudioLibrary>())
{
    // Run here so every path is set before LoadSettings or PrepareFolders is called;
    // PrepareFolders runs it again.
    FixPaths();
}

TApplication::~TApplication() = default;

TLibraryIndex TApplication::LibraryIndex() const
{
    // A new index object on each call, built from LibraryIndexPath, so it follows the paths
    // FixPaths set.
    return TLibraryIndex(info_.Path.LibraryIndexPath);
}

void TApplication::LoadSettings()
{
    ::LoadSettings(info_.Settings, *registry_);
    // The paths kept in the settings are copied into the path record after loading; SaveSettings
    // copies nothing back, so a change made only in info_.Path is not saved.
    info_.Path.PlayerPath = info_.Settings.PlayerPath;
    info_.Path.SearchPath = info_.Settings.SearchPath;
    info_.Path.Play1 = info_.Settings.Play1;
    info_.Path.Play2 = info_.Settings.Play2;
    info_.Path.Play3 = info_.Settings.Play3;
}

void TApplication::SaveSettings()
{
    ::SaveSettings(info_.Settings, *registry_);
}

void TApplication::PrepareFolders(const std::function<void()> &folderCheck)
{
    // The companion check runs only for the program's own folder; a given AppFolder skips it even
    // when a check is passed.
    if (setup_.AppFolder.isEmpty() && folderCheck) {
        folderCheck();
    } else {
        // A given application folder (a test's, a portable copy's) or a
        // front end without the companion library gets the same three
        // folders the companion library makes beside the program.
        const QDir folder(AppFolder::WithTrailingSlash(setup_.AppFolder.isEmpty() ? AppFolder::ApplicationFolder()
                                                                                  : setup_.AppFolder));
        // mkpath also succeeds when the folder already exists, so calling this again changes
        // nothing.
        for (const char *name : {"database", "download", "playlist"})
            folder.mkpath(QString::fromLatin1(name));
    }
    // Paths fixed again once the folders exist.
    FixPaths();
}

void TApplication::FixPaths()
{
    TPath &path = info_.Path;
    path.AppFolder =
        AppFolder::WithTrailingSlash(setup_.AppFolder.isEmpty() ? AppFolder::ApplicationFolder() : setup_.AppFolder);
    // The help page and the theme previews are read-only resources: beside
    // a portable program, in the installed share folder of an installed one.
    path.ResourceFolder = setup_.AppFolder.isEmpty() ? AppFolder::ResourceFolder() : path.AppFolder;
    path.HelpFile = path.ResourceFolder + QStringLiteral("help/faq.html");
    path.LibraryIndexPath = path.AppFolder + QStringLiteral("database/database.tdb");
    path.PlaylistFolder = path.AppFolder + QStringLiteral("playlist/");
    info_.Info.Version = Version::Text();
    info_.Info.VersionTitle = Version::Title();
}

QString TApplication::TimeText(int seconds) const
{
    // An installed formatter wins; without one, DurationText gives the text.
    return timeText_ ? timeText_(seconds) : DurationText(seconds);
}

void TApplication::ResetAlbumTotals(TProgress &progress)
{
    // The step goes back to 0 here. ListPlaylist never sets it again, so its bar stays at 0
    // through every row.
    info_.Temp.ProgressStep = 0;
    info_.Temp.ProgressPosition = 0;
    progress.SetProgress(0);
    progress.ShowProgress(false);
    info_.Album.AlbumSize = 0;
    info_.Album.AlbumTime = 0;
    info_.Album.TrackCount = 0;
    info_.Album.BitrateSum = 0;
    info_.Temp.RankedCount = 0;
    info_.Album.RankingSum = 0;
}

bool TApplication::ResolveAlbum(const QString &artist, const QString &nodeText)
{
    info_.Album.CurrentArtist = artist;
    // When nothing is found, CurrentAlbum, Year and Folder keep their values. ListResolvedAlbum
    // empties CurrentFolder first, so the genre then comes out empty.
    const TAlbumLookup album = LibraryIndex().FindAlbumOfNode(artist, nodeText);
    if (album.Found) {
        info_.Album.CurrentAlbum = album.Album;
        info_.Album.CurrentYear = album.Year;
        info_.Path.CurrentFolder = album.Folder;
    }
    info_.Album.CurrentGenre =
        info_.Path.CurrentFolder.isEmpty() ? QString() : TAlbumFile(info_.Path.CurrentFolder).ReadGenre();
    return album.Found;
}

void TApplication::AddTrackRow(TProgress &progress, const QString &folder, const QString &fileName,
                               bool fullPathInFileColumn)
{
    const auto &options = info_.Settings.Options;

    // 1. Progress.
    info_.Temp.ProgressPosition += info_.Temp.ProgressStep;
    // Position is a fractional sum rounded per row. With 3 files the step is 33.33 and the bar
    // shows 33, 67, then 100.
    progress.SetProgress(qRound(info_.Temp.ProgressPosition));

    // 2. The row, its ranking and the album figures.
    TRowOptions rowOptions;
    rowOptions.ShowId3 = options.ShowID3;
    rowOptions.NoneId3 = options.NoneID3;
    rowOptions.CharId = options.CharID;
    rowOptions.CharNameSong = options.CharNameSong;
    rowOptions.ReadProfile = readProfile_;
    // Captures this, so the listing uses a formatter installed by SetTimeText.
    rowOptions.TimeText = [this](int seconds) { return TimeText(seconds); };
    const TListedTrack track = ListTrack(*audio_, folder, fileName, rowOptions);

    // The running totals live in info_: they are copied out, the track is added, and the sums are
    // copied back, so TAlbumTotals carries nothing from one row to the next.
    TAlbumTotals totals;
    totals.Time = info_.Album.AlbumTime;
    totals.BitrateSum = info_.Album.BitrateSum;
    totals.Size = info_.Album.AlbumSize;
    totals.RankedCount = info_.Temp.RankedCount;
    totals.RankingSum = info_.Album.RankingSum;
    totals.Add(track);
    info_.Album.AlbumTime = totals.Time;
    info_.Album.BitrateSum = totals.BitrateSum;
    info_.Album.AlbumSize = totals.Size;
    info_.Temp.RankedCount = totals.RankedCount;
    info_.Album.RankingSum = totals.RankingSum;
    info_.Album.TrackRanking = uint8_t(track.Ranking.TrackRanking);
    info_.Album.TrackStars = uint8_t(track.Ranking.TrackStars);

    TTrackRow row = track.Row;
    // With the full path in the file column, SelectTrack puts the full path into CurrentTrackFile.
    // ListPlaylist leaves CurrentFolder empty, so SetTrackRanking still builds the right path.
    if (fullPathInFileColumn)
        row.Cells[ColumnFileName] = folder + fileName;
    tracks_.AppendRow(row);
}

void TApplication::ListAlbumTracks(TProgress &progress)
{
    tracks_.Clear();
    const QString folder = info_.Path.CurrentFolder;
    // One listing for the count and the rows; files whose names cannot be
    // opened are not rows, and the listing names them.
    const TAudioFolder listing = ListAudioFolder(folder);
    // Unopenable names are recorded together with their folder.
    tracks_.SetUnlistedFiles(folder, listing.Unlisted);
    info_.Album.TrackCount = static_cast<int>(listing.Files.size());
    // With no files the step is 100 instead of a division by zero; the loop then adds nothing and
    // the bar is set to 100.
    info_.Temp.ProgressStep = info_.Album.TrackCount > 0 ? 100.0 / info_.Album.TrackCount : 100.0;
    for (const QString &file : listing.Files)
        AddTrackRow(progress, folder, file);
    // Ends at exactly 100, whatever the rounding of the last step gave.
    progress.SetProgress(100);
}

bool TApplication::ListResolvedAlbum(TProgress &progress, const std::function<bool()> &resolve,
                                     const TShownAlbum &shown)
{
    bool found = false;
    // The prune step is handed to LongOperation::Run apart from the listing work, so it runs after
    // the listing.
    LongOperation::Run(
        [&] {
            ResetAlbumTotals(progress);
            // Emptied before resolving, so after a failed resolve no folder is left and the prune
            // step prunes nothing.
            info_.Path.CurrentFolder.clear();
            found = resolve();
            if (!found) {
                // No album found: the rows are emptied and LastShownAlbum keeps the previous
                // album.
                tracks_.Clear();
                return;
            }
            ListAlbumTracks(progress);
            // Set only after the tracks are listed, so a throw inside ListAlbumTracks leaves the
            // previous album remembered.
            info_.Temp.LastShownAlbum = shown;
        },
        {[&] {
            if (!info_.Path.CurrentFolder.isEmpty())
                TAlbumFile(info_.Path.CurrentFolder).PruneRankings();
        }});
    return found;
}

bool TApplication::ListAlbum(TProgress &progress, const QString &artist, const QString &nodeText)
{
    return ListResolvedAlbum(progress, [&] { return ResolveAlbum(artist, nodeText); }, {artist, nodeText});
}

bool TApplication::ListAlbumOfFolder(TProgress &progress, const QString &folder)
{
    // Looked up by exact folder before the frame starts. When it is not found, the frame's reset
    // is done here without pruning.
    const std::optional<TFolderAlbum> album = FindAlbumOfFolder(LibraryIndex(), folder);
    if (!album) {
        ResetAlbumTotals(progress);
        info_.Path.CurrentFolder.clear();
        tracks_.Clear();
        return false;
    }
    const TIndexEntry &entry = album->Entry;
    // The resolver captures album by reference; this is sound because Run calls it before this
    // function returns.
    return ListResolvedAlbum(progress,
                             [&] {
                                 info_.Album.CurrentArtist = album->Artist;
                                 info_.Album.CurrentAlbum = entry.Album;
                                 info_.Album.CurrentYear = entry.Year;
                                 info_.Path.CurrentFolder = entry.Folder;
                                 info_.Album.CurrentGenre = TAlbumFile(entry.Folder).ReadGenre();
                                 return true;
                             },
                             {album->Artist, AlbumNodeText(entry.Year, entry.Album)});
}

QList<TPlaylistEntry> TApplication::ListPlaylist(TProgress &progress, const QString &name)
{
    // Every entry is read before anything is reset.
    const QList<TPlaylistEntry> entries =
        TPlaylistFile(TPlaylistFile::PathOf(info_.Path.PlaylistFolder, name)).ListAllEntries();
    ResetAlbumTotals(progress);
    tracks_.Clear();
    try {
        for (const TPlaylistEntry &entry : entries) {
            // CurrentFolder follows each entry while its row is added. On a throw it is cleared
            // and the error rethrown, so no entry's folder is left behind.
            info_.Path.CurrentFolder = entry.Folder;
            AddTrackRow(progress, entry.Folder, entry.FileName, true);
        }
    } catch (...) {
        info_.Path.CurrentFolder.clear();
        throw;
    }
    info_.Temp.LastShownAlbum.Artist.clear();
    info_.Temp.LastShownAlbum.NodeText = name;
    // Emptied so SetTrackRanking takes the whole path from the file column.
    info_.Path.CurrentFolder.clear();
    info_.Album.TrackCount = tracks_.RowCount();
    return entries;
}

void TApplication::SelectTrack(int row)
{
    // The selection is stored even for an out-of-range row such as -1; the grid then keeps its
    // previous values.
    tracks_.SetSelectedRow(row);
    if (row < 0 || row >= tracks_.RowCount())
        return;
    TGrid &grid = info_.Temp.Grid;
    // The number, title and format cells lose their first character; time, bitrate and size are
    // taken whole.
    grid.TrackNumber = tracks_.CellText(row, ColumnNumber).mid(1);
    grid.Title = tracks_.CellText(row, ColumnTitle).mid(1);
    grid.Length = tracks_.CellText(row, ColumnTime);
    grid.Bitrate = tracks_.CellText(row, ColumnBitrate);
    grid.Size = tracks_.CellText(row, ColumnSize);
    grid.Format = tracks_.CellText(row, ColumnFormat).mid(1);
    grid.CurrentTrackRanking = tracks_.Row(row).Ranking;
    grid.CurrentTrackFile = tracks_.CellText(row, ColumnFileName);
}

void TApplication::SetTrackRanking(int ranking)
{
    // Split at the last slash: "a/b.mp3" gives folder "a/" and file "b.mp3". With no slash, slash
    // is -1, so the folder is empty and the file is the whole path.
    const QString path = info_.Path.CurrentFolder + info_.Temp.Grid.CurrentTrackFile;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString fileName = path.mid(slash + 1);

    const TTrackRanking stored = StoreTrackRanking(folder, fileName, ranking);
    const int row = tracks_.SelectedRow();
    // With no selected row only the grid's ranking is updated.
    if (row >= 0)
        tracks_.SetRowRanking(row, stored.TrackRanking, stored.TrackStars);
    info_.Temp.Grid.CurrentTrackRanking = stored.TrackRanking;

    TAlbumRankingFigures figures;
    // The figures are recounted over every row rather than adjusted, so the count and sum always
    // match the rows; time, size and bitrate totals are left as they were.
    for (int r = 0; r < tracks_.RowCount(); ++r)
        figures.Add(tracks_.Row(r).Ranking);
    info_.Temp.RankedCount = figures.RankedCount;
    info_.Album.RankingSum = figures.RankingSum;
}
