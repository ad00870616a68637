#pragma once

#include "library/ValueDialog.h"

#include <QDialog>
#include <QStringList>

class QAction;
class TElidedLabel;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QToolBar;
struct TMarlowInfo;

// "Edycja": the single-value edit dialog of the attribute edits, the
// detailed ranking and the playlist commands. Four pages of which the caller
// shows one (no tabs), a tool bar and a status line. Created once at
// start-up; the entries keep their content between showings, so every
// caller fills the entry and PreviousValue (Edit does both).
//
// PreviousValue and Confirmed are the fields Temp.PreviousValue and
// Temp.Confirmed of the state record.
//
// Controls (objectName = accessibleName): Pages with NamePage (NameHeading,
// NewName), GenrePage (GenreHeading, NewGenre), PlaylistPage
// (PlaylistHeading, NewPlaylist), RankingPage (RankingHeading, RankingText,
// NewRanting); ToolBar with SaveAction "Zapisz zmiany", CancelAction
// "Anuluj zmiany", RestoreAction "Przywróć poprzednią wartość"; StatusLine.
class TEdit : public QDialog, public TValueDialog {
    Q_OBJECT

public:
    explicit TEdit(TMarlowInfo &info, QWidget *parent = nullptr);

    // TValueDialog
    bool Edit(const TValueRequest &request, QString &entry) override;

    // The 148 standard genre names, sorted alphabetically (the main window
    // fills them once at start-up), and the playlist names of NewPlaylist.
    void SetGenreNames(const QStringList &names);
    void SetPlaylistNames(const QStringList &names) override;

    // Shows the page without showing the dialog (callers that fill it
    // themselves, then exec()).
    void SelectPage(TEditPage page);
    TEditPage Page() const { return page_; }
    // The visible page's entry.
    QString Entry() const;
    void SetEntry(const QString &text);
    void SetHeading(const QString &text);
    void SetStatus(const QString &text);
    // What an entry must satisfy besides the change (none: anything).
    void SetAcceptable(std::function<bool(const QString &)> acceptable);

    // The tool bar's commands.
    void SaveChanges();     // "Zapisz zmiany": Confirmed set, dialog closed
    void DiscardChanges();  // "Anuluj zmiany": dialog closed
    void RestorePrevious(); // "Przywróć poprzednią wartość"
    bool CanSave() const;
    bool CanRestore() const;

    QString PreviousValue() const;
    void SetPreviousValue(const QString &value);
    bool Confirmed() const;
    void ClearConfirmed();

protected:
    void done(int result) override;

private:
    void UpdateActions();

    TMarlowInfo &info_;
    TEditPage page_ = TEditPage::Name;
    std::function<bool(const QString &)> acceptable_;

    QToolBar *toolBar_;
    QAction *saveAction_;
    QAction *cancelAction_;
    QAction *restoreAction_;
    QStackedWidget *pages_;
    QLabel *nameHeading_;
    QLineEdit *newName_;
    QComboBox *newGenre_;
    QComboBox *newPlaylist_;
    QSpinBox *newRanting_;
    TElidedLabel *statusLine_;
};
