#include "catalog/LibraryIndexBatch.h"
#include "catalog/LibraryIndex.h"
#include "common/TestSupport.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::ErrorOf;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

QByteArray Lines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return CodePage::EncodeWindows1250(text);
}

struct TAlbum {
    QString Artist, Year, Album, Folder;
};

class LibraryIndexBatchTest : public testing::Test {
protected:
    QString PathOf(const QString &name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(LibraryIndexBatchTest, OneWriteLeavesTheFileAsAWritePerAlbumWould)
{
    // An index as a user's may be: a comment, a nameless line, two artists.
    const QByteArray start =
        Lines({"; moja biblioteka", "luzem=1", "[Kult]", "1988*Spokojnie*/m/Kult/Spokojnie/*=", "[Maanam]",
               "1983*Nocny patrol*/m/Maanam/Nocny patrol/*="});
    const TAlbum albums[] = {
        {"Kult", "1996", "Tata 2", "/m/Kult/Tata 2/"},                    // into a section of the file
        {"Voo Voo", "1986", "Voo Voo", "/m/Voo Voo/Voo Voo/"},            // a new section
        {"kult", "1989", "Posłuchaj to do ciebie", "/m/Kult/Posłuchaj/"}, // the file's section in another case
        {"KULT", "1988", "SPOKOJNIE", "/m/Kult/Spokojnie/"},              // a key the file holds, other case
        {"Voo Voo", "1986", "Voo Voo", "/m/Voo Voo/Voo Voo/"},            // a key of this batch again
        {" Maanam ", "", "O!", "/m/Maanam/O!/"},                          // blanks around the artist, no year
        {"Ελληνικά", "2001", "50% = *", "/m/x*y/"},                       // Windows-1250 cannot hold it; encoded fields
        {"ABBA", "1992", "Gold", "/m/ABBA/Gold/"},                        // two folders that differ only in
        {"ABBA", "1992", "Gold", "/m/Abba/Gold/"},                        // letter case: two albums
        {"Kult", "1988", "Spokojnie", "/m/KULT/Spokojnie/"},              // so with an album of the file
        {"abba", "1992", "Gold", "/m/Abba/Gold/"},                        // again: its own (case-exact) line
        {"Kult", "1988", "Spokojnie", "/m/KULT/Spokojnie/"},              // likewise
    };
    WriteBytes(PathOf("batch.tdb"), start);
    WriteBytes(PathOf("one-by-one.tdb"), start);
    TLibraryIndexBatch batch(PathOf("batch.tdb"), 3600 * 1000);
    TLibraryIndex oneByOne(PathOf("one-by-one.tdb"));

    for (const TAlbum &a : albums) {
        batch.CatalogueAlbum(a.Artist, a.Year, a.Album, a.Folder);
        oneByOne.CatalogueAlbum(a.Artist, a.Year, a.Album, a.Folder);
        EXPECT_FALSE(batch.FlushIfDue());
        // What the batch lists before it writes is what the file will hold.
        for (const char *artist : {"Kult", "kult", "Maanam", "Voo Voo", "Ελληνικά", "ABBA", "nikt"})
            EXPECT_EQ(batch.ListAlbums(QString::fromUtf8(artist)), oneByOne.ListAlbums(QString::fromUtf8(artist)))
                << artist;
    }
    EXPECT_EQ(ReadBytes(PathOf("batch.tdb")), start);
    EXPECT_EQ(batch.PendingCount(), 12);

    batch.Flush();
    EXPECT_EQ(ReadBytes(PathOf("batch.tdb")), ReadBytes(PathOf("one-by-one.tdb")));
    EXPECT_EQ(batch.WriteCount(), 1);
    EXPECT_EQ(batch.PendingCount(), 0);
    batch.Flush(); // nothing pending: nothing written
    EXPECT_EQ(batch.WriteCount(), 1);
}

TEST_F(LibraryIndexBatchTest, WritesWhenTheIntervalHasPassed)
{
    TLibraryIndexBatch everyAlbum(PathOf("a.tdb"), 0);
    EXPECT_FALSE(everyAlbum.FlushIfDue()); // nothing pending
    everyAlbum.CatalogueAlbum("Kult", "1988", "Spokojnie", "/m/a/");
    EXPECT_TRUE(everyAlbum.FlushIfDue());
    EXPECT_EQ(ReadBytes(PathOf("a.tdb")), Lines({"[Kult]", "1988*Spokojnie*/m/a/*="}));

    TLibraryIndexBatch hourly(PathOf("b.tdb"), 3600 * 1000);
    hourly.CatalogueAlbum("Kult", "1988", "Spokojnie", "/m/a/");
    EXPECT_FALSE(hourly.FlushIfDue());
    EXPECT_FALSE(QFile::exists(PathOf("b.tdb")));
}

TEST_F(LibraryIndexBatchTest, AWriteThatCannotBeDoneKeepsTheAlbumsForTheNextOne)
{
    const QString path = PathOf("later/database.tdb"); // its folder is not there yet
    TLibraryIndexBatch batch(path, 0);
    batch.CatalogueAlbum("Kult", "1988", "Spokojnie", "/m/a/");
    EXPECT_EQ(ErrorOf([&] { batch.Flush(); }), "Unable to write to " + path);
    EXPECT_EQ(batch.PendingCount(), 1);
    EXPECT_EQ(batch.ListAlbums("Kult").size(), 1);

    QDir().mkpath(PathOf("later"));
    batch.CatalogueAlbum("Kult", "1996", "Tata 2", "/m/b/");
    EXPECT_TRUE(batch.FlushIfDue());
    EXPECT_EQ(ReadBytes(path), Lines({"[Kult]", "1988*Spokojnie*/m/a/*=", "1996*Tata 2*/m/b/*="}));
}
