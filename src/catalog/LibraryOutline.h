#pragma once

#include "catalog/LibraryIndex.h"

#include <QList>
#include <QString>
#include <optional>

// The library index as the library tree shows it, for every front end: the
// artists in tree order, each with its albums in tree order. Section names
// that differ only in letter case are one artist (the first spelling in the
// file); artists and album node texts go in Polish order without regard to
// letter case (PolishLess), albums of equal text in file order.

struct TOutlineAlbum {
    QString NodeText; // AlbumNodeText(year, album)
    TIndexEntry Entry;
};

struct TOutlineArtist {
    QString Name; // the section name as the file writes it
    QList<TOutlineAlbum> Albums;
};

// Every artist with its albums.
QList<TOutlineArtist> LibraryOutline(const TLibraryIndex &index);

// One artist with its albums, the name found as the index finds a section
// (letter case ignored); nothing when the index has no such artist.
std::optional<TOutlineArtist> ArtistOutline(const TLibraryIndex &index, const QString &artist);

// The album catalogued with exactly this folder (ending in the separator),
// with its artist: the first in file order. Nothing when no entry has it.
struct TFolderAlbum {
    QString Artist;
    TIndexEntry Entry;
};
std::optional<TFolderAlbum> FindAlbumOfFolder(const TLibraryIndex &index, const QString &folder);
