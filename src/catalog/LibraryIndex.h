#pragma once

#include "platform/ProfileFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// ---------------------------------------------------------------------------
// Key texts shared by the library index, the album description files and the
// playlist files.
// ---------------------------------------------------------------------------

// The index key of an album: year + "*" + album + "*" + folder + "*". Each
// field goes through EncodeKeyField (see LibraryIndex.cpp), which leaves every
// ordinary text untouched.
QString MakeEntryKey(const QString &year, const QString &album, const QString &folder);

// Field n (counted from 1) of the text: every separator becomes a line break
// and line n of the result is returned (a final line break starts no further
// line). A field the text does not have throws TError("List index out of
// bounds (i)"), i being the zero-based line index n - 1.
QString SplitField(const QString &text, int n, QChar separator);
// How many fields SplitField finds in the text.
int CountFields(const QString &text, QChar separator);

// The reversible scheme for names the key format cannot hold (see the comment
// at the definition). A field is encoded only when it needs to be; Decode
// gives back exactly what Encode was given.
enum class TKeyFieldPlace {
    First,    // first field of an entry key (starts the line in the file)
    Inner,    // any other field of an entry key (followed by "*")
    WholeKey, // a key on its own: the file name of a track ranking
};
QString EncodeKeyField(const QString &text, TKeyFieldPlace place);
// The case-exact form of a field, for a name that meets another name of the
// same section differing from it only in letter case (see the comment at the
// definition): never the same key as another name's, in any letter case.
QString EncodeKeyFieldExact(const QString &text);
QString DecodeKeyField(QStringView field);

// A value as it must be written so that a read gives it back: a value with a
// line break (or one beginning with "%%") takes the "%%" form of the key
// fields, with "%", CR, LF and NUL escaped; and a value that begins or ends
// with a quote or a blank goes inside one extra pair of quotes (a read strips
// that pair again). DecodeProfileValue undoes the first step; the profile
// layer's read already strips the quotes.
QString EncodeProfileValue(const QString &value);
QString DecodeProfileValue(const QString &value);

// ---------------------------------------------------------------------------
// The library index.
// ---------------------------------------------------------------------------

// One album of the index, read from its key.
struct TIndexEntry {
    QString Year;
    QString Album;
    QString Folder; // ends in the path separator
    QString Key;    // the key exactly as it stands in the file

    bool operator==(const TIndexEntry &) const = default;
};

// The fields of an index key; nothing for a key of fewer than three fields
// (possible only in hand-edited files).
std::optional<TIndexEntry> ParseEntryKey(const QString &key);

// The text of an album node of the library tree: year + " - " + album, or the
// album alone when the year is empty.
QString AlbumNodeText(const QString &year, const QString &album);

// The album a tree node stands for.
struct TAlbumLookup {
    bool Found = false;
    QString Year;
    QString Album;
    QString Folder;
};

// The catalogue of artists and their albums: one INI file, one section per
// artist, one key per album (MakeEntryKey) with an empty value. Every call
// works on the file as it is on disk (the profile layer keeps a validated
// parse); every write reaches the disk before the call returns. A write that
// cannot be done throws TError("Unable to write to " + path).
class TLibraryIndex {
public:
    // Removes what killed writes left beside the index, once per run.
    explicit TLibraryIndex(QString path);

    const QString &Path() const { return profile_.Path(); }

    // All section names in file order; empty when the file is missing.
    QStringList ListArtists() const;
    bool ArtistExists(const QString &artist) const;
    // The keys of the artist's section in file order (also hand-edited keys
    // of fewer than three fields; a line without '=' is no key).
    QStringList ListEntries(const QString &artist) const;
    // The section's lines as key=value, and a line without '=' as it stands.
    QStringList ListEntryLines(const QString &artist) const;
    // The albums of the artist in file order, read from their keys; a key of
    // fewer than three fields is passed over.
    QList<TIndexEntry> ListAlbums(const QString &artist) const;

    // Writes the key with an empty value, creating section and file when
    // missing; an existing key (in any letter case) stays a single line,
    // unless its folder differs in letter case: that is another album on
    // this system, which gets an entry of its own.
    void AddEntry(const QString &artist, const QString &year, const QString &album, const QString &folder);
    // Deletes the key; reports nothing, also when it is not there or the file
    // cannot be written. An emptied section stays.
    void RemoveEntry(const QString &artist, const QString &year, const QString &album, const QString &folder);
    void RemoveArtist(const QString &artist);
    void DeleteIndex();

    // Derived counts: sections, and albums over all sections (ListAlbums).
    int CountArtists() const;
    int CountAlbums() const;

    // --- The changes the commands make -------------------------------------

    // Import: catalogue an album.
    void CatalogueAlbum(const QString &artist, const QString &year, const QString &album, const QString &folder);
    // Title or year change of an album: the old key goes, the new one comes
    // into the same section.
    void ChangeAlbumTitleOrYear(const QString &artist, const QString &oldYear, const QString &oldAlbum,
                                const QString &folder, const QString &newYear, const QString &newAlbum);
    // True when the artist already has an album whose year followed by title
    // equals year followed by album, ignoring letter case (the duplicate test
    // of the title and year change).
    bool IsDuplicateAlbum(const QString &artist, const QString &year, const QString &album) const;
    // Moves one album to another artist: the old artist's section goes with
    // its only album, otherwise only the album's key.
    void MoveAlbumToArtist(const QString &oldArtist, const QString &year, const QString &album, const QString &folder,
                           const QString &newArtist);
    // Moves every album of oldArtist, in file order, into newArtist (joining
    // an existing section of that name) and returns the albums moved.
    QList<TIndexEntry> RenameArtist(const QString &oldArtist, const QString &newArtist);
    // Removes one album; the artist's section goes with its last album.
    // Returns true when the artist's section was removed.
    bool RemoveAlbum(const QString &artist, const QString &year, const QString &album, const QString &folder);
    // Removes an artist with all its albums.
    void RemoveArtistFromLibrary(const QString &artist);
    // Deletes the whole index file.
    void DeleteLibrary();
    // Removes the given albums of one artist and then the artist's section
    // when no album is left in it. Returns true when the section was removed.
    bool DropStaleEntries(const QString &artist, const QList<TIndexEntry> &stale);

    // --- Readers -------------------------------------------------------------

    // The album behind a tree node: walks the artist's albums in file order;
    // year + " - " + album equal to the node text gives (year, album, folder),
    // else album equal to the node text gives (empty year, album, folder).
    // Exact comparisons; the walk does not stop, so a later match wins.
    TAlbumLookup FindAlbumOfNode(const QString &artist, const QString &nodeText) const;

    // The album's key in the artist's section (*stored true), or the key a
    // new entry of it gets (*stored false): the plain key, unless another
    // album whose folder differs only in letter case holds it, then the key
    // with the folder in its case-exact form.
    QString KeyFor(const QString &artist, const QString &year, const QString &album, const QString &folder,
                   bool *stored) const;
    // The key with the folder in its case-exact form.
    static QString ExactEntryKey(const QString &year, const QString &album, const QString &folder);

private:
    // True when the artist's section holds at most the given key (in any
    // letter case) and no other entry.
    bool HoldsOnly(const QString &artist, const QString &key) const;

    TProfileFile profile_;
};
