#include "shell/MainForm.h"

#include "Bin.h"
#include "platform/AppFolder.h"
#include "platform/HiveRegistry.h"
#include "settings/Look.h"
#include "app/SettingsStore.h"
#include "settings/ThemeStyle.h"
#include "settings/ThemeTable.h"
#include "widgets/CloseAnimation.h"
#include "audio/AudioLibrary.h"
#include "platform/Version.h"
#include "commands/CommandGuard.h"
#include "commands/CommandSet.h"
#include "commands/Commands.h"
#include "commands/MenuLayout.h"
#include "widgets/ControlName.h"
#include "widgets/SettingColor.h"
#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/Splash.h"
#include "shell/TrackView.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <QVBoxLayout>

namespace {

const QString LinkFontFamily = QStringLiteral("Tahoma");
constexpr int ViewPanelWidth = 220;
constexpr int ViewPanelMaxWidth = 400;
constexpr int ViewPanelFloatingHeight = 400;
constexpr int ArtistFieldWidth = 108;
constexpr int AlbumFieldWidth = 90;
constexpr int ProgressFieldWidth = 100;
constexpr int ToolTipDurationMs = 20000;

// A link of the view panel: a caption with its picture that runs a command
// when clicked, enabled with the command.
class TLink : public QToolButton {
public:
    TLink(const QString &caption, QAction *command, const QIcon &icon, QWidget *parent)
        : QToolButton(parent), command_(command)
    {
        NameControl(this, caption);
        setText(caption);
        setIcon(icon);
        setIconSize(QSize(TPictureLibrary::ListPictureSize, TPictureLibrary::ListPictureSize));
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        // Reached by Tab and Shift+Tab; a click leaves the focus where it is.
        setFocusPolicy(Qt::TabFocus);
        QFont font(LinkFontFamily);
        setFont(font);
        // Blue while the command can run; a disabled link keeps the style's
        // grey.
        QPalette palette = this->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::ButtonText, QColor(0x1D, 0x3F, 0x8F));
        setPalette(palette);
        setEnabled(command->isEnabled());
        QObject::connect(command, &QAction::changed, this, [this] { setEnabled(command_->isEnabled()); });
        QObject::connect(this, &QToolButton::clicked, command, &QAction::trigger);
    }

protected:
    // Enter runs the link as Space does.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
            && !event->isAutoRepeat()) {
            click();
            event->accept();
            return;
        }
        QToolButton::keyPressEvent(event);
    }
    void enterEvent(QEnterEvent *event) override
    {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        QToolButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        QFont plain = font();
        plain.setUnderline(false);
        setFont(plain);
        QToolButton::leaveEvent(event);
    }

private:
    QAction *command_;
};

} // namespace

// The status text field: the whole text, shown shortened in the middle with
// an ellipsis when the field is too narrow.
class TStatusText : public QFrame {
public:
    explicit TStatusText(QWidget *parent) : QFrame(parent)
    {
        NameControl(this, QStringLiteral("StatusText"));
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setFont(QFont(LinkFontFamily));
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumHeight(fontMetrics().height() + 6);
    }
    void SetText(const QString &text)
    {
        text_ = text;
        setAccessibleDescription(text);
        setToolTip(DisplayedText() != text ? text : QString());
        update();
    }
    const QString &Text() const { return text_; }
    QString DisplayedText() const
    {
        return fontMetrics().elidedText(text_, Qt::ElideMiddle, qMax(0, contentsRect().width() - 8));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.drawText(contentsRect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         DisplayedText());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        setToolTip(DisplayedText() != text_ ? text_ : QString());
    }

private:
    QString text_;
};

TMainForm::TMainForm(const TMainFormSetup &setup, QWidget *parent)
    : QMainWindow(parent), setup_(setup),
      app_(std::make_unique<TApplication>(TApplicationSetup{setup.AppFolder, setup.HivePath})), info_(app_->Info()),
      pictures_(setup.GraphicsLibrary), splash_(setup.Splash)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tonaris"));
    setMinimumSize(600, 473);
    setDockOptions(QMainWindow::AnimatedDocks);

    SetToolTipLook();
    pictures_.LoadInfoIcons(artistIcon_, albumIcon_);
    pictures_.LoadImageLists();
    if (!pictures_.Picture(TPictureLibrary::AlbumIconNumber).isNull())
        setWindowIcon(pictures_.Icon(TPictureLibrary::AlbumIconNumber));

    commands_ = new TCommands(this);
    CreateCentre();
    CreateViewPanel();
    CreateToolBars();
    CreateStatusBar();
    CreateTray();

    // The track list's lengths in the companion library's words.
    app_->SetTimeText([](int seconds) { return QString::fromUtf8(Time(seconds)); });
    app_->LoadSettings();
    ApplyTheme();
    if (splash_)
        splash_->SetStepDone(TSplash::StepLoading);

    resize(qMax(info_.Settings.Position.Width, minimumWidth()),
           qMax(info_.Settings.Position.Height, minimumHeight()));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    qApp->installEventFilter(this);
}

