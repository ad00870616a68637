#pragma once

#include <cstddef>

// Every command of the program, those whose work is still to come too. A
// command is made once by the command set of its feature area and found by
// its identifier (TCommands::Action); its caption is the text the menus show.
enum class TCommandId {
    // " Plik "
    OpenAlbumFolder,
    Print,
    RecentAlbums,
    AlbumProperties,
    TrackProperties,
    Exit,
    // " Edycja "
    AddCover,
    RenameTrack,
    AlbumName,
    ReleaseYear,
    Artist,
    Genre,
    DeleteTrack,
    // Ranking submenus
    RankingDetailed,
    Ranking100,
    Ranking90,
    Ranking80,
    Ranking70,
    Ranking60,
    Ranking50,
    Ranking40,
    Ranking30,
    Ranking20,
    Ranking10,
    RankingNone,
    // " Widok "
    LibraryView,
    PlaylistView,
    ViewPanelBar,
    ToolBar,
    PlaybackBar,
    StatusBar,
    ExpandAll,
    CollapseAll,
    // " Odtwarzanie "
    StartPlayer,
    PlayAlbum,
    AddAlbum,
    PlayRated50,
    PlayRated60,
    PlayRated70,
    PlayRated80,
    PlayRated90,
    AddRated50,
    AddRated60,
    AddRated70,
    AddRated80,
    AddRated90,
    PlaySelected,
    AddSelected,
    Play,
    Pause,
    Stop,
    PreviousTrack,
    NextTrack,
    PlayerSetup,
    // " Biblioteka "
    AddAlbums,
    DeleteLibrary,
    RemoveStatistics,
    RemoveStaleEntries,
    // " Playlista "
    NewPlaylist,
    RenamePlaylist,
    AddToPlaylist,
    RemoveFromPlaylist,
    ClearPlaylist,
    DeletePlaylist,
    GoToAlbum,
    // " Narzędzia "
    CoverWindow,
    DeleteCover,
    TagEditor,
    AlbumSummary,
    ArtistSummary,
    LibrarySummary,
    Themes,
    Options,
    // " Pomoc "
    HelpFaq,
    ContactAuthor,
    HomePage,
    Forum,
    CheckNewVersion,
    About,
    // Tree and track list menus, view panel, tray
    CopyArtistName,
    CopyAlbumName,
    RemoveFromLibrary,
    CopyTrackName,
    GoBack,
    ShowWindow,

    Count // not a command: the number of identifiers
};

inline constexpr std::size_t CommandCount = static_cast<std::size_t>(TCommandId::Count);

// The identifier's name in the code ("PlayAlbum"), for messages and tests.
const char *CommandIdName(TCommandId id);
