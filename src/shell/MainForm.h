#pragma once

#include "settings/Look.h"
#include "settings/SettingsHost.h"
#include "settings/WindowLayout.h"
#include "commands/CommandIds.h"
#include "commands/FrameHost.h"
#include "app/Application.h"
#include "commands/MenuLayout.h"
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
// pages, status bar, tray icon), the host the command sets work through,
// the start-up and shutdown steps and the program-wide state record. The
// commands come from the command sets of the feature areas, which the
// composition root (Program.h) hands over; menus, bars, links and popups are
// laid out from MenuLayout.
class TMainForm : public QMainWindow,
                  public TFrameHost,
                  public TLookTarget,
                  public TLayoutTarget,
                  public TSettingsHost {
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
    int SelectedTreeLevel() const override;
    QString SelectedTreeText() const override;
    bool SelectTreeNode(const QString &artist, const QString &albumText) override;
    void SetSelectedTreeText(const QString &text) override;
    void ShowSelectedAlbumAgain() override;
    void SetCoverThumbnailSource(std::function<void()> show) override;
    void ResetAlbumTotals() override;
    void FocusTrackList() override;
    bool TrackColumnShown(int column) const override;
    void SetPlaylistRowSelected(std::function<void()> handler) override;
    void ShowAlbumInfo() override;
    void ShowAlbumRanking() override;
    void SetPlayCountHints(const QString &artistText, const QString &albumText) override;
    void ShowPlaylistInfo(const QString &name, int tracks, int seconds) override;
    QLabel *CoverLabel() const override;
    bool CoverVisible() const override;
    void SetCoverThumbnail(const QPixmap &picture) override;

    // The frame's own views.
    TLibraryTree *LibraryTree() const { return libraryTree_; }
    TTrackView *TrackView() const { return trackView_; }
    TInfoPanel *InfoPanel() const { return infoPanel_; }

    // TLookTarget
    void SetCloseEffect(int effect) override { closeEffect_ = effect; }
    void SetTrackColumnsVisible(const std::array<bool, TSettings::ColumnCount> &visible) override;
    void SetTreeLook(bool hotTracking, bool autoExpand, bool showLines) override;
    void SetInfoFontStyle(int fontStyle) override;
    void SetTrackGridLook(bool columnMoving, bool fullRowSelect, int grid) override;
    void SetRankingBarLook(int style, bool showText, int32_t color, int32_t borderColor) override;
    void SetInfoPanelLook(bool gradients, bool coverSmoothing) override;
    void SetBarsVisible(bool toolBar, bool playbackBar, bool statusBar, bool viewPanel) override;
    void SetTrayMode(int mode) override;
    void SetInfoHints(bool artist, bool album) override;
    void SetHintsEnabled(bool on) override { hintsEnabled_ = on; }
    void SetDesktopStyle(bool on) override;
    void SelectTheme(const QString &identifier) override;
    void SetInfoGradientColors(int32_t topLeft, int32_t bottomRight) override;

    // TLayoutTarget
    void SetBarDock(TBar bar, int32_t row, int32_t left) override;
    void BarDock(TBar bar, int32_t &row, int32_t &left) const override;
    void SetViewPanelSide(bool right) override;
    bool ViewPanelOnRight() const override;
    void SetPanelWidth(int32_t width) override;
    int32_t PanelWidth() const override;
    void SetColumnLayout(const TColumns &positions, const TColumns &sizes) override;
    void ColumnLayout(TColumns &positions, TColumns &sizes) const override;
    void SetViewCommandsChecked(bool viewPanel, bool toolBar, bool playbackBar, bool statusBar) override;
    void ViewCommandsChecked(bool &viewPanel, bool &toolBar, bool &playbackBar, bool &statusBar) const override;
    void WindowSize(int32_t &width, int32_t &height, bool &maximized) const override;

    // TSettingsHost
    void SaveTreeSelection() override;
    void ApplyLook() override;
    void ApplyTheme() override;
    void RefreshAfterOptions() override;

    // Theme state set by ApplyTheme: the selected look, whether it follows
    // the desktop style, and the info panel's gradient colours as set.
    QString ThemeIdentifier() const { return themeIdentifier_; }
    bool DesktopStyle() const { return desktopStyle_; }
    std::pair<int32_t, int32_t> InfoGradientColors() const { return gradientColors_; }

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
    // The status text as the field shows it (shortened in the middle).
    QString StatusTextShown() const;
    QString ArtistCountText() const;
    QString AlbumCountText() const;
    bool ProgressVisible() const;
    int ProgressValue() const;

    // Look state set by ApplyLook.
    int CloseEffect() const { return closeEffect_; }
    bool HintsEnabled() const { return hintsEnabled_; }
    int TrayMode() const { return trayMode_; }
    QAction *StatusBarToggle() const { return statusBarToggle_; }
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
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    void CreateMenus();
    void CreateToolBars();
    void FillToolBars();
    void CreatePages();
    void AddLinks(QWidget *page, const std::vector<TLinkEntry> &links, QWidget *view);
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
    void GiveHints();
    void ShowViewPanel();
    void ArrangeFocusChain();
    void FitPanelToLinks();
    void Shutdown();

    void RestoreTreeSelection();
    void ArrangeToolBars();
    void RestyleTheme();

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
    QStackedWidget *pages_ = nullptr;
    TLibraryTree *libraryTree_ = nullptr;
    QTreeView *playlistTree_ = nullptr;
    std::function<void()> buildPlaylistTree_;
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
    QList<QWidget *> links_;

    QAction *statusBarToggle_ = nullptr;

    // Dock row and position of the menu bar, the main toolbar and the
    // player toolbar, as last restored or captured.
    std::array<std::pair<int32_t, int32_t>, 3> barDocks_{{{0, 0}, {1, 0}, {1, 514}}};
    int32_t panelWidth_ = 224;
    bool layoutChanging_ = false;
    QString themeIdentifier_;
    bool desktopStyle_ = false;
    QString styledTheme_;
    std::pair<int32_t, int32_t> gradientColors_{0, 0};

    int closeEffect_ = 6;
    int trayMode_ = 0;
    bool hintsEnabled_ = true;
    bool firstShowDone_ = false;
    bool firstActivationDone_ = false;
    bool shutdownDone_ = false;
    // The library view was opened in this run and its selection not yet
    // stored by going back.
    bool treeSelectionShown_ = false;
    bool statusBarTemporarilyShown_ = false;
};
