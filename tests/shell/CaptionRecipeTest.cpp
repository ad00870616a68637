// The README's way from a caption to its code: every caption the main window
// shows in its menus, toolbars, view panel links and popups is found by
// searching the files the recipe names.

#include "common/MainWindow.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

// The files README.md's recipe searches: the command sets, the library
// maintenance and the menu layout's tables.
QString RecipeSources()
{
    const QDir src(TestSupport::DataPath("../../src"));
    QString text;
    QStringList files{QStringLiteral("library/LibraryMaintenance.cpp"), QStringLiteral("commands/MenuLayout.cpp"),
                      QStringLiteral("shell/MainForm.cpp")};
    for (const QString &folder : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString &file : QDir(src.filePath(folder)).entryList({QStringLiteral("*Commands.cpp")}, QDir::Files))
            files << folder + QLatin1Char('/') + file;
    }
    for (const QString &file : files)
        text += QString::fromUtf8(TestSupport::ReadBytes(src.filePath(file)));
    return text;
}

TEST(CaptionRecipeTest, EveryCaptionOfTheWindowIsFoundWhereTheRecipeLooks)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const auto form = TestSupport::OpenMainWindow(temp.path() + "/app/", temp.path() + "/Tonaris.reg");
    const QString sources = RecipeSources();
    ASSERT_FALSE(sources.isEmpty());

    QStringList captions;
    for (QMenu *menu : form->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && !action->text().isEmpty())
                captions << action->text();
        }
    }
    for (QToolBar *bar : form->findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            if (!action->isSeparator() && !action->text().isEmpty() && action->property("commandId").isValid())
                captions << action->text();
        }
    }
    for (QToolButton *link : form->Pages()->findChildren<QToolButton *>())
        captions << link->text();
    captions.removeDuplicates();
    ASSERT_GT(captions.size(), 60);

    QStringList missing;
    for (const QString &caption : captions) {
        // The recently played albums are the user's, not the program's.
        if (caption.contains(QLatin1Char('(')) && caption.endsWith(QLatin1Char(')')))
            continue;
        // A caption made from a number ("50% i więcej") is written with
        // the number as a placeholder.
        QString written = caption;
        written.replace(QRegularExpression(QStringLiteral("^\\d+")), QStringLiteral("%1"));
        if (!sources.contains(QLatin1Char('"') + caption + QLatin1Char('"')) &&
            !sources.contains(QLatin1Char('"') + written + QLatin1Char('"')))
            missing << caption;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(" | ").toStdString();
}

} // namespace