TMainForm::~TMainForm()
{
    qApp->removeEventFilter(this);
    // The command sets and the commands go first: nothing may run a command
    // on a window half taken apart.
    delete commands_;
    commandSets_.clear();
    disconnect(viewPanel_, nullptr, this, nullptr);
    // The browser widgets call back into this window; they go while it is whole.
    delete viewPanel_;
    delete centre_;
    delete tray_;
}

void TMainForm::SetToolTipLook()
{
    // Tips on a light yellow ground (0xD5FFFF as 0x00BBGGRR), in Tahoma.
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xD5));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
    // The window's own size: a family alone would leave the tips at the
    // toolkit's default size, far larger than the window's text.
    QFont tipFont = font();
    tipFont.setFamily(LinkFontFamily);
    QToolTip::setFont(tipFont);
}

void TMainForm::CreateCentre()
{
    centre_ = new QWidget(this);
    NameControl(centre_, QStringLiteral("CentrePanel"));
    auto *layout = new QVBoxLayout(centre_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    infoPanel_ = new TInfoPanel(*app_, *this, centre_);
    trackView_ = new TTrackView(*app_, *this, centre_);
    layout->addWidget(infoPanel_);
    layout->addWidget(trackView_, 1);
    setCentralWidget(centre_);
}

QWidget *TMainForm::CreatePage(const QString &name)
{
    auto *page = new QWidget(pages_);
    NameControl(page, name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    pages_->addWidget(page);
    return page;
}

void TMainForm::AddHeading(QWidget *page, const QString &caption)
{
    auto *heading = new QLabel(caption, page);
    heading->setObjectName(QStringLiteral("Heading ") + caption);
    heading->setAccessibleName(caption);
    QFont font(LinkFontFamily);
    font.setBold(true);
    font.setUnderline(true);
    heading->setFont(font);
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    if (layout->count() > 0)
        layout->addSpacing(8);
    layout->addWidget(heading);
}

void TMainForm::AddLink(QWidget *page, const QString &caption, QAction *action, int picture)
{
    auto *link = new TLink(caption, action, pictures_.Icon(picture), page);
    link->setProperty("picture", picture);
    static_cast<QVBoxLayout *>(page->layout())->addWidget(link, 0, Qt::AlignLeft);
    links_.append(link);
}

void TMainForm::CreateViewPanel()
{
    viewPanel_ = new QDockWidget(QStringLiteral("Panel widoku"), this);
    NameControl(viewPanel_, QStringLiteral("Panel widoku"));
    viewPanel_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    viewPanel_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                            | QDockWidget::DockWidgetFloatable);
    viewPanel_->setMaximumWidth(ViewPanelMaxWidth);
    pages_ = new QStackedWidget(viewPanel_);
    NameControl(pages_, QStringLiteral("ViewPages"));
    pages_->setMinimumWidth(120);
    viewPanel_->setWidget(pages_);
    addDockWidget(Qt::LeftDockWidgetArea, viewPanel_);
    resizeDocks({viewPanel_}, {ViewPanelWidth}, Qt::Horizontal);
    connect(viewPanel_, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            viewPanel_->resize(ViewPanelWidth, ViewPanelFloatingHeight);
    });
    connect(viewPanel_->toggleViewAction(), &QAction::toggled, this, [this](bool on) {
        if (!layoutChanging_)
            info_.Settings.Options.ViewBar = on;
    });

    // The library tree of the library page; the playlist page shows the
    // tree its command set hands over (SetPlaylistTree), an empty one until
    // then.
    libraryTree_ = new TLibraryTree(*app_, *this);
    libraryTree_->SetTrackView(trackView_);
    libraryTree_->SetInfoPanel(infoPanel_);
    playlistTree_ = new QTreeView;
    NameControl(playlistTree_, QStringLiteral("PlaylistTree"));
    playlistTree_->setHeaderHidden(true);
}

