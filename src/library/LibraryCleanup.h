#pragma once

#include "catalog/LibraryIndex.h"

#include <QList>
#include <QString>
#include <QStringList>

class TApplication;
class TProgress;
class TLibraryViews;
class TQuestion;
class TRegistry;

// What VerifyLibrary checks besides the album folders.
enum class TVerifyMode {
    Locations,  // the album description file must name an artist and an album
    Statistics, // the album description file's section statistics is erased
};

// What a walk over the index removed: the albums, each with its artist, in
// the order they were removed, and the artists whose section went (with
// their last album, or holding none).
struct TRemovedAlbum {
    QString Artist;
    TIndexEntry Entry;
};
struct TVerifyReport {
    QList<TRemovedAlbum> Albums;
    QStringList Artists;
};

// The clean-up commands of the menu " Biblioteka " and of the library tree,
// and the walk over the whole index that the import runs too. The library
// index is Info().Path.LibraryIndexPath of the application object.
class TLibraryCleanup {
public:
    TLibraryCleanup(TApplication &app, TProgress &progress, TLibraryViews &views, TQuestion &question,
                    TRegistry &registry);

    // The walk over every entry of the index: an entry whose folder is gone is
    // removed; otherwise, in locations mode, one whose description file is
    // missing or lacks the artist or the album is removed (a file that is
    // there but cannot be read keeps its entry), and in statistics mode the
    // file's section statistics is erased. An artist left without entries is
    // removed. Runs in the main window's busy state with its own status text
    // and the progress bar; the status text, the bar and the busy state are
    // restored also after an error, which is then passed on. Returns what it
    // removed.
    TVerifyReport VerifyLibrary(TVerifyMode mode);

    // "Usuń nieistniejące wpisy z biblioteki": VerifyLibrary(locations), then
    // the trees are rebuilt and the album view cleared.
    TVerifyReport RemoveStaleEntries();
    // "Usuń statystyki": VerifyLibrary(statistics); the trees stay as they are.
    TVerifyReport RemoveStatistics();
    // "Usuń bibliotekę", after its question; false when the user said No.
    bool DeleteLibrary();
    // "Usuń z biblioteki" for the selected node of the library tree: level 0
    // is an artist node with the artist's name as text, level 1 an album node
    // (the album is the main window's current album). False when nothing was
    // removed (No, or no node).
    bool RemoveFromLibrary(int level, const QString &nodeText);

    // The question texts.
    static QString DeleteLibraryQuestion();
    static QString RemoveArtistQuestion(const QString &artist);
    static QString RemoveAlbumQuestion(const QString &album);

    // The registry key whose value "Default" marks a stored library summary.
    static const QString StatisticsKey;

    // The pause after the bar has reached 100 %, so that it is seen.
    int FinalPauseMs = 100;

private:
    TApplication &app_;
    TProgress &progress_;
    TLibraryViews &views_;
    TQuestion &question_;
    TRegistry &registry_;
};
