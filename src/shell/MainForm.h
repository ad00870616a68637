#pragma once

#include "shell/BrowserHost.h"
#include "shell/MarlowInfo.h"
#include "shell/Pictures.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QToolBar;
class QTreeView;
class THiveRegistry;
class TInfoPanel;
class TLibraryTree;
class TSplash;
class TStatusText;
class TTrackView;

// Where the main window finds its files. Empty fields take the program's
// own: the application folder and the resource folder (help) by the
// AppFolder rule, the user hive, the picture library beside the program or
// in the installed library folder. A given application folder holds the
// resources too.
struct TMainFormSetup {
    QString AppFolder;        // ends with "/"; its database, download and playlist folders are made at start
    QString HivePath;         // the user hive file
    QString GraphicsLibrary;  // libgraphics.so
    TSplash *Splash = nullptr; // the splash to drive during start-up, if any
};

// The main window: the frame (menus, toolbars, view panel with its three
// pages, status bar, tray icon), the commands, the start-up and shutdown
// steps and the program-wide state record.
class TMainForm : public QMainWindow, public TBrowserHost {
    Q_OBJECT

public:
    enum TPage { PageStart = 0, PageLibrary = 1, PagePlaylist = 2 };

    explicit TMainForm(const TMainFormSetup &setup = {}, QWidget *parent = nullptr);
    ~TMainForm() override;

    // TBrowserHost
    TMarlowInfo &Info() override { return info_; }
    TAudioLibrary &AudioLibrary() override;
    void SetBusy(bool busy) override;
    void ShowProgress(bool visible) override;
    void SetProgress(int percent) override;
    void SetStatusText(const QString &text) override;
    void SetLibraryCounts(int artists, int albums) override;
    void ShowStatusBarTemporarily(bool show) override;
    void ProcessEvents() override;

    // The registry of the settings (the user hive).
    THiveRegistry &Registry() { return *registry_; }
    const TPictures &Pictures() const { return pictures_; }

    // Start-up after the window is first shown: the first activation's steps
    // run once; later calls do nothing. Also run by the first activation.
    void RunFirstActivation();
    bool FirstActivationDone() const { return firstActivationDone_; }

    void ShowPage(TPage page);
    TPage CurrentPage() const;
    void ResetViews(bool rebuildTrees, bool clearAlbum);

    // Evaluates every command's enabling rule (done whenever the event loop
    // falls idle).
    void UpdateCommands();
    // The command with that caption (the caption as the menus show it).
    QAction *Command(const QString &caption) const;
    // Every command, in the order they were made.
    QList<QAction *> Commands() const;

    // Restores the window (from the tray or minimised) and brings it forward.
    void RestoreAndRaise();

    // Widgets of the frame.
    TLibraryTree *LibraryTree() const { return libraryTree_; }
    TTrackView *TrackView() const { return trackView_; }
    TInfoPanel *InfoPanel() const { return infoPanel_; }
    QToolBar *ToolBar() const { return toolBar_; }
    QToolBar *PlaybackBar() const { return playbackBar_; }
    QDockWidget *ViewPanel() const { return viewPanel_; }
    QWidget *CentrePanel() const { return centre_; }
    QStackedWidget *Pages() const { return pages_; }
    QSystemTrayIcon *TrayIcon() const { return tray_; }
    QMenu *ArtistMenu() const { return artistMenu_; }
    QMenu *AlbumMenu() const { return albumMenu_; }
    QMenu *TrackMenu() const { return trackMenu_; }
    QMenu *TrayMenu() const { return trayMenu_; }
    QMenu *BarsMenu();
    QString StatusText() const;
    // The status text as the field shows it (shortened in the middle).
    QString StatusTextShown() const;
    QString ArtistCountText() const;
    QString AlbumCountText() const;
    bool ProgressVisible() const;
    int ProgressValue() const;

    // Widgets of other windows that the busy state disables with the frame.
    void AddBusyWidget(QWidget *widget);

