#include "catalog/LibraryIndexBatch.h"

#include <QSet>

namespace {

// The characters the profile layer trims from names.
bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x1A;
}

// A section or key name as the profile layer matches it: cut at a NUL,
// trimmed, letter case folded.
QString MatchName(const QString &name)
{
    QStringView view(name);
    const qsizetype nul = view.indexOf(QChar(0));
    if (nul >= 0)
        view = view.first(nul);
    qsizetype begin = 0;
    qsizetype end = view.size();
    while (begin < end && IsBlank(view[begin]))
        ++begin;
    while (end > begin && IsBlank(view[end - 1]))
        --end;
    return view.sliced(begin, end - begin).toString().toCaseFolded();
}

} // namespace

TLibraryIndexBatch::TLibraryIndexBatch(QString path, int intervalMs)
    : index_(path), profile_(std::move(path)), intervalMs_(intervalMs)
{
    sinceWrite_.start();
}

void TLibraryIndexBatch::CatalogueAlbum(const QString &artist, const QString &year, const QString &album,
                                        const QString &folder)
{
    const QString artistKey = MatchName(artist);
    qsizetype at = pendingIndex_.value(artistKey, -1);
    if (at < 0) {
        at = pending_.size();
        pending_.append({artist, {}});
        pendingIndex_.insert(artistKey, at);
    }
    // The key the index itself would give the album: an album whose folder
    // differs only in letter case from one already catalogued, in the file
    // or earlier in this batch, keeps its own line.
    bool stored = false;
    QString key = index_.KeyFor(artist, year, album, folder, &stored);
    for (const TIndexEntry &pending : std::as_const(pending_[at].Albums)) {
        if (MatchName(pending.Key) == MatchName(key) && pending.Folder != folder) {
            key = TLibraryIndex::ExactEntryKey(year, album, folder);
            break;
        }
    }
    pending_[at].Albums.append({year, album, folder, key});
    ++pendingCount_;
}

QList<TIndexEntry> TLibraryIndexBatch::ListAlbums(const QString &artist) const
{
    QList<TIndexEntry> albums = index_.ListAlbums(artist);
    const qsizetype at = pendingIndex_.value(MatchName(artist), -1);
    if (at < 0)
        return albums;
    // A key the section already holds (in any letter case) stays one line.
    QSet<QString> keys;
    for (const QString &key : index_.ListEntries(artist))
        keys.insert(MatchName(key));
    for (const TIndexEntry &entry : pending_[at].Albums) {
        if (!keys.contains(MatchName(entry.Key))) {
            keys.insert(MatchName(entry.Key));
            albums.append(entry);
        }
    }
    return albums;
}

bool TLibraryIndexBatch::FlushIfDue()
{
    if (pendingCount_ == 0 || sinceWrite_.elapsed() < intervalMs_)
        return false;
    Flush();
    return true;
}

void TLibraryIndexBatch::Flush()
{
    if (pendingCount_ > 0) {
        TProfileFile::TSectionWrites writes;
        writes.reserve(pending_.size());
        for (const TPendingArtist &artist : pending_) {
            QList<QPair<QString, QString>> keys;
            keys.reserve(artist.Albums.size());
            for (const TIndexEntry &entry : artist.Albums)
                keys.append({entry.Key, QString()});
            writes.append({artist.Artist, keys});
        }
        profile_.WriteSections(writes);
        ++writeCount_;
        pending_.clear();
        pendingIndex_.clear();
        pendingCount_ = 0;
    }
    sinceWrite_.restart();
}
