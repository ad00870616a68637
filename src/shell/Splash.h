#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>

class QLabel;

// The splash window shown while the program starts: 477 x 281, borderless,
// on top, centred, without input. It shows the picture "ID_BITMAP_SPLASH",
// the version ("wersja " and the version text) and two steps, "wczytywanie" and "analiza
// biblioteki", each with a state picture that switches from waiting to done.
class TSplash : public QWidget {
    Q_OBJECT

public:
    enum TStep { StepLoading = 0, StepAnalysis = 1 };

    // graphicsLibrary: the picture library file; empty means the program's.
    explicit TSplash(QString graphicsLibrary = {}, QWidget *parent = nullptr);
    ~TSplash() override;

    // Marks a step done and repaints at once.
    void SetStepDone(TStep step);
    bool StepDone(TStep step) const { return done_[step]; }
    // True when the splash picture came from the picture library.
    bool HasPicture() const { return hasPicture_; }

    // Closes the splash: with animation != 0 it fades out first (the
    // companion library's window animation with closeEffect); then it is
    // deleted.
    void CloseSplash(int animation, int closeEffect);

    // The two pictures of a step's state: 0 waiting, 1 done.
    static QPixmap StatePicture(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadPicture();

    QString graphicsLibrary_;
    QLabel *picture_;
    QLabel *version_;
    std::array<QLabel *, 2> states_{};
    std::array<QLabel *, 2> labels_{};
    std::array<bool, 2> done_{};
    bool pictureLoaded_ = false;
    bool hasPicture_ = false;
};