    // Look state set by ApplyLook.
    void SetCloseEffect(int effect) { closeEffect_ = effect; }
    int CloseEffect() const { return closeEffect_; }
    void SetHintsEnabled(bool on) { hintsEnabled_ = on; }
    bool HintsEnabled() const { return hintsEnabled_; }
    // Tray: 0 none, 1 icon, 2 icon and hide into it when minimised.
    void SetTrayMode(int mode);
    int TrayMode() const { return trayMode_; }
    void SetStatusBarShown(bool shown);

    // Window layout into the settings (size, maximised state, bar
    // visibility, view panel side and width) and back.
    void ControlsToSettings();
    void SettingsToControls();

    // Swallows the tips of this window while hints are off.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The first show restores the layout (SettingsToControls) before the
    // window appears.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    struct TCommandEntry {
        QAction *Action;
        std::function<bool()> Enabled;
    };

    QAction *AddCommand(const QString &caption, int picture, std::function<void()> run,
                        std::function<bool()> enabled);
    QAction *Alias(QAction *source, const QString &caption, bool bold = false);
    void CreateCommands();
    void CreateMenus();
    void CreateToolBars();
    void CreateViewPanel();
    void CreateCentre();
    void CreateStatusBar();
    void CreateTray();
    void CreateContextMenus();
    QWidget *CreatePage(const QString &name);
    void AddHeading(QWidget *page, const QString &caption);
    void AddLink(QWidget *page, const QString &caption, QAction *action, int picture);
    void SetToolTipLook();
    void ApplyPictures();
    void CheckAppFolders();
    void FixPaths();
    void GiveHints();
    void ShowViewPanel();
    void Shutdown();

    // Commands of this window.
    void OpenLibraryView();
    void OpenPlaylistView();
    void GoBack();
    void RestoreTreeSelection();
    void SaveTreeSelection();

    TMainFormSetup setup_;
    TMarlowInfo info_;
    std::unique_ptr<THiveRegistry> registry_;
    std::unique_ptr<TAudioLibrary> audioLibrary_;
    TPictures pictures_;
    QPixmap artistIcon_;
    QPixmap albumIcon_;
    QPointer<TSplash> splash_;

    std::vector<TCommandEntry> commands_;
    QList<QAction *> aliases_;
    QList<QPointer<QWidget>> busyWidgets_;

    QToolBar *toolBar_ = nullptr;
    QToolBar *playbackBar_ = nullptr;
    QDockWidget *viewPanel_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    TLibraryTree *libraryTree_ = nullptr;
    QTreeView *playlistTree_ = nullptr;
    QWidget *centre_ = nullptr;
    TInfoPanel *infoPanel_ = nullptr;
    TTrackView *trackView_ = nullptr;
    QLabel *artistCount_ = nullptr;
    QLabel *albumCount_ = nullptr;
    QWidget *progressField_ = nullptr;
    QProgressBar *progress_ = nullptr;
    TStatusText *statusText_ = nullptr;
    QSystemTrayIcon *tray_ = nullptr;
    QMenu *trayMenu_ = nullptr;
    QMenu *artistMenu_ = nullptr;
    QMenu *albumMenu_ = nullptr;
    QMenu *trackMenu_ = nullptr;
    QMenu *barsMenu_ = nullptr;
    QMenu *recentMenu_ = nullptr;
    QMenu *rankingMenu_ = nullptr;
    QList<QWidget *> links_;

    QAction *statusBarToggle_ = nullptr;
    QAction *goToAlbum_ = nullptr;
    QAction *goToAlbumSeparator_ = nullptr;
    QAction *addToPlaylist_ = nullptr;
    QAction *removeFromPlaylist_ = nullptr;

    int closeEffect_ = 6;
    int trayMode_ = 0;
    bool hintsEnabled_ = true;
    bool firstShowDone_ = false;
    bool firstActivationDone_ = false;
    bool shutdownDone_ = false;
    bool updatingCommands_ = false;
    bool statusBarTemporarilyShown_ = false;
};
