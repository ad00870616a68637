/*
 * Play counts come from each album's description file: OfArtist walks the artist's albums in the
 * library index and adds up their counts, and the two text functions turn a count into display
 * text.
 */
#include "app/PlayCounts.h"

#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"

namespace PlayCounts {

int64_t OfArtist(const TLibraryIndex &index, const QString &artist)
{
    int64_t count = 0;
    // The sum is kept in 64 bits, and an artist the index lists no albums for gives 0.
    for (const TIndexEntry &entry : index.ListAlbums(artist))
        count += TAlbumFile(entry.Folder).ReadPlayCount();
    return count;
}

QString ArtistText(const TLibraryIndex &index, const QString &artist)
{
    return QStringLiteral("Wykonawca został wczytany do odtwarzacza: ") +
           TAlbumFile::TimesText(OfArtist(index, artist));
}

QString AlbumText(const QString &folder)
{
    return TAlbumFile(folder).AlbumPlayCountText();
}

} // namespace PlayCounts
