/*
 * Collects an import's root folder, file masks and options, and hands them to TAlbumImport::Scan.
 * Every format check box adds a "*." mask. The search action, and the button that mirrors it, are
 * enabled only while at least one mask is checked and the path names an existing directory. The
 * states of the last five formats and the search path move to and from TSettings through
 * SettingsToControls and ControlsToSettings, matched to TodayFormats by index.
 */
#include "library/Search.h"

#include "app/MarlowInfo.h"
#include "app/Settings.h"
#include "commands/CommandGuard.h"
#include "widgets/CloseAnimation.h"
#include "widgets/ControlName.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

using TFormats = TSettings::FormatSearchValues;

// The boxes of today's formats after the twelve; their state is kept in
// the settings.
const struct {
    const char *Caption;
    const char *Name;
    // Flag points at the TFormats member, so one table gives each box its caption, its name and
    // its stored setting. todayBoxes_ is filled in this order, which the settings loops rely on.
    bool TFormats::*Flag;
} TodayFormats[] = {
    {"m4a", "CheckBoxM4a", &TFormats::m4a},    {"opus", "CheckBoxOpus", &TFormats::opus},
    {"wv", "CheckBoxWv", &TFormats::wv},       {"aif", "CheckBoxAif", &TFormats::aif},
    {"aiff", "CheckBoxAiff", &TFormats::aiff},
};

} // namespace

