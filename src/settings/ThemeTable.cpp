/*
 * Holds the fixed table of the eighteen themes and the small rules built on it: a bounds-checked
 * lookup, the theme window's list of display names, the preview file of a list position, applying
 * a theme to a look target, and when the window's actions are enabled. A table index, a list
 * position and a saved theme number are the same number, so the list is filled in table order and
 * position 0 has the preview "1.jpg". ApplyTheme looks its entry up through ThemeAt, so a number
 * outside the table selects no look.
 */
#include "settings/ThemeTable.h"

#include "settings/Look.h"

#include <array>

namespace {

// Both values have the top byte 0xFF, which does not fit int32_t as a positive number; the cast
// keeps the bit pattern so they can sit in the entry's signed colour fields next to the 0x00BBGGRR
// colours.
constexpr int32_t ButtonFace = static_cast<int32_t>(0xFF00000Fu);
constexpr int32_t ActiveCaptionGradient = static_cast<int32_t>(0xFF00001Bu);

// The order is part of the saved settings and of the preview file names: inserting or moving an
// entry changes which theme a saved number means and which picture it shows. Entries 15 and 16
// share the look "Default" and differ only in NativeStyleTheme.
constexpr std::array<TThemeEntry, ThemeCount> Themes = {{
    {"Aluminum", "Aluminium", 0xD2D2D2, 0xEEEEEE},
    {"Athen", "Athen", 0xF7F7F7, 0xE4E4E4},
    {"Dream", "Dream", 0xFFFFFF, 0xF1E8E4},
    {"Nexos2", "Nexos v.2", 0xFFFFFF, 0xF4F4F4},
    {"Nexos3", "Nexos v.3", 0xFFFFFF, 0xF4F4F4},
    {"Nexos4", "Nexos v.4", 0xFFFFFF, 0xF4F4F4},
    {"Nexos5", "Nexos v.5", 0xFFFFFF, 0xF4F4F4},
    {"NexosX", "NexosX", 0xFFFFFF, 0xF4F4F4},
    {"Office11Adaptive", "Office 11 Adaptive", 0xFFFFFF, ActiveCaptionGradient},
    {"Office11XP", "Office 11 Silver", 0xFFFFFF, ButtonFace},
    {"OfficeC", "Office 11 Orange", 0xFFFFFF, 0x1EC4FB},
    {"OfficeXP", "Office XP", 0xFFFFFF, ButtonFace},
    {"OfficeK", "OfficeK", 0xFFFFFF, ButtonFace},
    {"SentimoX", "SentimoX", 0xFBFBFB, 0xF0F0F0},
    {"Tristan2", "Tristan", 0xFBFBFB, 0xBBD0D5},
    {"Default", "Windows XP", 0xFFFFFF, ButtonFace},
    {"Default", "Windows", 0xFFFFFF, ButtonFace},
    {"Xito", "Xito", 0xFFFFFF, 0xE9EAEB},
}};

} // namespace

const TThemeEntry *ThemeAt(int index)
{
    // Both a negative index and ThemeCount or more give null, which ApplyTheme treats as selecting
    // nothing.
    if (index < 0 || index >= ThemeCount)
        return nullptr;
    return &Themes[static_cast<size_t>(index)];
}

QStringList FillThemeList()
{
    QStringList names;
    for (const TThemeEntry &theme : Themes)
        names.append(QString::fromUtf8(theme.DisplayName));
    return names;
}

QString ThemePreviewPath(const QString &appFolder, int position)
{
    // Position 0 gives appFolder + "themes/1.jpg"; no separator is added, so appFolder must end in
    // one.
    return appFolder + QStringLiteral("themes/") + QString::number(position + 1) + QStringLiteral(".jpg");
}

void ApplyTheme(TLookTarget &target, int theme)
{
    const TThemeEntry *entry = ThemeAt(theme);
    // Twice, as the theming layer of the original needed; the second pass
    // changes nothing here but keeps the order of the calls.
    for (int pass = 0; pass < 2; ++pass) {
        // Switching the desktop style off first keeps it from staying on after theme 15; it
        // happens even when the entry is null.
        target.SetDesktopStyle(false);
        if (!entry)
            continue;
        if (theme == NativeStyleTheme)
            target.SetDesktopStyle(true);
        target.SelectTheme(QString::fromLatin1(entry->Identifier));
        target.SetInfoGradientColors(entry->GradientTopLeft, entry->GradientBottomRight);
    }
}

bool CanApplyTheme(int selectedPosition, int currentTheme)
{
    // Position -1 (nothing selected) never applies, and neither does the theme already in use.
    return selectedPosition >= 0 && selectedPosition != currentTheme;
}

bool CanSaveTheme(int selectedPosition)
{
    return selectedPosition >= 0;
}
