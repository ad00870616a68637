/*
 * Builds and runs the program's main window. The constructor creates the application object, the
 * central album browser, the view-panel dock, both toolbars, the status fields, the tray and the
 * look and layout helpers, then loads settings and the theme. Commands, menus, pages and context
 * menus come later through InstallCommandSets. The first show copies the settings into the
 * controls and queues RunFirstActivation, which runs once, builds the library tree and closes the
 * splash. The host operations forward to the status fields, the pages and the library tree.
 * Closing runs Shutdown once, which saves the settings and the tree selection.
 */
#include "shell/MainForm.h"

#include "Bin.h"
#include "app/SettingsStore.h"
#include "audio/AudioLibrary.h"
#include "commands/CommandGuard.h"
#include "commands/CommandSet.h"
#include "commands/Commands.h"
#include "commands/MenuLayout.h"
#include "platform/AppFolder.h"
#include "platform/HiveRegistry.h"
#include "platform/Version.h"
#include "settings/Look.h"
#include "settings/ThemeStyle.h"
#include "settings/ThemeTable.h"
#include "shell/AlbumBrowser.h"
#include "shell/FrameLayout.h"
#include "shell/FrameLook.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/Splash.h"
#include "shell/StatusFields.h"
#include "shell/TrackView.h"
#include "shell/ViewPages.h"
#include "widgets/CloseAnimation.h"
#include "widgets/ControlName.h"
#include "widgets/HoverRepair.h"
#include "widgets/ProgramIcon.h"
#include "widgets/SettingColor.h"
#include "widgets/ToolTipLook.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// The dock's starting width. ViewPanelMaxWidth also caps the dock and is passed to TFrameLayout
// and to FitToLinks.
constexpr int ViewPanelWidth = 220;
constexpr int ViewPanelMaxWidth = 400;
constexpr int ViewPanelFloatingHeight = 400;
// Twenty seconds, set on every child widget in InstallCommandSets.
constexpr int ToolTipDurationMs = 20000;

} // namespace

// info_ is bound to app_->Info() in the initialiser list, which relies on app_ being declared
// before info_.
TMainForm::TMainForm(const TMainFormSetup &setup, QWidget *parent)
    : QMainWindow(parent), setup_(setup),
      app_(std::make_unique<TApplication>(TApplicationSetup{setup.AppFolder, setup.HivePath})), info_(app_->Info()),
      pictures_(setup.GraphicsLibrary), splash_(setup.Splash)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tonaris"));
    setMinimumSize(600, 473);
    setDockOptions(QMainWindow::AnimatedDocks);

    ApplyToolTipLook(font());
    // These two icons are later handed to the info panel in ApplyPictures.
    pictures_.LoadInfoIcons(artistIcon_, albumIcon_);
    pictures_.LoadImageLists();
    setWindowIcon(ProgramIcon());

    // The command registry must exist before the centre is built. The destructor deletes it first.
    commands_ = new TCommands(this);
    CreateCentre();
    CreateViewPanel();
    CreateToolBars();
    CreateStatusBar();
    CreateTray();
    // The look and layout helpers take pointers to widgets made above, so these Create calls must
    // come first. The layout also needs fields_ from CreateStatusBar.
    look_ = std::make_unique<TFrameLook>(TFrameLookParts{this, toolBar_, playbackBar_, viewPanel_, tray_, trackView_,
                                                         libraryTree_, infoPanel_,
                                                         [this](bool shown) { SetStatusBarShown(shown); }});
    layout_ = std::make_unique<TFrameLayout>(TFrameLayoutParts{this, toolBar_, playbackBar_, viewPanel_, trackView_,
                                                               fields_->Toggle(),
                                                               [this](bool shown) { SetStatusBarShown(shown); }},
                                             ViewPanelMaxWidth);

    // The track list's lengths in the companion library's words.
    app_->SetTimeText([](int seconds) { return QString::fromUtf8(Time(seconds)); });
    // The settings are loaded before the theme and the window size, because both read
    // info_.Settings.
    app_->LoadSettings();
    ApplyTheme();
    if (splash_)
        splash_->SetStepDone(TSplash::StepLoading);

    // A saved size never goes below the minimum: a stored width of 0 gives 600.
    resize(qMax(info_.Settings.Position.Width, minimumWidth()), qMax(info_.Settings.Position.Height, minimumHeight()));
    // The window is centred on the primary screen. Without a screen it keeps its position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The application-wide filter is what lets eventFilter suppress hints. The destructor removes
    // it.
    qApp->installEventFilter(this);
}