bool TMessageBoxQuestion::AskYesNo(const QString &text)
{
    // No is the default button; any answer other than Yes returns false.
    return QMessageBox::question(parent_, QStringLiteral("Tonaris"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

TSearch::TSearch(TMarlowInfo &info, TAlbumImport &import, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), info_(info), import_(import)
{
    setObjectName(QStringLiteral("Search"));
    setWindowTitle(QStringLiteral("Dodaj nowe albumy"));
    setModal(true);

    auto *locationLabel = new QLabel(QStringLiteral("Podaj lokalizację:"), this);
    browseEdit_ = new QLineEdit(this);
    NameControl(browseEdit_, QStringLiteral("BrowseEdit"));
    locationLabel->setBuddy(browseEdit_);
    browseButton_ = new QPushButton(QStringLiteral("..."), this);
    NameControl(browseButton_, QStringLiteral("BrowseButton"), QStringLiteral("Przeglądaj"));
    browseButton_->setAutoDefault(false);
    browseButton_->setToolTip(QStringLiteral("Podaj lokalizację:"));

    auto *types = new QGroupBox(QStringLiteral("Wyszukaj foldery z plikami typu:"), this);
    auto *typeGrid = new QGridLayout(types);
    const struct {
        const char *Caption;
        const char *Name;
        bool Checked;
    } typeRows[] = {
        {"mp3", "CheckBoxMp3", true},  {"wma", "CheckBoxWma", true},    {"ogg", "CheckBoxOgg", true},
        {"mpc", "CheckBoxMpc", true},  {"mpp", "CheckBoxMpp", false},   {"mp+", "CheckBoxMpPlus", false},
        {"ape", "CheckBoxApe", false}, {"flac", "CheckBoxFlac", false}, {"wav", "CheckBoxWav", false},
        {"aac", "CheckBoxAac", false}, {"vqf", "CheckBoxVqf", false},   {"ofr", "CheckBoxOfr", false},
    };
    // index runs across both tables, four boxes to a row. The twelve fixed types fill rows 0–2;
    // then m4a, at index 12, goes to row 3 column 0, and aiff, at 16, to row 4 column 0.
    int index = 0;
    auto addTypeBox = [&](const char *caption, const char *name, bool checked) {
        auto *box = new QCheckBox(QString::fromLatin1(caption), types);
        NameControl(box, QString::fromLatin1(name));
        box->setChecked(checked);
        typeGrid->addWidget(box, index / 4, index % 4);
        typeBoxes_.append({box, QStringLiteral("*.") + QString::fromLatin1(caption)});
        connect(box, &QCheckBox::toggled, this, [this] { UpdateSearchAction(); });
        ++index;
        return box;
    };
    for (const auto &row : typeRows)
        addTypeBox(row.Caption, row.Name, row.Checked);
    // A default TFormats gives the newer boxes their first-run states; SettingsToControls
    // overwrites them with the stored ones.
    const TFormats firstRun;
    for (const auto &row : TodayFormats)
        todayBoxes_.append(addTypeBox(row.Caption, row.Name, firstRun.*row.Flag));

    auto *options = new QGroupBox(QStringLiteral("Opcje dodatkowe:"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    checkBoxID3_ = new QCheckBox(QStringLiteral("Odczytuj informacje ID3, jeżeli są dostępne"), options);
    checkBoxClear_ =
        new QCheckBox(QStringLiteral("Sprawdzaj poprawność istniejących wpisów w bibliotece (zalecane)"), options);
    checkBoxRemove_ =
        new QCheckBox(QStringLiteral("Usuń istniejącą bibliotekę przed dodaniem nowych albumów"), options);
    NameControl(checkBoxID3_, QStringLiteral("CheckBoxID3"));
    NameControl(checkBoxClear_, QStringLiteral("CheckBoxClear"));
    NameControl(checkBoxRemove_, QStringLiteral("CheckBoxRemove"));
    checkBoxID3_->setChecked(true);
    checkBoxClear_->setChecked(true);
    checkBoxRemove_->setChecked(false);
    optionsLayout->addWidget(checkBoxID3_);
    optionsLayout->addWidget(checkBoxClear_);
    optionsLayout->addWidget(checkBoxRemove_);

    searchAction_ = new QAction(QStringLiteral("Rozpocznij wyszukiwanie"), this);
    searchAction_->setObjectName(QStringLiteral("SearchAction"));
    searchButton_ = new QPushButton(searchAction_->text(), this);
    NameControl(searchButton_, QStringLiteral("SearchButton"));
    cancelButton_ = new QPushButton(QStringLiteral("Anuluj"), this);
    NameControl(cancelButton_, QStringLiteral("CancelButton"));
    // Enter belongs to BrowseEdit's own handling, not to a default button.
    searchButton_->setAutoDefault(false);
    cancelButton_->setAutoDefault(false);
    // The button copies the action's enabled state whenever the action changes, and clicking the
    // button triggers the action, so StartSearch has one entry point.
    connect(searchAction_, &QAction::changed, searchButton_,
            [this] { searchButton_->setEnabled(searchAction_->isEnabled()); });
    connect(searchButton_, &QPushButton::clicked, searchAction_, &QAction::trigger);
    connect(searchAction_, &QAction::triggered, this, [this] { StartSearch(); });
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    connect(browseEdit_, &QLineEdit::textChanged, this, [this] { UpdateSearchAction(); });
    // textEdited fires only on typing, not on setText, so a path set through SetSearchPath is not
    // taken as typed text.
    connect(browseEdit_, &QLineEdit::textEdited, this, [this](const QString &text) { chooserStart_ = text; });
    // Enter starts the search only when it is possible. UpdateSearchAction runs first because the
    // folder may have been created or removed since the last text change.
    connect(browseEdit_, &QLineEdit::returnPressed, this, [this] {
        UpdateSearchAction();
        if (searchAction_->isEnabled())
            StartSearch();
    });
    connect(browseButton_, &QPushButton::clicked, this, [this] { ChooseFolder(); });

    auto *locationRow = new QHBoxLayout;
    locationRow->addWidget(browseEdit_, 1);
    locationRow->addWidget(browseButton_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(searchButton_);
    buttons->addWidget(cancelButton_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(locationLabel);
    layout->addLayout(locationRow);
    layout->addWidget(types);
    layout->addWidget(options);
    layout->addLayout(buttons);

    UpdateSearchAction();
}

int TSearch::Open()
{
    // The enabled state is refreshed before showing, because the folder's existence can change
    // while the dialog is hidden.
    UpdateSearchAction();
    return exec();
}

QStringList TSearch::Masks() const
{
    QStringList masks;
    for (const TTypeBox &type : typeBoxes_)
        if (type.Box->isChecked())
            masks.append(type.Mask);
    return masks;
}

bool TSearch::CanStartSearch() const
{
    const QString folder = browseEdit_->text();
    // Example: with every type unchecked the result is false whatever the path; a path that names
    // a file rather than a folder is refused too.
    return !Masks().isEmpty() && !folder.isEmpty() && QFileInfo(folder).isDir();
}

void TSearch::UpdateSearchAction()
{
    searchAction_->setEnabled(CanStartSearch());
    searchButton_->setEnabled(searchAction_->isEnabled());
}

TImportOptions TSearch::Options() const
{
    TImportOptions options;
    options.Root = browseEdit_->text();
    options.Masks = Masks();
    options.ReadTags = checkBoxID3_->isChecked();
    options.VerifyLibrary = checkBoxClear_->isChecked();
    options.RemoveLibrary = checkBoxRemove_->isChecked();
    return options;
}

void TSearch::StartSearch()
{
    // The check is repeated, so a trigger that arrives when the conditions no longer hold does
    // nothing. The dialog hides before the scan and is accepted afterwards, even when Scan throws;
    // the exception is then rethrown into RunGuarded.
    UpdateSearchAction();
    if (!searchAction_->isEnabled())
        return;
    const TImportOptions options = Options();
    hide();
    CommandGuard::RunGuarded([&] {
        try {
            import_.Scan(options);
        } catch (...) {
            accept();
            throw;
        }
        accept();
    });
}

void TSearch::BringToFront()
{
    // Brings the stay-on-top dialog forward and puts the focus in the path edit. It is called both
    // before and after the folder chooser.
    raise();
    activateWindow();
    browseEdit_->raise();
    browseEdit_->setFocus();
}

void TSearch::ChooseFolder()
{
    BringToFront();
    // The chooser starts at the last typed or chosen path, or else at the edit's text. chooser_,
    // when set, replaces the system folder dialog. An empty result, as from cancelling, changes
    // nothing.
    const QString start = chooserStart_.isEmpty() ? browseEdit_->text() : chooserStart_;
    const QString chosen = chooser_ ? chooser_(this, start)
                                    : QFileDialog::getExistingDirectory(this, QStringLiteral("Podaj lokalizację:"),
                                                                        start, QFileDialog::ShowDirsOnly);
    BringToFront();
    if (chosen.isEmpty())
        return;
    // The chosen folder is stored with native separators and becomes the chooser's next start.
    browseEdit_->setText(QDir::toNativeSeparators(chosen));
    chooserStart_ = browseEdit_->text();
}

void TSearch::SettingsToControls(const TSettings &settings)
{
    SetSearchPath(settings.SearchPath);
    // todayBoxes_ and TodayFormats are matched by index, in the order the constructor appended the
    // boxes.
    for (qsizetype i = 0; i < todayBoxes_.size(); ++i)
        todayBoxes_.at(i)->setChecked(settings.FormatSearch.*TodayFormats[i].Flag);
}

void TSearch::ControlsToSettings(TSettings &settings) const
{
    settings.SearchPath = SearchPath();
    for (qsizetype i = 0; i < todayBoxes_.size(); ++i)
        settings.FormatSearch.*TodayFormats[i].Flag = todayBoxes_.at(i)->isChecked();
}

QString TSearch::SearchPath() const
{
    return browseEdit_->text();
}

void TSearch::SetSearchPath(const QString &path)
{
    browseEdit_->setText(path);
}

void TSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the frame, title bar included, on the available area of the dialog's screen each
    // time it is shown. It then refreshes the action and focuses the path edit.
    if (QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    UpdateSearchAction();
    browseEdit_->setFocus();
}

void TSearch::done(int result)
{
    // The closing animation runs before QDialog::done, with the animation setting passed along.
    AnimateClose(this, TClosingWindow::Dialog, info_.Settings.Options.Animation);
    QDialog::done(result);
}
