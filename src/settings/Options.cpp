/*
 * Builds and runs the options dialog: a tool bar of save, restore and cancel commands, a
 * navigation panel of links and a stack of ten pages of controls. Each check box or radio group
 * bound to a field of TSettings::OptionsValues is stored with a pointer to that member in flags_
 * or choices_, so SettingsToControls and ControlsToSettings copy all of them in one loop each. The
 * source radios, count edits, player radios and path, colour pickers and column boxes are copied
 * one by one. Link i of the navigation shows page i, so the link table and the order of AddPage
 * calls in CreatePages must stay in step. Saving and restoring defaults run callbacks given by
 * SetCommands; the folder chooser and the Yes/No question can likewise be replaced.
 */
#include "settings/Options.h"

#include "app/LinuxPlayers.h"
#include "app/MarlowInfo.h"
#include "app/SettingsStore.h"
#include "settings/OptionsModel.h"
#include "widgets/CloseAnimation.h"
#include "widgets/ControlName.h"
#include "widgets/FileDialogs.h"
#include "widgets/LinesLabel.h"
#include "widgets/SettingColor.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The dialog's fixed size in pixels; the navigation panel keeps NavigationWidth of the width and
// the page stack stretches over the rest.
constexpr int ClientWidth = 568;
constexpr int ClientHeight = 469;
constexpr int NavigationWidth = 178;
// Captions longer than this wrap onto a label beside their check box.
constexpr int LongCaption = 44;

// A label that toggles its check box when clicked.
class TCheckCaption : public TLinesLabel {
public:
    TCheckCaption(const QString &text, QCheckBox *box, QWidget *parent) : TLinesLabel(text, parent), box_(box)
    {
        // As buddy, the box receives the focus when the caption's mnemonic is used.
        setBuddy(box);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left-button release over an enabled box toggles it; the event still goes to the
        // base label afterwards, so the label's own handling is kept.
        if (event->button() == Qt::LeftButton && box_->isEnabled())
            box_->toggle();
        TLinesLabel::mouseReleaseEvent(event);
    }

private:
    // Not owned: the box and this caption are both children of the same group box.
    QCheckBox *box_;
};

} // namespace

// A colour setting: a button showing the colour; a click lets the user pick
// another one. The value is kept as the setting holds it (0x00BBGGRR or a
// system colour), so an untouched system colour stays one.
class TColorPicker : public QPushButton {
public:
    // The colour dialog opens on the current colour, so cancelling it shows nothing changed.
    explicit TColorPicker(const QString &name, QWidget *parent) : QPushButton(parent)
    {
        NameControl(this, name);
        setFixedSize(70, 22);
        connect(this, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(SettingColor(value_), this);
            // A cancelled dialog returns an invalid colour and leaves the value alone; a chosen
            // one is packed as 0x00BBGGRR, e.g. red 0x12, green 0x34, blue 0x56 gives 0x563412,
            // which replaces a system colour value.
            if (chosen.isValid())
                SetValue(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
        });
    }
    // update() repaints the swatch; no signal is sent, so the value is only read back through
    // Value().
    void SetValue(int32_t value)
    {
        value_ = value;
        update();
    }
    int32_t Value() const { return value_; }

protected:
    // The button face is drawn first and a black-outlined swatch over it: on the 70 by 22 button,
    // rect().adjusted(5, 5, -6, -6) gives a 59 by 11 rectangle at (5, 5).
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.setBrush(SettingColor(value_));
        painter.drawRect(rect().adjusted(5, 5, -6, -6));
    }

private:
    // The setting's raw value; SettingColor turns it into the QColor used for the swatch and as
    // the dialog's start colour.
    int32_t value_ = 0;
};