TMainForm::~TMainForm()
{
    qApp->removeEventFilter(this);
    // The command sets and the commands go first: nothing may run a command
    // on a window half taken apart.
    delete commands_;
    commandSets_.clear();
    // Cuts the dock's signals to this window, so the lambdas connected in CreateViewPanel cannot
    // run while the panel is deleted.
    disconnect(viewPanel_, nullptr, this, nullptr);
    // The browser widgets call back into this window; they go while it is whole.
    delete viewPanel_;
    delete centre_;
    delete tray_;
}

void TMainForm::CreateCentre()
{
    browser_ = new TAlbumBrowser(*app_, *this, this);
    centre_ = browser_->Centre();
    infoPanel_ = browser_->InfoPanel();
    trackView_ = browser_->TrackView();
    libraryTree_ = browser_->LibraryTree();
    setCentralWidget(centre_);
}

void TMainForm::CreateViewPanel()
{
    viewPanel_ = new QDockWidget(QStringLiteral("Panel widoku"), this);
    NameControl(viewPanel_, QStringLiteral("Panel widoku"));
    viewPanel_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    viewPanel_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                            QDockWidget::DockWidgetFloatable);
    viewPanel_->setMaximumWidth(ViewPanelMaxWidth);
    pages_ = new TViewPages(viewPanel_);
    viewPanel_->setWidget(pages_);
    addDockWidget(Qt::LeftDockWidgetArea, viewPanel_);
    resizeDocks({viewPanel_}, {ViewPanelWidth}, Qt::Horizontal);
    connect(viewPanel_, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            viewPanel_->resize(ViewPanelWidth, ViewPanelFloatingHeight);
    });
    // The toggle is stored in ViewBar before layout_ exists and whenever the layout is not
    // changing. Toggles made by the layout itself leave the setting alone.
    connect(viewPanel_->toggleViewAction(), &QAction::toggled, this, [this](bool on) {
        if (!(layout_ && layout_->Changing()))
            info_.Settings.Options.ViewBar = on;
    });

    // The library tree of the library page; the playlist page shows the
    // tree its command set hands over (SetPlaylistTree), an empty one until
    // then.
    playlistTree_ = new QTreeView;
    NameControl(playlistTree_, QStringLiteral("PlaylistTree"), QStringLiteral("Drzewo playlist"));
    playlistTree_->setHeaderHidden(true);
}

void TMainForm::CreateStatusBar()
{
    // The callback stores the bar's visibility in the StatusBar setting whenever the fields show
    // or hide the bar.
    fields_ = new TStatusFields(statusBar(), QStringLiteral("Pasek statusu"),
                                [this](bool shown) { info_.Settings.Options.StatusBar = shown; });
    statusBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(statusBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { BarsMenu()->popup(statusBar()->mapToGlobal(at)); });
}

void TMainForm::CreateTray()
{
    tray_ = new QSystemTrayIcon(this);
    tray_->setObjectName(QStringLiteral("TrayIcon"));
    tray_->setToolTip(QStringLiteral("Tonaris"));
    tray_->setIcon(windowIcon());
    // Only a single click or a double click on the tray icon brings the window back. Other
    // activation reasons are ignored.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            RestoreAndRaise();
    });
}

// ------------------------------------------------------------- commands --

