#pragma once

#include "platform/ProfileFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One track of a playlist, read from its key.
struct TPlaylistEntry {
    QString Artist; // the section
    QString Year;
    QString Album;
    QString Folder;   // ends in the path separator
    QString FileName; // the track's file name within the folder
    QString Key;      // the key exactly as it stands in the file

    // The track's full path: folder followed by file name.
    QString Path() const { return Folder + FileName; }

    bool operator==(const TPlaylistEntry &) const = default;
};

// The key of a playlist entry: year*album*folder*file name*, every field
// written as the library index writes its key fields (see EncodeKeyField).
QString MakePlaylistKey(const QString &year, const QString &album, const QString &folder, const QString &fileName);
// The fields of a playlist key; nothing for a key of fewer than four fields.
std::optional<TPlaylistEntry> ParsePlaylistKey(const QString &artist, const QString &key);

// One playlist, playlist folder + name + ".tnp": an INI file with one section
// per artist and one key per track (MakePlaylistKey) with an empty value. A
// missing file reads as an empty playlist. A write that cannot be done throws
// TError("Unable to write to " + path).
class TPlaylistFile {
public:
    static const QString Extension; // ".tnp"

    explicit TPlaylistFile(QString path);
    // The file of the named playlist in the playlist folder (ending in the
    // path separator).
    static QString PathOf(const QString &playlistFolder, const QString &name);

    const QString &Path() const { return profile_.Path(); }

    // Section names (artists) in file order.
    QStringList ListSections() const;
    // The entries of one section in file order; a key of fewer than four
    // fields is passed over (and left in the file).
    QList<TPlaylistEntry> ListEntries(const QString &artist) const;
    // Every entry, section by section in file order.
    QList<TPlaylistEntry> ListAllEntries() const;

    // Writes the track's key into the artist's section, creating section and
    // file when missing; a track already there stays a single line. Two files
    // whose names differ only in letter case are two tracks.
    void AddEntry(const QString &artist, const QString &year, const QString &album, const QString &folder,
                  const QString &fileName);
    // Deletes one key; reports nothing.
    void DeleteEntry(const QString &artist, const QString &year, const QString &album, const QString &folder,
                     const QString &fileName);
    // Removes a track from the playlist: the artist's section is erased with
    // its last entry, otherwise only the track's key is deleted.
    void RemoveTrack(const QString &artist, const QString &year, const QString &album, const QString &folder,
                     const QString &fileName);
    void EraseSection(const QString &artist);
    // Erases every section; the file stays, empty.
    void Clear();
    // Creates the file empty when it does not exist; an existing playlist of
    // that name is left as it is.
    void CreateEmpty();
    // Deletes the file; true when it is gone afterwards.
    bool DeletePlaylist();

    // The entry behind a listed track: walks every section and entry in file
    // order comparing folder + file name with the track's path (exactly); a
    // later match wins. Nothing when no entry matches.
    std::optional<TPlaylistEntry> FindPlaylistEntry(const QString &trackPath) const;

private:
    // The key of the track in the artist's section (*stored true), or the key
    // a new entry of it gets (*stored false): the plain key, unless another
    // file whose folder or name differs only in letter case holds that key,
    // then the case-exact form (see LibraryIndex.cpp).
    QString KeyFor(const QString &artist, const QString &year, const QString &album, const QString &folder,
                   const QString &fileName, bool *stored) const;

    TProfileFile profile_;
};
