/*
 * Builds the fixed-size about dialog once and refreshes its changeable values each time it opens.
 * The constructor lays out a framed grid of captioned, selectable bold values beside the
 * application icon, followed by three titled text groups. Open rewrites the version and the web
 * addresses, fits and centres the window and runs it modally. Enter accepts, and every close goes
 * through done, so the close fade runs first.
 */
#include "settings/About.h"

#include "app/MarlowInfo.h"
#include "settings/WebAddresses.h"
#include "widgets/CloseAnimation.h"
#include "widgets/ControlName.h"
#include "widgets/LinesLabel.h"
#include "widgets/WindowFit.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Bold and selectable by mouse, so the value can be copied.
QLabel *Value(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    NameControl(label, name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QGroupBox *TextGroup(const QString &title, const QString &name, const QString &text, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    // Heard by its own title, not by the frame's around it.
    NameControl(group, name, title);
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(new TLinesLabel(text, group));
    return group;
}

} // namespace

TAbout::TAbout(TMarlowInfo &info, QWidget *parent) : QDialog(parent), info_(info)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("O programie..."));

    auto *outer = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("Tonaris"), this);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);

    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(frame);
    // Falls back to a standard style icon when the application has no window icon.
    icon->setPixmap(QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_MediaVolume).pixmap(32, 32)
                                                        : QApplication::windowIcon().pixmap(32, 32));
    icon->setFixedSize(32, 32);
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *facts = new QGridLayout;
    // The defaults fill the labels until Open writes the addresses it is given.
    const TWebAddresses defaults = TWebAddresses::Defaults();
    // The three changeable labels are kept as members so that Open can rewrite them.
    version_ = Value(info.Info.Version, QStringLiteral("VersionValue"), frame);
    mail_ = Value(defaults.Mail, QStringLiteral("MailValue"), frame);
    homePage_ = Value(defaults.HomePage, QStringLiteral("HomePageValue"), frame);
    // Each caption is paired with its value label; the loop below makes the caption the value's
    // buddy.
    const std::pair<const char *, QLabel *> rows[] = {
        {"Nazwa programu:", Value(QStringLiteral("Tonaris"), QStringLiteral("NameValue"), frame)},
        {"Wersja programu:", version_},
        {"Autor programu:", Value(QStringLiteral("quillforge"), QStringLiteral("AuthorValue"), frame)},
        {"Adres e-mail:", mail_},
        {"Strona internetowa:", homePage_},
    };
    int row = 0;
    for (const auto &[caption, value] : rows) {
        // The caption labels its value for a screen reader too.
        auto *label = new QLabel(QString::fromUtf8(caption), frame);
        label->setBuddy(value);
        facts->addWidget(label, row, 0);
        facts->addWidget(value, row, 1);
        ++row;
    }
    // Only the value column stretches, so the captions keep their width.
    facts->setColumnStretch(1, 1);
    top->addLayout(facts, 1);
    layout->addLayout(top);

    layout->addWidget(
        TextGroup(QStringLiteral("Wykorzystane komponenty"), QStringLiteral("ComponentsGroup"),
                  QString::fromUtf8("Qt 6 – biblioteka interfejsu użytkownika (The Qt Company i współtwórcy)\n"
                                    "TagLib – odczyt i zapis tagów (Scott Wheeler i współtwórcy)\n"
                                    "libjpeg-turbo – obrazy JPEG (The libjpeg-turbo Project, Independent JPEG Group)\n"
                                    "libsodium – podpisy cyfrowe (Frank Denis i współtwórcy)"),
                  frame));
    layout->addWidget(TextGroup(QString::fromUtf8("Współpraca"), QStringLiteral("CooperationGroup"),
                                QString::fromUtf8("Testy programu: zespół testerów quillforge"), frame));
    layout->addWidget(
        TextGroup(QStringLiteral("Prawa autorskie"), QStringLiteral("RightsGroup"),
                  QString::fromUtf8("Copyright © quillforge. Wszelkie prawa zastrzeżone.\n"
                                    "Autor nie ponosi odpowiedzialności za jakiekolwiek szkody powstałe w wyniku "
                                    "używania programu. Kopiowanie lub przywłaszczanie programu jest karalne."),
                  frame));
    // Takes the spare height, so the groups stay at the top.
    layout->addStretch(1);
    // 496 x 457, or as large as its texts need at a larger font.
    KeepFixedSizeFitting(this, QSize(496, 457));
}

int TAbout::Open(const TWebAddresses &addresses)
{
    // Refreshed at every opening, because the dialog is built once and the addresses may have
    // changed since.
    version_->setText(info_.Info.Version);
    mail_->setText(addresses.Mail);
    homePage_->setText(addresses.HomePage);
    // FitWindow runs before the frame geometry is read, so the centring uses the fitted size.
    FitWindow(this);
    // Centred on the parent's screen, or on the primary screen when there is no parent; when no
    // screen is found the position is left as it is.
    if (QScreen *screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    return exec();
}

QString TAbout::VersionText() const
{
    return version_->text();
}

void TAbout::keyPressEvent(QKeyEvent *event)
{
    // Return and the keypad's Enter both accept directly, since the dialog has no buttons to
    // press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAbout::done(int result)
{
    // The fade is started before QDialog::done hides the window, with the Animation setting passed
    // on.
    AnimateClose(this, TClosingWindow::Dialog, info_.Settings.Options.Animation);
    QDialog::done(result);
}
