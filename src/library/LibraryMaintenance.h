#pragma once

#include "library/AlbumImport.h"
#include "library/ImportDialogs.h"
#include "library/LibraryCleanup.h"
#include "library/ManualSearch.h"
#include "library/Search.h"

#include <QObject>

class TMainForm;

// The import and clean-up as the main window holds them: the two import
// windows and the models behind them, made once at start-up, and the
// commands of the menu " Biblioteka " and of the tree menus. It stands for
// the main window towards the models (TLibraryViews).
//
// A child of the main window, made before the two windows, which are the
// main window's children too: Qt deletes all three with the main window, this
// object first.
class TLibraryMaintenance : public QObject, public TLibraryViews {
    Q_OBJECT

public:
    explicit TLibraryMaintenance(TMainForm &mainForm);
    ~TLibraryMaintenance() override;

    TSearch &Search() { return *search_; }
    TManualSearch &ManualSearch() { return *manual_; }
    TLibraryCleanup &Cleanup() { return cleanup_; }
    TAlbumImport &Import() { return import_; }

    // The commands; every one is always enabled.
    void AddAlbums();          // "Dodaj albumy", "Dodaj nowe albumy"
    void DeleteLibrary();      // "Usuń bibliotekę"
    void RemoveStatistics();   // "Usuń statystyki"
    void RemoveStaleEntries(); // "Usuń nieistniejące wpisy z biblioteki"
    void RemoveFromLibrary();  // "Usuń z biblioteki", artist and album menus

    // TLibraryViews
    void ResetAlbumTotals() override;
    void ResetViews(bool rebuildTrees, bool clearAlbum) override;
    QString StatusText() const override;
    void ShowStartPage() override;
    void DeleteSelectedNode(bool withParent) override;
    void SetTrayIconActive(bool active) override;
    void ShowTrayBalloon(const QString &title, const QString &text, int milliseconds) override;

private:
    TMainForm &main_;
    TMessageBoxQuestion question_;
    TManualSearch *manual_;
    TLibraryCleanup cleanup_;
    TAlbumImport import_;
    TSearch *search_;
};
