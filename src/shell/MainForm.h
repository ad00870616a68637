#pragma once

#include "app/Application.h"
#include "commands/CommandIds.h"
#include "commands/FrameHost.h"
#include "commands/MenuLayout.h"
#include "settings/Look.h"
#include "settings/SettingsHost.h"
#include "settings/WindowLayout.h"
#include "shell/AlbumBrowser.h"
#include "shell/FrameLayout.h"
#include "shell/FrameLook.h"
#include "shell/StatusFields.h"
#include "shell/ViewPages.h"
#include "widgets/PictureLibrary.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QToolBar;
class QTreeView;
class TCommandSet;
class TCommands;
class THiveRegistry;
class TInfoPanel;
class TLibraryTree;
class TSplash;
class TAlbumBrowser;
class TFrameLayout;
class TFrameLook;
class TStatusFields;
class TViewPages;
class TTrackView;

// Where the main window finds its files. Empty fields take the program's
// own: the application folder and the resource folder (help) by the
// AppFolder rule, the user hive, the picture library beside the program or
// in the installed library folder. A given application folder holds the
// resources too.
struct TMainFormSetup {
    QString AppFolder;         // ends with "/"; its database, download and playlist folders are made at start
    QString HivePath;          // the user hive file
    QString GraphicsLibrary;   // libgraphics.so
    TSplash *Splash = nullptr; // the splash to drive during start-up, if any
};

