#pragma once

#include <QAction>
#include <QString>
#include <QToolBar>
#include <QWidget>

// A control's name is both its objectName and its accessibleName, so the
// windows can be driven and read through accessibility.
inline void NameControl(QWidget *widget, const QString &name)
{
    widget->setObjectName(name);
    widget->setAccessibleName(name);
}

// A toolbar command of a window: the action and its button both carry the
// name (the caption when no other name is given).
inline QAction *AddNamedAction(QToolBar *bar, const QString &caption, const QString &name = {})
{
    const QString shown = name.isEmpty() ? caption : name;
    QAction *action = bar->addAction(caption);
    action->setObjectName(shown);
    if (QWidget *button = bar->widgetForAction(action))
        NameControl(button, shown);
    return action;
}
