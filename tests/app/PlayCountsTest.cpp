/*
 * Tests PlayCounts, which totals an artist's play counts over the album files of the albums the
 * index lists for that artist. The artist lookup ignores letter case, and an artist with no albums
 * counts 0. Worked example: raising the first album twice and the third three times gives 2 + 0 +
 * 3 = 5. Once the first album's entry is removed from the index, the total drops to 3, even though
 * its album file still holds 2. The album text reads its count from the folder's file alone.
 */
#include "common/TestSupport.h"

#include "app/PlayCounts.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

TEST(PlayCountsTest, AnArtistsCountSumsTheAlbumFilesOfTheIndex)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString base = temp.path() + QStringLiteral("/");
    const QString played[] = {base + "a1/", base + "a2/", base + "a3/"};
    for (const QString &folder : played)
        QDir().mkpath(folder);
    TLibraryIndex index(base + QStringLiteral("database.tdb"));
    index.AddEntry("Artysta", "2001", "One", played[0]);
    index.AddEntry("Artysta", "2002", "Two", played[1]);
    index.AddEntry("Artysta", "2003", "Three", played[2]);
    for (int i = 0; i < 2; ++i)
        TAlbumFile(played[0]).RaisePlayCount();
    for (int i = 0; i < 3; ++i)
        TAlbumFile(played[2]).RaisePlayCount();

    EXPECT_EQ(PlayCounts::OfArtist(index, "artysta"), 5);
    EXPECT_EQ(PlayCounts::ArtistText(index, "Artysta"), "Wykonawca został wczytany do odtwarzacza: 5 razy");
    EXPECT_EQ(PlayCounts::ArtistText(index, "Nobody"), "Wykonawca został wczytany do odtwarzacza: 0 razy");
    EXPECT_EQ(PlayCounts::AlbumText(played[0]), "Album został wczytany do odtwarzacza: 2 razy");

    // An album no longer in the index no longer counts.
    TLibraryIndex(base + QStringLiteral("database.tdb")).RemoveEntry("Artysta", "2001", "One", played[0]);
    EXPECT_EQ(PlayCounts::ArtistText(index, "Artysta"), "Wykonawca został wczytany do odtwarzacza: 3 razy");
    TAlbumFile(played[1]).RaisePlayCount();
    // A count of 1 uses a different word than the other counts.
    EXPECT_EQ(PlayCounts::AlbumText(played[1]), "Album został wczytany do odtwarzacza: 1 raz");
}

} // namespace