void TMainForm::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    NameControl(bar, QStringLiteral("Pasek statusu"));
    // The status bar's toggle, made here like the bars' own toggles: checked
    // while the bar is shown; a click stores the new state at once.
    statusBarToggle_ = new QAction(QStringLiteral("Pasek statusu"), this);
    statusBarToggle_->setObjectName(QStringLiteral("Pasek statusu"));
    statusBarToggle_->setCheckable(true);
    statusBarToggle_->setChecked(true);
    connect(statusBarToggle_, &QAction::triggered, this, [this](bool on) { SetStatusBarShown(on); });
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { BarsMenu()->popup(statusBar()->mapToGlobal(at)); });

    auto field = [bar](QLabel *label, const QString &name, int width) {
        NameControl(label, name);
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setFixedWidth(width);
        label->setFont(QFont(LinkFontFamily));
        bar->addWidget(label);
    };
    artistCount_ = new QLabel(bar);
    field(artistCount_, QStringLiteral("ArtistCount"), ArtistFieldWidth);
    albumCount_ = new QLabel(bar);
    field(albumCount_, QStringLiteral("AlbumCount"), AlbumFieldWidth);

    progressField_ = new QFrame(bar);
    NameControl(progressField_, QStringLiteral("ProgressField"));
    static_cast<QFrame *>(progressField_)->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    progressField_->setFixedWidth(ProgressFieldWidth);
    auto *progressLayout = new QVBoxLayout(progressField_);
    progressLayout->setContentsMargins(2, 2, 2, 2);
    progress_ = new QProgressBar(progressField_);
    NameControl(progress_, QStringLiteral("ProgressBar"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(true);
    progress_->setFormat(QStringLiteral("%p%"));
    progress_->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid #8c9bb2; border-radius: 2px; background: white;"
        " text-align: center; font-size: 8pt; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #b9d6f5, stop:0.5 #6fa3de, stop:1 #3f76c0); }"));
    progress_->hide();
    progressLayout->addWidget(progress_);
    bar->addWidget(progressField_);

    statusText_ = new TStatusText(bar);
    bar->addWidget(statusText_, 1);
    SetLibraryCounts(0, 0);
}

void TMainForm::CreateTray()
{
    tray_ = new QSystemTrayIcon(this);
    tray_->setObjectName(QStringLiteral("TrayIcon"));
    tray_->setToolTip(QStringLiteral("Tonaris"));
    tray_->setIcon(windowIcon());
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            RestoreAndRaise();
    });
}

// ------------------------------------------------------------- commands --

void TMainForm::InstallCommandSets(std::vector<std::unique_ptr<TCommandSet>> sets)
{
    commandSets_ = std::move(sets);
    for (const auto &set : commandSets_)
        set->CreateCommands(*commands_);
    const QList<TCommandId> missing = commands_->Missing();
    if (!missing.isEmpty())
        qFatal("No command set makes the command %s", CommandIdName(missing.first()));

    CreateMenus();
    FillToolBars();
    CreatePages();
    CreateContextMenus();
    for (const auto &set : commandSets_)
        set->MenusCreated(*commands_);
    // After the sets' own menus (the mini cover's), so their items get
    // their pictures too.
    ApplyPictures();
    ArrangeFocusChain();

    for (QWidget *widget : findChildren<QWidget *>())
        widget->setToolTipDuration(ToolTipDurationMs);
    commands_->UpdateWhenIdle();
    UpdateCommands();
}

void TMainForm::CreateMenus()
{
    QMenuBar *bar = menuBar();
    NameControl(bar, QStringLiteral("Pasek menu"));
    for (const TMainMenu &layout : MenuLayout::MainMenus()) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(layout.Title));
        NameControl(menu, QString::fromUtf8(layout.ObjectName));
        MenuLayout::Fill(menu, layout.Items, *commands_);
    }
}

void TMainForm::AddLinks(QWidget *page, const std::vector<TLinkEntry> &links, QWidget *view)
{
    for (const TLinkEntry &entry : links) {
        const QString caption = QString::fromUtf8(entry.Caption);
        if (entry.Heading) {
            AddHeading(page, caption);
            // A page's view stands below its first heading.
            if (view && page->layout()->count() <= 1) {
                view->setParent(page);
                static_cast<QVBoxLayout *>(page->layout())->addWidget(view, 1);
            }
        } else {
            AddLink(page, caption, commands_->Action(entry.Id), entry.Picture);
        }
    }
}

