/*
 * Builds and runs the modal album parameters dialog: a toolbar with three actions, a stack of two
 * pages and a status line. The parameters page has three edits, each with a copy button fed from a
 * list of path parts; the duplicate page has three edits under a note. ShowParametersPage and
 * ShowDuplicatePage store pointers to the caller's candidate and flags, switch the page, run
 * exec() and then clear the pointers, so the action handlers write through them only while the
 * dialog is shown. UpdateContinue runs on every edit change and page switch: it enables "Kontynuuj
 * wyszukiwanie" only when the visible artist and album edits hold non-blank text, and sets
 * StopScan otherwise. Every way of closing goes through done(), which plays the close animation.
 */
#include "library/ManualSearch.h"

#include "app/MarlowInfo.h"
#include "widgets/CloseAnimation.h"
#include "widgets/ControlName.h"
#include "widgets/LinesLabel.h"
#include "widgets/WindowFit.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Each page gets a label of its own, since a widget has only one parent.
QLabel *InstructionLabel(QWidget *parent)
{
    // The note's line breaks are written "\r\n"; a label breaks at "\n".
    return new TLinesLabel(TManualSearch::InstructionText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                           parent);
}

} // namespace

QString TManualSearch::InstructionText()
{
    return QStringLiteral("Uwaga! W bazie utworów, nie może się powtarzać nazwa albumu dla tego samego artysty."
                          "\r\n\r\nW przypadku wydań kilku płytowych należy dodać informacje o nazwie dysku np. "
                          "NazwaAlbumu (Dysk 2).");
}

QString TManualSearch::DuplicateText()
{
    return QStringLiteral("Podana wcześniej nazwa albumu istnieje w bazie danych. Zmień nazwę albumu lub w "
                          "przypadku gdy jest to album kilku płytowy dopisz nazwę pod albumu (np. Dysk 2).");
}

