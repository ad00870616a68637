#pragma once

#include <QString>
#include <cstdint>

class TLibraryIndex;

// How often albums were sent to the player: each album's count lives in its
// description file; an artist's is the sum over the artist's albums in the
// library index.
namespace PlayCounts {

// The sum of the play counts of the artist's albums (0 without a section).
int64_t OfArtist(const TLibraryIndex &index, const QString &artist);
// "Wykonawca został wczytany do odtwarzacza: " + the artist's play count +
// " raz" / " razy".
QString ArtistText(const TLibraryIndex &index, const QString &artist);
// "Album został wczytany do odtwarzacza: " + the album's play count +
// " raz" / " razy"; folder ends with the separator.
QString AlbumText(const QString &folder);

} // namespace PlayCounts
