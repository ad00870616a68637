#pragma once

#include "app/MarlowInfo.h"
#include "app/TrackListing.h"
#include "catalog/PlaylistFile.h"

#include <QString>
#include <functional>
#include <memory>

class TAudioLibrary;
class THiveRegistry;
class TLibraryIndex;
class TProgress;

// Where a run keeps its files. Empty fields take the program's own: the
// application folder and the resource folder by the AppFolder rule, the
// user hive. A given application folder holds the resources too.
struct TApplicationSetup {
    QString AppFolder; // ends with "/"; its database, download and playlist folders are made at start
    QString HivePath;  // the user hive file
};

// What the program's whole run shares, made once by each front end (the
// main window's program and the terminal program) and handed to the windows,
// commands and models that need it: the state record, the settings with
// their persistence, the registry, the tag binding, the library index, the
// listed tracks, and the services built on them (listing an album, ranking
// a track, play counts, recently played albums).
class TApplication {
public:
    explicit TApplication(const TApplicationSetup &setup = {});
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    TMarlowInfo &Info() { return info_; }
    const TMarlowInfo &Info() const { return info_; }
    TSettings &Settings() { return info_.Settings; }
    THiveRegistry &Registry() { return *registry_; }
    TAudioLibrary &AudioLibrary() { return *audio_; }
    // The tracks listed now (the album or playlist shown).
    TTrackListing &Tracks() { return tracks_; }
    const TTrackListing &Tracks() const { return tracks_; }
    // The library index of this application folder.
    TLibraryIndex LibraryIndex() const;

    // Settings from the registry (first-run values on a first run) and the
    // paths kept among them; and back into the registry (throws TError when
    // the hive cannot be written).
    void LoadSettings();
    void SaveSettings();

    // The working folders (database, download, playlist) made where they
    // are missing, and every path of the run fixed from the application
    // folder. folderCheck, when given, makes the folders of the program's own
    // application folder (the companion library's FolderCheck).
    void PrepareFolders(const std::function<void()> &folderCheck = {});
    void FixPaths();

    // The text of a length in seconds in the track list. The window program
    // hands in the companion library's Time; the default gives the same text.
    void SetTimeText(std::function<QString(int)> timeText) { timeText_ = std::move(timeText); }
    QString TimeText(int seconds) const;
    // Whether listing reads the encoder profile (only while its column is
    // shown: reading it costs a parse of the stream header).
    void SetReadProfile(bool on) { readProfile_ = on; }

    // ---- Listing the tracks of an album or a playlist

    // The progress values to 0, the progress bar at 0 and hidden, the
    // album's running totals to 0.
    void ResetAlbumTotals(TProgress &progress);
    // CurrentArtist/Album/Year/Folder/Genre of the album node (artist, node
    // text) from the library index and the album's description file. False
    // when the index holds no such album (the fields stay as they were but
    // for the artist and the genre).
    bool ResolveAlbum(const QString &artist, const QString &nodeText);
    // Lists one file of folder (ending in the separator): progress, ranking,
    // title/number by ShowID3/NoneID3/CharID/CharNameSong, album totals, one
    // row appended. The playlist view shows the full path in the file column.
    void AddTrackRow(TProgress &progress, const QString &folder, const QString &fileName,
                     bool fullPathInFileColumn = false);
    // Lists every audio file of CurrentFolder into Tracks() (emptied first)
    // with the progress running to 100; files whose names are not text the
    // program can open them by are no rows but Tracks().UnlistedFiles().
    void ListAlbumTracks(TProgress &progress);
    // The whole listing of the album node (artist, node text): totals reset,
    // album resolved, tracks listed, LastShownAlbum set; rankings of vanished
    // files pruned afterwards, also after an error. False when the index
    // holds no such album (nothing is listed).
    bool ListAlbum(TProgress &progress, const QString &artist, const QString &nodeText);
    // The same for the album catalogued with exactly this folder (ending in
    // the separator), found by its folder rather than by its node text (two
    // albums of an artist may share a node text): the current album's
    // fields from its index entry. False when no entry has the folder
    // (nothing is listed).
    bool ListAlbumOfFolder(TProgress &progress, const QString &folder);
    // The playlist's tracks into Tracks(), as the playlist view lists them:
    // totals reset, one row per entry in file order (each ranking read from
    // its own album's file, the full path in the file column), TrackCount
    // the number of rows, LastShownAlbum the playlist (no artist, its name),
    // CurrentFolder empty. A missing playlist file lists nothing. Returns
    // the entries listed, one per row.
    QList<TPlaylistEntry> ListPlaylist(TProgress &progress, const QString &name);

    // ---- Rankings

    // Stores the ranking of the selected track (CurrentFolder +
    // CurrentTrackFile), reads it back into the selected row and
    // CurrentTrackRanking, and accumulates the album figures again over the
    // listed rows. A ranking that cannot be written raises TError("Unable to
    // write to " + path) before anything changes.
    void SetTrackRanking(int ranking);
    // Selects a listed row: the selected track's fields of the state record
    // (TGrid) follow it.
    void SelectTrack(int row);

private:
    // A listing's frame: totals reset, CurrentFolder emptied, resolve (the
    // album's fields; false when there is no such album), the tracks, the
    // listed album remembered; rankings of vanished files pruned afterwards.
    bool ListResolvedAlbum(TProgress &progress, const std::function<bool()> &resolve, const TShownAlbum &shown);

    TApplicationSetup setup_;
    TMarlowInfo info_;
    std::unique_ptr<THiveRegistry> registry_;
    std::unique_ptr<TAudioLibrary> audio_;
    TTrackListing tracks_;
    std::function<QString(int)> timeText_;
    bool readProfile_ = true;
};
