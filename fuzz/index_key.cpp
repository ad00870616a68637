// The key encoding of the library index, the playlists and the rankings:
// any year, title, folder and file name must come back from the key made of
// them, the key must be a line the profile layer reads back as the same key,
// and an album catalogued in an index file (one by one, or through the
// import's batch) must be listed with exactly the fields it was given, and be
// gone after its removal.
//
// Input: a step count byte, the steps (an operation byte and five texts),
// then the index file.

#include "FuzzSupport.h"

#include "catalog/LibraryIndex.h"
#include "catalog/LibraryIndexBatch.h"
#include "catalog/PlaylistFile.h"
#include "platform/Error.h"
#include "platform/ProfileFile.h"

namespace {

bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x1A;
}

// A key the profile layer reads back as it was written: no line break or
// other control character, no "=", nothing that would make the line a
// comment or a header, no blank at either end.
bool IsLineSafeKey(const QString &key)
{
    if (key.isEmpty() || IsBlank(key.front()) || IsBlank(key.back()) || key.front() == u';' || key.front() == u'[')
        return false;
    for (QChar c : key)
        if (c.unicode() < 0x20 || c == u'=')
            return false;
    return true;
}

struct TAlbum {
    QString Artist, Year, Album, Folder, FileName;

    QString Describe() const
    {
        return QStringList{Fuzz::Shown(Artist), Fuzz::Shown(Year), Fuzz::Shown(Album), Fuzz::Shown(Folder),
                           Fuzz::Shown(FileName)}
            .join(u' ');
    }
};

enum class TMatch {
    Exactly,   // the same fields
    SameAlbum, // the same key without regard to letter case, the folder spelt the same
};

int Listed(const TLibraryIndex &index, const TAlbum &a, TMatch match)
{
    const QString key = MakeEntryKey(a.Year, a.Album, a.Folder).toCaseFolded();
    int count = 0;
    for (const TIndexEntry &entry : index.ListAlbums(a.Artist)) {
        if (match == TMatch::Exactly)
            count += entry.Year == a.Year && entry.Album == a.Album && entry.Folder == a.Folder;
        else
            count += entry.Key.trimmed().toCaseFolded() == key && entry.Folder == a.Folder;
    }
    return count;
}

void CheckKeys(const TAlbum &a)
{
    const QString entryKey = MakeEntryKey(a.Year, a.Album, a.Folder);
    FUZZ_CHECK(IsLineSafeKey(entryKey), Fuzz::Shown(entryKey));
    const auto entry = ParseEntryKey(entryKey);
    FUZZ_CHECK(entry && entry->Year == a.Year && entry->Album == a.Album && entry->Folder == a.Folder,
               a.Describe() + QStringLiteral(" key ") + Fuzz::Shown(entryKey));

    const QString playlistKey = MakePlaylistKey(a.Year, a.Album, a.Folder, a.FileName);
    FUZZ_CHECK(IsLineSafeKey(playlistKey), Fuzz::Shown(playlistKey));
    const auto track = ParsePlaylistKey(a.Artist, playlistKey);
    FUZZ_CHECK(track && track->Year == a.Year && track->Album == a.Album && track->Folder == a.Folder &&
                   track->FileName == a.FileName,
               a.Describe() + QStringLiteral(" key ") + Fuzz::Shown(playlistKey));

    if (!a.FileName.isEmpty()) {
        const QString rankingKey = EncodeKeyField(a.FileName, TKeyFieldPlace::WholeKey);
        FUZZ_CHECK(IsLineSafeKey(rankingKey), Fuzz::Shown(rankingKey));
        FUZZ_CHECK(DecodeKeyField(rankingKey) == a.FileName,
                   Fuzz::Shown(a.FileName) + QStringLiteral(" key ") + Fuzz::Shown(rankingKey));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::TInput input(data, size);
    struct TStep {
        uint8_t Operation;
        TAlbum Album;
    };
    QList<TStep> steps;
    const int count = input.Byte() % 8;
    for (int i = 0; i < count; ++i) {
        TStep step;
        step.Operation = input.Byte();
        step.Album = {input.Text(), input.Text(), input.Text(), input.Text(), input.Text()};
        steps.append(step);
    }
    const QByteArray bytes = input.Rest();

    const QString path = Fuzz::ScratchFolder() + QStringLiteral("database.tdb");
    Fuzz::WriteFile(path, bytes);
    TProfileFile::DropCache();
    TLibraryIndex index(path);
    for (const QString &artist : index.ListArtists())
        for (const TIndexEntry &entry : index.ListAlbums(artist))
            ParseEntryKey(entry.Key);
    index.CountAlbums();

    for (const TStep &step : steps) {
        const TAlbum &a = step.Album;
        CheckKeys(a);
        try {
            switch (step.Operation % 4) {
            case 0: {
                // A key of the same album in another letter case (folders
                // that differ in letter case are two albums) stays as it is.
                const bool variant = Listed(index, a, TMatch::SameAlbum) > 0 && Listed(index, a, TMatch::Exactly) == 0;
                index.CatalogueAlbum(a.Artist, a.Year, a.Album, a.Folder);
                TProfileFile::DropCache();
                FUZZ_CHECK(variant || Listed(index, a, TMatch::Exactly) >= 1,
                           QStringLiteral("catalogued ") + a.Describe());
                FUZZ_CHECK(index.IsDuplicateAlbum(a.Artist, a.Year, a.Album),
                           QStringLiteral("no duplicate of ") + a.Describe());
                break;
            }
            case 1: {
                const bool once = Listed(index, a, TMatch::SameAlbum) <= 1;
                index.RemoveAlbum(a.Artist, a.Year, a.Album, a.Folder);
                TProfileFile::DropCache();
                FUZZ_CHECK(!once || Listed(index, a, TMatch::SameAlbum) == 0,
                           QStringLiteral("removed ") + a.Describe());
                break;
            }
            case 2: {
                // The import's batch: listed before its write as after it.
                const bool variant = Listed(index, a, TMatch::SameAlbum) > 0 && Listed(index, a, TMatch::Exactly) == 0;
                TLibraryIndexBatch batch(path, 3600 * 1000);
                batch.CatalogueAlbum(a.Artist, a.Year, a.Album, a.Folder);
                int pending = 0;
                for (const TIndexEntry &entry : batch.ListAlbums(a.Artist))
                    pending += entry.Year == a.Year && entry.Album == a.Album && entry.Folder == a.Folder;
                FUZZ_CHECK(variant || pending >= 1, QStringLiteral("pending ") + a.Describe());
                const QList<TIndexEntry> before = batch.ListAlbums(a.Artist);
                batch.Flush();
                TProfileFile::DropCache();
                FUZZ_CHECK(index.ListAlbums(a.Artist) == before,
                           QStringLiteral("written by the batch ") + a.Describe());
                break;
            }
            default:
                index.RenameArtist(a.Artist, a.Album);
                break;
            }
        } catch (const TError &) {
            // An artist the file cannot hold (a line break in the name).
        }
    }
    return 0;
}
