#pragma once

#include <QIcon>

// The program's icon, the one of its menu entry: "tonaris" from the icon
// theme, else the copy built into the program (scalable, with the rendered
// sizes for a Qt without its SVG plugin). Used by the windows' title bars,
// the taskbar and the tray.
QIcon ProgramIcon();

// The built-in copy alone.
QIcon BuiltInProgramIcon();