TOptions::TOptions(TMarlowInfo &info, QWidget *parent) : QDialog(parent), info_(info)
{
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(QStringLiteral("Opcje programu"));
    // Title and close button only; the fixed-size hint asks Windows for a frame that cannot be
    // resized, matching setFixedSize.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolBar_ = new QToolBar(this);
    NameControl(toolBar_, QStringLiteral("ToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto addAction = [this](const QString &caption) { return AddNamedAction(toolBar_, caption); };
    saveAction_ = addAction(QStringLiteral("Zapisz ustawienia"));
    restoreAction_ = addAction(QStringLiteral("Przywróć domyślne"));
    cancelAction_ = addAction(QStringLiteral("Anuluj zmiany"));
    // Until SetCommands supplies save_ and restoreDefaults_ these two actions do nothing; neither
    // of them closes the dialog.
    connect(saveAction_, &QAction::triggered, this, [this] {
        if (save_)
            save_();
    });
    connect(restoreAction_, &QAction::triggered, this, [this] {
        if (restoreDefaults_)
            restoreDefaults_();
    });
    // Cancel rejects without reading the controls back; the close goes through done() and its
    // animation.
    connect(cancelAction_, &QAction::triggered, this, &QDialog::reject);
    layout->addWidget(toolBar_);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(4, 4, 6, 6);
    body->setSpacing(8);
    auto *navigation = new QFrame(this);
    NameControl(navigation, QStringLiteral("Navigation"));
    navigation->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    navigation->setFixedWidth(NavigationWidth);
    // Without auto-fill the Window colour set below would not be painted behind the links.
    navigation->setAutoFillBackground(true);
    QPalette navigationPalette = navigation->palette();
    navigationPalette.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xFB));
    navigation->setPalette(navigationPalette);
    body->addWidget(navigation);
    pages_ = new QStackedWidget(this);
    NameControl(pages_, QStringLiteral("Pages"));
    // Stretch 1 gives the pages all the width the fixed-width navigation leaves.
    body->addWidget(pages_, 1);
    layout->addLayout(body, 1);

    // CreateNavigation numbers its links in the order CreatePages added the pages; link i calls
    // ShowPage(i).
    CreatePages();
    CreateNavigation(navigation);
    // The default chooser, a folder dialog opened on the current path; SetFolderChooser replaces
    // it.
    chooseFolder_ = [this](const QString &start) {
        return FileDialogs::ChooseFolder(this, QStringLiteral("Wskaż folder odtwarzacza"), start);
    };
}

TOptions::~TOptions() = default;

