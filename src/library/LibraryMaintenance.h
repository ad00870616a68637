#pragma once

#include "commands/CommandSet.h"
#include "library/AlbumImport.h"
#include "library/ImportDialogs.h"
#include "library/LibraryCleanup.h"
#include "library/ManualSearch.h"
#include "library/Search.h"
#include "library/TrayBalloon.h"

#include <QObject>
#include <QTimer>

#include <memory>

class TFrameHost;

// The library's command set: the import and clean-up with the two import
// windows and the models behind them, made once at start-up, and the
// commands of the menu " Biblioteka " and of the tree menus. It stands for
// the main window towards the models (TLibraryViews).
//
// The two windows are the main window's children; the main window deletes
// its command sets, this one among them, before its children.
class TLibraryMaintenance : public QObject, public TLibraryViews, public TCommandSet {
    Q_OBJECT

public:
    explicit TLibraryMaintenance(TFrameHost &host);
    ~TLibraryMaintenance() override;

    // TCommandSet
    void CreateCommands(TCommands &commands) override;
    void SettingsToControls(const TSettings &settings) override;
    void ControlsToSettings(TSettings &settings) override;

    TSearch &Search() { return *search_; }
    TManualSearch &ManualSearch() { return *manual_; }
    TLibraryCleanup &Cleanup() { return cleanup_; }
    TAlbumImport &Import() { return import_; }
    // The balloon after an import, and where it goes (the desktop's
    // notification service and tray icon unless given others).
    TTrayBalloon &Balloon() { return balloon_; }
    void SetBalloonOutlets(TBalloonOutlets &outlets);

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
    TFrameHost &main_;
    std::unique_ptr<TBalloonOutlets> desktopOutlets_;
    TTrayBalloon balloon_;
    QTimer balloonTimer_;
    TMessageBoxQuestion question_;
    TManualSearch *manual_;
    TLibraryCleanup cleanup_;
    TAlbumImport import_;
    TSearch *search_;
};