// The main window: the frame (menus, toolbars, view panel with its three
// pages, status bar, tray icon), the host the command sets work through,
// the start-up and shutdown steps and the program-wide state record. The
// commands come from the command sets of the feature areas, which the
// composition root (Program.h) hands over; menus, bars, links and popups are
// laid out from MenuLayout.
class TMainForm : public QMainWindow, public TFrameHost, public TSettingsHost {
    Q_OBJECT

public:
    explicit TMainForm(const TMainFormSetup &setup = {}, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Makes every set's commands, then the menus, bars, links and popups.
    // Every command identifier must be made by one of the sets.
    void InstallCommandSets(std::vector<std::unique_ptr<TCommandSet>> sets);

    // TProgress
    void SetBusy(bool busy) override;
    void ShowProgress(bool visible) override;
    void SetProgress(int percent) override;
    void SetStatusText(const QString &text) override;
    void SetLibraryCounts(int artists, int albums) override;
    void ShowStatusBarTemporarily(bool show) override;
    void ProcessEvents() override;

    // TFrameHost
    TApplication &App() override { return *app_; }
    QWidget *Window() override { return this; }
    TCommands &Commands() override { return *commands_; }
    const TPictureLibrary &Pictures() const override { return pictures_; }
    void ShowPage(TPage page) override;
    TPage CurrentPage() const override;
    void ResetViews(bool rebuildTrees, bool clearAlbum) override;
    QString StatusText() const override;
    QSystemTrayIcon *TrayIcon() const override { return tray_; }
    void AddBusyWidget(QWidget *widget) override;
    void SetPlaylistTree(QTreeView *tree, std::function<void()> build) override;
    QTreeView *PlaylistTree() const { return playlistTree_; }
    TAlbumViews &Views() override { return *browser_; }

    // The frame's own views.
    TLibraryTree *LibraryTree() const { return libraryTree_; }
    TTrackView *TrackView() const { return trackView_; }
    TInfoPanel *InfoPanel() const { return infoPanel_; }

    // The look settings and the theme as applied.
    TFrameLook &Look() { return *look_; }

    // The window layout (bar docks, view panel, columns, size).
    TLayoutTarget &Layout() { return *layout_; }

    // TSettingsHost
    void SaveTreeSelection() override;
    void ApplyLook() override;
    void ApplyTheme() override;
    void RefreshAfterOptions() override;

    // Start-up after the window is first shown: the first activation's steps
    // run once; later calls do nothing. Also run by the first activation.
    void RunFirstActivation();
    bool FirstActivationDone() const { return firstActivationDone_; }

    // Evaluates every command's enabling rule (done whenever the event loop
    // falls idle).
    void UpdateCommands();
    // The command; never null.
    QAction *Command(TCommandId id) const;

    // The frame's own commands.
    void OpenLibraryView();
    void OpenPlaylistView();
    void GoBack();

    // Restores the window (from the tray or minimised) and brings it forward.
    void RestoreAndRaise();

    // Widgets of the frame.
    QToolBar *ToolBar() const { return toolBar_; }
    QToolBar *PlaybackBar() const { return playbackBar_; }
    QDockWidget *ViewPanel() const { return viewPanel_; }
    QWidget *CentrePanel() const { return centre_; }
    QStackedWidget *Pages() const { return pages_; }
    QMenu *ArtistMenu() const { return artistMenu_; }
    QMenu *AlbumMenu() const { return albumMenu_; }
    QMenu *TrackMenu() const { return trackMenu_; }
    QMenu *TrayMenu() const { return trayMenu_; }
    QMenu *BarsMenu();
    // The status bar's fields (counts, progress bar, status text).
    const TStatusFields &StatusFields() const { return *fields_; }
    QString StatusTextShown() const { return fields_->StatusTextShown(); }
    QString ArtistCountText() const { return fields_->ArtistCountText(); }
    QString AlbumCountText() const { return fields_->AlbumCountText(); }
    bool ProgressVisible() const { return fields_->ProgressVisible(); }
    int ProgressValue() const { return fields_->ProgressValue(); }

    QAction *StatusBarToggle() const { return fields_->Toggle(); }
    void SetStatusBarShown(bool shown);

    // The window layout into the settings (size, maximised state, bar
    // docks and visibility, view panel side and width, track columns) and
    // back, each with every command set's controls.
    void ControlsToSettings() override;
    void SettingsToControls() override;

    // Swallows the tips of this window while hints are off.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The first show restores the layout (SettingsToControls) before the
    // window appears.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    void CreateMenus();
    void CreateToolBars();
    void FillToolBars();
    void CreatePages();
    void CreateViewPanel();
    void CreateCentre();
    void CreateStatusBar();
    void CreateTray();
    void CreateContextMenus();
    void ApplyPictures();
    void GiveHints();
    void ShowViewPanel();
    void ArrangeFocusChain();
    void Shutdown();

    void RestoreTreeSelection();

    TMainFormSetup setup_;
    std::unique_ptr<TApplication> app_;
    TMarlowInfo &info_;
    TPictureLibrary pictures_;
    QPixmap artistIcon_;
    QPixmap albumIcon_;
    QPointer<TSplash> splash_;

    TCommands *commands_ = nullptr;
    std::vector<std::unique_ptr<TCommandSet>> commandSets_;
    QList<QPointer<QWidget>> busyWidgets_;

    QToolBar *toolBar_ = nullptr;
    QToolBar *playbackBar_ = nullptr;
    QDockWidget *viewPanel_ = nullptr;
    TViewPages *pages_ = nullptr;
    TLibraryTree *libraryTree_ = nullptr;
    QTreeView *playlistTree_ = nullptr;
    std::function<void()> buildPlaylistTree_;
    QWidget *centre_ = nullptr;
    TInfoPanel *infoPanel_ = nullptr;
    TTrackView *trackView_ = nullptr;
    TStatusFields *fields_ = nullptr;
    TAlbumBrowser *browser_ = nullptr;
    QSystemTrayIcon *tray_ = nullptr;
    QMenu *trayMenu_ = nullptr;
    QMenu *artistMenu_ = nullptr;
    QMenu *albumMenu_ = nullptr;
    QMenu *trackMenu_ = nullptr;
    QMenu *barsMenu_ = nullptr;

    std::unique_ptr<TFrameLook> look_;
    std::unique_ptr<TFrameLayout> layout_;

    bool firstShowDone_ = false;
    bool firstActivationDone_ = false;
    bool shutdownDone_ = false;
    // The library view was opened in this run and its selection not yet
    // stored by going back.
    bool treeSelectionShown_ = false;
};
