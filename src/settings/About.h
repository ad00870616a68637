#pragma once

#include <QDialog>

class QLabel;
struct TMarlowInfo;
struct TWebAddresses;

// "O programie...": the about window. Fixed size (496 x 457, larger when its
// texts need it at a larger font), centred; Enter closes it.
// Values (objectName = accessibleName): NameValue, VersionValue,
// AuthorValue, MailValue, HomePageValue; groups ComponentsGroup,
// CooperationGroup, RightsGroup.
class TAbout : public QDialog {
    Q_OBJECT

public:
    TAbout(TMarlowInfo &info, QWidget *parent = nullptr);

    // Fills the version (and the addresses) and shows the window modally.
    int Open(const TWebAddresses &addresses);

    QString VersionText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    TMarlowInfo &info_;
    QLabel *version_;
    QLabel *mail_;
    QLabel *homePage_;
};
