#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QAction;
class QCheckBox;
class QDockWidget;
class QFileDialog;
class QLabel;
class QRadioButton;
struct TMarlowInfo;

// A cover picture read for display: JPEG through libjpeg-turbo (scaled while
// decoding when minSize is given), bitmaps through Qt's reader. On failure
// Image is null and Error says why.
struct TCoverImage {
    QImage Image;
    QSize SourceSize; // the picture's size in the file
    QString Error;
};
TCoverImage LoadCoverImage(const QString &path, QSize minSize = {});

// The big picture area of the cover window: unscaled and centred, stretched
// over the area, or fitted into it keeping its proportions; smoothing by
// linear interpolation or nearest neighbour.
class TCoverView : public QWidget {
    Q_OBJECT

public:
    enum TMode { Normal, Stretch, Fit };

    explicit TCoverView(QWidget *parent = nullptr);

    void SetImage(const QImage &image);
    const QImage &Image() const { return image_; }
    void SetMode(TMode mode);
    TMode Mode() const { return mode_; }
    void SetSmooth(bool on);
    bool Smooth() const { return smooth_; }
    // Where the picture is drawn in the area.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image_;
    TMode mode_ = Normal;
    bool smooth_ = true;
};

// "Okładka albumu": the cover window. Made once with the main window; its
// view choices keep their state between openings.
//
// Controls (objectName = accessibleName): the tool bar's actions
// "Zamknij podgląd okładki", "Zapisz okładkę jako...", "Usuń okładkę albumu"
// and "Panel informacyjny" (the panel's toggle); PictureArea; the panel
// InfoDock ("Informacje") with SmoothCheckBox ("Wygładzanie krawędzi"),
// NormalRadio, StretchRadio, FitRadio, FileNameValue, ResolutionValue,
// DepthValue, SizeValue; StatusLine. The save dialog is SaveCoverDialog.
class TPicture : public QDialog {
    Q_OBJECT

public:
    TPicture(TMarlowInfo &info, QWidget *parent = nullptr);

    // Reads the album's cover and fills the file facts. False (with the
    // reason) when the picture cannot be decoded.
    bool LoadCover(const QString &folder, QString *error);
    // Shows the window modally.
    int Open();

    QString FileNameText() const;
    QString ResolutionText() const;
    QString DepthText() const;
    QString SizeText() const;
    TCoverView *View() const { return view_; }

    // "Zapisz okładkę jako...": the save dialog, then the copy.
    void SaveCoverAs();
    // Writes the shown picture: JPEG data for ".jpg"/".jpeg", else a bitmap.
    bool SavePicture(const QString &path) const;

signals:
    // "Usuń okładkę albumu" of the window's tool bar.
    void DeleteRequested();

protected:
    void done(int result) override;

private:
    void ApplyView();

    TMarlowInfo &info_;
    QString folder_;
    TCoverView *view_;
    QDockWidget *dock_;
    QCheckBox *smooth_;
    QRadioButton *normal_;
    QRadioButton *stretch_;
    QRadioButton *fit_;
    QLabel *fileName_;
    QLabel *resolution_;
    QLabel *depth_;
    QLabel *size_;
    QLabel *status_;
    QFileDialog *saveDialog_;
};