void TMainForm::CreatePages()
{
    QWidget *start = CreatePage(QStringLiteral("StartPage"));
    AddLinks(start, MenuLayout::StartPage(), nullptr);
    static_cast<QVBoxLayout *>(start->layout())->addStretch(1);

    QWidget *libraryPage = CreatePage(QStringLiteral("LibraryPage"));
    AddLinks(libraryPage, MenuLayout::LibraryPage(), libraryTree_);

    QWidget *playlistPage = CreatePage(QStringLiteral("PlaylistPage"));
    AddLinks(playlistPage, MenuLayout::PlaylistPage(), playlistTree_);
    FitPanelToLinks();
}

void TMainForm::FitPanelToLinks()
{
    // The panel is never narrower than its widest link: no caption is cut,
    // whatever font stands in for Tahoma.
    int widest = 0;
    for (QWidget *link : std::as_const(links_)) {
        link->ensurePolished();
        widest = qMax(widest, link->sizeHint().width());
    }
    int margins = 0;
    if (QWidget *page = pages_->widget(PageStart); page && page->layout()) {
        const QMargins m = page->layout()->contentsMargins();
        margins = m.left() + m.right();
    }
    pages_->setMinimumWidth(qBound(120, widest + margins, ViewPanelMaxWidth));
}

void TMainForm::CreateToolBars()
{
    auto makeBar = [this](const QString &title) {
        auto *bar = new QToolBar(title, this);
        NameControl(bar, title);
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
    connect(toolBar_->toggleViewAction(), &QAction::toggled, this, [this](bool on) {
        if (!layoutChanging_)
            info_.Settings.Options.ToolBar1 = on;
    });
    connect(playbackBar_->toggleViewAction(), &QAction::toggled, this, [this](bool on) {
        if (!layoutChanging_)
            info_.Settings.Options.ToolBar2 = on;
    });
}

void TMainForm::FillToolBars()
{
    MenuLayout::Fill(toolBar_, MenuLayout::ToolBar(), *commands_);
    MenuLayout::Fill(playbackBar_, MenuLayout::PlaybackBar(), *commands_);
    for (QToolBar *bar : {toolBar_, playbackBar_}) {
        if (auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            more->setToolTip(QStringLiteral("Inne przyciski"));
    }
}

void TMainForm::CreateContextMenus()
{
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

void TMainForm::AddBusyWidget(QWidget *widget)
{
    busyWidgets_.append(widget);
}

void TMainForm::ShowProgress(bool visible)
{
    progress_->setVisible(visible);
}

void TMainForm::SetProgress(int percent)
{
    progress_->setValue(qBound(0, percent, 100));
}

void TMainForm::SetStatusText(const QString &text)
{
    statusText_->SetText(text);
}

QString TMainForm::StatusText() const
{
    return statusText_->Text();
}

QString TMainForm::StatusTextShown() const
{
    return statusText_->DisplayedText();
}

void TMainForm::SetLibraryCounts(int artists, int albums)
{
    artistCount_->setText(QStringLiteral("Wykonawców: %1").arg(artists));
    albumCount_->setText(QStringLiteral("Albumów: %1").arg(albums));
}

QString TMainForm::ArtistCountText() const
{
    return artistCount_->text();
}

QString TMainForm::AlbumCountText() const
{
    return albumCount_->text();
}

bool TMainForm::ProgressVisible() const
{
    return !progress_->isHidden();
}

int TMainForm::ProgressValue() const
{
    return progress_->value();
}

void TMainForm::ShowStatusBarTemporarily(bool show)
{
    if (show) {
        if (statusBar()->isHidden()) {
            statusBarTemporarilyShown_ = true;
            statusBar()->show();
        }
    } else if (statusBarTemporarilyShown_) {
        statusBarTemporarilyShown_ = false;
        statusBar()->setVisible(statusBarToggle_->isChecked());
    }
}

void TMainForm::ProcessEvents()
{
    QCoreApplication::processEvents();
}

void TMainForm::SetStatusBarShown(bool shown)
{
    statusBarTemporarilyShown_ = false;
    statusBar()->setVisible(shown);
    statusBarToggle_->setChecked(shown);
    info_.Settings.Options.StatusBar = shown;
}

void TMainForm::SetTrayMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    trayMode_ = mode;
    tray_->setVisible(mode != 0);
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
    if (links_.isEmpty())
        return;
    QList<QWidget *> chain = {libraryTree_, playlistTree_, trackView_};
    for (QWidget *link : std::as_const(links_))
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
    const int32_t index = ReadTreeSelection(app_->Registry());
    if (index != NoTreeSelection)
        libraryTree_->SelectAbsoluteIndex(index);
}

void TMainForm::RestoreAndRaise()
{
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
    for (QWidget *link : std::as_const(links_))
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
        if (info_.Settings.Options.StartTreeChange)
            OpenLibraryView();
    });
    if (splash_) {
        QPointer<TSplash> splash = splash_;
        const int animation = info_.Settings.Options.Animation;
        const int effect = closeEffect_;
        QTimer::singleShot(300, this, [splash, animation, effect] {
            if (splash)
                splash->CloseSplash(animation, effect);
        });
    }
    for (const auto &set : commandSets_)
        CommandGuard::RunGuarded([&set] { set->FirstActivation(); });
    UpdateCommands();
}

