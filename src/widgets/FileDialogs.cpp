/*
 * Sizes and starts the program's file dialogs. OpenSize turns counts of characters and lines into
 * pixels for the dialog's font and bounds them to 90% of the screen's free area. Prepare grows the
 * dialog to at least that size. StartFolder and ChooseFolder pick where a folder chooser starts
 * and run it.
 */
#include "widgets/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QStandardPaths>

namespace FileDialogs {

namespace {

// The list's four columns and the places beside them, in average
// characters, and the rows of a list worth looking through.
constexpr int WidthInCharacters = 130;
constexpr int HeightInLines = 30;
constexpr int ScreenPercent = 90;

} // namespace

QSize OpenSize(const QWidget &dialog)
{
    const QFontMetrics metrics(dialog.font());
    // With an average character width of 7 and a line spacing of 16, this gives 910 × 480 pixels.
    QSize size(metrics.averageCharWidth() * WidthInCharacters, metrics.lineSpacing() * HeightInLines);
    if (const QScreen *screen = dialog.screen()) {
        // A free area of 1920 × 1040 bounds the size to 1728 × 936.
        const QSize free = screen->availableGeometry().size() * ScreenPercent / 100;
        size = size.boundedTo(free);
    }
    return size;
}

void Prepare(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    dialog.setViewMode(QFileDialog::Detail);
    // expandedTo keeps either side that is already larger.
    dialog.resize(dialog.size().expandedTo(OpenSize(dialog)));
}

QString StartFolder(const QString &chosenBefore)
{
    // A blank choice, or one that is no longer a folder, falls through to the music folder.
    if (!chosenBefore.trimmed().isEmpty() && QFileInfo(chosenBefore).isDir())
        return QDir::cleanPath(QFileInfo(chosenBefore).absoluteFilePath());
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir())
        return QDir::cleanPath(music);
    return QDir::homePath();
}

QString ChooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    QFileDialog dialog(parent, title, QFileInfo(start).isDir() ? start : QDir::homePath());
    dialog.setObjectName(QStringLiteral("FolderChooser"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    Prepare(dialog);
    // A cancelled dialog gives an empty string, and value(0) also gives one when nothing was
    // selected.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace FileDialogs