// Puts a bold title, then one flat link per table entry, with a bold, underlined group heading
// before each entry that starts a group.
void TOptions::CreateNavigation(QWidget *panel)
{
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(1);
    auto *title = new QLabel(QStringLiteral("Opcje programu"), panel);
    NameControl(title, QStringLiteral("NavigationTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 1);
    title->setFont(titleFont);
    layout->addWidget(title);

    // Ten links for the ten pages, in page order; Group is set only on the first link of a group.
    // E.g. the fifth entry, "Drzewo biblioteki", opens the group "Wygląd" and shows page index 4.
    const struct {
        const char *Group;
        const char *Link;
    } links[] = {
        {"Ogólne", "Odczyt utworów"},
        {nullptr, "Odtwarzacz"},
        {nullptr, "Dodatkowe informacje"},
        {nullptr, "Inne ustawienia"},
        {"Wygląd", "Drzewo biblioteki"},
        {nullptr, "Lista utworów"},
        {nullptr, "Ranking"},
        {nullptr, "Kolumny listy utworów"},
        {nullptr, "Panel informacyjny"},
        {nullptr, "Animacja okien"},
    };
    int page = 0;
    for (const auto &entry : links) {
        // Eight pixels of space separate a group heading from the links above it.
        if (entry.Group) {
            layout->addSpacing(8);
            auto *group = new QLabel(QString::fromUtf8(entry.Group), panel);
            NameControl(group, QStringLiteral("Group ") + QString::fromUtf8(entry.Group));
            QFont font = group->font();
            font.setBold(true);
            group->setFont(font);
            group->setStyleSheet(QStringLiteral("color: #1d3f8f; border-bottom: 1px solid #9aa9c9;"));
            layout->addWidget(group);
        }
        const QString caption = QString::fromUtf8(entry.Link);
        auto *link = new QPushButton(caption, panel);
        NameControl(link, caption);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        // Tab reaches the link, but a mouse click does not take the focus from the page.
        link->setFocusPolicy(Qt::TabFocus);
        link->setStyleSheet(QStringLiteral("QPushButton { color: #1d3f8f; border: none; padding: 2px 10px;"
                                           " text-align: left; }"
                                           "QPushButton:hover { text-decoration: underline; }"));
        // page is captured by value, so each link keeps the index it had when it was made.
        connect(link, &QPushButton::clicked, this, [this, page] { ShowPage(page); });
        layout->addWidget(link);
        ++page;
    }
    layout->addStretch(1);
}

// Names the page and its heading from the count before the page is added, so the first page
// becomes Page1 with Heading1. The returned page has a QVBoxLayout, which AddGroup and the finish
// step in CreatePages cast to.
QWidget *TOptions::AddPage(const QString &heading)
{
    auto *page = new QWidget(pages_);
    NameControl(page, QStringLiteral("Page%1").arg(pages_->count() + 1));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(8);
    auto *label = new QLabel(heading, page);
    NameControl(label, QStringLiteral("Heading%1").arg(pages_->count() + 1));
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + 2);
    label->setFont(font);
    layout->addWidget(label);
    pages_->addWidget(page);
    return page;
}

QVBoxLayout *TOptions::AddGroup(QWidget *page, const QString &caption)
{
    auto *box = new QGroupBox(caption, page);
    box->setObjectName(caption);
    box->setAccessibleName(caption);
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(4);
    // Relies on the page's layout being the QVBoxLayout made by AddPage; groups stack in call
    // order.
    static_cast<QVBoxLayout *>(page->layout())->addWidget(box);
    return layout;
}

// Returns the box alone in both cases, so callers read and set it the same way.
QCheckBox *TOptions::AddCheck(QVBoxLayout *group, const QString &name, const QString &caption)
{
    auto *parent = group->parentWidget();
    // Size counts UTF-16 units, so each Polish letter counts as one. "Pokazuj podpowiedzi
    // ekranowe" (28) stays on the box; "Pokazuj rok wydania obok nazwy albumu w panelu inform."
    // (54) goes to a wrapping caption.
    if (caption.size() <= LongCaption) {
        auto *box = new QCheckBox(caption, parent);
        NameControl(box, name);
        group->addWidget(box);
        return box;
    }
    auto *box = new QCheckBox(parent);
    NameControl(box, name);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    // AlignTop keeps the box beside the first line of a caption that wraps onto several.
    row->addWidget(box, 0, Qt::AlignTop);
    auto *label = new TCheckCaption(caption, box, parent);
    label->setObjectName(name + QStringLiteral("Caption"));
    row->addWidget(label, 1);
    group->addLayout(row);
    return box;
}

// captions and values must have the same length, as values is read at each caption's index. Each
// radio's id is its value and its name is setting_value, e.g. ShowID3_1 and ShowID3_0. The
// QButtonGroup is owned by the dialog and only ties the radios into one exclusive set.
QButtonGroup *TOptions::AddRadios(QVBoxLayout *group, const QString &setting, const std::vector<QString> &captions,
                                  const std::vector<int> &values)
{
    auto *buttons = new QButtonGroup(this);
    buttons->setObjectName(setting);
    for (size_t i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i], group->parentWidget());
        NameControl(radio, setting + QLatin1Char('_') + QString::number(values[i]));
        buttons->addButton(radio, values[i]);
        group->addWidget(radio);
    }
    return buttons;
}

QLineEdit *TOptions::AddCount(QVBoxLayout *group, const QString &name, const QString &caption)
{
    auto *parent = group->parentWidget();
    auto *row = new QHBoxLayout;
    auto *label = new TLinesLabel(caption, parent);
    auto *edit = new QLineEdit(parent);
    NameControl(edit, name);
    edit->setMaxLength(2);
    edit->setFixedWidth(36);
    // The validator accepts zero to two digits, so an empty edit is allowed; ParseCount later
    // turns the text into the stored number.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), edit));
    label->setBuddy(edit);
    row->addWidget(label, 1);
    row->addWidget(edit);
    group->addLayout(row);
    return edit;
}

