#pragma once

#include "library/ImportDialogs.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolBar;
struct TMarlowInfo;

// "Parametry dodawanego albumu": the album parameters dialog of the import,
// with a parameters page and a duplicate page of which only one is visible.
// Created once at start-up; the import shows it through
// TAlbumParametersDialog.
//
// Controls (objectName = accessibleName): ParametersPage with ArtistEdit,
// AlbumEdit, YearEdit, the "<<" buttons ArtistCopyButton, AlbumCopyButton,
// YearCopyButton and PathList; DuplicatePage with DuplicateArtistEdit,
// DuplicateAlbumEdit, DuplicateYearEdit; the tool bar ToolBar with the
// actions ContinueAction ("Kontynuuj wyszukiwanie"), SkipAction ("Pomiń
// album") and StopAction ("Przerwij"); the status line StatusLine.
class TManualSearch : public QDialog, public TAlbumParametersDialog {
    Q_OBJECT

public:
    explicit TManualSearch(TMarlowInfo &info, QWidget *parent = nullptr);

    // TAlbumParametersDialog
    void ClearParametersPage() override;
    void ShowParametersPage(const QString &folder, const QStringList &pathParts, TSearchAlbum &candidate,
                            TScanFlags &flags) override;
    void FillDuplicatePage(const TSearchAlbum &candidate) override;
    void ShowDuplicatePage(const QString &folder, TSearchAlbum &candidate, TScanFlags &flags) override;

    // The commands.
    void ContinueSearch();
    void SkipAlbum();
    void StopSearch();
    // "<<": the selected item of the path list into the edit.
    void CopyPathPart(QLineEdit *edit);

    bool DuplicatePageShown() const;
    static QString InstructionText();
    static QString DuplicateText();

protected:
    void done(int result) override;

private:
    void UpdateContinue();
    void ShowPage(QWidget *page);
    QLineEdit *VisibleArtistEdit() const;
    QLineEdit *VisibleAlbumEdit() const;
    QLineEdit *VisibleYearEdit() const;

    TMarlowInfo &info_;
    TSearchAlbum *candidate_ = nullptr;
    TScanFlags *flags_ = nullptr;

    QToolBar *toolBar_;
    QAction *continueAction_;
    QAction *skipAction_;
    QAction *stopAction_;
    QStackedWidget *pages_;
    QWidget *parametersPage_;
    QWidget *duplicatePage_;
    QLineEdit *artistEdit_;
    QLineEdit *albumEdit_;
    QLineEdit *yearEdit_;
    QListWidget *pathList_;
    QLineEdit *duplicateArtistEdit_;
    QLineEdit *duplicateAlbumEdit_;
    QLineEdit *duplicateYearEdit_;
    QLabel *statusLine_;
};