void TMainForm::InstallCommandSets(std::vector<std::unique_ptr<TCommandSet>> sets)
{
    // Takes ownership of the sets, and each set adds its commands. qFatal stops the program if any
    // command id is left without an action, naming the first one.
    commandSets_ = std::move(sets);
    for (const auto &set : commandSets_)
        set->CreateCommands(*commands_);
    const QList<TCommandId> missing = commands_->Missing();
    if (!missing.isEmpty())
        qFatal("No command set makes the command %s", CommandIdName(missing.first()));

    // The menus, toolbars, pages and context menus must be built before MenusCreated, so the sets
    // can reach the finished menus.
    CreateMenus();
    FillToolBars();
    CreatePages();
    CreateContextMenus();
    for (const auto &set : commandSets_)
        set->MenusCreated(*commands_);
    // After the sets' own menus (the mini cover's), so their items get
    // their pictures too.
    ApplyPictures();
    // The pages now have links, so the focus chain can be built. Before CreatePages it returns
    // early.
    ArrangeFocusChain();

    // Only the widgets that exist at this point get the longer hint duration.
    for (QWidget *widget : findChildren<QWidget *>())
        widget->setToolTipDuration(ToolTipDurationMs);
    commands_->UpdateWhenIdle();
    UpdateCommands();
}

void TMainForm::CreateMenus()
{
    QMenuBar *bar = menuBar();
    NameControl(bar, QStringLiteral("Pasek menu"), QStringLiteral("Pasek menu"));
    for (const TMainMenu &layout : MenuLayout::MainMenus()) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(layout.Title));
        NameControl(menu, QString::fromUtf8(layout.ObjectName));
        MenuLayout::Fill(menu, layout.Items, *commands_);
    }
}

// ShowPage and CurrentPage use the page index as a TPage, so these AddPage calls follow the order
// of those values. Adding a tree to a page gives it its parent.
void TMainForm::CreatePages()
{
    pages_->AddPage(QStringLiteral("StartPage"), MenuLayout::StartPage(), *commands_, pictures_, nullptr);
    pages_->AddPage(QStringLiteral("LibraryPage"), MenuLayout::LibraryPage(), *commands_, pictures_, libraryTree_);
    pages_->AddPage(QStringLiteral("PlaylistPage"), MenuLayout::PlaylistPage(), *commands_, pictures_, playlistTree_);
    pages_->FitToLinks(ViewPanelMaxWidth);
}

void TMainForm::CreateToolBars()
{
    auto makeBar = [this](const QString &title) {
        auto *bar = new QToolBar(title, this);
        NameControl(bar, title, title);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setIconSize(QSize(TPictureLibrary::ListPictureSize, TPictureLibrary::ListPictureSize));
        bar->setAllowedAreas(Qt::TopToolBarArea);
        // Compact buttons, so both bars share one row at the first-run width.
        bar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; } QToolButton { padding: 1px 2px; }"));
        addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };
    toolBar_ = makeBar(QStringLiteral("Pasek narzędzi"));
    // The playback bar shows its pictures; each caption is the button's hint.
    playbackBar_ = makeBar(QStringLiteral("Pasek odtwarzania"));
    playbackBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Same rule as the view panel: only toggles not made by the layout change the settings.
    connect(toolBar_->toggleViewAction(), &QAction::toggled, this, [this](bool on) {
        if (!(layout_ && layout_->Changing()))
            info_.Settings.Options.ToolBar1 = on;
    });
    connect(playbackBar_->toggleViewAction(), &QAction::toggled, this, [this](bool on) {
        if (!(layout_ && layout_->Changing()))
            info_.Settings.Options.ToolBar2 = on;
    });
}

void TMainForm::FillToolBars()
{
    MenuLayout::Fill(toolBar_, MenuLayout::ToolBar(), *commands_);
    MenuLayout::Fill(playbackBar_, MenuLayout::PlaybackBar(), *commands_);
    for (QToolBar *bar : {toolBar_, playbackBar_}) {
        RepairHoverAfterModal(bar);
        // Qt's extension button, which holds the buttons that do not fit, gets a hint and an
        // accessible name.
        if (auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"))) {
            more->setToolTip(QStringLiteral("Inne przyciski"));
            more->setAccessibleName(more->toolTip());
        }
    }
}