// Creates the ten pages in the order the navigation links assume. flag and choice record each
// control with its member pointer; choice gives radios the ids 0, 1, 2… in caption order, so the
// stored field is the caption's index, e.g. Tray "Minimalizuj do przybornika" is 2.
void TOptions::CreatePages()
{
    using O = TSettings::OptionsValues;
    auto flag = [this](QVBoxLayout *group, const char *name, const char *caption, bool O::*field) {
        flags_.push_back({AddCheck(group, QString::fromLatin1(name), QString::fromUtf8(caption)), field});
    };
    auto choice = [this](QVBoxLayout *group, const char *setting, std::vector<QString> captions, int32_t O::*field) {
        std::vector<int> values;
        for (size_t i = 0; i < captions.size(); ++i)
            values.push_back(int(i));
        choices_.push_back({AddRadios(group, QString::fromLatin1(setting), captions, values), field});
    };
    // A closing stretch keeps each page's groups packed at the top; it has to come after the
    // page's last group.
    auto finish = [](QWidget *page) { static_cast<QVBoxLayout *>(page->layout())->addStretch(1); };
    const QString splitName = QStringLiteral("Pobieraj informacje rozbijając nazwę utworu");

    // 1
    QWidget *page = AddPage(QStringLiteral("Odczyt utworów"));
    QVBoxLayout *group = AddGroup(page, QStringLiteral("Informacje dla kolumn 'ID' i 'Nazwa utworu'"));
    // Not in choices_: its ids 1 (tags) and 0 (split name) map onto the bool ShowID3.
    source_ = AddRadios(group, QStringLiteral("ShowID3"),
                        {QStringLiteral("Pobieraj informacje z tagów ID3 i APE"), splitName}, {1, 0});
    group = AddGroup(page, QStringLiteral("W przypadku braku tagów ID3 lub APE"));
    choice(
        group, "NoneID3",
        {QStringLiteral("Podaj nazwę pliku (bez rozszerzenia)"), splitName, QStringLiteral("Pozostaw kolumny puste")},
        &O::NoneID3);
    // The group just pushed by choice, the NoneID3 radios; it is read here, before any later
    // choice call pushes another.
    fallback_ = choices_.back().Group;
    group = AddGroup(page, QStringLiteral("Podział nazwy utworu w kolumnach 'ID' i 'Nazwa utworu'"));
    charId_ = AddCount(group, QStringLiteral("CharID"), QStringLiteral("Ilość znaków dla kolumny 'ID':"));
    charNameSong_ = AddCount(group, QStringLiteral("CharNameSong"),
                             QStringLiteral("Ilość znaków nie potrzebnych w kolumnie 'Nazwa utworu':"));
    // A change in either group re-decides which fallback radios and count edits can be used.
    connect(source_, &QButtonGroup::idToggled, this, [this] { UpdateSourceEnabling(); });
    connect(fallback_, &QButtonGroup::idToggled, this, [this] { UpdateSourceEnabling(); });
    finish(page);

    // 2
    page = AddPage(QStringLiteral("Odtwarzacz"));
    group = AddGroup(page, QStringLiteral("Nazwa zewnętrznego odtwarzacza"));
    // One exclusive group holds these radios and the Linux radios added below, so at most one
    // player id is checked across both boxes.
    player_ = AddRadios(group, QStringLiteral("Player"),
                        {QStringLiteral("foobar2000"), QStringLiteral("WinAmp"),
                         QStringLiteral("Windows Media Player (od wersji 7.0)"), QStringLiteral("brak odtwarzacza")},
                        {PlayerRadioOrder.begin(), PlayerRadioOrder.end()});
    // The players of a Linux desktop: the desktop's own handler on a row of
    // its own, the others in three columns.
    group = AddGroup(page, QStringLiteral("Odtwarzacze systemu Linux"));
    auto *linuxPlayers = new QGridLayout;
    linuxPlayers->setHorizontalSpacing(12);
    linuxPlayers->setVerticalSpacing(4);
    // cell counts only the Linux players other than the system default: cell 4 lands on row 2,
    // column 1.
    int cell = 0;
    for (const LinuxPlayers::TEntry &entry : LinuxPlayers::Table()) {
        auto *radio = new QRadioButton(entry.Name, page);
        NameControl(radio, QStringLiteral("Player_%1").arg(entry.Kind));
        // The entry's Kind is both the radio's id and part of its name.
        player_->addButton(radio, entry.Kind);
        if (entry.Kind == PlayerSystemDefault) {
            linuxPlayers->addWidget(radio, 0, 0, 1, 3);
            continue;
        }
        linuxPlayers->addWidget(radio, 1 + cell / 3, cell % 3);
        ++cell;
    }
    group->addLayout(linuxPlayers);
    // idToggled also fires for the radio turned off; reacting only to the checked one makes one
    // PlayerChanged call per change.
    connect(player_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            PlayerChanged(id);
    });
    group = AddGroup(page, QStringLiteral("Ścieżka dostępu"));
    auto *hint = new TLinesLabel(QStringLiteral("Wskaż lokalizację, jeżeli podana poniżej jest niepoprawna:"), page);
    group->addWidget(hint);
    auto *pathRow = new QHBoxLayout;
    playerPath_ = new QLineEdit(page);
    NameControl(playerPath_, QStringLiteral("PlayerPath"));
    hint->setBuddy(playerPath_);
    browse_ = new QToolButton(page);
    NameControl(browse_, QStringLiteral("BrowsePlayer"), QStringLiteral("Przeglądaj"));
    // The button shows an ellipsis; the tooltip carries the word.
    browse_->setText(QStringLiteral("…"));
    browse_->setToolTip(QStringLiteral("Przeglądaj"));
    connect(browse_, &QToolButton::clicked, this, &TOptions::BrowsePlayer);
    pathRow->addWidget(playerPath_, 1);
    pathRow->addWidget(browse_);
    group->addLayout(pathRow);
    finish(page);

    // 3
    page = AddPage(QStringLiteral("Dodatkowe informacje"));
    group = AddGroup(page, QStringLiteral("Dodatkowe informacje"));
    flag(group, "ShowHint", "Pokazuj podpowiedzi ekranowe", &O::ShowHint);
    flag(group, "ShowBallonHint", "Pokazuj komunikat po zakończeniu dodawania albumów", &O::ShowBallonHint);
    flag(group, "ShowYear", "Pokazuj rok wydania obok nazwy albumu w panelu inform.", &O::ShowYear);
    group = AddGroup(page, QStringLiteral("Statystyki"));
    flag(group, "ShowStatAlbum",
         "Po najechaniu kursorem myszy na nazwę albumu w panelu informacyjnym, pokazuj ilość odtworzeń albumu",
         &O::ShowStatAlbum);
    flag(group, "ShowStatArtist",
         "Po najechaniu kursorem myszy na nazwę wykonawcy w panelu informacyjnym, pokazuj ilość odtworzeń "
         "wszystkich albumów wykonawcy",
         &O::ShowStatArtist);
    finish(page);

    // 4
    page = AddPage(QStringLiteral("Inne ustawienia"));
    group = AddGroup(page, QStringLiteral("Buforowanie"));
    flag(group, "BuforAlbum", "Włącz buforowanie albumów wykonawcy, po kliknięciu na jego nazwę w drzewie biblioteki",
         &O::BuforAlbum);
    group = AddGroup(page, QStringLiteral("Start programu"));
    flag(group, "StartTreeChange", "Przechodź automatycznie do widoku 'Biblioteka albumów', podczas startu programu",
         &O::StartTreeChange);
    group = AddGroup(page, QStringLiteral("Przybornik systemowy"));
    choice(group, "Tray",
           {QStringLiteral("Nie pokazuj ikony w przyborniku"),
            QStringLiteral("Zawsze pokazuj ikonę programu w przyborniku"),
            QStringLiteral("Minimalizuj do przybornika")},
           &O::Tray);
    finish(page);

    // 5
    page = AddPage(QStringLiteral("Drzewo biblioteki"));
    group = AddGroup(page, QStringLiteral("Drzewo biblioteki"));
    flag(group, "Hottrack", "Stosuj efekt odnośników", &O::Hottrack);
    flag(group, "AutoExpand", "Automatyczne zwijaj gałęzie drzewa", &O::AutoExpand);
    flag(group, "ShowLines", "Pokazuj liniie w drzewie siatki", &O::ShowLines);
    group = AddGroup(page, QStringLiteral("Zaznaczanie"));
    choice(group, "Select",
           {QStringLiteral("Normalne zaznaczenie"), QStringLiteral("Zaznaczaj pełną linią nazwę wykonawcy"),
            QStringLiteral("Zaznaczaj pełną linią nazwę wykonawcy i artysty")},
           &O::Select);
    finish(page);

    // 6
    page = AddPage(QStringLiteral("Lista utworów"));
    group = AddGroup(page, QStringLiteral("Kolumny"));
    flag(group, "AutoColumnName", "Auto dopasowanie kolumny 'Nazwa utworu'", &O::AutoColumnName);
    flag(group, "MoveColumn", "Włącz przenoszenie kolumn", &O::MoveColumn);
    group = AddGroup(page, QStringLiteral("Zaznaczanie"));
    flag(group, "SelectFullRow", "Włącz zaznaczanie pełną linią", &O::SelectFullRow);
    group = AddGroup(page, QStringLiteral("Siatka"));
    choice(group, "Grid",
           {QStringLiteral("Pokazuj siatkę listy"), QStringLiteral("Pokazuj siatkę listy i ramkę"),
            QStringLiteral("Nie pokazuj siatki listy i ramki")},
           &O::Grid);
    finish(page);

    // 7
    page = AddPage(QStringLiteral("Ranking"));
    group = AddGroup(page, QStringLiteral("Styl wyglądu paska rankingu"));
    choice(
        group, "Style",
        {QStringLiteral("Jeden kolor"), QStringLiteral("Dwa kolory, pochylenie"), QStringLiteral("Dwa kolory, walec")},
        &O::Style);
    group = AddGroup(page, QStringLiteral("Kolor rankingu"));
    // group is captured by reference, so each call adds to whatever group is current at that
    // moment, here "Kolor rankingu".
    auto colorRow = [&group, page](const QString &caption, TColorPicker *picker) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(caption, page);
        label->setBuddy(picker);
        row->addWidget(label, 1);
        row->addWidget(picker);
        group->addLayout(row);
    };
    // The pickers are in neither flags_ nor choices_; the two conversion methods read and write
    // them by name.
    color_ = new TColorPicker(QStringLiteral("Color"), page);
    colorRow(QStringLiteral("Pierwszy kolor paska rankingu:"), color_);
    borderColor_ = new TColorPicker(QStringLiteral("BorderColor"), page);
    colorRow(QStringLiteral("Kolor obramowania:"), borderColor_);
    group = AddGroup(page, QStringLiteral("Opcje"));
    flag(group, "ShowText", "Pokazuj tekst obok wskaźnika", &O::ShowText);
    finish(page);

    // 8
    page = AddPage(QStringLiteral("Kolumny listy utworów"));
    group = AddGroup(page, QStringLiteral("Zaznacz kolumny, które mają być widoczne"));
    group->setSpacing(1);
    // Captions indexed by column, in the order of ColumnValueNames and TSettings::Columns.
    const char *const columnCaptions[TSettings::ColumnCount] = {"ID (Numer ścieżki utworu)",
                                                                "Nazwa utworu",
                                                                "Czas trwania",
                                                                "Ranking (pasek)",
                                                                "Ranking (gwiazdki)",
                                                                "Bitrate",
                                                                "Format",
                                                                "Rozmiar",
                                                                "Profil\\Enkoder",
                                                                "Nazwa pliku",
                                                                "Gatunek (odczyt z tagów)",
                                                                "Wykonawca (odczyt z tagów)",
                                                                "Album (odczyt z tagów)",
                                                                "Rok wydania (odczyt z tagów)"};
    // Each box is named Column plus the column's value name; its index in columns_ is the column's
    // index in settings.Columns.
    for (int column = 0; column < TSettings::ColumnCount; ++column) {
        columns_[size_t(column)] =
            AddCheck(group, QStringLiteral("Column") + QString::fromLatin1(ColumnValueNames[column]),
                     QString::fromUtf8(columnCaptions[column]));
    }
    finish(page);

    // 9
    page = AddPage(QStringLiteral("Panel informacyjny"));
    group = AddGroup(page, QStringLiteral("Grafika"));
    flag(group, "AntiAlias", "Włącz wygładzanie okładki albumu", &O::AntiAlias);
    flag(group, "OriginalGradient", "Stosuj efekt gradientu, zamiast oryginalnego schematu kolorów",
         &O::OriginalGradient);
    group = AddGroup(page, QStringLiteral("Styl napisów 'Wykonawca' i 'Album'"));
    choice(group, "FontStyle",
           {QStringLiteral("Standardowy (8 i 8 pkt)"), QStringLiteral("Duży (11 i 9 pkt)"),
            QStringLiteral("Duży, rozstrzelony (11 i 9 pkt)")},
           &O::FontStyle);
    finish(page);

    // 10
    page = AddPage(QStringLiteral("Animacja okien"));
    group = AddGroup(page, QStringLiteral("Zamykanie okien i efekt FadeOut"));
    choice(group, "Animation",
           {QStringLiteral("Wyłącz animację okna"),
            QStringLiteral("Animuj tylko ekran startowy i główne okno programu"),
            QStringLiteral("Animuj wszystkie okna programu")},
           &O::Animation);
    finish(page);
}

