#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class TLookTarget;

// One visual theme: the name of its look (menus, toolbars, docked panels),
// the name the theme window lists, and the top-left and bottom-right colours
// of the info panel's gradient backgrounds (0x00BBGGRR or a system colour
// 0xFF0000nn).
struct TThemeEntry {
    const char *Identifier;
    const char *DisplayName;
    int32_t GradientTopLeft;
    int32_t GradientBottomRight;
};

inline constexpr int ThemeCount = 18;
// "Dream", the first-run theme.
inline constexpr int DefaultTheme = 2;
// The theme drawn with the desktop's own widget style ("Windows XP"); 16
// ("Windows") selects the same look without it.
inline constexpr int NativeStyleTheme = 15;

// The theme at index 0..17; null for any other index.
const TThemeEntry *ThemeAt(int index);

// The theme window's list: the eighteen display names in table order.
QStringList FillThemeList();

// The preview picture of the list position: appFolder (ending in a
// separator) + "themes/" + position + 1 + ".jpg".
QString ThemePreviewPath(const QString &appFolder, int position);

// Selects the look of theme index and sets the info panel's gradient
// colours. Each of two passes switches the desktop style off, then selects
// the theme's look ("Default" with the desktop style switched on again for
// index 15); an index outside 0..17 selects nothing and leaves the colours.
void ApplyTheme(TLookTarget &target, int theme);

// The theme window's rules: applying needs a selected entry other than the
// current theme; saving needs a selected entry (position -1: none).
bool CanApplyTheme(int selectedPosition, int currentTheme);
bool CanSaveTheme(int selectedPosition);
