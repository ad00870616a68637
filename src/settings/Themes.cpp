/*
 * Builds the theme window and ties its list to the preview and the toolbar actions. Each change of
 * the list's current row loads that position's preview and recomputes which actions are enabled;
 * applying writes the position into info_.Settings.Theme and then calls the function given to
 * SetApplyTheme, which does the restyling. FillList has to run before Open, since SelectEntry only
 * selects a row the list already has. Every way of closing the window passes through done, which
 * plays the close animation before the dialog ends.
 */
#include "settings/Themes.h"

#include "app/MarlowInfo.h"
#include "settings/ThemeTable.h"
#include "widgets/CloseAnimation.h"
#include "widgets/ControlName.h"
#include "widgets/JpegImage.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The preview size is also the size the picture is decoded and scaled to in LoadPreview.
constexpr int ClientWidth = 497;
constexpr int ClientHeight = 379;
constexpr int PreviewWidth = 322;
constexpr int PreviewHeight = 268;

} // namespace

TThemes::TThemes(TMarlowInfo &info, QWidget *parent) : QDialog(parent), info_(info)
{
    setObjectName(QStringLiteral("Themes"));
    setWindowTitle(QStringLiteral("Schematy wyglądu"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);
    toolBar_ = new QToolBar(this);
    NameControl(toolBar_, QStringLiteral("ToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto addAction = [this](const QString &caption) { return AddNamedAction(toolBar_, caption); };
    saveAction_ = addAction(QStringLiteral("Zapisz zmiany"));
    cancelAction_ = addAction(QStringLiteral("Anuluj zmiany"));
    toolBar_->addSeparator();
    applyAction_ = addAction(QStringLiteral("Zastosuj wybrany schemat"));
    connect(saveAction_, &QAction::triggered, this, &TThemes::SaveSelected);
    // Cancelling only rejects the dialog: a theme already applied with "Zastosuj wybrany schemat"
    // stays in Theme and on screen.
    connect(cancelAction_, &QAction::triggered, this, &QDialog::reject);
    connect(applyAction_, &QAction::triggered, this, &TThemes::ApplySelected);
    layout->addWidget(toolBar_);

    auto *label = new QLabel(QStringLiteral("Wybierz schemat wyglądu:"), this);
    NameControl(label, QStringLiteral("ChooseLabel"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(label);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    list_ = new QListWidget(this);
    // A list is not heard by the label above it: it says the label's text.
    NameControl(list_, QStringLiteral("ThemeList"), label->text());
    label->setBuddy(list_);
    row->addWidget(list_, 1);
    preview_ = new QLabel(this);
    NameControl(preview_, QStringLiteral("Preview"), QString::fromUtf8("Podgląd schematu"));
    preview_->setFixedSize(PreviewWidth, PreviewHeight);
    preview_->setAlignment(Qt::AlignCenter);
    // The list takes all the width the row can spare (stretch 1), while the preview keeps its
    // fixed size at the top.
    row->addWidget(preview_, 0, Qt::AlignTop);
    layout->addLayout(row, 1);

    // The signal also comes with -1 when the list is cleared, which empties the preview and
    // disables both actions.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int position) {
        LoadPreview(position);
        UpdateActions();
    });
    // The list is still empty here, so its current row is -1 and both actions start disabled.
    UpdateActions();
}

void TThemes::FillList(const QStringList &names)
{
    list_->clear();
    list_->addItems(names);
    // No row is selected after filling, so nothing is previewed until the user picks one or Open
    // selects the current theme.
    list_->setCurrentRow(-1);
    UpdateActions();
}

void TThemes::SetApplyTheme(std::function<void()> applyTheme)
{
    applyTheme_ = std::move(applyTheme);
}

void TThemes::SelectEntry()
{
    const int theme = info_.Settings.Theme;
    // A Theme outside the table or beyond the list's entries leaves whatever row was selected
    // before.
    if (theme >= 0 && theme < ThemeCount && theme < list_->count())
        list_->setCurrentRow(theme);
}

void TThemes::Open()
{
    SelectEntry();
    // Needed even after SelectEntry: when the row already equals Theme, setCurrentRow emits no
    // change and the actions would not be recomputed.
    UpdateActions();
    exec();
}

void TThemes::ApplySelected()
{
    const int position = list_->currentRow();
    // The check is CanSaveTheme, not CanApplyTheme, so a direct call with the current theme
    // selected applies it again; only the toolbar action is disabled then.
    if (!CanSaveTheme(position))
        return;
    // Theme is set before the callback, which applies whatever Theme holds.
    info_.Settings.Theme = position;
    if (applyTheme_)
        applyTheme_();
    // The selected position now equals Theme, so the apply action becomes disabled.
    UpdateActions();
}

void TThemes::SaveSelected()
{
    if (!CanSaveTheme(list_->currentRow()))
        return;
    // Save applies the selected theme even when it is the current one, then closes with accept.
    ApplySelected();
    accept();
}

void TThemes::UpdateActions()
{
    const int position = list_->currentRow();
    applyAction_->setEnabled(CanApplyTheme(position, info_.Settings.Theme));
    saveAction_->setEnabled(CanSaveTheme(position));
}

void TThemes::LoadPreview(int position)
{
    const QString path = ThemePreviewPath(
        info_.Path.ResourceFolder.isEmpty() ? info_.Path.AppFolder : info_.Path.ResourceFolder, position);
    const QSize area = preview_->contentsRect().size();
    // Decoded straight at (about) the size shown; a missing or unreadable
    // picture empties the preview.
    QImage picture;
    if (position >= 0 && QFileInfo::exists(path))
        picture = JpegImage::Read(path, nullptr, area);
    if (picture.isNull()) {
        preview_->clear();
        return;
    }
    // The decoder gives only about the requested size, so the picture is stretched to exactly the
    // label's area, ignoring its aspect ratio.
    preview_->setPixmap(QPixmap::fromImage(picture.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

bool TThemes::HasPreview() const
{
    return !preview_->pixmap().isNull();
}

void TThemes::done(int result)
{
    // Playing the animation before QDialog::done means it runs while the window is still shown,
    // whether closed by save, cancel or the title bar.
    AnimateClose(this, TClosingWindow::Dialog, info_.Settings.Options.Animation);
    QDialog::done(result);
}