void TMainForm::CreateContextMenus()
{
    // Each context menu is filled from its table. When tags is given, Fill records the tagged
    // items in it.
    auto popup = [this](const QString &name, const TMenuTable &table, MenuLayout::TTags *tags = nullptr) {
        auto *menu = new QMenu(this);
        NameControl(menu, name);
        MenuLayout::Fill(menu, table, *commands_, tags);
        return menu;
    };

    artistMenu_ = popup(QStringLiteral("ArtistMenu"), MenuLayout::ArtistMenu());
    albumMenu_ = popup(QStringLiteral("AlbumMenu"), MenuLayout::AlbumMenu());
    libraryTree_->SetArtistMenu(artistMenu_);
    libraryTree_->SetAlbumMenu(albumMenu_);

    // The track menu shows some items only in one of the two views; it has
    // items of its own for them, so hiding one leaves the menu bar alone.
    MenuLayout::TTags tags;
    trackMenu_ = popup(QStringLiteral("TrackMenu"), MenuLayout::TrackMenu(), &tags);
    TTrackMenuItems items;
    items.GoToAlbum = tags.value(QStringLiteral("GoToAlbum"));
    items.GoToAlbumSeparator = tags.value(QStringLiteral("GoToAlbumSeparator"));
    items.AddToPlaylist = tags.value(QStringLiteral("AddToPlaylist"));
    items.RemoveFromPlaylist = tags.value(QStringLiteral("RemoveFromPlaylist"));
    items.Ranking = tags.value(QStringLiteral("Ranking"));
    trackView_->SetTrackMenu(trackMenu_, items);

    trayMenu_ = popup(QStringLiteral("TrayMenu"), MenuLayout::TrayMenu());
    tray_->setContextMenu(trayMenu_);

    barsMenu_ = popup(QStringLiteral("BarsMenu"), MenuLayout::BarsMenu());
}

QMenu *TMainForm::BarsMenu()
{
    return barsMenu_;
}

// The menu shares the actions of barsMenu_, so their checked states match the bars menu.
QMenu *TMainForm::createPopupMenu()
{
    // The same five items wherever the bars are clicked; QMainWindow frees
    // the menu it is given after use.
    auto *menu = new QMenu(this);
    menu->addActions(barsMenu_->actions());
    return menu;
}

void TMainForm::ApplyPictures()
{
    // A command's picture shows in the menus too, also on desktops that
    // ask programs to leave menus without pictures.
    auto applyTo = [this](QAction *action) {
        // Actions without a picture property read as 0 and are skipped.
        const int picture = action->property("picture").toInt();
        if (picture > 0) {
            action->setIcon(pictures_.Icon(picture));
            action->setIconVisibleInMenu(true);
        }
    };
    for (QAction *action : commands_->All())
        applyTo(action);
    for (QAction *alias : commands_->Aliases())
        applyTo(alias);
    // Submenus are reached through their menu actions.
    for (QMenu *menu : findChildren<QMenu *>())
        applyTo(menu->menuAction());
    libraryTree_->SetNodeIcons(pictures_.Icon(TPictureLibrary::AlbumNodeNumber),
                               pictures_.Icon(TPictureLibrary::ArtistNodeNumber));
    infoPanel_->SetIcons(artistIcon_, albumIcon_);
}

QAction *TMainForm::Command(TCommandId id) const
{
    return commands_->Action(id);
}

void TMainForm::UpdateCommands()
{
    commands_->Update();
}

// ------------------------------------------------------- host operations --

