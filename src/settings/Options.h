#pragma once

#include "app/Settings.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TColorPicker;
struct TMarlowInfo;

// "Opcje programu": the options window. A toolbar of three commands, a
// navigation panel of ten links on the left, ten pages without tabs on the
// right. Made once; the controls keep what the user left in them until
// SettingsToControls fills them again.
//
// Controls (objectName = accessibleName): Page1..Page10 in Pages; links by
// their captions ("Odczyt utworów" ... "Animacja okien"); check boxes by
// their setting (ShowHint, ..., Columns by value name: ColumnID, ColumnName,
// ..., ColumnYear); radio buttons by setting and value (ShowID3_1,
// ShowID3_0, NoneID3_0..2, Player_0..13 (by kind), Tray_0..2, Select_0..2, Grid_0..2,
// Style_0..2, FontStyle_0..2, Animation_0..2); edits CharID, CharNameSong,
// PlayerPath with its button BrowsePlayer; colour pickers Color and
// BorderColor; ToolBar with "Zapisz ustawienia", "Przywróć domyślne",
// "Anuluj zmiany".
class TOptions : public QDialog {
    Q_OBJECT

public:
    explicit TOptions(TMarlowInfo &info, QWidget *parent = nullptr);
    ~TOptions() override;

    // Page 1, then the window modally.
    void Open();

    // The record into the controls: check boxes, the radio matching each
    // value (a value without a radio leaves its group), the counts as
    // decimal text, the player path, the colours.
    void SettingsToControls(const TSettings &settings);
    // The controls into the record: the checked player's number, its
    // remembered path and PlayerPath from the path edit, the counts parsed
    // (empty is 0); a group without a checked radio leaves its setting.
    void ControlsToSettings(TSettings &settings) const;

    // What the toolbar's save and restore-defaults commands do; "Anuluj
    // zmiany" closes the window.
    void SetCommands(std::function<void()> save, std::function<void()> restoreDefaults);
    QAction *SaveAction() const { return saveAction_; }
    QAction *RestoreAction() const { return restoreAction_; }
    QAction *CancelAction() const { return cancelAction_; }

    // The folder chooser of the browse button (tests); by default the
    // desktop's folder dialog. An empty answer changes nothing.
    void SetFolderChooser(std::function<QString(const QString &start)> chooser);
    void BrowsePlayer();

    // The restore-defaults question (tests); by default a message box
    // "Tonaris" with a question icon, Yes and No. True for Yes.
    void SetQuestion(std::function<bool(const QString &)> ask);
    bool AskYesNo(const QString &text);

    int CurrentPage() const;
    void ShowPage(int page);

protected:
    void done(int result) override;

private:
    QWidget *AddPage(const QString &heading);
    QVBoxLayout *AddGroup(QWidget *page, const QString &caption);
    QCheckBox *AddCheck(QVBoxLayout *group, const QString &name, const QString &caption);
    QButtonGroup *AddRadios(QVBoxLayout *group, const QString &setting, const std::vector<QString> &captions,
                            const std::vector<int> &values);
    QLineEdit *AddCount(QVBoxLayout *group, const QString &name, const QString &caption);
    void CreateNavigation(QWidget *panel);
    void CreatePages();
    void PlayerChanged(int player);
    void UpdateSourceEnabling();

    TMarlowInfo &info_;
    std::function<void()> save_;
    std::function<void()> restoreDefaults_;
    std::function<QString(const QString &)> chooseFolder_;
    std::function<bool(const QString &)> ask_;

    QToolBar *toolBar_;
    QAction *saveAction_;
    QAction *restoreAction_;
    QAction *cancelAction_;
    QStackedWidget *pages_;

    struct TFlag {
        QCheckBox *Box;
        bool TSettings::OptionsValues::*Field;
    };
    struct TChoice {
        QButtonGroup *Group;
        int32_t TSettings::OptionsValues::*Field;
    };
    std::vector<TFlag> flags_;
    std::vector<TChoice> choices_;
    std::array<QCheckBox *, TSettings::ColumnCount> columns_{};
    QButtonGroup *source_ = nullptr;
    QButtonGroup *fallback_ = nullptr;
    QButtonGroup *player_ = nullptr;
    QLineEdit *charId_ = nullptr;
    QLineEdit *charNameSong_ = nullptr;
    QLineEdit *playerPath_ = nullptr;
    QToolButton *browse_ = nullptr;
    TColorPicker *color_ = nullptr;
    TColorPicker *borderColor_ = nullptr;
};
