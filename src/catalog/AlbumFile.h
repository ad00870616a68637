#pragma once

#include "platform/ProfileFile.h"

#include <QList>
#include <QString>
#include <cstdint>

// The four text keys of section setup.
struct TAlbumSetup {
    QString Album;
    QString Artist;
    QString Year;
    QString Genre;

    bool operator==(const TAlbumSetup &) const = default;
};

// One key of section ranting.
struct TStoredRanking {
    QString FileName; // the track's file name, without folder
    int32_t Ranking = 0;

    bool operator==(const TStoredRanking &) const = default;
};

// The description file of one album folder, folder + "tonaris.tnv": the
// album's setup keys, its play count and the rankings of its tracks. Every
// call works on the file as it is on disk; a missing file reads as empty
// texts, 0 counts and no rankings. A write that cannot be done throws
// TError("Unable to write to " + path) and leaves the file as it was.
class TAlbumFile {
public:
    static const QString FileName; // "tonaris.tnv"

    // The folder ends in the path separator; the file is folder + FileName.
    explicit TAlbumFile(QString folder);

    const QString &Folder() const { return folder_; }
    const QString &Path() const { return profile_.Path(); }
    // Missing, readable, or there but unreadable (see TProfileFile::State).
    TProfileFileState State() const { return profile_.State(); }

    // --- Section setup -----------------------------------------------------

    TAlbumSetup ReadSetup() const;
    QString ReadAlbum() const;
    QString ReadArtist() const;
    QString ReadYear() const;
    QString ReadGenre() const;

    // The import's write: Album, Artist, Year and Genre in this order into
    // the section written as "setup".
    void WriteSetup(const TAlbumSetup &setup);
    // The single changes of the attribute editing, into the section written
    // as "Setup" (one section with "setup": the first spelling stays).
    void WriteAlbum(const QString &album);
    void WriteArtist(const QString &artist);
    void WriteYear(const QString &year);
    void WriteGenre(const QString &genre);

    // --- Play count (key recreate of section setup) ---------------------------

    // 0 when missing or not a whole number; read with 64-bit arithmetic, as
    // the count is written on without bound.
    int64_t ReadPlayCount() const;
    // Writes the count read (0 when missing or not a number) + 1.
    void RaisePlayCount();
    // "Album został wczytany do odtwarzacza: " + N + " raz" / " razy".
    QString AlbumPlayCountText() const;
    // " raz" for 1, " razy" for every other number, after the number.
    static QString TimesText(int64_t count);

    // --- Section ranting (track rankings) -------------------------------------
    // Two files whose names differ only in letter case keep two rankings.

    // The stored ranking of the track file (0 when there is none).
    int32_t ReadRanking(const QString &trackFile) const;
    // The stored rankings of the track files, in their order, from one look
    // at the file.
    QList<int32_t> ReadRankings(const QStringList &trackFiles) const;
    void WriteRanking(const QString &trackFile, int32_t ranking);
    // Reports nothing, also when the key is missing.
    void DeleteRanking(const QString &trackFile);
    // Every ranking key in file order.
    QList<TStoredRanking> ListRankings() const;
    // Deletes every ranking whose file (folder + name) is no longer an
    // existing file; a key in another letter case than an existing file's
    // name is that file's and stays.
    void PruneRankings();

    // --- Section statistics ----------------------------------------------------

    // Erases the section statistics (the clean-up's statistics mode).
    void EraseStatistics();

private:
    void WriteSetupKey(const QString &key, const QString &value);
    // The key of the track's ranking (*stored true), or the key a new ranking
    // of it gets (*stored false): the file name as the key, unless another
    // file of the folder whose name differs only in letter case holds that
    // key, then the name's case-exact form (see LibraryIndex.cpp).
    QString RankingKey(const TProfileSection &rankings, const QString &trackFile, bool *stored) const;

    QString folder_;
    TProfileFile profile_;
};
