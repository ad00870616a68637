/*
 * Turns a theme identifier into a Qt style sheet and a ground colour for the main window. A fixed
 * table of palettes holds each theme's colours as style sheet colour strings. PaletteFor picks one
 * entry, Gradient builds the vertical gradients for bars, highlights and panel titles, and
 * ThemeLook fills one style sheet rule for each part of the menus, toolbars, dock titles and
 * status bar. Nothing is kept between calls, so one identifier and flag always give the same look.
 */
#include "settings/ThemeStyle.h"

#include <QStringList>

namespace {

// The colours one theme is drawn with.
struct TPalette {
    // Compared with the requested identifier; the "Default+" entry is reached through PaletteFor's
    // desktop-style swap of "Default".
    const char *Identifier;
    // Each Top and Bottom pair is passed to Gradient, top colour first.
    const char *BarTop, *BarBottom;    // toolbars and the menu bar
    const char *BarBorder;             // the toolbars' edge
    const char *BarText;               // menu bar and toolbar text
    const char *MenuBack, *MenuGutter; // popup menus and their picture column
    const char *MenuBorder, *MenuText;
    const char *HotTop, *HotBottom; // an item under the mouse
    const char *HotBorder, *HotText;
    const char *Pressed;                // a pressed or checked button
    const char *TitleTop, *TitleBottom; // a docked panel's title
    const char *TitleText;
    const char *StatusBack; // the status bar
    const char *Ground;     // the window between the bars
    const char *Separator;
    // Written into every border-radius rule in pixels; 0 gives square highlights.
    int Radius; // corners of highlights
};

// clang-format off
const TPalette Palettes[] = {
    // Aluminium: brushed metal, steel-blue highlights.
    {"Aluminum", "#f4f4f4", "#c4c4c4", "#9a9a9a", "#202020", "#f2f2f2", "#d6d6d6", "#8c8c8c", "#202020",
     "#8b9bb0", "#5f7390", "#47566b", "#ffffff", "#4f6079", "#e6e6e6", "#a9a9a9", "#1e1e1e", "#d2d2d2",
     "#cdcdcd", "#8f8f8f", 2},
    // Athen: pale grey, navy frames round a lilac highlight.
    {"Athen", "#fbfbfb", "#e2e2e2", "#c8c8c8", "#000000", "#ffffff", "#ececec", "#8a8a8a", "#000000",
     "#dcdcf0", "#c3c3e6", "#0a246a", "#000000", "#a8a8d8", "#6c7fa8", "#44557d", "#ffffff", "#ebebeb",
     "#e4e4e4", "#b0b0b0", 0},
    // Dream: white and cornflower, warm amber highlights.
    {"Dream", "#ffffff", "#dbe3f3", "#b5c4e4", "#1b2a4a", "#ffffff", "#e8eef9", "#90a4cf", "#1b2a4a",
     "#fff4d6", "#ffd98a", "#e0a23c", "#2b2000", "#ffc65a", "#c9d7f2", "#94acdc", "#14285a", "#e4e8f1",
     "#e9eef8", "#b5c4e4", 3},
    // Nexos v.2: clean white, blue accents.
    {"Nexos2", "#ffffff", "#eef2f8", "#c5d0e0", "#10203a", "#ffffff", "#eef2f8", "#7f97bf", "#10203a",
     "#cfe0fa", "#a9c6f2", "#3a6fc4", "#0b1f44", "#86aee8", "#4e7fcf", "#2f5fae", "#ffffff", "#f4f4f4",
     "#f1f3f7", "#c5d0e0", 3},
    // Nexos v.3: white, green accents.
    {"Nexos3", "#ffffff", "#eef5ec", "#c5dbc0", "#123012", "#ffffff", "#eef5ec", "#7fae7a", "#123012",
     "#d7f0d0", "#ade3a2", "#3f9a34", "#0c2c08", "#8ed483", "#5aa94f", "#3a8431", "#ffffff", "#f4f4f4",
     "#f0f6ef", "#c5dbc0", 3},
    // Nexos v.4: white, orange accents.
    {"Nexos4", "#ffffff", "#f8f0e6", "#e2cdb0", "#3a2000", "#ffffff", "#f8f0e6", "#d0a060", "#3a2000",
     "#fde3c2", "#f9c787", "#d9822b", "#3a1c00", "#f4ad5c", "#ec9a43", "#c8731f", "#ffffff", "#f4f4f4",
     "#f8f3ec", "#e2cdb0", 3},
    // Nexos v.5: white, violet accents.
    {"Nexos5", "#ffffff", "#f1edf8", "#d2c7e6", "#261540", "#ffffff", "#f1edf8", "#9a84c8", "#261540",
     "#e6dcf8", "#cbb9f0", "#7a5cc0", "#1e0c44", "#b39be6", "#8d6ed0", "#6a4daf", "#ffffff", "#f4f4f4",
     "#f4f1f9", "#d2c7e6", 3},
    // NexosX: graphite bars with light text, sky-blue highlights.
    {"NexosX", "#5a5d66", "#34363c", "#202226", "#f0f0f0", "#fafafa", "#dfe1e6", "#34363c", "#1a1a1a",
     "#bfe0ff", "#8cc4f8", "#2a7fd0", "#000000", "#6aaef0", "#4a4d55", "#2a2c31", "#ffffff", "#e9e9ec",
     "#d9dade", "#8a8d96", 2},
    // Office 11 Adaptive: blue bars, orange highlights.
    {"Office11Adaptive", "#e3effe", "#9ebff6", "#6591cd", "#000000", "#f6f6f6", "#c4dafa", "#002d96", "#000000",
     "#fff4cc", "#ffd091", "#000080", "#000000", "#fe8e4b", "#5b8ee6", "#0e44ad", "#ffffff", "#c4dafa",
     "#a7c4f2", "#6a8ccb", 0},
    // Office 11 Silver: silver bars, orange highlights.
    {"Office11XP", "#f9f9fb", "#b9b9cf", "#7c7c94", "#000000", "#fcfcfc", "#e3e3ec", "#7c7c94", "#000000",
     "#fff4cc", "#ffd091", "#4b4b6f", "#000000", "#fe8e4b", "#d0d0de", "#8c8ca8", "#000000", "#dcdce6",
     "#c9c9d9", "#8c8ca8", 0},
    // Office 11 Orange: warm orange bars.
    {"OfficeC", "#fff6dc", "#f7c35c", "#c98b16", "#3a2400", "#fffbf0", "#fde6b0", "#b07a12", "#2a1a00",
     "#ffffff", "#ffe9b8", "#a35f00", "#2a1a00", "#f59d2a", "#fbc41e", "#d88c08", "#2a1800", "#fbe3a8",
     "#f8d27c", "#c98b16", 0},
    // Office XP: flat light grey, pale blue highlights with a blue frame.
    {"OfficeXP", "#efedea", "#efedea", "#d4d0c8", "#000000", "#fcfcfc", "#ebe9ed", "#666666", "#000000",
     "#c1d2ee", "#c1d2ee", "#316ac5", "#000000", "#98b5e2", "#d4d0c8", "#d4d0c8", "#000000", "#d4d0c8",
     "#e4e2dc", "#a6a6a6", 0},
    // OfficeK: flat cool grey, teal highlights.
    {"OfficeK", "#e2e8e8", "#e2e8e8", "#aab9b9", "#0c2222", "#fbfdfd", "#d4e0e0", "#4d6b6b", "#0c2222",
     "#b8e0da", "#b8e0da", "#1f7a6e", "#001a16", "#7cc6ba", "#2f7f75", "#2f7f75", "#ffffff", "#d4dcdc",
     "#d8e0e0", "#8ea4a4", 0},
    // SentimoX: near white, rose highlights.
    {"SentimoX", "#fbfbfb", "#eeeeee", "#d0d0d0", "#2a1010", "#ffffff", "#f3eeee", "#c09a9a", "#2a1010",
     "#fde2e2", "#f7bcbc", "#c04848", "#3a0000", "#ee9a9a", "#f5f0f0", "#e2cccc", "#7a1f1f", "#f0f0f0",
     "#f2eeee", "#d4b8b8", 4},
    // Tristan: sand bars, olive highlights.
    {"Tristan2", "#f6f3e8", "#d5d0bb", "#a9a283", "#2b2a18", "#fbfaf4", "#e6e1cc", "#8a8466", "#2b2a18",
     "#dfe8c8", "#bccd96", "#5f7434", "#1c2408", "#a4b97a", "#8b9a62", "#63713e", "#ffffff", "#dcd7c2",
     "#dedac6", "#a9a283", 2},
    // Windows XP: the desktop's own style with the XP bar colours.
    {"Default+", "#fbfaf6", "#e3e2d6", "#c4c3b3", "#000000", "#ffffff", "#f0efe4", "#aca899", "#000000",
     "#316ac5", "#316ac5", "#316ac5", "#ffffff", "#2255aa", "#4f8fe6", "#2a5fc0", "#ffffff", "#ece9d8",
     "#ece9d8", "#aca899", 3},
    // Windows: classic flat grey, navy highlights.
    {"Default", "#d4d0c8", "#d4d0c8", "#808080", "#000000", "#d4d0c8", "#d4d0c8", "#404040", "#000000",
     "#0a246a", "#0a246a", "#0a246a", "#ffffff", "#bab6ae", "#0a246a", "#a6caf0", "#ffffff", "#c0c0c0",
     "#d4d0c8", "#808080", 0},
    // Xito: white bars, charcoal highlights with white text.
    {"Xito", "#ffffff", "#e6e5e3", "#bdbcb9", "#161616", "#ffffff", "#efeeed", "#6e6d6a", "#161616",
     "#4a5260", "#2e343e", "#1c2028", "#ffffff", "#5e6674", "#ebeae9", "#cfcecc", "#161616", "#e9eaeb",
     "#ebeae9", "#bdbcb9", 2},
};
// clang-format on

const TPalette &PaletteFor(const QString &identifier, bool desktopStyle)
{
    // With the desktop style, "Default" is read as "Default+", so the same name picks a different
    // palette; any other identifier ignores the flag.
    const QString key =
        identifier == QLatin1String("Default") && desktopStyle ? QStringLiteral("Default+") : identifier;
    for (const TPalette &palette : Palettes) {
        if (key == QLatin1String(palette.Identifier))
            return palette;
    }
    // An unknown identifier, the empty one included, falls back to the "Default" entry, and never
    // to "Default+".
    for (const TPalette &palette : Palettes) {
        if (QLatin1String(palette.Identifier) == QLatin1String("Default"))
            return palette;
    }
    // Reached only if the table holds no "Default" entry; the first palette is then used.
    return Palettes[0];
}

QString Gradient(const char *top, const char *bottom)
{
    // x2:0, y2:1 makes the gradient run from top to bottom; top becomes stop 0 and bottom stop 1.
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(QLatin1String(top), QLatin1String(bottom));
}

} // namespace

