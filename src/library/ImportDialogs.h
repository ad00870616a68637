#pragma once

#include "app/Progress.h"

#include <QString>
#include <QStringList>

struct TSearchAlbum;

// The small interfaces through which the import and the clean-up talk to the
// user and to the parts of the main window that TProgress does not cover.
// The windows implement them (TManualSearch, TMessageBoxQuestion, the main
// window); tests implement them with scripted answers.

// The import's two flags for the album folder being handled.
//
// | Event                                          | StopScan  | SkipAlbum |
// |------------------------------------------------|-----------|-----------|
// | album handling starts                          | set       | cleared   |
// | artist and album both known without asking     | cleared   | unchanged |
// | "Kontynuuj wyszukiwanie"                       | cleared   | unchanged |
// | "Pomiń album"                                  | cleared   | set       |
// | "Przerwij"                                     | set       | unchanged |
// | required edit found empty while shown          | set       | unchanged |
// | dialog closed by its window button             | unchanged | unchanged |
struct TScanFlags {
    bool StopScan = false;
    bool SkipAlbum = false;
};

// The album parameters dialog ("Parametry dodawanego albumu"): a parameters
// page and a duplicate page, shown modally one at a time. While a page is
// shown the dialog changes the flags as the table above says, and
// "Kontynuuj wyszukiwanie" copies the visible page's artist, album and year
// edits into the candidate (the genre is never asked for).
class TAlbumParametersDialog {
public:
    virtual ~TAlbumParametersDialog() = default;

    // Empties the three edits of the parameters page and its path list.
    virtual void ClearParametersPage() = 0;
    // Shows the parameters page with the parts of the folder path in its
    // list and the folder on its status line.
    virtual void ShowParametersPage(const QString &folder, const QStringList &pathParts, TSearchAlbum &candidate,
                                    TScanFlags &flags) = 0;

    // Puts artist, album and year of the candidate into the duplicate page's
    // three edits.
    virtual void FillDuplicatePage(const TSearchAlbum &candidate) = 0;
    // Shows the duplicate page with its edits as they stand and the folder
    // of the album asked about on its status line.
    virtual void ShowDuplicatePage(const QString &folder, TSearchAlbum &candidate, TScanFlags &flags) = 0;
};

// What the import and the clean-up need of the main window beyond
// TProgress.
class TLibraryViews {
public:
    virtual ~TLibraryViews() = default;

    // ResetAlbumTotals: progress values and bar to 0, bar hidden, the album's
    // running totals to 0.
    virtual void ResetAlbumTotals() = 0;
    // ResetViews(rebuildTrees, clearAlbum).
    virtual void ResetViews(bool rebuildTrees, bool clearAlbum) = 0;
    // The status bar's status text as it stands.
    virtual QString StatusText() const = 0;

    // ShowPage(start): the start page of the view panel, focus on the top dock.
    virtual void ShowStartPage() = 0;

    // The selected node of the library tree is deleted ("Usuń z biblioteki");
    // withParent deletes its artist node along with an album node.
    virtual void DeleteSelectedNode(bool withParent) = 0;

    // The tray icon: activate or deactivate it, and show a balloon with an
    // information icon for the requested time.
    virtual void SetTrayIconActive(bool active) = 0;
    virtual void ShowTrayBalloon(const QString &title, const QString &text, int milliseconds) = 0;
};
