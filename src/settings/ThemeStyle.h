#pragma once

#include <QColor>
#include <QString>

// The look of a theme for the menus, toolbars, docked panels and status bar:
// a style sheet for the main window (its dialogs' toolbars and menus follow)
// and the colour of the window's ground between them. Unknown identifiers
// give the look of "Default".
struct TThemeLook {
    QString StyleSheet;
    QColor Ground;
};
TThemeLook ThemeLook(const QString &identifier, bool desktopStyle);