TManualSearch::TManualSearch(TMarlowInfo &info, QWidget *parent) : QDialog(parent), info_(info)
{
    setObjectName(QStringLiteral("ManualSearch"));
    setWindowTitle(QStringLiteral("Parametry dodawanego albumu"));
    setModal(true);

    toolBar_ = new QToolBar(this);
    NameControl(toolBar_, QStringLiteral("ToolBar"));
    continueAction_ = toolBar_->addAction(QStringLiteral("Kontynuuj wyszukiwanie"));
    skipAction_ = toolBar_->addAction(QStringLiteral("Pomiń album"));
    toolBar_->addSeparator();
    stopAction_ = toolBar_->addAction(QStringLiteral("Przerwij"));
    continueAction_->setObjectName(QStringLiteral("ContinueAction"));
    skipAction_->setObjectName(QStringLiteral("SkipAction"));
    stopAction_->setObjectName(QStringLiteral("StopAction"));
    // widgetForAction may give null; when it doesn't, the tool buttons are named as well as the
    // actions.
    for (QAction *action : {continueAction_, skipAction_, stopAction_})
        if (QWidget *button = toolBar_->widgetForAction(action))
            NameControl(button, action->objectName() + QStringLiteral("Button"));
    connect(continueAction_, &QAction::triggered, this, [this] { ContinueSearch(); });
    connect(skipAction_, &QAction::triggered, this, [this] { SkipAlbum(); });
    connect(stopAction_, &QAction::triggered, this, [this] { StopSearch(); });

    pages_ = new QStackedWidget(this);
    NameControl(pages_, QStringLiteral("Pages"));

    // Parameters page.
    parametersPage_ = new QWidget(pages_);
    NameControl(parametersPage_, QStringLiteral("ParametersPage"));
    {
        auto *required = new QGroupBox(QStringLiteral("Wymagane informacje:"), parametersPage_);
        auto *grid = new QGridLayout(required);
        artistEdit_ = new QLineEdit(required);
        albumEdit_ = new QLineEdit(required);
        yearEdit_ = new QLineEdit(required);
        NameControl(artistEdit_, QStringLiteral("ArtistEdit"));
        NameControl(albumEdit_, QStringLiteral("AlbumEdit"));
        NameControl(yearEdit_, QStringLiteral("YearEdit"));
        // The rows of this table produce the caption, the edit and the copy button of each field,
        // in this order.
        const struct {
            const char *Caption;
            QLineEdit *Edit;
            const char *Button;
        } rows[] = {{"Wykonawca", artistEdit_, "ArtistCopyButton"},
                    {"Album", albumEdit_, "AlbumCopyButton"},
                    {"Rok wydania", yearEdit_, "YearCopyButton"}};
        int row = 0;
        for (const auto &r : rows) {
            auto *label = new QLabel(QString::fromUtf8(r.Caption), required);
            label->setBuddy(r.Edit);
            auto *copy = new QPushButton(QStringLiteral("<<"), required);
            // "<<" says nothing by itself: the button is heard (and hinted)
            // by what it does.
            const QString copyCaption = QStringLiteral("Wstaw zaznaczoną część ścieżki: ") + label->text();
            NameControl(copy, QString::fromLatin1(r.Button), copyCaption);
            copy->setToolTip(copyCaption);
            // In a QDialog an auto-default push button can become the default and take Return;
            // Return in the edits is handled by their returnPressed connection instead.
            copy->setAutoDefault(false);
            QLineEdit *edit = r.Edit;
            // The edit pointer is captured by value, so each button fills its own row's edit.
            connect(copy, &QPushButton::clicked, this, [this, edit] { CopyPathPart(edit); });
            // Each field takes two grid rows: the caption spans columns 0 and 1 on row 2k, and the
            // edit and its button share row 2k+1. The three fields thus fill rows 0 to 5.
            grid->addWidget(label, row * 2, 0, 1, 2);
            grid->addWidget(r.Edit, row * 2 + 1, 0);
            grid->addWidget(copy, row * 2 + 1, 1);
            ++row;
        }
        pathList_ = new QListWidget(required);
        NameControl(pathList_, QStringLiteral("PathList"), QStringLiteral("Części ścieżki albumu"));
        // The parts can only be selected, never edited. With single selection CopyPathPart's first
        // selected item is the only one.
        pathList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        pathList_->setSelectionMode(QAbstractItemView::SingleSelection);
        // The list spans rows 0 to 5 in column 2, beside all three fields.
        grid->addWidget(pathList_, 0, 2, 6, 1);
        // Columns 0 and 2 share the extra width, so the button column stays narrow.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(2, 1);

        auto *instruction = new QGroupBox(QStringLiteral("Instrukcja:"), parametersPage_);
        auto *instructionLayout = new QVBoxLayout(instruction);
        instructionLayout->addWidget(InstructionLabel(instruction));

        auto *layout = new QVBoxLayout(parametersPage_);
        layout->addWidget(required);
        layout->addWidget(instruction);
    }

    // Duplicate page.
    duplicatePage_ = new QWidget(pages_);
    NameControl(duplicatePage_, QStringLiteral("DuplicatePage"));
    {
        auto *required = new QGroupBox(QStringLiteral("Wymagane informacje:"), duplicatePage_);
        auto *grid = new QGridLayout(required);
        auto *text = new TLinesLabel(DuplicateText(), required);
        NameControl(text, QStringLiteral("DuplicateText"));
        grid->addWidget(text, 0, 0);
        duplicateArtistEdit_ = new QLineEdit(required);
        duplicateAlbumEdit_ = new QLineEdit(required);
        duplicateYearEdit_ = new QLineEdit(required);
        NameControl(duplicateArtistEdit_, QStringLiteral("DuplicateArtistEdit"));
        NameControl(duplicateAlbumEdit_, QStringLiteral("DuplicateAlbumEdit"));
        NameControl(duplicateYearEdit_, QStringLiteral("DuplicateYearEdit"));
        const struct {
            const char *Caption;
            QLineEdit *Edit;
        } rows[] = {
            {"Wykonawca", duplicateArtistEdit_}, {"Album", duplicateAlbumEdit_}, {"Rok wydania", duplicateYearEdit_}};
        // Row 0 holds the note; each caption and then its edit follow on rows 1 to 6 in column 0.
        int row = 1;
        for (const auto &r : rows) {
            auto *label = new QLabel(QString::fromUtf8(r.Caption), required);
            label->setBuddy(r.Edit);
            grid->addWidget(label, row++, 0);
            grid->addWidget(r.Edit, row++, 0);
        }

        auto *instruction = new QGroupBox(QStringLiteral("Instrukcja:"), duplicatePage_);
        auto *instructionLayout = new QVBoxLayout(instruction);
        instructionLayout->addWidget(InstructionLabel(instruction));

        auto *layout = new QVBoxLayout(duplicatePage_);
        layout->addWidget(required);
        layout->addWidget(instruction);
    }
    // The parameters page is index 0 and the duplicate page index 1.
    pages_->addWidget(parametersPage_);
    pages_->addWidget(duplicatePage_);

    statusLine_ = new QLabel(this);
    NameControl(statusLine_, QStringLiteral("StatusLine"));
    statusLine_->setFrameShape(QFrame::StyledPanel);
    // The folder on the status line cannot be selected or copied.
    statusLine_->setTextInteractionFlags(Qt::NoTextInteraction);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(pages_, 1);
    layout->addWidget(statusLine_);

    // All six edits report changes, but UpdateContinue judges only the visible page. textChanged
    // also fires on setText and clear, so filling or clearing edits re-evaluates too.
    for (QLineEdit *edit :
         {artistEdit_, albumEdit_, yearEdit_, duplicateArtistEdit_, duplicateAlbumEdit_, duplicateYearEdit_}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateContinue(); });
        // Return continues only when the action is enabled; ContinueSearch checks again itself.
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            UpdateContinue();
            if (continueAction_->isEnabled())
                ContinueSearch();
        });
    }

    resize(560, 380);
    // Higher when the texts need it at a larger font or a narrower window.
    KeepHeightForWidth(this);
    ShowPage(parametersPage_);
}

