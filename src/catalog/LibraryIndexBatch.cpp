#include "catalog/LibraryIndexBatch.h"

#include <QFile>
#include <QFileInfo>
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

// One artist's section as the file held it when it was read, with the
// albums of the scan added.
struct TLibraryIndexBatch::TArtist {
    // A line name of the section (matched as the file matches it).
    struct TName {
        bool HasKey = false;    // a line with '=' has this name
        bool Parseable = false; // ... and its key has three fields
        QString Folder;         // ... the folder of the first such line
    };
    QList<TIndexEntry> Albums;                   // as ListAlbums gives them
    QHash<QString, TName> Names;                 // every line name, the first line of each
    QHash<QString, QList<qsizetype>> YearTitles; // year + title -> positions in Albums, ascending
    bool ExactKeys = false;                      // a line name holds a case-exact field
};

namespace {

// The mark of a case-exact field (see LibraryIndex.cpp): only a key with it
// can be an album's case-exact key.
bool HoldsExactField(const QString &key)
{
    return key.contains(QLatin1String("%%%%"));
}

} // namespace

TLibraryIndexBatch::TLibraryIndexBatch(QString path, int intervalMs)
    : index_(path), profile_(path), nativePath_(QFile::encodeName(QFileInfo(path).absoluteFilePath())),
      intervalMs_(intervalMs)
{
    sinceWrite_.start();
}

TLibraryIndexBatch::~TLibraryIndexBatch() = default;

void TLibraryIndexBatch::CheckFile() const
{
    // Looked at no more often than every few milliseconds: a scan handles
    // hundreds of albums in that time, and another program's change is seen
    // at the next look (and merged by the next write in any case).
    if (stampRead_ && checked_.isValid() && checked_.elapsed() < CheckIntervalMs)
        return;
    checked_.start();
    std::optional<TFileStamp> now = TFileStamp::OfNativePath(nativePath_);
    if (stampRead_ && now == knownStamp_)
        return;
    artists_.clear();
    knownStamp_ = now;
    stampRead_ = true;
}

void TLibraryIndexBatch::Add(TArtist &state, const TIndexEntry &entry) const
{
    TArtist::TName &name = state.Names[MatchName(entry.Key)];
    if (name.HasKey)
        return; // a key the section already holds (in any letter case) stays one line
    name = {true, true, entry.Folder};
    state.ExactKeys = state.ExactKeys || HoldsExactField(entry.Key);
    state.YearTitles[entry.Year + entry.Album].append(state.Albums.size());
    state.Albums.append(entry);
}

TLibraryIndexBatch::TArtist &TLibraryIndexBatch::ArtistOf(const QString &artist) const
{
    CheckFile();
    const QString artistKey = MatchName(artist);
    auto found = artists_.find(artistKey);
    if (found != artists_.end())
        return **found;

    auto state = std::make_shared<TArtist>();
    for (const QString &line : index_.ListEntryLines(artist)) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? line : line.left(eq);
        state->ExactKeys = state->ExactKeys || HoldsExactField(key);
        if (eq < 0) {
            state->Names.insert(MatchName(line), {}); // a name without '=' (kept when first)
            continue;
        }
        TArtist::TName &name = state->Names[MatchName(key)];
        if (name.HasKey)
            continue;
        const std::optional<TIndexEntry> entry = ParseEntryKey(key);
        name = {true, entry.has_value(), entry ? entry->Folder : QString()};
        if (entry) {
            state->YearTitles[entry->Year + entry->Album].append(state->Albums.size());
            state->Albums.append(*entry);
        }
    }
    // The albums not written yet, as the file will hold them.
    const qsizetype at = pendingIndex_.value(artistKey, -1);
    if (at >= 0) {
        for (const TIndexEntry &entry : pending_[at].Albums)
            Add(*state, entry);
    }
    return **artists_.insert(artistKey, std::move(state));
}

void TLibraryIndexBatch::CatalogueAlbum(const QString &artist, const QString &year, const QString &album,
                                        const QString &folder)
{
    TArtist &state = ArtistOf(artist);
    // The key the index itself would give the album (TLibraryIndex::KeyFor):
    // an album whose folder differs only in letter case from one already
    // catalogued, in the file or earlier in this batch, gets the key with
    // the folder in its case-exact form.
    QString key;
    if (state.ExactKeys) {
        key = TLibraryIndex::ExactEntryKey(year, album, folder);
        if (!state.Names.contains(MatchName(key)))
            key.clear();
    }
    if (key.isEmpty()) {
        key = MakeEntryKey(year, album, folder);
        const auto name = state.Names.constFind(MatchName(key));
        if (name != state.Names.cend() && name->HasKey && name->Parseable && name->Folder != folder)
            key = TLibraryIndex::ExactEntryKey(year, album, folder);
    }
    const TIndexEntry entry{year, album, folder, key};
    Add(state, entry);

    const QString artistKey = MatchName(artist);
    qsizetype at = pendingIndex_.value(artistKey, -1);
    if (at < 0) {
        at = pending_.size();
        pending_.append({artist, {}});
        pendingIndex_.insert(artistKey, at);
    }
    pending_[at].Albums.append(entry);
    ++pendingCount_;
}

QList<TIndexEntry> TLibraryIndexBatch::ListAlbums(const QString &artist) const
{
    return ArtistOf(artist).Albums;
}

qsizetype TLibraryIndexBatch::CountAlbums(const QString &artist) const
{
    return ArtistOf(artist).Albums.size();
}

qsizetype TLibraryIndexBatch::FindYearAndTitle(const QString &artist, const QString &yearAndTitle, qsizetype from) const
{
    const TArtist &state = ArtistOf(artist);
    const auto positions = state.YearTitles.constFind(yearAndTitle);
    if (positions == state.YearTitles.cend())
        return -1;
    const auto next = std::lower_bound(positions->cbegin(), positions->cend(), from);
    return next == positions->cend() ? -1 : *next;
}

bool TLibraryIndexBatch::FlushIfDue()
{
    if (pendingCount_ == 0)
        return false;
    // A rewrite costs the whole file: it waits at least ten times as long
    // as the last one took, so rewriting never takes more than a tenth of
    // the scan, however large the index.
    if (intervalMs_ > 0 && sinceWrite_.elapsed() < std::max<qint64>(intervalMs_, 10 * lastWriteMs_))
        return false;
    Flush();
    return true;
}

void TLibraryIndexBatch::Flush()
{
    if (pendingCount_ > 0) {
        // Sections read before an outside change are read again after it.
        checked_.invalidate();
        CheckFile();
        TProfileFile::TSectionWrites writes;
        writes.reserve(pending_.size());
        for (const TPendingArtist &artist : pending_) {
            QList<QPair<QString, QString>> keys;
            keys.reserve(artist.Albums.size());
            for (const TIndexEntry &entry : artist.Albums)
                keys.append({entry.Key, QString()});
            writes.append({artist.Artist, keys});
        }
        QElapsedTimer writing;
        writing.start();
        profile_.WriteSections(writes);
        lastWriteMs_ = writing.elapsed();
        ++writeCount_;
        pending_.clear();
        pendingIndex_.clear();
        pendingCount_ = 0;
        // The sections kept hold what the file now holds.
        knownStamp_ = TFileStamp::OfNativePath(nativePath_);
        stampRead_ = true;
    }
    sinceWrite_.restart();
}
