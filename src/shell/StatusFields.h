#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;
class TStatusText;

// The fields of the main window's status bar: "Wykonawców:" and "Albumów:"
// counts, the progress bar of long operations and the status text (shown
// shortened in the middle with the whole text as its tip when the field is
// too narrow).
class TStatusFields : public QObject {
    Q_OBJECT

public:
    // Adds the fields to the bar, counts at 0 and the progress bar hidden.
    explicit TStatusFields(QStatusBar *bar);

    void SetLibraryCounts(int artists, int albums);
    void ShowProgress(bool visible);
    void SetProgress(int percent);
    void SetStatusText(const QString &text);

    QString StatusText() const;
    // The status text as the field shows it.
    QString StatusTextShown() const;
    QString ArtistCountText() const;
    QString AlbumCountText() const;
    bool ProgressVisible() const;
    int ProgressValue() const;

private:
    QLabel *artistCount_ = nullptr;
    QLabel *albumCount_ = nullptr;
    QWidget *progressField_ = nullptr;
    QProgressBar *progress_ = nullptr;
    TStatusText *statusText_ = nullptr;
};
