#include "app/RecentAlbums.h"
#include "common/EveryWindow.h"
#include "common/MainWindow.h"
#include "common/TestSupport.h"
#include "platform/HiveRegistry.h"
#include "shell/InfoPanel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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
// ("CheckBoxMp3", "ShowID3_1", "ActionPlay"), two capitals at the start
// ("TStat") or a capitalised word numbered ("N1", "Star5").
bool LooksInternal(const QString &name)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    static const QRegularExpression made(QStringLiteral("_|[a-z0-9][A-Z]|^[A-Z][A-Z][a-z]|^[A-Z][A-Za-z]*[0-9]+$"));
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

namespace {

// The '&' of a caption either marks the one letter that opens the item
// ("&Plik"), or is doubled to show itself ("Rock && Roll"); one before a
// blank, at the end or a second mark is a slip that shows as an underlined
// blank or a lost letter.
QString AmpersandFault(const QString &text)
{
    int marks = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (i + 1 >= text.size() || !text[i + 1].isLetterOrNumber())
            return QStringLiteral("an '&' before no letter");
        ++marks;
    }
    return marks > 1 ? QStringLiteral("%1 letters marked with '&'").arg(marks) : QString();
}

// Every popup the main window can show: the menus of the menu bar with
// their submenus, the context menus of the library tree, the track list,
// the playlist tree and the mini cover, the tray menu, the bars' menu and
// the toolbars' drop-down menus.
QList<QMenu *> EveryMenu(TMainForm &form)
{
    QList<QMenu *> menus;
    auto add = [&menus](QMenu *menu) {
        if (menu && !menus.contains(menu))
            menus << menu;
    };
    for (QMenu *menu : form.findChildren<QMenu *>())
        add(menu);
    for (QAction *action : form.menuBar()->actions())
        add(action->menu<QMenu *>());
    for (QMenu *menu : {form.ArtistMenu(), form.AlbumMenu(), form.TrackMenu(), form.TrayMenu(), form.BarsMenu()})
        add(menu);
    // Submenus not owned by their menu (an action's own menu).
    for (int i = 0; i < menus.size(); ++i) {
        for (QAction *action : menus[i]->actions())
            add(action->menu<QMenu *>());
    }
    return menus;
}

// Every fault of the menu's items as a screen reader hears them: the menu
// says no internal name, each item (separators aside) says a Polish text with no
// stray '&', not an internal name, and no two items of the menu say the same.
QStringList MenuFaults(QMenu *menu)
{
    QStringList faults;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(menu);
    const QString menuName = face ? face->text(QAccessible::Name).trimmed() : QString();
    const QString where = QStringLiteral("menu \"%1\" (%2)").arg(menuName, menu->objectName());
    if (LooksInternal(menuName))
        faults << where + QStringLiteral(" says an internal name \"") + menuName + QLatin1Char('"');
    if (!face)
        return faults;
    const QList<QAction *> actions = menu->actions();
    QHash<QString, QString> said;
    for (int i = 0; i < actions.size(); ++i) {
        QAction *action = actions[i];
        if (action->isSeparator())
            continue;
        QAccessibleInterface *item = face->child(i);
        const QString spoken = item ? item->text(QAccessible::Name).trimmed() : QString();
        const QString itemWhere =
            where + QStringLiteral(", item \"%1\" (%2)").arg(action->text(), action->objectName());
        bool word = false;
        for (QChar c : spoken)
            word = word || c.isLetter();
        if (!word)
            faults << itemWhere + QStringLiteral(" says \"") + spoken + QLatin1Char('"');
        else if (LooksInternal(spoken))
            faults << itemWhere + QStringLiteral(" says an internal name \"") + spoken + QLatin1Char('"');
        if (const QString ampersand = AmpersandFault(action->text()); !ampersand.isEmpty())
            faults << itemWhere + QStringLiteral(" has ") + ampersand;
        if (spoken.contains(QLatin1Char('&')) && !action->text().contains(QStringLiteral("&&")))
            faults << itemWhere + QStringLiteral(" says an '&': \"") + spoken + QLatin1Char('"');
        if (said.contains(spoken))
            faults << itemWhere + QStringLiteral(" says \"") + spoken + QStringLiteral("\" as the item ") +
                          said.value(spoken) + QStringLiteral(" does");
        else
            said.insert(spoken, action->objectName());
    }
    return faults;
}

