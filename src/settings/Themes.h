#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QToolBar;
struct TMarlowInfo;

// "Schematy wyglądu": the theme window. A toolbar ("Zapisz zmiany",
// "Anuluj zmiany", "Zastosuj wybrany schemat"), the bold label "Wybierz
// schemat wyglądu:", the list of theme names (ThemeList) and the selected
// theme's preview picture (Preview, 322 x 268, stretched and smoothed).
class TThemes : public QDialog {
    Q_OBJECT

public:
    explicit TThemes(TMarlowInfo &info, QWidget *parent = nullptr);

    // The list's entries (FillThemeList), once at start-up.
    void FillList(const QStringList &names);
    // Selects the entry of Theme when it is 0..17 (otherwise the selection
    // stays as it was), then shows the window modally.
    void Open();
    // What applying a theme does once Theme is set (ApplyTheme).
    void SetApplyTheme(std::function<void()> applyTheme);

    // "Zastosuj wybrany schemat": Theme := the selected position, applied.
    void ApplySelected();
    // "Zapisz zmiany": the same, then the window closes.
    void SaveSelected();
    void UpdateActions();

    QListWidget *List() const { return list_; }
    QLabel *Preview() const { return preview_; }
    QAction *SaveAction() const { return saveAction_; }
    QAction *CancelAction() const { return cancelAction_; }
    QAction *ApplyAction() const { return applyAction_; }
    // Whether a preview picture is shown.
    bool HasPreview() const;

protected:
    void done(int result) override;

private:
    void LoadPreview(int position);
    void SelectEntry();

    TMarlowInfo &info_;
    std::function<void()> applyTheme_;
    QToolBar *toolBar_;
    QAction *saveAction_;
    QAction *cancelAction_;
    QAction *applyAction_;
    QListWidget *list_;
    QLabel *preview_;
};
