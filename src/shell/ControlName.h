#pragma once

#include <QString>
#include <QWidget>

// A control's name is both its objectName and its accessibleName, so the
// windows can be driven and read through accessibility.
inline void NameControl(QWidget *widget, const QString &name)
{
    widget->setObjectName(name);
    widget->setAccessibleName(name);
}
