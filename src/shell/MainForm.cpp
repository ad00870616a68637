#include "shell/MainForm.h"

#include "Bin.h"
#include "library/LibraryMaintenance.h"
#include "platform/AppFolder.h"
#include "platform/HiveRegistry.h"
#include "settings/Look.h"
#include "settings/SettingsStore.h"
#include "shell/AudioLibrary.h"
#include "shell/CommandGuard.h"
#include "shell/ControlName.h"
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
        setIconSize(QSize(TPictures::ListPictureSize, TPictures::ListPictureSize));
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        QFont font(LinkFontFamily);
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::ButtonText, QColor(0x1D, 0x3F, 0x8F));
        setPalette(palette);
        setEnabled(command->isEnabled());
        QObject::connect(command, &QAction::changed, this, [this] { setEnabled(command_->isEnabled()); });
        QObject::connect(this, &QToolButton::clicked, command, &QAction::trigger);
    }

protected:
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
      registry_(std::make_unique<THiveRegistry>(setup.HivePath.isEmpty() ? THiveRegistry::DefaultHivePath()
                                                                         : setup.HivePath)),
      audioLibrary_(std::make_unique<TAudioLibrary>()), pictures_(setup.GraphicsLibrary), splash_(setup.Splash)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tonaris"));
    setMinimumSize(600, 473);
    setDockOptions(QMainWindow::AnimatedDocks);

    SetToolTipLook();
    pictures_.LoadInfoIcons(artistIcon_, albumIcon_);
    pictures_.LoadImageLists();
    if (!pictures_.Picture(TPictures::AlbumIconNumber).isNull())
        setWindowIcon(pictures_.Icon(TPictures::AlbumIconNumber));

    CreateCentre();
    CreateViewPanel();
    CreateCommands();
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    CreateTray();
    CreateContextMenus();
    ApplyPictures();

    LoadSettings(info_.Settings, *registry_);
    info_.Path.PlayerPath = info_.Settings.PlayerPath;
    info_.Path.SearchPath = info_.Settings.SearchPath;
    info_.Path.Play1 = info_.Settings.Play1;
    info_.Path.Play2 = info_.Settings.Play2;
    info_.Path.Play3 = info_.Settings.Play3;
    if (splash_)
        splash_->SetStepDone(TSplash::StepLoading);

    resize(qMax(info_.Settings.Position.Width, minimumWidth()),
           qMax(info_.Settings.Position.Height, minimumHeight()));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    for (QWidget *widget : findChildren<QWidget *>())
        widget->setToolTipDuration(ToolTipDurationMs);
    qApp->installEventFilter(this);
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TMainForm::UpdateCommands);
    UpdateCommands();
}

TMainForm::~TMainForm()
{
    qApp->removeEventFilter(this);
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        disconnect(dispatcher, nullptr, this, nullptr);
    for (const TCommandEntry &entry : commands_)
        disconnect(entry.Action, nullptr, this, nullptr);
    disconnect(viewPanel_, nullptr, this, nullptr);
    // The browser widgets call back into this window; they go while it is whole.
    delete viewPanel_;
    delete centre_;
    delete tray_;
}

TAudioLibrary &TMainForm::AudioLibrary()
{
    return *audioLibrary_;
}

// ---------------------------------------------------------------- frame --

void TMainForm::SetToolTipLook()
{
    // Tips on a light yellow ground (0xD5FFFF as 0x00BBGGRR), in Tahoma.
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xD5));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
    QToolTip::setFont(QFont(LinkFontFamily));
}

