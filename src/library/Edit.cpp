/*
 * Provides the modal "Edycja" dialog, which has four stacked pages (track name, genre, playlist,
 * ranking) sharing one toolbar (save, cancel, restore) and a status line. Edit runs one session:
 * it clears the confirmed flag, fills the chosen page, runs the dialog, and returns the entry
 * along with whether save was pressed. The previous value and the confirmed flag are stored in
 * info_.Temp rather than in the dialog. Each change to an entry calls UpdateActions, which enables
 * save through CanSave (acceptance check plus page rules) and restore through CanRestore.
 */
#include "library/Edit.h"

#include "app/MarlowInfo.h"
#include "platform/PolishOrder.h"
#include "platform/TextChars.h"
#include "widgets/CloseAnimation.h"
#include "widgets/ControlName.h"
#include "widgets/ElidedLabel.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The action gets the name, and its toolbar button, when there is one, gets the same name followed
// by "Button".
void NameAction(QToolBar *bar, QAction *action, const QString &name)
{
    action->setObjectName(name);
    if (QWidget *button = bar->widgetForAction(action))
        NameControl(button, name + QStringLiteral("Button"));
}

QLabel *Heading(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    NameControl(label, name);
    return label;
}

// A page: heading, optional text, "Nowa wartość:" (the ranking page has its
// own text instead) and the entry control.
QWidget *AddPage(const QString &name, QLabel *heading, QLabel *text, QWidget *entry, QStackedWidget *pages)
{
    // The page's index in the stack follows the order of the AddPage calls.
    auto *page = new QWidget(pages);
    NameControl(page, name);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(heading);
    if (text != nullptr) {
        text->setParent(page);
        // The entry is heard by the text above it.
        text->setBuddy(entry);
        layout->addWidget(text);
    }
    entry->setParent(page);
    layout->addWidget(entry);
    layout->addStretch(1);
    pages->addWidget(page);
    return page;
}

} // namespace