void TMainForm::SetBusy(bool busy)
{
    menuBar()->setEnabled(!busy);
    toolBar_->setEnabled(!busy);
    playbackBar_->setEnabled(!busy);
    viewPanel_->setEnabled(!busy);
    centre_->setEnabled(!busy);
    for (const QPointer<QWidget> &widget : std::as_const(busyWidgets_)) {
        if (widget)
            widget->setEnabled(!busy);
    }
}

// No duplicate check is made. Adding a widget twice only sets it twice.
void TMainForm::AddBusyWidget(QWidget *widget)
{
    busyWidgets_.append(widget);
}

void TMainForm::ShowProgress(bool visible)
{
    fields_->ShowProgress(visible);
}

void TMainForm::SetProgress(int percent)
{
    fields_->SetProgress(percent);
}

void TMainForm::SetStatusText(const QString &text)
{
    fields_->SetStatusText(text);
}

QString TMainForm::StatusText() const
{
    return fields_->StatusText();
}

void TMainForm::SetLibraryCounts(int artists, int albums)
{
    fields_->SetLibraryCounts(artists, albums);
}

void TMainForm::ShowStatusBarTemporarily(bool show)
{
    fields_->ShowBarTemporarily(show);
}

void TMainForm::ProcessEvents()
{
    QCoreApplication::processEvents();
}

void TMainForm::SetStatusBarShown(bool shown)
{
    fields_->SetBarShown(shown);
}

// ---------------------------------------------------------------- pages --

void TMainForm::ShowPage(TPage page)
{
    pages_->setCurrentIndex(page);
    // The keyboard focus leaves the panel for the top dock.
    toolBar_->setFocus(Qt::OtherFocusReason);
}

TMainForm::TPage TMainForm::CurrentPage() const
{
    return static_cast<TPage>(pages_->currentIndex());
}

// The selection is cleared before the rebuild, without loading anything. Updates stay off during
// the build and are turned back on before any exception is re-thrown.
void TMainForm::ResetViews(bool rebuildTrees, bool clearAlbum)
{
    if (rebuildTrees) {
        libraryTree_->ClearTreeSelection();
        libraryTree_->setUpdatesEnabled(false);
        try {
            libraryTree_->BuildLibraryTree();
        } catch (...) {
            libraryTree_->setUpdatesEnabled(true);
            throw;
        }
        libraryTree_->setUpdatesEnabled(true);
        if (buildPlaylistTree_)
            buildPlaylistTree_();
    }
    // Clearing LastShownAlbum makes the next ShowSelectedNode list the album again instead of
    // skipping it.
    if (clearAlbum) {
        trackView_->BeginFill();
        trackView_->ClearRows();
        trackView_->EndFill();
        infoPanel_->ResetAlbumInfo(info_.PlaylistView);
        SetStatusText(info_.Info.VersionTitle);
        info_.Temp.LastShownAlbum.Clear();
    }
}

void TMainForm::SetPlaylistTree(QTreeView *tree, std::function<void()> build)
{
    if (QWidget *page = playlistTree_->parentWidget(); page && page->layout()) {
        page->layout()->replaceWidget(playlistTree_, tree);
        tree->setParent(page);
    }
    delete playlistTree_;
    playlistTree_ = tree;
    buildPlaylistTree_ = std::move(build);
    ArrangeFocusChain();
}