// Either command may be empty; an empty one makes its tool bar action do nothing.
void TOptions::SetCommands(std::function<void()> save, std::function<void()> restoreDefaults)
{
    save_ = std::move(save);
    restoreDefaults_ = std::move(restoreDefaults);
}

void TOptions::SetFolderChooser(std::function<QString(const QString &)> chooser)
{
    chooseFolder_ = std::move(chooser);
}

void TOptions::SetQuestion(std::function<bool(const QString &)> ask)
{
    ask_ = std::move(ask);
}

// Uses the replaced question when one is set; otherwise a Yes/No box whose default is No, so Enter
// answers No.
bool TOptions::AskYesNo(const QString &text)
{
    if (ask_)
        return ask_(text);
    return QMessageBox::question(this, QStringLiteral("Tonaris"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

// Always starts on the first page and blocks in exec() until the dialog closes; it neither loads
// nor saves settings itself.
void TOptions::Open()
{
    ShowPage(0);
    exec();
}

int TOptions::CurrentPage() const
{
    return pages_->currentIndex();
}

// QStackedWidget ignores an index that has no page.
void TOptions::ShowPage(int page)
{
    pages_->setCurrentIndex(page);
}

// PlayerNone locks the path and its browse button. The path is replaced by the one remembered for
// the new player, so text typed for the previous player is dropped.
void TOptions::PlayerChanged(int player)
{
    playerPath_->setEnabled(player != PlayerNone);
    browse_->setEnabled(player != PlayerNone);
    playerPath_->clear();
    playerPath_->setText(RememberedPlayerPath(info_.Settings, player));
}

void TOptions::BrowsePlayer()
{
    // A cancelled chooser, or no chooser at all, gives an empty folder, which leaves the path as
    // it was.
    const QString folder = chooseFolder_ ? chooseFolder_(playerPath_->text()) : QString();
    if (folder.isEmpty())
        return;
    const int player = player_->checkedId();
    // With no player or PlayerNone checked, the folder is used as chosen; otherwise
    // BrowsedPlayerPath builds the path from the folder written with native separators.
    if (player < 0 || player == PlayerNone) {
        playerPath_->setText(folder);
        return;
    }
    playerPath_->setText(BrowsedPlayerPath(QDir::toNativeSeparators(folder), player));
    // Remembered at once, saved or not.
    SetRememberedPlayerPath(info_.Settings, player, playerPath_->text());
}

void TOptions::UpdateSourceEnabling()
{
    // Id 1 of source_ is the tags radio and id 1 of fallback_ the split-name radio; SourceEnabling
    // decides from those two which controls stay usable.
    const TSourceEnabling enabling = SourceEnabling(source_->checkedId() == 1, fallback_->checkedId() == 1);
    for (QAbstractButton *radio : fallback_->buttons())
        radio->setEnabled(enabling.FallbackRadios);
    charId_->setEnabled(enabling.CountEdits);
    charNameSong_->setEnabled(enabling.CountEdits);
}

void TOptions::SettingsToControls(const TSettings &settings)
{
    const auto &options = settings.Options;
    auto check = [](QButtonGroup *group, int value) {
        // A value that has no radio with that id leaves the group's current check as it was.
        if (QAbstractButton *radio = group->button(value))
            radio->setChecked(true);
    };
    for (const TFlag &flag : flags_)
        flag.Box->setChecked(options.*flag.Field);
    for (const TChoice &choice : choices_)
        check(choice.Group, options.*choice.Field);
    for (int column = 0; column < TSettings::ColumnCount; ++column)
        columns_[size_t(column)]->setChecked(settings.Columns[size_t(column)]);
    check(source_, options.ShowID3 ? 1 : 0);
    charId_->setText(QString::number(options.CharID));
    charNameSong_->setText(QString::number(options.CharNameSong));
    // Checking the player fires PlayerChanged, which puts in the remembered path; the saved
    // PlayerPath written below then replaces it, so the dialog shows the path that was saved.
    check(player_, settings.Player);
    // checkedId() is -1 when Player matched no radio, which counts as not PlayerNone and leaves
    // the path usable.
    playerPath_->setEnabled(player_->checkedId() != PlayerNone);
    browse_->setEnabled(player_->checkedId() != PlayerNone);
    playerPath_->setText(settings.PlayerPath);
    color_->SetValue(options.Color);
    borderColor_->SetValue(options.BorderColor);
    // Checking the source radios fires the enabling update only when their check changes, so it
    // runs once more here to match the loaded values.
    UpdateSourceEnabling();
}

// Writes every control back; radio groups with nothing checked leave their field unchanged.
void TOptions::ControlsToSettings(TSettings &settings) const
{
    auto &options = settings.Options;
    for (const TFlag &flag : flags_)
        options.*flag.Field = flag.Box->isChecked();
    for (const TChoice &choice : choices_) {
        if (choice.Group->checkedId() >= 0)
            options.*choice.Field = choice.Group->checkedId();
    }
    for (int column = 0; column < TSettings::ColumnCount; ++column)
        settings.Columns[size_t(column)] = columns_[size_t(column)]->isChecked();
    if (source_->checkedId() >= 0)
        options.ShowID3 = source_->checkedId() == 1;
    // Counts are parsed from the edits, which may be empty.
    options.CharID = ParseCount(charId_->text());
    options.CharNameSong = ParseCount(charNameSong_->text());
    // The checked player's path is also remembered for that player in the given settings.
    if (const int player = player_->checkedId(); player >= 0) {
        settings.Player = player;
        SetRememberedPlayerPath(settings, player, playerPath_->text());
    }
    // PlayerPath is written even when no player radio is checked.
    settings.PlayerPath = playerPath_->text();
    options.Color = color_->Value();
    options.BorderColor = borderColor_->Value();
}

void TOptions::done(int result)
{
    // Animates before QDialog::done hides the dialog, using the Animation value of the stored
    // settings, not the radio currently checked.
    AnimateClose(this, TClosingWindow::Dialog, info_.Settings.Options.Animation);
    QDialog::done(result);
}