void TMainForm::SettingsToControls()
{
    const TSettings &settings = info_.Settings;
    RestoreLayout(*this, settings);
    // The options window, the add-albums window's folder field.
    for (const auto &set : commandSets_)
        set->SettingsToControls(settings);
}

void TMainForm::ControlsToSettings()
{
    TSettings &settings = info_.Settings;
    CaptureLayout(*this, settings);
    for (const auto &set : commandSets_)
        set->ControlsToSettings(settings);
    info_.Path.SearchPath = settings.SearchPath;
}

void TMainForm::Shutdown()
{
    ControlsToSettings();
    CommandGuard::RunGuarded([this] { app_->SaveSettings(); });
    CommandGuard::RunGuarded([this] { SaveTreeSelection(); });
    AnimateClose(this, TClosingWindow::Main, info_.Settings.Options.Animation, closeEffect_);
    tray_->hide();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!shutdownDone_) {
        shutdownDone_ = true;
        Shutdown();
    }
    event->accept();
}

void TMainForm::setVisible(bool visible)
{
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

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
}

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && firstShowDone_) {
        RunFirstActivation();
    } else if (event->type() == QEvent::WindowStateChange && isMinimized() && trayMode_ == 2
               && QSystemTrayIcon::isSystemTrayAvailable() && tray_->isVisible()) {
        // Minimised into the tray; without a tray the window stays on the
        // taskbar, where it can be found again.
        QTimer::singleShot(0, this, &QWidget::hide);
    }
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    centre_->update();
    if (info_.Settings.Options.AutoColumnName)
        trackView_->FitTitleColumn();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !hintsEnabled_) {
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == this)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------------ look --

void TMainForm::SetTrackColumnsVisible(const std::array<bool, TSettings::ColumnCount> &visible)
{
    trackView_->SetColumnsVisible(visible);
}

void TMainForm::SetTreeLook(bool hotTracking, bool autoExpand, bool showLines)
{
    libraryTree_->SetHotTracking(hotTracking);
    libraryTree_->SetAutoExpand(autoExpand);
    libraryTree_->SetShowLines(showLines);
}

void TMainForm::SetInfoFontStyle(int fontStyle)
{
    infoPanel_->SetFontStyle(fontStyle);
}

void TMainForm::SetTrackGridLook(bool columnMoving, bool fullRowSelect, int grid)
{
    trackView_->SetColumnMoving(columnMoving);
    trackView_->SetFullRowSelect(fullRowSelect);
    trackView_->SetGridStyle(grid);
}

void TMainForm::SetRankingBarLook(int style, bool showText, int32_t color, int32_t borderColor)
{
    trackView_->SetBarStyle(style);
    trackView_->SetBarShowText(showText);
    trackView_->SetBarColors(color, borderColor);
}

void TMainForm::SetInfoPanelLook(bool gradients, bool coverSmoothing)
{
    infoPanel_->SetGradientsVisible(gradients);
    infoPanel_->SetCoverSmoothing(coverSmoothing);
}

