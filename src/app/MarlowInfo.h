#pragma once

#include "app/Settings.h"
#include "platform/Version.h"

#include <QPoint>
#include <QString>
#include <cstdint>

// The program-wide state record, owned by the main window for the whole run
// and handed by reference to every window and component that reads or
// writes it.

struct TPath {
    QString AppFolder;        // ends with the separator
    QString CurrentFolder;    // folder of the album shown, ends with the separator; empty in the playlist view
    QString LibraryIndexPath; // AppFolder + "database/database.tdb"
    QString PlayerPath;
    QString PlaylistFolder; // AppFolder + "playlist/"
    QString ResourceFolder; // read-only resources (help, theme previews), ends with the separator
    QString HelpFile;       // ResourceFolder + "help/faq.html"
    QString SearchPath;
    QString Play1;
    QString Play2;
    QString Play3;
};

struct TInfo {
    QString Version = Version::Text();
    QString VersionTitle = Version::Title();
};

struct TAlbum {
    QString CurrentAlbum;
    QString CurrentArtist;
    QString CurrentGenre;
    QString CurrentYear;
    int32_t AlbumTime = 0; // seconds
    int32_t TrackCount = 0;
    int32_t BitrateSum = 0; // kbit/s
    int32_t RankingSum = 0;
    double AlbumSize = 0.0;   // megabytes
    uint8_t TrackRanking = 0; // 0..100, of the track being listed
    uint8_t TrackStars = 0;   // 0..5
};

// The selected track row.
struct TGrid {
    QString CurrentTrackFile;
    QString Title;
    QString TrackNumber;
    QString Length;
    QString Bitrate;
    QString Format;
    QString Size;
    QString Profil;
    QString PlaylistEntryFolder;
    QString PlaylistEntryFile;
    int32_t CurrentTrackRanking = 0;
    QPoint MousePosition;     // last mouse position over the track list
    QPoint SelectionPosition; // mouse position when the row was selected
};

// The import's album being catalogued.
struct TSearchAlbum {
    QString Artist;
    QString Album;
    QString Year;
    QString Genre;
    QString LastAlbumFolder;
};

// Artist and node text of the album whose tracks are listed.
struct TShownAlbum {
    QString Artist;
    QString NodeText;
    bool IsEmpty() const { return Artist.isEmpty() && NodeText.isEmpty(); }
    void Clear()
    {
        Artist.clear();
        NodeText.clear();
    }
};

struct TTemp {
    TShownAlbum LastShownAlbum;
    QString PreviousValue;
    double ProgressStep = 0.0;     // percent
    double ProgressPosition = 0.0; // percent
    uint8_t Confirmed = 0;
    int32_t RankedCount = 0;
    TGrid Grid;
    TSearchAlbum SearchAlbum;
};

struct TMarlowInfo {
    TPath Path;
    TSettings Settings;
    TInfo Info;
    TAlbum Album;
    TTemp Temp;
    bool PlaylistView = false;
};
