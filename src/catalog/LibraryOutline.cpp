/*
 * Builds the library tree's view of the index and only reads it. LibraryOutline keeps one spelling
 * per case-folded artist name, sorts the names with PolishLess, and builds each artist through
 * Outline. Outline reads that artist's albums and orders them by node text. ArtistOutline and
 * FindAlbumOfFolder walk ListArtists in file order and return the first match.
 */
#include "catalog/LibraryOutline.h"

#include "platform/PolishOrder.h"

#include <QSet>
#include <algorithm>

namespace {

TOutlineArtist Outline(const TLibraryIndex &index, const QString &name)
{
    TOutlineArtist artist;
    artist.Name = name;
    for (const TIndexEntry &entry : index.ListAlbums(name))
        artist.Albums.append({AlbumNodeText(entry.Year, entry.Album), entry});
    // stable_sort keeps albums of equal node text in the order ListAlbums gave them, which
    // std::sort would not promise.
    std::stable_sort(artist.Albums.begin(), artist.Albums.end(),
                     [](const TOutlineAlbum &a, const TOutlineAlbum &b) { return PolishLess(a.NodeText, b.NodeText); });
    return artist;
}

} // namespace

QList<TOutlineArtist> LibraryOutline(const TLibraryIndex &index)
{
    QStringList names;
    QSet<QString> seen;
    for (const QString &name : index.ListArtists()) {
        const QString folded = name.toCaseFolded();
        // The first spelling met wins: with sections "abba" then "ABBA", only "abba" is kept and
        // later handed to Outline.
        if (!seen.contains(folded)) {
            seen.insert(folded);
            names.append(name);
        }
    }
    std::sort(names.begin(), names.end(), PolishLess);

    QList<TOutlineArtist> artists;
    artists.reserve(names.size());
    for (const QString &name : names)
        artists.append(Outline(index, name));
    return artists;
}

std::optional<TOutlineArtist> ArtistOutline(const TLibraryIndex &index, const QString &artist)
{
    const QString folded = artist.toCaseFolded();
    for (const QString &name : index.ListArtists())
        if (name.toCaseFolded() == folded)
            return Outline(index, name);
    return std::nullopt;
}

std::optional<TFolderAlbum> FindAlbumOfFolder(const TLibraryIndex &index, const QString &folder)
{
    // Each artist's albums are read in turn, so a folder found in no entry costs a read of every
    // section.
    for (const QString &artist : index.ListArtists())
        for (const TIndexEntry &entry : index.ListAlbums(artist))
            if (entry.Folder == folder)
                return TFolderAlbum{artist, entry};
    return std::nullopt;
}
