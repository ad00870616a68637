#pragma once

#include <QSize>
#include <QString>

class QFileDialog;
class QWidget;

// Every file dialog the program opens goes through here: the desktop's own
// dialog where the platform offers one, and where Qt's dialog stands in, a
// first size at which its detail list shows every column (name, size, type,
// date) and the places beside it.
namespace FileDialogs {

// Readies a dialog made by the program (mode, filters and title are the
// caller's); a dialog the user made larger stays so.
void Prepare(QFileDialog &dialog);
// The least size Qt's dialog opens at: for the dialog's font, within the
// screen's free area.
QSize OpenSize(const QWidget &dialog);

// Where a folder chooser starts: the folder chosen before when it still
// exists, else the user's music folder (XDG_MUSIC_DIR) when it exists, else
// the home folder.
QString StartFolder(const QString &chosenBefore);
// A folder chooser (folders only) starting in start (the home folder when
// that is no folder): the chosen folder, or empty.
QString ChooseFolder(QWidget *parent, const QString &title, const QString &start);

} // namespace FileDialogs
