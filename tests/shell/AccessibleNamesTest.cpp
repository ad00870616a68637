#include "common/EveryWindow.h"
#include "common/MainWindow.h"
#include "common/TestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What a screen reader says for the widget.
QString SpokenName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

QString Describe(QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// The caption the user sees for the control: a button's own, or the text
// of the label beside it.
QString ShownCaption(QWidget *widget)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text().remove(QLatin1Char('&'));
    for (QLabel *label : widget->window()->findChildren<QLabel *>()) {
        if (label->buddy() == widget)
            return label->text().remove(QLatin1Char('&'));
    }
    return {};
}

// A name made for the program rather than for a reader: one word of
// letters, digits and underscores with an underscore, a capital inside
// ("CheckBoxMp3", "ShowID3_1") or two capitals at the start ("TStat").
bool LooksInternal(const QString &name)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    static const QRegularExpression made(QStringLiteral("_|[a-z0-9][A-Z]|^[A-Z][A-Z][a-z]"));
    return word.match(name).hasMatch() && made.match(name).hasMatch();
}

// Every fault of the window's names: the window and each control that can
// take the focus must say something, a word (not "..." or "<<") unless it is
// a label saying its own text, and neither its objectName nor a name that
// looks like one, unless that is the caption the user sees.
QStringList NameFaults(QWidget *window)
{
    QStringList faults;
    auto check = [&](QWidget *widget, const QString &shown) {
        const QString name = SpokenName(widget);
        bool word = false;
        for (QChar c : name)
            word = word || c.isLetter();
        const bool label = qobject_cast<QLabel *>(widget) != nullptr;
        if (name.trimmed().isEmpty() || (!word && !label))
            faults << Describe(widget) + QStringLiteral(" says \"") + name + QLatin1Char('"');
        else if ((name == widget->objectName() || LooksInternal(name)) && name != shown)
            faults << Describe(widget) + QStringLiteral(" says an internal name \"") + name + QLatin1Char('"');
    };
    check(window, window->windowTitle());
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Parts of another window (a dialog owned by this one, a combo box's
        // popup) are walked with it; a part that hands its focus on (a combo
        // box's or spin box's edit) is heard as the control it belongs to; a
        // widget hidden by itself (a bar's "»" while every button fits, the
        // progress bar while nothing runs) is not heard. Pages of a stack
        // are walked whichever shows.
        if (widget->window() != window || widget->focusProxy() != nullptr || widget->isHidden())
            continue;
        // Controls: what takes the focus, every button (a toolbar's take
        // none) and every label showing a text.
        auto *label = qobject_cast<QLabel *>(widget);
        if (widget->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton *>(widget) &&
            !(label && !label->text().isEmpty()))
            continue;
        check(widget, ShownCaption(widget));
    }
    return faults;
}

TEST(AccessibleNames, EveryWindowAndControlSaysWhatTheUserSees)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto form = TestSupport::OpenMainWindow(dir.filePath("app") + QLatin1Char('/'), dir.filePath("user.reg"));
    QStringList faults;
    int windows = 0;
    TestSupport::ForEveryWindow(*form, [&](QWidget *window) {
        ++windows;
        faults << NameFaults(window);
    });
    // The main window, its dialogs and file choosers, the splash.
    EXPECT_GE(windows, 14);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
