#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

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
    // The text the area shows while it has no picture (empty: nothing).
    void SetPlaceholder(const QString &text);
    const QString &Placeholder() const { return placeholder_; }
    // Where the picture is drawn in the area.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image_;
    QString placeholder_;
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

    enum class TLoadState { Loading, Loaded, Failed };

    // Starts reading the album's cover on a worker thread, so that the
    // window never waits on a large or slow picture. The file name and size
    // show at once; the picture, its resolution and depth when it is
    // decoded. Until then the picture area and the status line say
    // LoadingText, and nothing of an earlier cover is left. A picture ready
    // within `wait` is shown before this returns.
    //
    // A picture that cannot be decoded (or is over the decoding budget)
    // makes the state Failed, with the reason in LoadError, and closes the
    // window when it is open. A picture that comes after the window was
    // closed, or after the next LoadCover, is dropped.
    void LoadCover(const QString &folder, std::chrono::milliseconds wait = std::chrono::milliseconds(100));
    TLoadState LoadState() const { return state_; }
    QString LoadError() const { return loadError_; }
    static QString LoadingText();
    // Shows the window modally.
    int Open();

    // Cover pictures still being decoded, of every window. For tests.
    static int LoadsPending();
    // How the picture is read (LoadCoverImage by default). For tests.
    using TLoader = std::function<TCoverImage(const QString &path)>;
    static void SetLoader(TLoader loader);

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
    void ApplyCover(quint64 request, const TCoverImage &cover);

    TMarlowInfo &info_;
    QString folder_;
    // Each LoadCover and each closing starts a new request; only the
    // picture of the current one is shown, and only once.
    quint64 request_ = 0;
    quint64 applied_ = 0;
    TLoadState state_ = TLoadState::Loaded;
    QString loadError_;
    QAction *saveAction_ = nullptr;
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
