/*
 * Tests the recent albums list that is kept in a registry file in a temporary folder. Recording an
 * album puts it first, keeps at most five, and leaves an album already in the list where it is.
 * FillRecentAlbums builds the menu texts, "artist (year - album)", or "artist (album)" when the
 * year is empty, and stops at the first slot that has lost a value. FindRecentAlbum maps a menu
 * text back to its artist and caption.
 */
#include "app/RecentAlbums.h"
#include "platform/HiveRegistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr TRegistryRoot User = TRegistryRoot::CurrentUser;

class RecentAlbumsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void Record(const QString &artist, const QString &year, const QString &album)
    {
        RecentAlbums::RecordRecentAlbum(registry, artist, year, album);
    }

    QTemporaryDir dir;
    // Declared after dir, so the folder exists before the registry path is built from it.
    THiveRegistry registry{dir.path() + "/Tonaris.reg"};
};

} // namespace

TEST_F(RecentAlbumsTest, NewestFirstAndFiveAtMost)
{
    // Six records into five slots: the oldest, Artysta 1, drops out.
    for (int i = 1; i <= 6; ++i)
        Record(QStringLiteral("Artysta %1").arg(i), QStringLiteral("200%1").arg(i), QStringLiteral("Album %1").arg(i));
    EXPECT_EQ(RecentAlbums::FillRecentAlbums(registry),
              (QStringList{"Artysta 6 (2006 - Album 6)", "Artysta 5 (2005 - Album 5)", "Artysta 4 (2004 - Album 4)",
                           "Artysta 3 (2003 - Album 3)", "Artysta 2 (2002 - Album 2)"}));
    // Slot 1 holds the newest entry, and its second value is the caption; no sixth slot is
    // written.
    EXPECT_EQ(registry.ReadString(User, RecentAlbums::Key, "1_2"), "2006 - Album 6");
    EXPECT_FALSE(registry.ValueExists(User, RecentAlbums::Key, "6_1"));
}

TEST_F(RecentAlbumsTest, AnAlbumInTheListKeepsItsPlace)
{
    Record("A", "2001", "Pierwszy");
    Record("B", "", "Drugi");
    Record("C", "2003", "Trzeci");
    // A repeat of A leaves the order as it was, so A stays last, behind C and B.
    Record("A", "2001", "Pierwszy");
    EXPECT_EQ(RecentAlbums::FillRecentAlbums(registry),
              (QStringList{"C (2003 - Trzeci)", "B (Drugi)", "A (2001 - Pierwszy)"}));
    // With a different letter case the record counts as a new album and goes to the front.
    Record("a", "2001", "Pierwszy"); // letter case counts
    EXPECT_EQ(RecentAlbums::FillRecentAlbums(registry).first(), "a (2001 - Pierwszy)");
}

TEST_F(RecentAlbumsTest, TheMenuEndsAtTheFirstIncompleteEntry)
{
    for (int i = 1; i <= 5; ++i)
        Record(QStringLiteral("Artysta %1").arg(i), {}, QStringLiteral("Album %1").arg(i));
    // Removing slot 2's caption cuts the menu off after the newest entry, even though slots 3 to 5
    // are still whole.
    registry.DeleteValue(User, RecentAlbums::Key, "2_2");
    EXPECT_EQ(RecentAlbums::FillRecentAlbums(registry), QStringList{"Artysta 5 (Album 5)"});
}

TEST_F(RecentAlbumsTest, AMenuTextFindsItsEntryOrNothing)
{
    Record("Kult", "1987", "Posłuchaj to do ciebie");
    const auto found = RecentAlbums::FindRecentAlbum(registry, "Kult (1987 - Posłuchaj to do ciebie)");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Artist, "Kult");
    EXPECT_EQ(found->Caption, "1987 - Posłuchaj to do ciebie");
    // A text with a different year matches no entry and finds nothing.
    EXPECT_FALSE(RecentAlbums::FindRecentAlbum(registry, "Kult (1988 - Posłuchaj to do ciebie)"));
}