void TMainForm::ArrangeFocusChain()
{
    // Tab and Shift+Tab go round the page's tree, the track list and the
    // page's links, in this order; the trees and links of the pages not
    // shown are passed over. The track list is left by Tab, never walked
    // cell by cell. (The pages are made with the menus; until then the
    // trees stand outside the window.)
    if (pages_->Links().isEmpty())
        return;
    // Example chain: library tree, playlist tree, track list, then each link. Each adjacent pair
    // is passed to setTabOrder.
    QList<QWidget *> chain = {libraryTree_, playlistTree_, trackView_};
    for (QWidget *link : pages_->Links())
        chain.append(link);
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

void TMainForm::ShowViewPanel()
{
    if (viewPanel_->isHidden()) {
        viewPanel_->show();
        info_.Settings.Options.ViewBar = true;
    }
}

// PlaylistView is set before ResetViews, so the info panel resets for the library view. Selecting
// the stored node lists its album, and treeSelectionShown_ allows that selection to be saved
// later.
void TMainForm::OpenLibraryView()
{
    ShowViewPanel();
    info_.PlaylistView = false;
    ShowPage(PageLibrary);
    ResetViews(false, true);
    RestoreTreeSelection();
    treeSelectionShown_ = true;
    libraryTree_->setFocus(Qt::OtherFocusReason);
}

void TMainForm::OpenPlaylistView()
{
    ShowViewPanel();
    info_.PlaylistView = true;
    ShowPage(PagePlaylist);
    ResetViews(false, true);
    info_.Path.CurrentFolder.clear();
    playlistTree_->setFocus(Qt::OtherFocusReason);
}

void TMainForm::GoBack()
{
    // The user's selection is stored before it is cleared, so the next OpenLibraryView restores
    // it.
    SaveTreeSelection();
    // The tree's selection is cleared below, not by the user: from now on
    // there is nothing of the user's to store.
    treeSelectionShown_ = false;
    info_.PlaylistView = false;
    libraryTree_->ClearTreeSelection();
    ShowPage(PageStart);
    ResetViews(false, true);
}

void TMainForm::SaveTreeSelection()
{
    // Only a selection the user has seen in the library view is stored: a
    // run that never opened the view (or left it, which stored it) keeps the
    // remembered one.
    if (info_.PlaylistView || !treeSelectionShown_)
        return;
    ::SaveTreeSelection(app_->Registry(), libraryTree_->SelectedAbsoluteIndex());
}

void TMainForm::RestoreTreeSelection()
{
    // SelectAbsoluteIndex ignores an index with no node, so a stale stored index selects nothing.
    const int32_t index = ReadTreeSelection(app_->Registry());
    if (index != NoTreeSelection)
        libraryTree_->SelectAbsoluteIndex(index);
}

void TMainForm::RestoreAndRaise()
{
    // Only the minimised bit is removed and Active is added. Other state bits such as maximised
    // stay.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (isHidden())
        show();
    raise();
    activateWindow();
}

// ------------------------------------------------------------ lifecycle --

void TMainForm::GiveHints()
{
    // Each link is treated as a QToolButton and gets its caption as its hint. Separators in menus
    // get no hint.
    for (QWidget *link : pages_->Links())
        link->setToolTip(static_cast<QToolButton *>(link)->text());
    for (QMenu *menu : menuBar()->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator())
                action->setToolTip(action->text());
        }
    }
}