void TMainForm::CreateCentre()
{
    centre_ = new QWidget(this);
    NameControl(centre_, QStringLiteral("CentrePanel"));
    auto *layout = new QVBoxLayout(centre_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    infoPanel_ = new TInfoPanel(*this, centre_);
    trackView_ = new TTrackView(*this, centre_);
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
    connect(viewPanel_->toggleViewAction(), &QAction::toggled, this,
            [this](bool on) { info_.Settings.Options.ViewBar = on; });

    // The library tree of the library page; the playlist page keeps the
    // place of the playlist tree.
    libraryTree_ = new TLibraryTree(*this);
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

QAction *TMainForm::AddCommand(const QString &caption, int picture, std::function<void()> run,
                               std::function<bool()> enabled)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(caption);
    action->setProperty("picture", picture);
    if (run) {
        connect(action, &QAction::triggered, this, [run = std::move(run)] { CommandGuard::RunGuarded(run); });
    }
    commands_.push_back({action, std::move(enabled)});
    return action;
}

QAction *TMainForm::Alias(QAction *source, const QString &caption, bool bold)
{
    auto *alias = new QAction(caption, this);
    alias->setObjectName(caption + QStringLiteral(" (") + source->objectName() + QLatin1Char(')'));
    alias->setProperty("picture", source->property("picture"));
    if (bold) {
        QFont font = alias->font();
        font.setBold(true);
        alias->setFont(font);
    }
    alias->setEnabled(source->isEnabled());
    connect(source, &QAction::changed, alias, [alias, source] { alias->setEnabled(source->isEnabled()); });
    connect(alias, &QAction::triggered, source, &QAction::trigger);
    aliases_.append(alias);
    return alias;
}

void TMainForm::CreateCommands()
{
    const auto always = [] { return true; };
    // Commands whose work arrives with their own part of the program stay
    // in the menus, disabled, until then.
    const auto pending = [] { return false; };
    TTrackView *tracks = trackView_;
    TLibraryTree *tree = libraryTree_;

    // " Plik "
    AddCommand(QStringLiteral("Otwórz folder albumu"), 1, [tracks] { tracks->OpenAlbumFolder(); },
               [tracks] { return tracks->CanOpenAlbumFolder(); });
    AddCommand(QStringLiteral("Drukuj"), 2, nullptr, pending);
    AddCommand(QStringLiteral("Właściwości systemowe albumu"), 4, [tracks] { tracks->ShowAlbumProperties(); },
               [tracks] { return tracks->CanShowAlbumProperties(); });
    AddCommand(QStringLiteral("Właściwości systemowe utworu"), 4, [tracks] { tracks->ShowTrackProperties(); },
               [tracks] { return tracks->CanShowTrackProperties(); });
    AddCommand(QStringLiteral("Zakończ pracę programu"), 5, [this] { close(); }, always);

    // " Edycja "
    AddCommand(QStringLiteral("Dodaj okładkę albumu"), 6, nullptr, pending);
    AddCommand(QStringLiteral("Zmień nazwę utworu"), 7, nullptr, pending);
    AddCommand(QStringLiteral("Nazwa albumu"), 9, nullptr, pending);
    AddCommand(QStringLiteral("Rok wydania"), 10, nullptr, pending);
    AddCommand(QStringLiteral("Wykonawca"), 11, nullptr, pending);
    AddCommand(QStringLiteral("Gatunek muzyczny"), 12, nullptr, pending);
    AddCommand(QStringLiteral("Usuń utwór z komputera"), 13, nullptr, pending);

    // " Widok "
    AddCommand(QStringLiteral("Biblioteka albumów"), 14, [this] { OpenLibraryView(); }, always);
    AddCommand(QStringLiteral("Playlista"), 15, [this] { OpenPlaylistView(); }, always);
    AddCommand(QStringLiteral("Rozwiń wszystkie gałęzie"), 17, [tree] { tree->ExpandAllNodes(); }, always);
    AddCommand(QStringLiteral("Zwiń wszystkie gałęzie"), 18, [tree] { tree->CollapseAllNodes(); }, always);

    // " Odtwarzanie "
    AddCommand(QStringLiteral("Uruchom zewnętrzny odtwarzacz"), 23, nullptr, pending);
    AddCommand(QStringLiteral("Odtwórz album"), 24, nullptr, pending);
    AddCommand(QStringLiteral("Dodaj album"), 25, nullptr, pending);
    AddCommand(QStringLiteral("Odtwórz zaznaczony"), 28, nullptr, pending);
    AddCommand(QStringLiteral("Dodaj zaznaczony"), 29, nullptr, pending);
    AddCommand(QStringLiteral("Odtwórz"), 30, nullptr, pending);
    AddCommand(QStringLiteral("Pauza"), 31, nullptr, pending);
    AddCommand(QStringLiteral("Stop"), 32, nullptr, pending);
    AddCommand(QStringLiteral("Poprzedni utwór"), 33, nullptr, pending)->setIconText(QStringLiteral("Poprzedni"));
    AddCommand(QStringLiteral("Następny utwór"), 34, nullptr, pending)->setIconText(QStringLiteral("Następny"));
    AddCommand(QStringLiteral("Konfiguracja programu odtwarzającego"), 35, nullptr, pending);
    for (const int threshold : {50, 60, 70, 80, 90}) {
        const QString caption = QStringLiteral("%1% i więcej").arg(threshold);
        AddCommand(caption, 0, nullptr, pending)->setObjectName(QStringLiteral("Odtwórz utwory ocenione %1").arg(threshold));
        AddCommand(caption, 0, nullptr, pending)->setObjectName(QStringLiteral("Dodaj utwory ocenione %1").arg(threshold));
    }

    // " Biblioteka ": the import and clean-up, with their two windows, made
    // once here; the object is a child of this window.
    auto *maintenance = new TLibraryMaintenance(*this);
    AddCommand(QStringLiteral("Dodaj albumy"), 36, [maintenance] { maintenance->AddAlbums(); }, always);
    AddCommand(QStringLiteral("Usuń bibliotekę"), 37, [maintenance] { maintenance->DeleteLibrary(); }, always);
    AddCommand(QStringLiteral("Usuń statystyki"), 38, [maintenance] { maintenance->RemoveStatistics(); }, always);
    AddCommand(QStringLiteral("Usuń nieistniejące wpisy z biblioteki"), 39,
               [maintenance] { maintenance->RemoveStaleEntries(); }, always);

    // " Playlista "
    AddCommand(QStringLiteral("Nowa playlista"), 40, nullptr, pending);
    AddCommand(QStringLiteral("Zmień nazwę playlisty"), 41, nullptr, pending);
    AddCommand(QStringLiteral("Dodaj utwór do playlisty"), 42, nullptr, pending);
    AddCommand(QStringLiteral("Usuń utwór z playlisty"), 43, nullptr, pending);
    AddCommand(QStringLiteral("Wyczyść playlistę"), 44, nullptr, pending);
    AddCommand(QStringLiteral("Usuń playlistę"), 45, nullptr, pending);
    AddCommand(QStringLiteral("Przejdź do albumu"), 46, nullptr, pending);

    // " Narzędzia "
    AddCommand(QStringLiteral("Okładka albumu"), 47, nullptr, pending);
    AddCommand(QStringLiteral("Edytor tagów"), 48, nullptr, pending);
    AddCommand(QStringLiteral("Albumu"), TPictures::AlbumIconNumber, nullptr, pending);
    AddCommand(QStringLiteral("Wykonawcy"), TPictures::ArtistIconNumber, nullptr, pending);
    AddCommand(QStringLiteral("Biblioteki albumów"), 14, nullptr, pending);
    AddCommand(QStringLiteral("Wygląd programu"), 51, nullptr, pending);
    AddCommand(QStringLiteral("Opcje programu"), 52, nullptr, pending);

    // " Pomoc "
    AddCommand(QStringLiteral("Pomoc - FAQ"), 53, nullptr, pending);
    AddCommand(QStringLiteral("Kontakt z autorem"), 54, nullptr, pending);
    AddCommand(QStringLiteral("Strona domowa programu Tonaris"), 55, nullptr, pending);
    AddCommand(QStringLiteral("Forum programu Tonaris"), 56, nullptr, pending);
    AddCommand(QStringLiteral("Sprawdź czy jest nowa wersja..."), 57, nullptr, pending);
    AddCommand(QStringLiteral("O programie..."), 58, nullptr, pending);

    // Tree and track list menus, view panel, tray.
    AddCommand(QStringLiteral("Kopiuj nazwę wykonawcy"), 16, [tree] { tree->CopyArtistName(); },
               [tree] { return tree->SelectedLevel() == 0; });
    AddCommand(QStringLiteral("Kopiuj nazwę albumu"), 16, [tree] { tree->CopyAlbumName(); },
               [tree] { return tree->SelectedLevel() == 1; });
    AddCommand(QStringLiteral("Usuń z biblioteki"), 13, [maintenance] { maintenance->RemoveFromLibrary(); },
               always);
    AddCommand(QStringLiteral("Kopiuj nazwę utworu"), 16, [tracks] { tracks->CopyTrackName(); },
               [tracks] { return tracks->CanCopyTrackName(); });
    AddCommand(QStringLiteral("Powrót"), 50, [this] { GoBack(); }, always);
    AddCommand(QStringLiteral("Pokaż okno programu"), 0, [this] { RestoreAndRaise(); }, always);

    // The four bar toggles: checked while their bar is visible, also when a
    // bar is closed with its own button; each stores the new state at once.
    statusBarToggle_ = AddCommand(QStringLiteral("Pasek statusu"), 0, nullptr, always);
    statusBarToggle_->setCheckable(true);
    statusBarToggle_->setChecked(true);
    connect(statusBarToggle_, &QAction::triggered, this, [this](bool on) { SetStatusBarShown(on); });
    commands_.push_back({viewPanel_->toggleViewAction(), always});
}

void TMainForm::CreateMenus()
{
    QMenuBar *bar = menuBar();
    NameControl(bar, QStringLiteral("Pasek menu"));
    auto menu = [this, bar](const QString &title, const QString &name) {
        QMenu *m = bar->addMenu(title);
        NameControl(m, name);
        return m;
    };
    auto submenu = [this](QMenu *parent, const QString &title, int picture) {
        QMenu *m = parent->addMenu(title);
        NameControl(m, title);
        m->menuAction()->setObjectName(title);
        m->menuAction()->setProperty("picture", picture);
        return m;
    };
    auto c = [this](const char *caption) { return Command(QString::fromUtf8(caption)); };

    QMenu *file = menu(QStringLiteral(" Plik "), QStringLiteral("MenuPlik"));
    file->addAction(c("Otwórz folder albumu"));
    file->addSeparator();
    file->addAction(c("Drukuj"));
    file->addSeparator();
    recentMenu_ = submenu(file, QStringLiteral("Ostatnio odtwarzane albumy"), 3);
    commands_.push_back({recentMenu_->menuAction(), [] { return false; }});
    QMenu *properties = submenu(file, QStringLiteral("Właściwości"), 4);
    properties->addAction(c("Właściwości systemowe albumu"));
    properties->addAction(c("Właściwości systemowe utworu"));
    file->addSeparator();
    file->addAction(c("Zakończ pracę programu"));

    QMenu *edit = menu(QStringLiteral(" Edycja "), QStringLiteral("MenuEdycja"));
    edit->addAction(c("Dodaj okładkę albumu"));
    edit->addSeparator();
    edit->addAction(c("Zmień nazwę utworu"));
    rankingMenu_ = submenu(edit, QStringLiteral("Ranking"), 8);
    commands_.push_back({rankingMenu_->menuAction(), [] { return false; }});
    edit->addSeparator();
    edit->addAction(c("Nazwa albumu"));
    edit->addAction(c("Rok wydania"));
    edit->addAction(c("Wykonawca"));
    edit->addAction(c("Gatunek muzyczny"));
    edit->addSeparator();
    edit->addAction(c("Usuń utwór z komputera"));

    QMenu *view = menu(QStringLiteral(" Widok "), QStringLiteral("MenuWidok"));
    view->addAction(c("Biblioteka albumów"));
    view->addAction(c("Playlista"));
    view->addSeparator();
    view->addAction(viewPanel_->toggleViewAction());
    view->addSeparator();
    // The toolbar toggles join in CreateToolBars, before "Pasek statusu".
    view->addAction(statusBarToggle_);
    view->addSeparator();
    view->addAction(c("Rozwiń wszystkie gałęzie"));
    view->addAction(c("Zwiń wszystkie gałęzie"));

    QMenu *playback = menu(QStringLiteral(" Odtwarzanie "), QStringLiteral("MenuOdtwarzanie"));
    playback->addAction(c("Uruchom zewnętrzny odtwarzacz"));
    playback->addSeparator();
    playback->addAction(c("Odtwórz album"));
    playback->addAction(c("Dodaj album"));
    playback->addSeparator();
    QMenu *playRated = submenu(playback, QStringLiteral("Odtwórz utwory ocenione..."), 26);
    QMenu *addRated = submenu(playback, QStringLiteral("Dodaj utwory ocenione..."), 27);
    for (const int threshold : {50, 60, 70, 80, 90}) {
        playRated->addAction(findChild<QAction *>(QStringLiteral("Odtwórz utwory ocenione %1").arg(threshold)));
        addRated->addAction(findChild<QAction *>(QStringLiteral("Dodaj utwory ocenione %1").arg(threshold)));
    }
    commands_.push_back({playRated->menuAction(), [] { return false; }});
    commands_.push_back({addRated->menuAction(), [] { return false; }});
    playback->addSeparator();
    playback->addAction(c("Odtwórz zaznaczony"));
    playback->addAction(c("Dodaj zaznaczony"));
    playback->addSeparator();
    playback->addAction(c("Odtwórz"));
    playback->addAction(c("Pauza"));
    playback->addAction(c("Stop"));
    playback->addAction(c("Poprzedni utwór"));
    playback->addAction(c("Następny utwór"));
    playback->addSeparator();
    playback->addAction(c("Konfiguracja programu odtwarzającego"));

    QMenu *library = menu(QStringLiteral(" Biblioteka "), QStringLiteral("MenuBiblioteka"));
    library->addAction(c("Dodaj albumy"));
    library->addSeparator();
    library->addAction(c("Usuń bibliotekę"));
    library->addSeparator();
    library->addAction(c("Usuń statystyki"));
    library->addAction(c("Usuń nieistniejące wpisy z biblioteki"));

    QMenu *playlist = menu(QStringLiteral(" Playlista "), QStringLiteral("MenuPlaylista"));
    playlist->addAction(c("Nowa playlista"));
    playlist->addSeparator();
    playlist->addAction(c("Zmień nazwę playlisty"));
    playlist->addSeparator();
    playlist->addAction(c("Dodaj utwór do playlisty"));
    playlist->addAction(c("Usuń utwór z playlisty"));
    playlist->addSeparator();
    playlist->addAction(c("Wyczyść playlistę"));
    playlist->addAction(c("Usuń playlistę"));

    QMenu *tools = menu(QStringLiteral(" Narzędzia "), QStringLiteral("MenuNarzędzia"));
    tools->addAction(c("Okładka albumu"));
    tools->addSeparator();
    tools->addAction(c("Edytor tagów"));
    tools->addSeparator();
    QMenu *summary = submenu(tools, QStringLiteral("Podsumowanie i statystyki"), 49);
    summary->addAction(c("Albumu"));
    summary->addAction(c("Wykonawcy"));
    summary->addSeparator();
    summary->addAction(c("Biblioteki albumów"));
    tools->addSeparator();
    tools->addAction(c("Wygląd programu"));
    tools->addAction(c("Opcje programu"));

    QMenu *help = menu(QStringLiteral(" Pomoc "), QStringLiteral("MenuPomoc"));
    help->addAction(c("Pomoc - FAQ"));
    help->addSeparator();
    help->addAction(c("Kontakt z autorem"));
    help->addSeparator();
    help->addAction(c("Strona domowa programu Tonaris"));
    help->addAction(c("Forum programu Tonaris"));
    help->addAction(c("Sprawdź czy jest nowa wersja..."));
    help->addSeparator();
    help->addAction(c("O programie..."));

    // View panel pages.
    QWidget *start = CreatePage(QStringLiteral("StartPage"));
    AddHeading(start, QStringLiteral("Start"));
    AddLink(start, QStringLiteral("Biblioteka albumów"), c("Biblioteka albumów"), 14);
    AddLink(start, QStringLiteral("Playlista"), c("Playlista"), 15);
    AddLink(start, QStringLiteral("Uruchom zewnętrzny odtwarzacz"), c("Uruchom zewnętrzny odtwarzacz"), 23);
    AddHeading(start, QStringLiteral("Biblioteka albumów"));
    AddLink(start, QStringLiteral("Dodaj nowe albumy"), c("Dodaj albumy"), 36);
    AddLink(start, QStringLiteral("Podsumowanie i statystyki"), c("Biblioteki albumów"), 49);
    AddHeading(start, QStringLiteral("Opcje programu"));
    AddLink(start, QStringLiteral("Ustawienia programu"), c("Opcje programu"), 52);
    AddLink(start, QStringLiteral("Wygląd programu"), c("Wygląd programu"), 51);
    AddHeading(start, QStringLiteral("Internet"));
    AddLink(start, QStringLiteral("Forum programu Tonaris"), c("Forum programu Tonaris"), 56);
    AddLink(start, QStringLiteral("Sprawdź czy jest nowa wersja"), c("Sprawdź czy jest nowa wersja..."), 57);
    static_cast<QVBoxLayout *>(start->layout())->addStretch(1);

    QWidget *libraryPage = CreatePage(QStringLiteral("LibraryPage"));
    AddHeading(libraryPage, QStringLiteral("Drzewo biblioteki"));
    libraryTree_->setParent(libraryPage);
    static_cast<QVBoxLayout *>(libraryPage->layout())->addWidget(libraryTree_, 1);
    AddHeading(libraryPage, QStringLiteral("Sterowanie"));
    AddLink(libraryPage, QStringLiteral("Powrót"), c("Powrót"), 50);

    QWidget *playlistPage = CreatePage(QStringLiteral("PlaylistPage"));
    AddHeading(playlistPage, QStringLiteral("Drzewo playlist"));
    playlistTree_->setParent(playlistPage);
    static_cast<QVBoxLayout *>(playlistPage->layout())->addWidget(playlistTree_, 1);
    AddHeading(playlistPage, QStringLiteral("Sterowanie"));
    AddLink(playlistPage, QStringLiteral("Powrót"), c("Powrót"), 50);
}

void TMainForm::CreateToolBars()
{
    auto c = [this](const char *caption) { return Command(QString::fromUtf8(caption)); };
    auto makeBar = [this](const QString &title) {
        auto *bar = new QToolBar(title, this);
        NameControl(bar, title);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setIconSize(QSize(TPictures::ListPictureSize, TPictures::ListPictureSize));
        bar->setAllowedAreas(Qt::TopToolBarArea);
        // Compact buttons, so both bars share one row at the first-run width.
        bar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; } QToolButton { padding: 1px 2px; }"));
        addToolBar(Qt::TopToolBarArea, bar);
        commands_.push_back({bar->toggleViewAction(), [] { return true; }});
        return bar;
    };

    toolBar_ = makeBar(QStringLiteral("Pasek narzędzi"));
    toolBar_->addAction(c("Dodaj albumy"));
    toolBar_->addSeparator();
    toolBar_->addAction(c("Okładka albumu"));
    auto *summary = new QAction(QStringLiteral("Podsumowanie"), this);
    summary->setObjectName(QStringLiteral("Podsumowanie"));
    summary->setProperty("picture", 49);
    QMenu *summaryMenu = findChild<QMenu *>(QStringLiteral("Podsumowanie i statystyki"));
    summary->setMenu(summaryMenu);
    toolBar_->addAction(summary);
    // The drop-down is usable while one of its summaries is (they are
    // evaluated before it).
    commands_.push_back({summary, [summaryMenu] {
                             if (!summaryMenu)
                                 return false;
                             const QList<QAction *> items = summaryMenu->actions();
                             return std::any_of(items.begin(), items.end(), [](QAction *item) {
                                 return !item->isSeparator() && item->isEnabled();
                             });
                         }});
    if (auto *button = qobject_cast<QToolButton *>(toolBar_->widgetForAction(summary)))
        button->setPopupMode(QToolButton::InstantPopup);
    aliases_.append(summary);
    toolBar_->addSeparator();
    toolBar_->addAction(c("Odtwórz album"));
    toolBar_->addAction(c("Dodaj album"));

    // The playback bar shows its pictures; each caption is the button's hint.
    playbackBar_ = makeBar(QStringLiteral("Pasek odtwarzania"));
    playbackBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    playbackBar_->addAction(c("Odtwórz"));
    playbackBar_->addAction(c("Pauza"));
    playbackBar_->addSeparator();
    playbackBar_->addAction(c("Stop"));
    playbackBar_->addSeparator();
    playbackBar_->addAction(c("Poprzedni utwór"));
    playbackBar_->addAction(c("Następny utwór"));

    for (QToolBar *bar : {toolBar_, playbackBar_}) {
        if (auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            more->setToolTip(QStringLiteral("Inne przyciski"));
    }
    connect(toolBar_->toggleViewAction(), &QAction::toggled, this,
            [this](bool on) { info_.Settings.Options.ToolBar1 = on; });
    connect(playbackBar_->toggleViewAction(), &QAction::toggled, this,
            [this](bool on) { info_.Settings.Options.ToolBar2 = on; });

    // " Widok ": the two toolbar toggles stand before "Pasek statusu".
    QMenu *view = menuBar()->findChild<QMenu *>(QStringLiteral("MenuWidok"));
    view->insertAction(statusBarToggle_, toolBar_->toggleViewAction());
    view->insertAction(statusBarToggle_, playbackBar_->toggleViewAction());
}

void TMainForm::CreateContextMenus()
{
    auto c = [this](const char *caption) { return Command(QString::fromUtf8(caption)); };

    artistMenu_ = new QMenu(this);
    NameControl(artistMenu_, QStringLiteral("ArtistMenu"));
    artistMenu_->addAction(c("Kopiuj nazwę wykonawcy"));
    artistMenu_->addSeparator();
    artistMenu_->addAction(c("Wykonawca"));
    artistMenu_->addAction(c("Gatunek muzyczny"));
    artistMenu_->addSeparator();
    artistMenu_->addAction(c("Usuń z biblioteki"));
    artistMenu_->addSeparator();
    artistMenu_->addAction(c("Rozwiń wszystkie gałęzie"));
    artistMenu_->addAction(c("Zwiń wszystkie gałęzie"));

    albumMenu_ = new QMenu(this);
    NameControl(albumMenu_, QStringLiteral("AlbumMenu"));
    albumMenu_->addAction(c("Otwórz folder albumu"));
    albumMenu_->addSeparator();
    albumMenu_->addAction(Alias(c("Odtwórz album"), QStringLiteral("Odtwórz album"), true));
    albumMenu_->addAction(c("Dodaj album"));
    albumMenu_->addSeparator();
    albumMenu_->addAction(c("Nazwa albumu"));
    albumMenu_->addAction(c("Rok wydania"));
    albumMenu_->addAction(c("Wykonawca"));
    albumMenu_->addAction(c("Gatunek muzyczny"));
    albumMenu_->addSeparator();
    albumMenu_->addAction(c("Kopiuj nazwę albumu"));
    albumMenu_->addAction(c("Usuń z biblioteki"));
    albumMenu_->addSeparator();
    albumMenu_->addAction(Alias(c("Właściwości systemowe albumu"), QStringLiteral("Właściwości")));

    libraryTree_->SetArtistMenu(artistMenu_);
    libraryTree_->SetAlbumMenu(albumMenu_);

    // The track menu shows some items only in one of the two views; it has
    // items of its own for them, so hiding one leaves the menu bar alone.
    trackMenu_ = new QMenu(this);
    NameControl(trackMenu_, QStringLiteral("TrackMenu"));
    goToAlbum_ = Alias(c("Przejdź do albumu"), QStringLiteral("Przejdź do albumu"));
    trackMenu_->addAction(goToAlbum_);
    goToAlbumSeparator_ = trackMenu_->addSeparator();
    trackMenu_->addAction(Alias(c("Odtwórz zaznaczony"), QStringLiteral("Odtwórz zaznaczony"), true));
    trackMenu_->addAction(c("Dodaj zaznaczony"));
    trackMenu_->addSeparator();
    addToPlaylist_ = Alias(c("Dodaj utwór do playlisty"), QStringLiteral("Dodaj utwór do playlisty"));
    trackMenu_->addAction(addToPlaylist_);
    removeFromPlaylist_ = Alias(c("Usuń utwór z playlisty"), QStringLiteral("Usuń utwór z playlisty"));
    trackMenu_->addAction(removeFromPlaylist_);
    trackMenu_->addSeparator();
    trackMenu_->addAction(c("Edytor tagów"));
    QMenu *trackRanking = trackMenu_->addMenu(QStringLiteral("Ranking"));
    NameControl(trackRanking, QStringLiteral("TrackRankingMenu"));
    trackRanking->menuAction()->setProperty("picture", 8);
    commands_.push_back({trackRanking->menuAction(), [] { return false; }});
    trackMenu_->addSeparator();
    trackMenu_->addAction(c("Kopiuj nazwę utworu"));
    trackMenu_->addAction(c("Zmień nazwę utworu"));
    trackMenu_->addSeparator();
    trackMenu_->addAction(Alias(c("Właściwości systemowe utworu"), QStringLiteral("Właściwości")));

    TTrackMenuItems items;
    items.GoToAlbum = goToAlbum_;
    items.GoToAlbumSeparator = goToAlbumSeparator_;
    items.AddToPlaylist = addToPlaylist_;
    items.RemoveFromPlaylist = removeFromPlaylist_;
    items.Ranking = trackRanking->menuAction();
    trackView_->SetTrackMenu(trackMenu_, items);

    trayMenu_ = new QMenu(this);
    NameControl(trayMenu_, QStringLiteral("TrayMenu"));
    trayMenu_->addAction(Alias(c("Pokaż okno programu"), QStringLiteral("Pokaż okno programu"), true));
    trayMenu_->addSeparator();
    trayMenu_->addAction(c("O programie..."));
    trayMenu_->addSeparator();
    trayMenu_->addAction(c("Zakończ pracę programu"));
    tray_->setContextMenu(trayMenu_);

    barsMenu_ = new QMenu(this);
    NameControl(barsMenu_, QStringLiteral("BarsMenu"));
    barsMenu_->addAction(viewPanel_->toggleViewAction());
    barsMenu_->addSeparator();
    barsMenu_->addAction(toolBar_->toggleViewAction());
    barsMenu_->addAction(playbackBar_->toggleViewAction());
    barsMenu_->addSeparator();
    barsMenu_->addAction(statusBarToggle_);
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
    auto applyTo = [this](QAction *action) {
        const int picture = action->property("picture").toInt();
        if (picture > 0)
            action->setIcon(pictures_.Icon(picture));
    };
    for (const TCommandEntry &entry : commands_)
        applyTo(entry.Action);
    for (QAction *alias : aliases_)
        applyTo(alias);
    for (QMenu *menu : findChildren<QMenu *>())
        applyTo(menu->menuAction());
    libraryTree_->SetNodeIcons(pictures_.Icon(TPictures::AlbumNodeNumber),
                               pictures_.Icon(TPictures::ArtistNodeNumber));
    infoPanel_->SetIcons(artistIcon_, albumIcon_);
}

QAction *TMainForm::Command(const QString &caption) const
{
    for (const TCommandEntry &entry : commands_) {
        if (entry.Action->text() == caption)
            return entry.Action;
    }
    return nullptr;
}

QList<QAction *> TMainForm::Commands() const
{
    QList<QAction *> actions;
    for (const TCommandEntry &entry : commands_)
        actions.append(entry.Action);
    return actions;
}

void TMainForm::UpdateCommands()
{
    if (updatingCommands_)
        return;
    updatingCommands_ = true;
    for (const TCommandEntry &entry : commands_) {
        bool enabled = false;
        try {
            enabled = entry.Enabled && entry.Enabled();
        } catch (...) {
            enabled = false;
        }
        if (entry.Action->isEnabled() != enabled)
            entry.Action->setEnabled(enabled);
    }
    updatingCommands_ = false;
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
    info_.PlaylistView = false;
    libraryTree_->ClearTreeSelection();
    ShowPage(PageStart);
    ResetViews(false, true);
}

void TMainForm::SaveTreeSelection()
{
    if (info_.PlaylistView)
        return;
    ::SaveTreeSelection(*registry_, libraryTree_->SelectedAbsoluteIndex());
}

void TMainForm::RestoreTreeSelection()
{
    const int32_t index = ReadTreeSelection(*registry_);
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

void TMainForm::CheckAppFolders()
{
    if (setup_.AppFolder.isEmpty()) {
        FolderCheck();
        return;
    }
    // A given application folder (a test's, a portable copy's) gets the
    // same three folders the companion library makes beside the program.
    const QDir folder(setup_.AppFolder);
    for (const char *name : {"database", "download", "playlist"})
        folder.mkdir(QString::fromLatin1(name));
}

void TMainForm::FixPaths()
{
    TPath &path = info_.Path;
    path.AppFolder = AppFolder::WithTrailingSlash(setup_.AppFolder.isEmpty() ? AppFolder::ApplicationFolder()
                                                                             : setup_.AppFolder);
    // The help file is a read-only resource: beside a portable program, in
    // the installed share folder of an installed one.
    const QString resources = setup_.AppFolder.isEmpty() ? AppFolder::ResourceFolder() : path.AppFolder;
    path.HelpFile = resources + QStringLiteral("help/faq.chm");
    path.LibraryIndexPath = path.AppFolder + QStringLiteral("database/database.tdb");
    path.PlaylistFolder = path.AppFolder + QStringLiteral("playlist/");
    info_.Info.Version = QStringLiteral("3.02");
    info_.Info.VersionTitle = QStringLiteral("Tonaris wersja ") + info_.Info.Version;
}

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
        CheckAppFolders();
        FixPaths();
        ShowPage(PageStart);
        if (info_.Settings.Position.Maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        ApplyLook(*this);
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
    UpdateCommands();
}

void TMainForm::SettingsToControls()
{
    const TSettings &settings = info_.Settings;
    const Qt::DockWidgetArea side =
        settings.Position.ControlPanelSide == 1 ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
    if (!viewPanel_->isFloating() && dockWidgetArea(viewPanel_) != side)
        addDockWidget(side, viewPanel_);
    resizeDocks({viewPanel_}, {qBound(120, settings.Position.ControlPanelWidth, ViewPanelMaxWidth)},
                Qt::Horizontal);
    toolBar_->setVisible(settings.Options.ToolBar1);
    playbackBar_->setVisible(settings.Options.ToolBar2);
    viewPanel_->setVisible(settings.Options.ViewBar);
    SetStatusBarShown(settings.Options.StatusBar);
    // The add-albums window's folder field.
    if (auto *maintenance = findChild<TLibraryMaintenance *>(QString(), Qt::FindDirectChildrenOnly))
        maintenance->Search().SettingsToControls(settings);
}

void TMainForm::ControlsToSettings()
{
    TSettings &settings = info_.Settings;
    settings.Position.Maximized = isMaximized();
    settings.Position.Height = height();
    settings.Position.Width = width();
    settings.Options.ToolBar1 = toolBar_->toggleViewAction()->isChecked();
    settings.Options.ToolBar2 = playbackBar_->toggleViewAction()->isChecked();
    settings.Options.ViewBar = viewPanel_->toggleViewAction()->isChecked();
    settings.Options.StatusBar = statusBarToggle_->isChecked();
    if (!viewPanel_->isFloating()) {
        settings.Position.ControlPanelSide = dockWidgetArea(viewPanel_) == Qt::RightDockWidgetArea ? 1 : 0;
        if (viewPanel_->isVisible())
            settings.Position.ControlPanelWidth = viewPanel_->width();
    }
    if (auto *maintenance = findChild<TLibraryMaintenance *>(QString(), Qt::FindDirectChildrenOnly)) {
        maintenance->Search().ControlsToSettings(settings);
        info_.Path.SearchPath = settings.SearchPath;
    }
}

void TMainForm::Shutdown()
{
    ControlsToSettings();
    CommandGuard::RunGuarded([this] { SaveSettings(info_.Settings, *registry_); });
    CommandGuard::RunGuarded([this] { SaveTreeSelection(); });
    if (info_.Settings.Options.Animation != 0 && !isMaximized() && isVisible())
        AnimationCloseForm(closeEffect_, static_cast<TWindowHandle>(winId()));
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
