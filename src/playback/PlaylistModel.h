#pragma once

#include <QString>
#include <QStringList>

// The playlists of the playlist folder and the file work of the playlist
// commands. A playlist's name is its file name less ".tnp"; every file lies
// directly in the playlist folder.

// The names of the playlists: every file of the folder and its subfolders
// whose name ends in ".tnp" in any letter case, less its last four
// characters, in Polish order of the files' paths, letter case ignored.
QStringList ListPlaylistNames(const QString &playlistFolder);

// Why a name cannot be a playlist's name; empty when it can. Refused: an
// empty name, "." and "..", a path separator ("/" or "\"), control
// characters, and a name the file system cannot hold with its extension
// (more than 255 bytes).
QString PlaylistNameProblem(const QString &name);
// Throws TError(PlaylistNameProblem(name)) when the name is refused.
void CheckPlaylistName(const QString &name);

// True when the folder holds the playlist's file, its name compared without
// regard to letter case (as the file systems of the system's origin do).
bool PlaylistExists(const QString &playlistFolder, const QString &name);

// The file work of the commands, in one playlist folder (ending in the
// separator). Names are checked first; a refused name throws TError and
// touches nothing.
class TPlaylistStore {
public:
    explicit TPlaylistStore(QString playlistFolder) : folder_(std::move(playlistFolder)) {}

    const QString &Folder() const { return folder_; }
    QString PathOf(const QString &name) const;

    // Creates the playlist empty; an existing one keeps its entries.
    void NewPlaylist(const QString &name);
    // Renames the file. False (nothing changed) when a playlist of the new
    // name exists already, letter case aside, or the rename fails.
    bool RenamePlaylist(const QString &oldName, const QString &newName);
    // Adds the track to the playlist (creating its file when missing).
    void AddTrack(const QString &name, const QString &artist, const QString &year, const QString &album,
                  const QString &folder, const QString &fileName);
    // Removes the track: with the artist's last entry the whole section.
    void RemoveTrack(const QString &name, const QString &artist, const QString &year, const QString &album,
                     const QString &folder, const QString &fileName);
    // Erases every section; the file stays.
    void ClearPlaylist(const QString &name);
    // Deletes the file; true when it is gone.
    bool DeletePlaylist(const QString &name);

private:
    QString folder_;
};

// Enabling rules of the playlist commands.
namespace PlaylistRules {
inline bool CanRename(bool playlistView, bool playlistSelected)
{
    return playlistView && playlistSelected;
}
inline bool CanAddTrack(bool playlistView, bool rowSelected)
{
    return rowSelected && !playlistView;
}
inline bool CanRemoveTrack(bool playlistView, bool rowSelected)
{
    return rowSelected && playlistView;
}
inline bool CanClear(bool playlistView, int rows)
{
    return playlistView && rows > 0;
}
inline bool CanDelete(bool playlistView, bool playlistSelected)
{
    return playlistView && playlistSelected;
}
} // namespace PlaylistRules
