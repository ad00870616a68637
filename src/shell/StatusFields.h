#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;
class TStatusText;

// The fields of the main window's status bar: "Wykonawców:" and "Albumów:"
// counts, the progress bar of long operations and the status text (shown
// shortened in the middle with the whole text as its tip when the field is
// too narrow), and the bar's own toggle.
class TStatusFields : public QObject {
    Q_OBJECT

public:
    // Adds the fields to the bar, counts at 0 and the progress bar hidden.
    // `title` names the bar and its toggle; `storeShown` keeps the state the
    // user chose for the bar.
    TStatusFields(QStatusBar *bar, const QString &title, std::function<void(bool)> storeShown);

    // The bar's toggle, made like the other bars' own toggles: checked while
    // the bar is shown; a click stores the new state at once.
    QAction *Toggle() const { return toggle_; }
    void SetBarShown(bool shown);
    // A long operation shows a hidden bar for its progress and hides it
    // again afterwards; a bar the user shows meanwhile stays.
    void ShowBarTemporarily(bool show);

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
    QStatusBar *bar_ = nullptr;
    QAction *toggle_ = nullptr;
    std::function<void(bool)> storeShown_;
    bool temporarilyShown_ = false;
    QLabel *artistCount_ = nullptr;
    QLabel *albumCount_ = nullptr;
    QWidget *progressField_ = nullptr;
    QProgressBar *progress_ = nullptr;
    TStatusText *statusText_ = nullptr;
};
