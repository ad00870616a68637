/*
 * Tests the CoverArt helpers against real files in a temporary folder where the file system
 * matters. Among folder.jpg, folder.jpeg and folder.bmp, the cover is the one of the three listed
 * last, so bmp beats jpeg, which beats jpg, and other names never count. The tests also cover how
 * a chosen picture is renamed when added, how size, resolution and depth are worded, which save
 * filter and extension each cover name gets, and that adding never replaces an existing cover.
 */
#include "library/CoverArt.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

TEST(CoverArtTest, TheLastOfTheThreeNamesIsTheCover)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // Each case lists the files present and the expected cover name, with an empty name for none;
    // {"cover.jpg", "folder.png"} shows that names outside the three give no cover.
    const struct {
        QStringList Files;
        const char *Cover;
    } cases[] = {
        {{}, ""},
        {{"folder.jpg"}, "folder.jpg"},
        {{"folder.jpeg"}, "folder.jpeg"},
        {{"folder.jpg", "folder.jpeg"}, "folder.jpeg"},
        {{"folder.jpg", "folder.bmp"}, "folder.bmp"},
        {{"folder.jpg", "folder.jpeg", "folder.bmp"}, "folder.bmp"},
        {{"cover.jpg", "folder.png"}, ""},
    };
    for (const auto &c : cases) {
        // The same folder serves every case, so it is emptied first; otherwise a folder.bmp left
        // from one case would win the next.
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + name);
        for (const QString &name : c.Files)
            WriteBytes(folder + name, "x");
        EXPECT_EQ(CoverArt::CoverFileName(folder), c.Cover) << c.Files.join(",").toStdString();
        // CoverFile is the folder joined with the name, or a null QString when there is no cover.
        EXPECT_EQ(CoverArt::CoverFile(folder), *c.Cover ? folder + c.Cover : QString());
    }
    // An empty folder path yields an empty name rather than a lookup in the current directory.
    EXPECT_EQ(CoverArt::CoverFileName(QString()), QString());
}

TEST(CoverArtTest, NamesOfAddedCoversSizesAndSaveRules)
{
    const struct {
        const char *Chosen, *Stored;
    } added[] = {
        {"/a/Cover.JPEG", "folder.jpg"}, {"/a/skan.jpeg", "folder.jpg"},     {"/a/x.JPG", "folder.jpg"},
        {"/a/przód.Bmp", "folder.bmp"},  {"/a.jpeg/plik.bmp", "folder.bmp"},
    };
    // Only the chosen file's own extension counts, in any letter case: .jpeg and .jpg both become
    // folder.jpg, and the ".jpeg" in the folder "/a.jpeg/" is ignored for plik.bmp.
    for (const auto &c : added)
        EXPECT_EQ(CoverArt::AddedCoverName(QString::fromUtf8(c.Chosen)), c.Stored) << c.Chosen;

    const QChar nbsp(0x00A0);
    const struct {
        int64_t Bytes;
        QString Text;
    } sizes[] = {
        // The pattern's own blank, no digits, then " KB".
        {0, "  KB"},
        {300, "  KB"},
        {511, "  KB"},
        {512, " 1 KB"},
        {2048, " 2 KB"},
        {999 * 1024, " 999 KB"},
        {1234 * 1024, QString(" 1") + nbsp + "234 KB"},
        {int64_t(1234567) * 1024, QString(" 1") + nbsp + "234" + nbsp + "567 KB"},
    };
    for (const auto &c : sizes)
        EXPECT_EQ(CoverArt::SizeText(c.Bytes), c.Text) << c.Bytes;

    EXPECT_EQ(CoverArt::ResolutionText(640, 480), "640 x 480");
    EXPECT_EQ(CoverArt::DepthText(32), "32 bitowa");

    const struct {
        const char *Cover, *Filter, *Extension;
    } rules[] = {
        {"folder.jpg", "JPEG Image File (*.jpg)|*.jpg", ".jpg"},
        {"folder.jpeg", "JPEG Image File (*.jpeg)|*.jpeg", ".jpeg"},
        {"folder.bmp", "Bitmaps (*.bmp)|*.bmp", ".bmp"},
    };
    for (const auto &c : rules) {
        const CoverArt::TSaveRule rule = CoverArt::SaveRule(c.Cover);
        EXPECT_EQ(rule.Filter, c.Filter);
        EXPECT_EQ(rule.Extension, c.Extension);
    }
    EXPECT_EQ(CoverArt::SaveTarget("/x/kopia", CoverArt::SaveRule("folder.jpg")), "/x/kopia.jpg");
    // The extension is appended even when the name already ends with it.
    EXPECT_EQ(CoverArt::SaveTarget("/x/kopia.jpg", CoverArt::SaveRule("folder.jpg")), "/x/kopia.jpg.jpg");

    // The all-types entry comes first, then one entry per type.
    EXPECT_EQ(CoverArt::DialogFilters(CoverArt::AddFilter()),
              (QStringList{"Wszystkie (*.jpg *.jpeg *.bmp)", "Pliki formatu JPG (*.jpg)", "Pliki formatu JPEG (*.jpeg)",
                           "Mapy bitowe (*.bmp)"}));
}

TEST(CoverArtTest, AddingNeverOverwritesACover)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    WriteBytes(dir.path() + "/Cover.JPEG", "new");
    WriteBytes(folder + "folder.jpg", "old");
    // With folder.jpg present, adding fails and its contents stay "old"; once that file is
    // removed, the same call succeeds.
    EXPECT_FALSE(CoverArt::AddCover(folder, dir.path() + "/Cover.JPEG"));
    EXPECT_EQ(ReadBytes(folder + "folder.jpg"), "old");
    QFile::remove(folder + "folder.jpg");
    EXPECT_TRUE(CoverArt::AddCover(folder, dir.path() + "/Cover.JPEG"));
    EXPECT_EQ(ReadBytes(folder + "folder.jpg"), "new");
}
