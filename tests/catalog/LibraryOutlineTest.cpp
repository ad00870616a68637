/*
 * Checks the outline built from an index: artists and albums in the tree's Polish sort order, and
 * sections differing only in letter case merged into one artist. It also checks lookups of one
 * artist, and of the album that owns a given folder. Each test fills a fresh index at database.tdb
 * in a temporary folder, through CatalogueAlbum or raw bytes, and then reads it only through the
 * outline functions.
 */
#include "catalog/LibraryOutline.h"
#include "catalog/LibraryIndex.h"
#include "common/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LibraryOutlineTest : public testing::Test {
protected:
    QString IndexPath() const { return dir_.filePath("database.tdb"); }

    QTemporaryDir dir_;
    // Declared after dir_ so the temporary folder exists before the index takes its path.
    TLibraryIndex index_{IndexPath()};
};

// Gathers the artist names in outline order so a whole order can be compared at once.
QStringList Names(const QList<TOutlineArtist> &artists)
{
    QStringList names;
    for (const TOutlineArtist &artist : artists)
        names << artist.Name;
    return names;
}

// Gathers one artist's album node texts in outline order.
QStringList NodeTexts(const TOutlineArtist &artist)
{
    QStringList texts;
    for (const TOutlineAlbum &album : artist.Albums)
        texts << album.NodeText;
    return texts;
}

} // namespace

TEST_F(LibraryOutlineTest, ArtistsAndAlbumsGoInTheTreesPolishOrder)
{
    index_.CatalogueAlbum("zespół", "2001", "Beta", "/m/z/b/");
    index_.CatalogueAlbum("Łza", "", "Alfa", "/m/l/a/");
    index_.CatalogueAlbum("Lato", "1999", "Gamma", "/m/lato/g/");
    index_.CatalogueAlbum("abba", "2001", "Beta", "/m/a/b/");
    index_.CatalogueAlbum("abba", "", "Alfa", "/m/a/a/");
    index_.CatalogueAlbum("abba", "1999", "Gamma", "/m/a/g/");
    index_.CatalogueAlbum("abba", "1999", "Ćma", "/m/a/c/");

    const QList<TOutlineArtist> outline = LibraryOutline(index_);
    // Artists sort without regard to case, with L before Ł and Ł before z.
    EXPECT_EQ(Names(outline), QStringList({"abba", "Lato", "Łza", "zespół"}));
    ASSERT_EQ(outline.size(), 4);
    // Albums sort by node text: Ć comes between C and G, and the year-less "Alfa" comes after the
    // texts that begin with a year.
    EXPECT_EQ(NodeTexts(outline[0]), QStringList({"1999 - Ćma", "1999 - Gamma", "2001 - Beta", "Alfa"}));
    // The outline keeps the entry itself, with its empty year, beside the node text.
    const TOutlineAlbum &alfa = outline[0].Albums[3];
    EXPECT_EQ(alfa.Entry.Year, "");
    EXPECT_EQ(alfa.Entry.Album, "Alfa");
    EXPECT_EQ(alfa.Entry.Folder, "/m/a/a/");
}

TEST_F(LibraryOutlineTest, SectionsDifferingOnlyInLetterCaseAreOneArtist)
{
    TestSupport::WriteBytes(IndexPath(), "[Abba]\r\n2001*Beta*/m/b/*=\r\n[ABBA]\r\n1999*Gamma*/m/g/*=\r\n");
    const QList<TOutlineArtist> outline = LibraryOutline(index_);
    ASSERT_EQ(outline.size(), 1);
    // Both sections become one artist, named with the first section's spelling.
    EXPECT_EQ(outline[0].Name, "Abba");
}

TEST_F(LibraryOutlineTest, AnArtistIsFoundWithoutRegardToLetterCase)
{
    index_.CatalogueAlbum("Łódź Śpiewa", "2004", "Żółty album", "/m/l/z/");
    for (const char *asked : {"Łódź Śpiewa", "łÓDŹ śPIEWA"}) {
        // The asked name matches ignoring case, while the returned name is the stored spelling.
        const std::optional<TOutlineArtist> artist = ArtistOutline(index_, QString::fromUtf8(asked));
        ASSERT_TRUE(artist) << asked;
        EXPECT_EQ(artist->Name, "Łódź Śpiewa");
        EXPECT_EQ(NodeTexts(*artist), QStringList({"2004 - Żółty album"}));
    }
    EXPECT_FALSE(ArtistOutline(index_, "Łódź"));
    // A prefix of the name finds nothing, and a missing index file gives no artist instead of
    // raising.
    EXPECT_FALSE(ArtistOutline(TLibraryIndex(dir_.filePath("missing.tdb")), "Łódź Śpiewa"));
}

TEST_F(LibraryOutlineTest, AnAlbumIsFoundByItsExactFolder)
{
    index_.CatalogueAlbum("Artysta", "2001", "Pierwszy", "/m/a/1/");
    index_.CatalogueAlbum("Inny", "2002", "Drugi", "/m/a/2/");
    index_.CatalogueAlbum("Inny", "2003", "Trzeci", "/m/A/2/");

    // The folder is matched across every artist's albums.
    const std::optional<TFolderAlbum> second = FindAlbumOfFolder(index_, "/m/a/2/");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Artist, "Inny");
    EXPECT_EQ(second->Entry.Album, "Drugi");
    EXPECT_EQ(second->Entry.Year, "2002");
    // Another letter case is another folder on this system.
    const std::optional<TFolderAlbum> third = FindAlbumOfFolder(index_, "/m/A/2/");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Entry.Album, "Trzeci");
    // The trailing slash is part of the folder, so the name without it matches nothing.
    EXPECT_FALSE(FindAlbumOfFolder(index_, "/m/a/2"));
    EXPECT_FALSE(FindAlbumOfFolder(index_, "/m/a/3/"));
}