bool TManualSearch::DuplicatePageShown() const
{
    // Decides which of the two edit sets the Visible getters return.
    return pages_->currentWidget() == duplicatePage_;
}

QLineEdit *TManualSearch::VisibleArtistEdit() const
{
    return DuplicatePageShown() ? duplicateArtistEdit_ : artistEdit_;
}

QLineEdit *TManualSearch::VisibleAlbumEdit() const
{
    return DuplicatePageShown() ? duplicateAlbumEdit_ : albumEdit_;
}

QLineEdit *TManualSearch::VisibleYearEdit() const
{
    return DuplicatePageShown() ? duplicateYearEdit_ : yearEdit_;
}

void TManualSearch::ShowPage(QWidget *page)
{
    pages_->setCurrentWidget(page);
    UpdateContinue();
}

// Example: an artist of "  " with album "X" disables the action and sets StopScan. The year is
// never required.
void TManualSearch::UpdateContinue()
{
    // An edit of only blanks counts as empty: an artist without a visible
    // name could not be shown in the library tree.
    const bool complete =
        !VisibleArtistEdit()->text().trimmed().isEmpty() && !VisibleAlbumEdit()->text().trimmed().isEmpty();
    continueAction_->setEnabled(complete);
    // StopScan is only ever set here, never cleared; only ContinueSearch and SkipAlbum clear it.
    if (!complete && flags_ != nullptr)
        flags_->StopScan = true;
}

void TManualSearch::ClearParametersPage()
{
    artistEdit_->clear();
    albumEdit_->clear();
    yearEdit_->clear();
    pathList_->clear();
}

void TManualSearch::ShowParametersPage(const QString &folder, const QStringList &pathParts, TSearchAlbum &candidate,
                                       TScanFlags &flags)
{
    // The list is replaced on every show, which also drops any earlier selection.
    pathList_->clear();
    pathList_->addItems(pathParts);
    statusLine_->setText(folder);
    // These point into the caller's objects and are valid only while exec() runs.
    candidate_ = &candidate;
    flags_ = &flags;
    ShowPage(parametersPage_);
    artistEdit_->setFocus();
    // Blocks in a nested event loop until an action accepts or the window is closed. A close by
    // the window button rejects without touching the flags or the candidate.
    exec();
    // Cleared so that edits made after the dialog is closed write nowhere.
    candidate_ = nullptr;
    flags_ = nullptr;
}

void TManualSearch::FillDuplicatePage(const TSearchAlbum &candidate)
{
    // Each setText triggers UpdateContinue; after a show has ended flags_ is null, so only the
    // action's enabled state changes.
    duplicateArtistEdit_->setText(candidate.Artist);
    duplicateAlbumEdit_->setText(candidate.Album);
    duplicateYearEdit_->setText(candidate.Year);
}

void TManualSearch::ShowDuplicatePage(const QString &folder, TSearchAlbum &candidate, TScanFlags &flags)
{
    statusLine_->setText(folder);
    candidate_ = &candidate;
    flags_ = &flags;
    ShowPage(duplicatePage_);
    // The duplicate note asks for the album name to change, so focus starts on the album edit.
    duplicateAlbumEdit_->setFocus();
    exec();
    candidate_ = nullptr;
    flags_ = nullptr;
}

void TManualSearch::ContinueSearch()
{
    // Re-evaluated first, so the call does nothing while the visible artist or album is blank.
    UpdateContinue();
    if (!continueAction_->isEnabled())
        return;
    if (candidate_ != nullptr) {
        // The text is copied untrimmed: blanks count only for the check, and an empty year is
        // copied as it is.
        candidate_->Artist = VisibleArtistEdit()->text();
        candidate_->Album = VisibleAlbumEdit()->text();
        candidate_->Year = VisibleYearEdit()->text();
    }
    if (flags_ != nullptr)
        flags_->StopScan = false;
    accept();
}

void TManualSearch::SkipAlbum()
{
    if (flags_ != nullptr) {
        // Skipping leaves the candidate untouched and clears StopScan, so the import goes on with
        // the next album.
        flags_->SkipAlbum = true;
        flags_->StopScan = false;
    }
    accept();
}

void TManualSearch::StopSearch()
{
    // Stopping leaves SkipAlbum and the candidate as they are.
    if (flags_ != nullptr)
        flags_->StopScan = true;
    accept();
}

void TManualSearch::CopyPathPart(QLineEdit *edit)
{
    const QList<QListWidgetItem *> selected = pathList_->selectedItems();
    // With nothing selected the edit keeps its text.
    if (selected.isEmpty())
        return;
    // setText fires textChanged, so the Continue state follows the copy.
    edit->setText(selected.first()->text());
}

void TManualSearch::done(int result)
{
    // Every accept and reject, the window button included, comes through here; the animation runs
    // before the base class hides the dialog and ends exec().
    AnimateClose(this, TClosingWindow::Dialog, info_.Settings.Options.Animation);
    QDialog::done(result);
}