TEST(AccessibleNames, EveryMenuItemSaysItsOwnPolishText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto form = TestSupport::OpenMainWindow(dir.filePath("app") + QLatin1Char('/'), dir.filePath("user.reg"));
    // Recently played albums whose names hold an '&', as the menu of the
    // recent albums lists them.
    const std::pair<const char *, const char *> played[] = {
        {"Simon & Garfunkel", "Bookends"}, {"AC&DC", "Powerage"}, {"Kult", "Tata 2"}};
    for (const auto &[artist, album] : played)
        RecentAlbums::RecordRecentAlbum(form->Registry(), QString::fromUtf8(artist), QStringLiteral("1978"),
                                        QString::fromUtf8(album));
    QMenu *recent = form->Command(TCommandId::RecentAlbums)->menu<QMenu *>();
    ASSERT_NE(recent, nullptr);
    emit recent->aboutToShow();
    QStringList heard;
    QAccessibleInterface *recentFace = QAccessible::queryAccessibleInterface(recent);
    ASSERT_NE(recentFace, nullptr);
    for (int i = 0; i < recent->actions().size(); ++i)
        heard << recentFace->child(i)->text(QAccessible::Name);
    // Shown and heard as the user named them.
    EXPECT_EQ(heard.join(QLatin1Char('\n')).toStdString(),
              RecentAlbums::FillRecentAlbums(form->Registry()).join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(heard.size(), 3);

    const QList<QMenu *> menus = EveryMenu(*form);
    QStringList faults;
    int items = 0;
    for (QMenu *menu : menus) {
        faults << MenuFaults(menu);
        for (QAction *action : menu->actions())
            items += action->isSeparator() ? 0 : 1;
    }
    // The eight menus of the bar, their submenus, the popups.
    EXPECT_GE(menus.size(), 20);
    EXPECT_GE(items, 140);
    for (QMenu *menu : {form->ArtistMenu(), form->AlbumMenu(), form->TrackMenu(), form->TrayMenu()})
        EXPECT_TRUE(menus.contains(menu));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

// The faults of the window's accessible tree, hidden parts included (a
// screen reader's tree lists them too): a picture that says nothing, a
// hidden label that says nothing (an empty label where the user sees none),
// and a group that says another title than its own (a group inside a group
// is heard by the outer one's title unless it is given its own). An empty
// label that shows is a place for a text to come (a status line) and is
// left alone.
void TreeFaults(QAccessibleInterface *face, const QString &window, QStringList &faults, int &labels)
{
    if (!face)
        return;
    QObject *object = face->object();
    const QString name = face->text(QAccessible::Name).trimmed();
    const QString what = object ? QStringLiteral("%1 \"%2\"")
                                      .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName())
                                : QStringLiteral("?");
    const QAccessible::Role role = face->role();
    auto *widget = qobject_cast<QWidget *>(object);
    const bool hidden = face->state().invisible || (widget && widget->isHidden());
    if (role == QAccessible::StaticText || role == QAccessible::Graphic) {
        ++labels;
        if (name.isEmpty() && (role == QAccessible::Graphic || hidden))
            faults << window + QStringLiteral(": ") + what + (hidden ? QStringLiteral(" (hidden)") : QString()) +
                          QStringLiteral(" says nothing");
    }
    if (auto *group = qobject_cast<QGroupBox *>(object)) {
        const QString title = QString(group->title()).remove(QLatin1Char('&')).trimmed();
        if (!title.isEmpty() && name != title)
            faults << window + QStringLiteral(": ") + what + QStringLiteral(" titled \"") + title +
                          QStringLiteral("\" says \"") + name + QLatin1Char('"');
    }
    for (int i = 0; i < face->childCount(); ++i)
        TreeFaults(face->child(i), window, faults, labels);
}

TEST(AccessibleNames, NoPictureOrHiddenLabelSaysNothingAndGroupsSayTheirTitles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto form = TestSupport::OpenMainWindow(dir.filePath("app") + QLatin1Char('/'), dir.filePath("user.reg"));
    QStringList faults;
    int labels = 0;
    // The info panel with an album of three and a half stars: the stars show,
    // "brak" and the mini cover are hidden.
    TAlbumRankingDisplay ranking;
    ranking.Stars = {TStarImage::Full, TStarImage::Full, TStarImage::Full, TStarImage::Half, TStarImage::Hidden};
    ranking.NoRankingVisible = false;
    form->InfoPanel()->SetRankingDisplay(ranking);
    TestSupport::ForEveryWindow(*form, [&](QWidget *window) {
        TreeFaults(QAccessible::queryAccessibleInterface(window), window->windowTitle(), faults, labels);
    });
    // Before: no star shows, "brak" does.
    form->InfoPanel()->SetRankingDisplay(TAlbumRankingDisplay{});
    TreeFaults(QAccessible::queryAccessibleInterface(form.get()), QStringLiteral("Tonaris, no ranking"), faults,
               labels);
    EXPECT_GT(labels, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << "\n" << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
