/*
 * Builds the tag editor window: a toolbar with save, load and cancel, a grid of seven fields with
 * five apply-to-all boxes, and a status bar with the file name, a progress bar and three tag-kind
 * labels. Save and load only emit signals, while the window holds the values and hands them out
 * and takes them in as TTagFields and TApplyToAll. Enter, in any field or in the window itself,
 * emits SaveRequested on its release after a seen press, and auto-repeat is swallowed.
 */
#include "library/TagEditor.h"

#include "platform/PolishOrder.h"
#include "widgets/ControlName.h"
#include "widgets/ElidedLabel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

Teditor::Teditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TagEditor"));
    setWindowTitle(QStringLiteral("Edytor tagów"));
    setModal(true);

    toolBar_ = new QToolBar(this);
    NameControl(toolBar_, QStringLiteral("ToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    saveAction_ = toolBar_->addAction(QStringLiteral("Zapisz zmiany"));
    loadAction_ = toolBar_->addAction(QStringLiteral("Pobierz informacje z biblioteki"));
    toolBar_->addSeparator();
    cancelAction_ = toolBar_->addAction(QStringLiteral("Anuluj"));
    saveAction_->setObjectName(QStringLiteral("SaveAction"));
    loadAction_->setObjectName(QStringLiteral("LoadAction"));
    cancelAction_->setObjectName(QStringLiteral("CancelAction"));
    // The window does no saving or loading itself: both actions only emit signals for whoever
    // handles them.
    connect(saveAction_, &QAction::triggered, this, &Teditor::SaveRequested);
    connect(loadAction_, &QAction::triggered, this, &Teditor::LoadRequested);
    connect(cancelAction_, &QAction::triggered, this, &QDialog::reject);

    auto *fields = new QWidget(this);
    auto *grid = new QGridLayout(fields);
    const auto edit = [&](const char *name) {
        auto *e = new QLineEdit(fields);
        NameControl(e, QString::fromLatin1(name));
        return e;
    };
    track_ = edit("Track");
    // At most two characters, and the validator lets through only digits (or nothing).
    track_->setMaxLength(2);
    track_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), track_));
    track_->setMaximumWidth(48);
    year_ = edit("Year");
    song_ = edit("Song");
    artist_ = edit("Artist");
    album_ = edit("Album");
    genre_ = new QComboBox(fields);
    genre_->setEditable(true);
    // Typed genres are not added to the list; the typed text is read through currentText in
    // Fields.
    genre_->setInsertPolicy(QComboBox::NoInsert);
    NameControl(genre_, QStringLiteral("Genre"));
    comment_ = edit("Comment");
    // boxes_[0] to boxes_[4] stand for year, artist, album, genre and comment, the order Boxes and
    // SetBoxes use.
    for (int i = 0; i < 5; ++i) {
        boxes_[i] = new QCheckBox(fields);
        NameControl(boxes_[i], QStringLiteral("CheckBox%1").arg(i + 1));
    }
    const struct {
        const char *Label;
        QWidget *Field;
        QCheckBox *Box;
    } rows[] = {{"Ścieżka utworu", track_, nullptr}, {"Rok wydania", year_, boxes_[0]}, {"Utwór", song_, nullptr},
                {"Wykonawca", artist_, boxes_[1]},   {"Album", album_, boxes_[2]},      {"Gatunek", genre_, boxes_[3]},
                {"Komentarz", comment_, boxes_[4]}};
    int row = 0;
    for (const auto &r : rows) {
        auto *label = new QLabel(QString::fromUtf8(r.Label), fields);
        label->setBuddy(r.Field);
        grid->addWidget(label, row, 0);
        // The narrow track field sits at the left of its cell instead of being centred.
        grid->addWidget(r.Field, row, 1, r.Field == track_ ? Qt::AlignLeft : Qt::Alignment());
        if (r.Box != nullptr) {
            const QString hint = QStringLiteral("Zapisz to pole we wszystkich utworach albumu");
            r.Box->setToolTip(hint);
            // The box shows no caption: it is heard by its hint and its field.
            r.Box->setAccessibleName(hint + QStringLiteral(": ") + label->text());
            grid->addWidget(r.Box, row, 2);
        }
        ++row;
    }
    // The field column takes the spare width.
    grid->setColumnStretch(1, 1);

    auto *statusBar = new QWidget(this);
    auto *statusLayout = new QHBoxLayout(statusBar);
    statusLayout->setContentsMargins(4, 2, 4, 2);
    status_ = new TElidedLabel(statusBar);
    NameControl(status_, QStringLiteral("LabelStatus"));
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setFrameShadow(QFrame::Sunken);
    progress_ = new QProgressBar(statusBar);
    NameControl(progress_, QStringLiteral("ProgressBar"));
    progress_->setRange(0, 100);
    progress_->setMaximumWidth(120);
    progress_->hide();
    statusLayout->addWidget(status_, 1);
    statusLayout->addWidget(progress_);
    // Index 0 is ID3v1, 1 ID3v2 and 2 APE, the kinds TagLabelVisible and SetTagLabels use.
    const char *tagNames[] = {"LabelID3v1", "LabelID3v2", "LabelApe"};
    const char *tagTexts[] = {"ID3 1", "ID3 2", "APE"};
    for (int i = 0; i < 3; ++i) {
        tagLabels_[i] = new QLabel(QString::fromLatin1(tagTexts[i]), statusBar);
        NameControl(tagLabels_[i], QString::fromLatin1(tagNames[i]));
        tagLabels_[i]->hide();
        statusLayout->addWidget(tagLabels_[i]);
    }
    tagLabels_[2]->setStyleSheet(QStringLiteral("color: grey"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar_);
    layout->addWidget(fields, 1);
    layout->addWidget(statusBar);
    setMinimumWidth(420);

    // The fields hand Enter to the window instead of acting on the press.
    for (QWidget *w : {static_cast<QWidget *>(track_), static_cast<QWidget *>(year_), static_cast<QWidget *>(song_),
                       static_cast<QWidget *>(artist_), static_cast<QWidget *>(album_), static_cast<QWidget *>(genre_),
                       static_cast<QWidget *>(genre_->lineEdit()), static_cast<QWidget *>(comment_)})
        w->installEventFilter(this);
}

