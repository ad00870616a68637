#pragma once

#include "library/AlbumImport.h"
#include "library/ImportDialogs.h"

#include <QDialog>
#include <QList>
#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
struct TMarlowInfo;
struct TSettings;

// A question in a message box titled "Tonaris" with a question icon and the
// buttons Yes and No.
class TMessageBoxQuestion : public TQuestion {
public:
    explicit TMessageBoxQuestion(QWidget *parent = nullptr) : parent_(parent) {}
    bool AskYesNo(const QString &text) override;

private:
    QWidget *parent_;
};

// "Dodaj nowe albumy": the import window. Created once at start-up and kept
// for the whole run, so its fields keep their state between openings; it
// stays on top of other windows and is centred on the screen.
//
// Controls (objectName = accessibleName): BrowseEdit with BrowseButton (the
// folder chooser); the type boxes CheckBoxMp3, CheckBoxWma, CheckBoxOgg,
// CheckBoxMpc, CheckBoxMpp, CheckBoxMpPlus, CheckBoxApe, CheckBoxFlac,
// CheckBoxWav, CheckBoxAac, CheckBoxVqf, CheckBoxOfr, then the boxes of
// today's formats CheckBoxM4a, CheckBoxOpus, CheckBoxWv, CheckBoxAif,
// CheckBoxAiff; CheckBoxID3, CheckBoxClear, CheckBoxRemove; SearchButton
// ("Rozpocznij wyszukiwanie", action SearchAction) and CancelButton
// ("Anuluj").
class TSearch : public QDialog {
    Q_OBJECT

public:
    // The folder chooser: given the window and the start folder, the chosen
    // folder or empty. Defaults to QFileDialog::getExistingDirectory.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &startFolder)>;

    TSearch(TMarlowInfo &info, TAlbumImport &import, QWidget *parent = nullptr);

    // Shows the window modally ("Dodaj albumy", "Dodaj nowe albumy").
    int Open();

    // "Rozpocznij wyszukiwanie", when enabled: hides the window, runs the
    // scan and closes the window. An error of the scan is shown by the
    // general error handler after the finishing steps.
    void StartSearch();
    // The enabling rule of "Rozpocznij wyszukiwanie": a type box checked and
    // BrowseEdit naming an existing folder.
    bool CanStartSearch() const;
    // The options of the controls as they stand.
    TImportOptions Options() const;
    // The masks of the checked type boxes, in the order of the boxes.
    QStringList Masks() const;

    // The folder chooser button.
    void ChooseFolder();
    void SetFolderChooser(FolderChooser chooser) { chooser_ = std::move(chooser); }
    QString ChooserStartFolder() const { return chooserStart_; }

    // The settings transfer: BrowseEdit <-> SearchPath, the boxes of today's
    // formats <-> their FormatSearch values (the twelve boxes keep their own
    // state).
    void SettingsToControls(const TSettings &settings);
    void ControlsToSettings(TSettings &settings) const;
    QString SearchPath() const;
    void SetSearchPath(const QString &path);

    QAction *SearchAction() const { return searchAction_; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void UpdateSearchAction();
    void BringToFront();

    TMarlowInfo &info_;
    TAlbumImport &import_;
    FolderChooser chooser_;
    QString chooserStart_;

    QLineEdit *browseEdit_;
    QPushButton *browseButton_;
    struct TTypeBox {
        QCheckBox *Box;
        QString Mask;
    };
    QList<TTypeBox> typeBoxes_;
    QList<QCheckBox *> todayBoxes_; // in the order of TodayFormats (Search.cpp)
    QCheckBox *checkBoxID3_;
    QCheckBox *checkBoxClear_;
    QCheckBox *checkBoxRemove_;
    QAction *searchAction_;
    QPushButton *searchButton_;
    QPushButton *cancelButton_;
};