void TMainForm::SetBarsVisible(bool toolBar, bool playbackBar, bool statusBar, bool viewPanel)
{
    toolBar_->setVisible(toolBar);
    playbackBar_->setVisible(playbackBar);
    SetStatusBarShown(statusBar);
    viewPanel_->setVisible(viewPanel);
}

void TMainForm::SetInfoHints(bool artist, bool album)
{
    infoPanel_->SetHintsEnabled(artist, album);
}

// ---------------------------------------------------------------- themes --

void TMainForm::ApplyLook()
{
    ::ApplyLook(*this, info_.Settings);
}

void TMainForm::ApplyTheme()
{
    ::ApplyTheme(*this, info_.Settings.Theme);
}

void TMainForm::SetDesktopStyle(bool on)
{
    desktopStyle_ = on;
    RestyleTheme();
}

void TMainForm::SelectTheme(const QString &identifier)
{
    themeIdentifier_ = identifier;
    RestyleTheme();
}

void TMainForm::RestyleTheme()
{
    if (themeIdentifier_.isEmpty())
        return;
    const QString key = themeIdentifier_ + (desktopStyle_ ? QStringLiteral("+") : QString());
    if (key == styledTheme_)
        return;
    styledTheme_ = key;
    const TThemeLook look = ThemeLook(themeIdentifier_, desktopStyle_);
    setStyleSheet(look.StyleSheet);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, look.Ground);
    setPalette(ground);
}

void TMainForm::SetInfoGradientColors(int32_t topLeft, int32_t bottomRight)
{
    gradientColors_ = {topLeft, bottomRight};
    infoPanel_->SetGradientColors(SettingColor(topLeft), SettingColor(bottomRight));
}

void TMainForm::RefreshAfterOptions()
{
    trackView_->viewport()->update();
    if (info_.Settings.Options.AutoColumnName)
        trackView_->FitTitleColumn();
    if (!info_.PlaylistView && libraryTree_->currentIndex().isValid()) {
        info_.Temp.LastShownAlbum.Clear();
        libraryTree_->ShowSelectedNode();
    }
}

// ---------------------------------------------------------------- layout --

void TMainForm::SetBarDock(TBar bar, int32_t row, int32_t left)
{
    barDocks_[bar] = {row, left};
    // The menu bar keeps its place above the toolbars.
    if (bar != MenuBarDock)
        ArrangeToolBars();
}

void TMainForm::ArrangeToolBars()
{
    // The two toolbars in the order of their rows and, within a row, of
    // their positions; a new row where the rows differ.
    const auto &[toolRow, toolLeft] = barDocks_[ToolBarDock];
    const auto &[playRow, playLeft] = barDocks_[PlaybackBarDock];
    const bool toolFirst = std::pair(toolRow, toolLeft) <= std::pair(playRow, playLeft);
    QToolBar *first = toolFirst ? toolBar_ : playbackBar_;
    QToolBar *second = toolFirst ? playbackBar_ : toolBar_;
    const bool firstShown = !first->isHidden();
    const bool secondShown = !second->isHidden();
    layoutChanging_ = true;
    removeToolBarBreak(toolBar_);
    removeToolBarBreak(playbackBar_);
    removeToolBar(first);
    removeToolBar(second);
    addToolBar(Qt::TopToolBarArea, first);
    if (toolRow != playRow)
        addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, second);
    first->setVisible(firstShown);
    second->setVisible(secondShown);
    layoutChanging_ = false;
}

void TMainForm::BarDock(TBar bar, int32_t &row, int32_t &left) const
{
    if (bar == MenuBarDock) {
        row = 0;
        left = 0;
        return;
    }
    // What is on screen: the toolbars' rows count from 1 below the menu
    // bar's row 0. A bar not on screen keeps the place it was given.
    const QToolBar *self = bar == ToolBarDock ? toolBar_ : playbackBar_;
    const QToolBar *other = bar == ToolBarDock ? playbackBar_ : toolBar_;
    if (!self->isVisible()) {
        row = barDocks_[bar].first;
        left = barDocks_[bar].second;
        return;
    }
    left = self->x();
    row = other->isVisible() && other->y() < self->y() ? 2 : 1;
}

void TMainForm::SetViewPanelSide(bool right)
{
    const Qt::DockWidgetArea side = right ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
    if (viewPanel_->isFloating())
        viewPanel_->setFloating(false);
    if (dockWidgetArea(viewPanel_) != side) {
        layoutChanging_ = true;
        const bool shown = !viewPanel_->isHidden();
        removeDockWidget(viewPanel_);
        addDockWidget(side, viewPanel_);
        viewPanel_->setVisible(shown);
        layoutChanging_ = false;
    }
}