// Any Return or Enter event is reported as handled, so it never reaches default handling. A
// release emits SaveRequested only after a press this window saw, so a release whose press went
// elsewhere emits nothing.
bool Teditor::EnterKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Holding Enter down saves once, on the final release.
    if (event->isAutoRepeat())
        return true;
    if (event->type() == QEvent::KeyPress) {
        enterDown_ = true;
    } else if (enterDown_) {
        enterDown_ = false;
        emit SaveRequested();
    }
    return true;
}

bool Teditor::eventFilter(QObject *watched, QEvent *event)
{
    // Catches presses and releases in the fields, including the genre box's own line edit, before
    // they act.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        if (EnterKey(static_cast<QKeyEvent *>(event)))
            return true;
    return QDialog::eventFilter(watched, event);
}

void Teditor::keyPressEvent(QKeyEvent *event)
{
    if (!EnterKey(event))
        QDialog::keyPressEvent(event);
}

void Teditor::keyReleaseEvent(QKeyEvent *event)
{
    if (!EnterKey(event))
        QDialog::keyReleaseEvent(event);
}

void Teditor::showEvent(QShowEvent *event)
{
    // A press left over from an earlier showing must not count toward a save.
    enterDown_ = false;
    QDialog::showEvent(event);
}

void Teditor::SetGenreNames(const QStringList &names)
{
    QStringList sorted = names;
    // Sorted with PolishLess before being listed.
    std::sort(sorted.begin(), sorted.end(), PolishLess);
    genre_->clear();
    genre_->addItems(sorted);
    // Filling an empty box selects its first item; index -1 leaves the genre text empty until
    // SetFields.
    genre_->setCurrentIndex(-1);
}

TTagFields Teditor::Fields() const
{
    return {track_->text(), year_->text(),         song_->text(),   artist_->text(),
            album_->text(), genre_->currentText(), comment_->text()};
}

void Teditor::SetFields(const TTagFields &fields)
{
    // Only the first two characters, as the field allows no more.
    track_->setText(fields.Track.left(2));
    year_->setText(fields.Year);
    song_->setText(fields.Song);
    artist_->setText(fields.Artist);
    album_->setText(fields.Album);
    // Clearing the selection first keeps the genre text from being tied to a list item.
    genre_->setCurrentIndex(-1);
    genre_->setEditText(fields.Genre);
    comment_->setText(fields.Comment);
}

TApplyToAll Teditor::Boxes() const
{
    return {boxes_[0]->isChecked(), boxes_[1]->isChecked(), boxes_[2]->isChecked(), boxes_[3]->isChecked(),
            boxes_[4]->isChecked()};
}

void Teditor::SetBoxes(const TApplyToAll &boxes)
{
    const bool states[] = {boxes.Year, boxes.Artist, boxes.Album, boxes.Genre, boxes.Comment};
    for (int i = 0; i < 5; ++i)
        boxes_[i]->setChecked(states[i]);
}

void Teditor::SetFileName(const QString &fileName)
{
    status_->SetText(fileName);
}

void Teditor::SetTagLabels(bool id3v1, bool id3v2, bool ape)
{
    tagLabels_[0]->setVisible(id3v1);
    tagLabels_[1]->setVisible(id3v2);
    tagLabels_[2]->setVisible(ape);
}

bool Teditor::TagLabelVisible(int kind) const
{
    // Kinds outside 0 to 2 give false; isHidden follows SetTagLabels even while the window itself
    // is not shown.
    return kind >= 0 && kind < 3 && !tagLabels_[kind]->isHidden();
}
