#pragma once

#include "catalog/LibraryIndex.h"
#include "platform/FileStamp.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The library index as one import scan fills it. The albums the scan
// catalogues are kept in memory and written to the file together: by
// FlushIfDue (which the scan calls after every album and every folder) when
// IntervalMs have passed since the last write and at least ten times as long
// as that write took, and whenever Flush is called (before the finishing
// steps, after a stop and after an error). A scan of thousands of albums so
// rewrites the file a few times a second at most, and never spends more
// than about a tenth of its time rewriting, however large the index grows;
// a crash loses at most the albums since the last write, whose description
// files give them back to the next scan. A question to the user writes
// nothing: what the duplicate check needs to see is answered from memory.
//
// Each artist's section is read from the file once (when the scan first
// meets the artist) and kept with the albums the scan adds to it, so the
// duplicate check and the key of a new album are look-ups, not walks of the
// file. A change of the file by another program (its stamp differs from
// the one the last read or write left; looked at every 20 ms at most) makes
// the batch read the sections again, the albums not yet written added. The file ends up as
// TLibraryIndex::CatalogueAlbum for each album in the same order would
// leave it.
class TLibraryIndexBatch {
public:
    static constexpr int DefaultIntervalMs = 250;

    explicit TLibraryIndexBatch(QString path, int intervalMs = DefaultIntervalMs);
    ~TLibraryIndexBatch();

    const QString &Path() const { return index_.Path(); }

    // Catalogues the album (written by the next flush).
    void CatalogueAlbum(const QString &artist, const QString &year, const QString &album, const QString &folder);

    // The artist's albums as TLibraryIndex::ListAlbums gives them once the
    // pending albums are written.
    QList<TIndexEntry> ListAlbums(const QString &artist) const;
    // How many albums ListAlbums gives.
    qsizetype CountAlbums(const QString &artist) const;
    // The position in ListAlbums of the first album at or after `from` whose
    // year followed by title is yearAndTitle (exactly, letter case
    // significant); -1 when there is none.
    qsizetype FindYearAndTitle(const QString &artist, const QString &yearAndTitle, qsizetype from) const;

    // Writes the pending albums when the interval has passed since the last
    // write (always with an interval of 0); true when it wrote. Throws like
    // Flush.
    bool FlushIfDue();
    // Writes the pending albums in one rewrite of the file. A write that
    // cannot be done throws TError("Unable to write to " + path) and keeps
    // the albums pending.
    void Flush();

    int PendingCount() const { return pendingCount_; }
    // How many rewrites the batch made (for measurements and tests).
    int WriteCount() const { return writeCount_; }

private:
    struct TArtist;
    struct TPendingArtist {
        QString Artist;            // as first given
        QList<TIndexEntry> Albums; // in order, one per key
    };

    // The artist's section with the pending albums, read when missing.
    TArtist &ArtistOf(const QString &artist) const;
    // Forgets the sections read when the file changed since.
    void CheckFile() const;
    void Add(TArtist &state, const TIndexEntry &entry) const;

    TLibraryIndex index_;
    TProfileFile profile_;
    QByteArray nativePath_;
    int intervalMs_;
    QElapsedTimer sinceWrite_;
    qint64 lastWriteMs_ = 0;
    QList<TPendingArtist> pending_;
    QHash<QString, qsizetype> pendingIndex_; // artist as the file matches it -> pending_
    int pendingCount_ = 0;
    int writeCount_ = 0;
    mutable QHash<QString, std::shared_ptr<TArtist>> artists_; // artist as the file matches it
    mutable std::optional<TFileStamp> knownStamp_;
    mutable bool stampRead_ = false;
    mutable QElapsedTimer checked_;
    static constexpr int CheckIntervalMs = 20;
};
