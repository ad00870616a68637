#pragma once

#include "library/TagEditing.h"

#include <QDialog>

class QAction;
class TElidedLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolBar;

// "Edytor tagów": the tags of the selected track, with five boxes that send
// year, artist, album, genre and comment into every track of the track view.
// Created once at start-up; the boxes keep their state between openings,
// the fields are read again at every opening.
//
// Controls (objectName = accessibleName): Track, Year, Song, Artist, Album,
// Genre, Comment; CheckBox1..CheckBox5; LabelStatus, ProgressBar, LabelID3v1
// ("ID3 1"), LabelID3v2 ("ID3 2"), LabelApe ("APE"); ToolBar with SaveAction
// "Zapisz zmiany", LoadAction "Pobierz informacje z biblioteki",
// CancelAction "Anuluj".
class Teditor : public QDialog {
    Q_OBJECT

public:
    explicit Teditor(QWidget *parent = nullptr);

    void SetGenreNames(const QStringList &names);

    TTagFields Fields() const;
    void SetFields(const TTagFields &fields);
    TApplyToAll Boxes() const;
    void SetBoxes(const TApplyToAll &boxes);
    void SetFileName(const QString &fileName);
    // The three tag labels: ID3 1, ID3 2, APE.
    void SetTagLabels(bool id3v1, bool id3v2, bool ape);
    bool TagLabelVisible(int kind) const;

    QProgressBar *ProgressBar() const { return progress_; }
    QAction *SaveAction() const { return saveAction_; }
    QAction *LoadAction() const { return loadAction_; }

signals:
    void SaveRequested();
    void LoadRequested();

protected:
    // Enter saves when it is released, having been pressed in the window
    // (the release of the Enter that opened the window saves nothing).
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // True when the key event was an Enter press or release and is taken.
    bool EnterKey(QKeyEvent *event);

    bool enterDown_ = false;
    QToolBar *toolBar_;
    QAction *saveAction_;
    QAction *loadAction_;
    QAction *cancelAction_;
    QLineEdit *track_;
    QLineEdit *year_;
    QLineEdit *song_;
    QLineEdit *artist_;
    QLineEdit *album_;
    QComboBox *genre_;
    QLineEdit *comment_;
    QCheckBox *boxes_[5];
    TElidedLabel *status_;
    QProgressBar *progress_;
    QLabel *tagLabels_[3];
};