bool TMainForm::ViewPanelOnRight() const
{
    return !viewPanel_->isFloating() && dockWidgetArea(viewPanel_) == Qt::RightDockWidgetArea;
}

void TMainForm::SetPanelWidth(int32_t width)
{
    panelWidth_ = width;
    resizeDocks({viewPanel_}, {qBound(120, int(width), ViewPanelMaxWidth)}, Qt::Horizontal);
}

int32_t TMainForm::PanelWidth() const
{
    if (viewPanel_->isVisible() && !viewPanel_->isFloating())
        return viewPanel_->width();
    return panelWidth_;
}

void TMainForm::SetColumnLayout(const TColumns &positions, const TColumns &sizes)
{
    trackView_->ApplyColumnLayout(positions, sizes);
}

void TMainForm::ColumnLayout(TColumns &positions, TColumns &sizes) const
{
    trackView_->CaptureColumnLayout(positions, sizes);
}

void TMainForm::SetViewCommandsChecked(bool viewPanel, bool toolBar, bool playbackBar, bool statusBar)
{
    toolBar_->setVisible(toolBar);
    playbackBar_->setVisible(playbackBar);
    viewPanel_->setVisible(viewPanel);
    SetStatusBarShown(statusBar);
}

void TMainForm::ViewCommandsChecked(bool &viewPanel, bool &toolBar, bool &playbackBar, bool &statusBar) const
{
    toolBar = toolBar_->toggleViewAction()->isChecked();
    playbackBar = playbackBar_->toggleViewAction()->isChecked();
    viewPanel = viewPanel_->toggleViewAction()->isChecked();
    statusBar = statusBarToggle_->isChecked();
}

void TMainForm::WindowSize(int32_t &width, int32_t &height, bool &maximized) const
{
    maximized = isMaximized();
    width = this->width();
    height = this->height();
}

// ------------------------------------------------------- the frame's views --

int TMainForm::SelectedTreeLevel() const
{
    return libraryTree_->SelectedLevel();
}

QString TMainForm::SelectedTreeText() const
{
    return libraryTree_->SelectedNodeText();
}

bool TMainForm::SelectTreeNode(const QString &artist, const QString &albumText)
{
    return libraryTree_->SelectTreeNode(artist, albumText);
}

void TMainForm::SetSelectedTreeText(const QString &text)
{
    libraryTree_->SetSelectedNodeText(text);
}

void TMainForm::ShowSelectedAlbumAgain()
{
    info_.Temp.LastShownAlbum.Clear();
    libraryTree_->ShowSelectedNode();
}

void TMainForm::SetCoverThumbnailSource(std::function<void()> show)
{
    connect(libraryTree_, &TLibraryTree::CoverThumbnailRequested, this, std::move(show));
}

void TMainForm::ResetAlbumTotals()
{
    trackView_->ResetAlbumTotals();
}

void TMainForm::FocusTrackList()
{
    trackView_->viewport()->update();
    trackView_->setFocus();
}

bool TMainForm::TrackColumnShown(int column) const
{
    return trackView_->ColumnShown(column);
}

void TMainForm::SetPlaylistRowSelected(std::function<void()> handler)
{
    connect(trackView_, &TTrackView::PlaylistRowSelected, this, std::move(handler));
}

void TMainForm::ShowAlbumInfo()
{
    infoPanel_->ShowAlbumInfo();
}

void TMainForm::ShowAlbumRanking()
{
    infoPanel_->ShowAlbumRanking(app_->Tracks().RowCount());
}

void TMainForm::SetPlayCountHints(const QString &artistText, const QString &albumText)
{
    infoPanel_->SetPlayCountHints(artistText, albumText);
}

void TMainForm::ShowPlaylistInfo(const QString &name, int tracks, int seconds)
{
    infoPanel_->ShowPlaylistInfo(name, tracks, seconds);
}

QLabel *TMainForm::CoverLabel() const
{
    return infoPanel_->CoverLabel();
}

bool TMainForm::CoverVisible() const
{
    return infoPanel_->CoverVisible();
}

void TMainForm::SetCoverThumbnail(const QPixmap &picture)
{
    infoPanel_->SetCoverThumbnail(picture);
}