TEdit::TEdit(TMarlowInfo &info, QWidget *parent) : QDialog(parent), info_(info)
{
    setObjectName(QStringLiteral("Edit"));
    setWindowTitle(QStringLiteral("Edycja"));
    setModal(true);

    toolBar_ = new QToolBar(this);
    NameControl(toolBar_, QStringLiteral("ToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    saveAction_ = toolBar_->addAction(QStringLiteral("Zapisz zmiany"));
    cancelAction_ = toolBar_->addAction(QStringLiteral("Anuluj zmiany"));
    toolBar_->addSeparator();
    restoreAction_ = toolBar_->addAction(QStringLiteral("Przywróć poprzednią wartość"));
    NameAction(toolBar_, saveAction_, QStringLiteral("SaveAction"));
    NameAction(toolBar_, cancelAction_, QStringLiteral("CancelAction"));
    NameAction(toolBar_, restoreAction_, QStringLiteral("RestoreAction"));
    connect(saveAction_, &QAction::triggered, this, [this] { SaveChanges(); });
    connect(cancelAction_, &QAction::triggered, this, [this] { DiscardChanges(); });
    connect(restoreAction_, &QAction::triggered, this, [this] { RestorePrevious(); });

    pages_ = new QStackedWidget(this);
    NameControl(pages_, QStringLiteral("Pages"));
    const QString newValue = QStringLiteral("Nowa wartość:");

    // The name page's heading is kept in a member so that SetHeading can change it for each
    // request; the other headings stay fixed.
    nameHeading_ = Heading(QStringLiteral("Nowa nazwa utworu"), QStringLiteral("NameHeading"), this);
    newName_ = new QLineEdit(this);
    NameControl(newName_, QStringLiteral("NewName"));
    // Pages are added as Name, Genre, Playlist, Ranking. SelectPage uses the TEditPage value as
    // the stack index, so this order has to match the enum.
    AddPage(QStringLiteral("NamePage"), nameHeading_, new QLabel(newValue), newName_, pages_);

    newGenre_ = new QComboBox(this);
    newGenre_->setEditable(true);
    // Typed text is not added to the list; Entry reads it back through currentText.
    newGenre_->setInsertPolicy(QComboBox::NoInsert);
    newGenre_->setMaxVisibleItems(16);
    NameControl(newGenre_, QStringLiteral("NewGenre"));
    AddPage(QStringLiteral("GenrePage"),
            Heading(QStringLiteral("Nowy gatunek muzyczny:"), QStringLiteral("GenreHeading"), this),
            new QLabel(newValue), newGenre_, pages_);

    newPlaylist_ = new QComboBox(this);
    newPlaylist_->setEditable(true);
    newPlaylist_->setInsertPolicy(QComboBox::NoInsert);
    // Long playlist names do not widen the dialog.
    newPlaylist_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    newPlaylist_->setMinimumContentsLength(20);
    NameControl(newPlaylist_, QStringLiteral("NewPlaylist"));
    AddPage(QStringLiteral("PlaylistPage"),
            Heading(QStringLiteral("Nowa playlista:"), QStringLiteral("PlaylistHeading"), this), new QLabel(newValue),
            newPlaylist_, pages_);

    // QSpinBox clamps values to 0..100, so SetEntry cannot set a ranking outside that range.
    newRanting_ = new QSpinBox(this);
    newRanting_->setRange(0, 100);
    newRanting_->setSuffix(QString());
    NameControl(newRanting_, QStringLiteral("NewRanting"));
    auto *rankingText = new QLabel(QStringLiteral("Podaj nowy ranking (od 0 do 100%):"));
    NameControl(rankingText, QStringLiteral("RankingText"));
    AddPage(QStringLiteral("RankingPage"),
            Heading(QStringLiteral("Ranking szczegółowy:"), QStringLiteral("RankingHeading"), this), rankingText,
            newRanting_, pages_);

    statusLine_ = new TElidedLabel(this);
    NameControl(statusLine_, QStringLiteral("StatusLine"));
    statusLine_->setFrameShape(QFrame::StyledPanel);
    statusLine_->setFrameShadow(QFrame::Sunken);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(pages_, 1);
    layout->addWidget(statusLine_);
    setMinimumWidth(380);

    // Every kind of entry change recomputes whether save is possible.
    connect(newName_, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    connect(newGenre_, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
    connect(newPlaylist_, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
    connect(newRanting_, &QSpinBox::textChanged, this, [this] { UpdateActions(); });
    // Enter in the three text entries saves when saving is possible.
    const auto enter = [this] {
        // Enter saves only when the save action would be enabled; the ranking spin box is not
        // connected.
        if (CanSave())
            SaveChanges();
    };
    connect(newName_, &QLineEdit::returnPressed, this, enter);
    connect(newGenre_->lineEdit(), &QLineEdit::returnPressed, this, enter);
    connect(newPlaylist_->lineEdit(), &QLineEdit::returnPressed, this, enter);

    SelectPage(TEditPage::Name);
}

bool TEdit::Edit(const TValueRequest &request, QString &entry)
{
    // The flag is cleared first so that cancelling, or closing the dialog any other way, returns
    // false.
    ClearConfirmed();
    SelectPage(request.Page);
    if (request.Page == TEditPage::Name)
        SetHeading(request.Heading);
    // The acceptance check is set before the previous value and the entry, so that the last
    // UpdateActions call judges with this request's rule.
    SetAcceptable(request.Acceptable);
    SetPreviousValue(request.Value);
    // On the playlist page the request value is not put into the entry; the text already there is
    // selected, so typing replaces it.
    if (request.Page == TEditPage::Playlist)
        newPlaylist_->lineEdit()->selectAll();
    else
        SetEntry(request.Value);
    SetStatus(request.Status);
    exec();
    // The entry is returned even when the dialog was cancelled, so callers must check the result
    // first.
    entry = Entry();
    return Confirmed();
}

void TEdit::SetGenreNames(const QStringList &names)
{
    QStringList sorted = names;
    // Sorted with PolishLess. Index -1 leaves no genre preselected.
    std::sort(sorted.begin(), sorted.end(), PolishLess);
    newGenre_->clear();
    newGenre_->addItems(sorted);
    newGenre_->setCurrentIndex(-1);
}

void TEdit::SetPlaylistNames(const QStringList &names)
{
    newPlaylist_->clear();
    newPlaylist_->addItems(names);
    newPlaylist_->setCurrentIndex(-1);
}

void TEdit::SelectPage(TEditPage page)
{
    page_ = page;
    pages_->setCurrentIndex(static_cast<int>(page));
    // This array has to follow TEditPage order, because it is indexed by the same enum value as
    // the stack.
    QWidget *entries[] = {newName_, newGenre_, newPlaylist_, newRanting_};
    entries[static_cast<int>(page)]->setFocus();
    UpdateActions();
}

QString TEdit::Entry() const
{
    switch (page_) {
    case TEditPage::Name:
        return newName_->text();
    case TEditPage::Genre:
        return newGenre_->currentText();
    case TEditPage::Playlist:
        return newPlaylist_->currentText();
    case TEditPage::Ranking:
        // cleanText gives the spin box value without its prefix and suffix.
        return newRanting_->cleanText();
    }
    return {};
}

void TEdit::SetEntry(const QString &text)
{
    switch (page_) {
    case TEditPage::Name:
        newName_->setText(text);
        newName_->selectAll();
        break;
    case TEditPage::Genre:
        // No name of the list is selected; the entry shows the text.
        newGenre_->setCurrentIndex(-1);
        newGenre_->setEditText(text);
        break;
    case TEditPage::Playlist:
        newPlaylist_->setCurrentIndex(-1);
        newPlaylist_->setEditText(text);
        break;
    case TEditPage::Ranking:
        // A text that is not a number gives 0, and values above 100 are clamped, so for example
        // "150" shows 100.
        newRanting_->setValue(text.toInt());
        newRanting_->selectAll();
        break;
    }
    UpdateActions();
}

void TEdit::SetHeading(const QString &text)
{
    nameHeading_->setText(text);
}

void TEdit::SetStatus(const QString &text)
{
    statusLine_->SetText(text);
}

void TEdit::SetAcceptable(std::function<bool(const QString &)> acceptable)
{
    acceptable_ = std::move(acceptable);
    UpdateActions();
}

QString TEdit::PreviousValue() const
{
    return info_.Temp.PreviousValue;
}

void TEdit::SetPreviousValue(const QString &value)
{
    info_.Temp.PreviousValue = value;
    UpdateActions();
}

bool TEdit::Confirmed() const
{
    return info_.Temp.Confirmed != 0;
}

void TEdit::ClearConfirmed()
{
    info_.Temp.Confirmed = 0;
}

bool TEdit::CanSave() const
{
    const QString entry = Entry();
    // A missing acceptance check accepts everything; a check that is set is applied before the
    // page rules.
    if (acceptable_ && !acceptable_(entry))
        return false;
    switch (page_) {
    case TEditPage::Name:
    case TEditPage::Genre:
        // The entry must differ from the previous value; an empty entry passes unless the
        // acceptance check refuses it.
        return entry != PreviousValue();
    case TEditPage::Ranking:
        // The ranking must be present and differ from the previous value.
        return !entry.isEmpty() && entry != PreviousValue();
    case TEditPage::Playlist:
        // A playlist entry is not compared with the previous value; it only has to be something
        // other than blanks.
        return !TextChars::IsBlankName(entry);
    }
    return false;
}

bool TEdit::CanRestore() const
{
    // The playlist page has no previous value to restore, so restore is disabled there.
    return page_ != TEditPage::Playlist;
}

void TEdit::SaveChanges()
{
    if (!CanSave())
        return;
    // The flag is set before accept so that Edit sees it. Cancel, Escape and closing the window
    // reach done without setting it.
    info_.Temp.Confirmed = 1;
    accept();
}

void TEdit::DiscardChanges()
{
    reject();
}

void TEdit::RestorePrevious()
{
    if (CanRestore())
        SetEntry(PreviousValue());
}

void TEdit::UpdateActions()
{
    saveAction_->setEnabled(CanSave());
    restoreAction_->setEnabled(CanRestore());
}

void TEdit::done(int result)
{
    // accept and reject both pass through done, so the closing animation runs for every way the
    // dialog closes, before QDialog::done hides it.
    AnimateClose(this, TClosingWindow::Dialog, info_.Settings.Options.Animation);
    QDialog::done(result);
}
