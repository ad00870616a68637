#pragma once

#include <QAction>
#include <QString>
#include <QToolBar>
#include <QWidget>

// A control's objectName is its internal name: tests and the layout find it
// by that, and a screen reader never says it. What a screen reader says is
// what the user sees, as Qt's accessibility takes it: a button's caption, the
// text of the label whose buddy the control is (QLabel::setBuddy), a group's
// title, a window's title, a label's text.
inline void NameControl(QWidget *widget, const QString &name)
{
    widget->setObjectName(name);
}

// A control that shows no caption of its own and has no label beside it (a
// list, a colour button, a "..." button) is given the words a screen reader
// says for it.
inline void NameControl(QWidget *widget, const QString &name, const QString &spoken)
{
    widget->setObjectName(name);
    widget->setAccessibleName(spoken);
}

// A toolbar command of a window: the action and its button both carry the
// name (the caption when no other name is given); the button is heard by its
// caption.
inline QAction *AddNamedAction(QToolBar *bar, const QString &caption, const QString &name = {})
{
    const QString shown = name.isEmpty() ? caption : name;
    QAction *action = bar->addAction(caption);
    action->setObjectName(shown);
    if (QWidget *button = bar->widgetForAction(action))
        NameControl(button, shown);
    return action;
}