void TMainForm::RunFirstActivation()
{
    if (firstActivationDone_)
        return;
    // The flag is set before the work starts. An activation delivered by ProcessEvents inside the
    // block therefore returns at once instead of running everything again.
    firstActivationDone_ = true;
    CommandGuard::RunGuarded([this] {
        app_->PrepareFolders([] { FolderCheck(); });
        ShowPage(PageStart);
        if (info_.Settings.Position.Maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        ApplyLook();
        // The window's first size reached the list before it was laid out
        // and before the look chose its columns: the title column is fitted
        // to the list as it stands now.
        if (info_.Settings.Options.AutoColumnName)
            trackView_->FitTitleColumn();
        SetStatusText(info_.Info.VersionTitle);
        ProcessEvents();
        libraryTree_->BuildLibraryTree();
        if (splash_)
            splash_->SetStepDone(TSplash::StepAnalysis);
        GiveHints();
        ProcessEvents();
        // The StartTreeChange option opens the library view right away, which restores the stored
        // tree selection.
        if (info_.Settings.Options.StartTreeChange)
            OpenLibraryView();
    });
    // The splash closes 300 ms later with the animation and effect read now. The QPointer skips a
    // splash already deleted by then.
    if (splash_) {
        QPointer<TSplash> splash = splash_;
        const int animation = info_.Settings.Options.Animation;
        const int effect = look_->CloseEffect();
        QTimer::singleShot(300, this, [splash, animation, effect] {
            if (splash)
                splash->CloseSplash(animation, effect);
        });
    }
    // Each set's FirstActivation gets its own RunGuarded call, and the command states are updated
    // after all of them.
    for (const auto &set : commandSets_)
        CommandGuard::RunGuarded([&set] { set->FirstActivation(); });
    UpdateCommands();
}

void TMainForm::SettingsToControls()
{
    const TSettings &settings = info_.Settings;
    RestoreLayout(*layout_, settings);
    // The options window, the add-albums window's folder field.
    for (const auto &set : commandSets_)
        set->SettingsToControls(settings);
}

// The layout is captured before the sets write their controls. SearchPath is also copied into the
// paths the program uses while running.
void TMainForm::ControlsToSettings()
{
    TSettings &settings = info_.Settings;
    CaptureLayout(*layout_, settings);
    for (const auto &set : commandSets_)
        set->ControlsToSettings(settings);
    info_.Path.SearchPath = settings.SearchPath;
}

void TMainForm::Shutdown()
{
    // The controls go into the settings before they are saved. Saving and storing the tree
    // selection are separate guarded calls.
    ControlsToSettings();
    CommandGuard::RunGuarded([this] { app_->SaveSettings(); });
    CommandGuard::RunGuarded([this] { SaveTreeSelection(); });
    AnimateClose(this, TClosingWindow::Main, info_.Settings.Options.Animation, look_->CloseEffect());
    tray_->hide();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The flag makes Shutdown run only once, however many close events arrive. The event is always
    // accepted.
    if (!shutdownDone_) {
        shutdownDone_ = true;
        Shutdown();
    }
    event->accept();
}

void TMainForm::setVisible(bool visible)
{
    // Only the first show copies the settings into the controls, and it does so before the window
    // appears. The zero timer queues the first activation.
    const bool first = visible && !firstShowDone_;
    if (first) {
        firstShowDone_ = true;
        SettingsToControls();
    }
    QMainWindow::setVisible(visible);
    // The first activation follows as soon as the window is up, whether or
    // not the window system activates it.
    if (first)
        QTimer::singleShot(0, this, &TMainForm::RunFirstActivation);
}

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // An activation runs the first activation only after the first show.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && firstShowDone_) {
        RunFirstActivation();
    } else if (event->type() == QEvent::WindowStateChange && isMinimized() && look_->TrayMode() == 2 &&
               QSystemTrayIcon::isSystemTrayAvailable() && tray_->isVisible()) {
        // Minimised into the tray; without a tray the window stays on the
        // taskbar, where it can be found again.
        QTimer::singleShot(0, this, &QWidget::hide);
    }
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    centre_->update();
    // With AutoColumnName on, the title column follows every window resize.
    if (info_.Settings.Options.AutoColumnName)
        trackView_->FitTitleColumn();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // With hints off, tool-tip events for widgets of this window are swallowed. Other windows
    // still show theirs.
    if (event->type() == QEvent::ToolTip && !look_->HintsEnabled()) {
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == this)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------------ look --

void TMainForm::ApplyLook()
{
    ::ApplyLook(*look_, info_.Settings);
}

void TMainForm::ApplyTheme()
{
    ::ApplyTheme(*look_, info_.Settings.Theme);
}

void TMainForm::RefreshAfterOptions()
{
    trackView_->viewport()->update();
    if (info_.Settings.Options.AutoColumnName)
        trackView_->FitTitleColumn();
    // The album is listed again only in the library view with a current node. Clearing
    // LastShownAlbum forces ShowSelectedNode to list it instead of skipping it.
    if (!info_.PlaylistView && libraryTree_->currentIndex().isValid()) {
        info_.Temp.LastShownAlbum.Clear();
        libraryTree_->ShowSelectedNode();
    }
}