TThemeLook ThemeLook(const QString &identifier, bool desktopStyle)
{
    // Every colour below comes from this one palette, so a change to a table entry changes only
    // that theme.
    const TPalette &p = PaletteFor(identifier, desktopStyle);
    const QString bar = Gradient(p.BarTop, p.BarBottom);
    const QString hot = Gradient(p.HotTop, p.HotBottom);
    const QString title = Gradient(p.TitleTop, p.TitleBottom);
    const QString radius = QString::number(p.Radius);
    // A horizontal gradient with an almost hard edge: stops at 0.1 and 0.1001 paint the left tenth
    // of the menu in the gutter colour and the rest in the menu colour, giving the column behind
    // the item pictures.
    const QString menuBack =
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:0.1 %1, stop:0.1001 %2, stop:1 %2)")
            .arg(QLatin1String(p.MenuGutter), QLatin1String(p.MenuBack));
    // One rule per entry, joined with newlines; a later rule overrides an earlier one for the same
    // widget state.
    QStringList sheet;
    // The menu bar, its items and the toolbars share the bar gradient and border, so they read as
    // one band.
    sheet << QStringLiteral("QMenuBar { background: %1; color: %2; border-bottom: 1px solid %3; }")
                 .arg(bar, QLatin1String(p.BarText), QLatin1String(p.BarBorder))
          << QStringLiteral("QMenuBar::item { background: transparent; padding: 3px 8px; border: 1px solid transparent;"
                            " border-radius: %1px; }")
                 .arg(radius)
          << QStringLiteral("QMenuBar::item:selected, QMenuBar::item:pressed { background: %1; color: %2;"
                            " border-color: %3; }")
                 .arg(hot, QLatin1String(p.HotText), QLatin1String(p.HotBorder))
          << QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 2px; }")
                 .arg(menuBack, QLatin1String(p.MenuText), QLatin1String(p.MenuBorder))
          << QStringLiteral("QMenu::item { padding: 3px 22px 3px 30px; border: 1px solid transparent;"
                            " border-radius: %1px; background: transparent; }")
                 .arg(radius)
          << QStringLiteral("QMenu::item:selected { background: %1; color: %2; border-color: %3; }")
                 .arg(hot, QLatin1String(p.HotText), QLatin1String(p.HotBorder))
          << QStringLiteral("QMenu::item:disabled { color: #8f8f8f; }")
          << QStringLiteral("QMenu::icon { padding-left: 6px; }")
          << QStringLiteral("QMenu::separator { height: 1px; background: %1; margin: 3px 4px 3px 30px; }")
                 .arg(QLatin1String(p.Separator))
          << QStringLiteral("QToolBar { background: %1; border: 1px solid %2; border-radius: %3px; padding: 1px; }")
                 .arg(bar, QLatin1String(p.BarBorder), radius)
          << QStringLiteral("QToolBar::separator { background: %1; width: 1px; margin: 4px 3px; }")
                 .arg(QLatin1String(p.Separator))
          << QStringLiteral("QToolBar QToolButton { color: %1; background: transparent; border: 1px solid transparent;"
                            " border-radius: %2px; }")
                 .arg(QLatin1String(p.BarText), radius)
          << QStringLiteral("QToolBar QToolButton:hover { background: %1; color: %2; border-color: %3; }")
                 .arg(hot, QLatin1String(p.HotText), QLatin1String(p.HotBorder))
          << QStringLiteral("QToolBar QToolButton:pressed, QToolBar QToolButton:checked { background: %1;"
                            " border-color: %2; }")
                 .arg(QLatin1String(p.Pressed), QLatin1String(p.HotBorder))
          << QStringLiteral("QToolBar QToolButton:disabled { color: #8f8f8f; }")
          << QStringLiteral("QDockWidget { color: %1; }").arg(QLatin1String(p.TitleText))
          << QStringLiteral("QDockWidget::title { background: %1; padding: 3px 6px; border: 1px solid %2; }")
                 .arg(title, QLatin1String(p.BarBorder))
          << QStringLiteral("QStatusBar { background: %1; color: %2; border-top: 1px solid %3; }")
                 .arg(QLatin1String(p.StatusBack), QLatin1String(p.BarText), QLatin1String(p.BarBorder))
          << QStringLiteral("QStatusBar QLabel { color: %1; }").arg(QLatin1String(p.BarText));
    // The sheet is returned together with the Ground colour, which the sheet itself does not use;
    // the caller applies it to the window between the bars.
    return {sheet.join(QLatin1Char('\n')), QColor(QLatin1String(p.Ground))};
}
