#pragma once

#include "catalog/LibraryIndex.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

// The library index as one import scan fills it. The albums the scan
// catalogues are kept in memory and written to the file together: when
// IntervalMs have passed since the last write (FlushIfDue, which the scan
// calls after every album and every folder) and whenever Flush is called
// (before the user is asked anything, before the finishing steps, after a
// stop and after an error). A scan of thousands of albums so rewrites the
// file a few times a second instead of once per album, and a crash loses at
// most the albums since the last write, whose description files give them
// back to the next scan.
//
// Reads go to the file (through the profile layer's validated parse) with
// the albums not yet written added, so the scan's duplicate check sees every
// album it has catalogued. The file ends up as TLibraryIndex::CatalogueAlbum
// for each album in the same order would leave it.
class TLibraryIndexBatch {
public:
    static constexpr int DefaultIntervalMs = 250;

    explicit TLibraryIndexBatch(QString path, int intervalMs = DefaultIntervalMs);

    const QString &Path() const { return index_.Path(); }

    // Catalogues the album (written by the next flush).
    void CatalogueAlbum(const QString &artist, const QString &year, const QString &album, const QString &folder);

    // The artist's albums as TLibraryIndex::ListAlbums gives them once the
    // pending albums are written.
    QList<TIndexEntry> ListAlbums(const QString &artist) const;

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
    struct TPendingArtist {
        QString Artist;            // as first given
        QList<TIndexEntry> Albums; // in order, one per key
    };

    TLibraryIndex index_;
    TProfileFile profile_;
    int intervalMs_;
    QElapsedTimer sinceWrite_;
    QList<TPendingArtist> pending_;
    QHash<QString, qsizetype> pendingIndex_; // artist as the file matches it -> pending_
    int pendingCount_ = 0;
    int writeCount_ = 0;
};
