/*
 * Turns a stored colour setting into a QColor. Values with the top byte set select a role from the
 * application palette by index; any other value is read as red, green and blue bytes from the low
 * end.
 */
#include "widgets/SettingColor.h"

#include <QApplication>
#include <QPalette>

QColor SettingColor(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    // A set top byte makes the int32_t negative; the comparison is done on the unsigned bits so
    // that sign does not matter.
    if ((bits & 0xFF000000u) == 0xFF000000u) {
        // A system colour: the index of the colour in the low byte.
        const QPalette palette = QApplication::palette();
        // Indexes not listed here, such as 3 or 19, fall back to the Button colour; for example,
        // 0xFF000005 gives Base.
        switch (bits & 0xFFu) {
        case 0:
            return palette.color(QPalette::Active, QPalette::Dark); // scroll bar
        case 1:
            return palette.color(QPalette::Active, QPalette::Window); // background
        case 2:
        case 27:
            return palette.color(QPalette::Active, QPalette::Highlight); // active caption
        case 5:
            return palette.color(QPalette::Active, QPalette::Base); // window
        case 6:
            return palette.color(QPalette::Active, QPalette::Shadow); // window frame
        case 7:
        case 8:
            return palette.color(QPalette::Active, QPalette::Text);
        case 9:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case 13:
            return palette.color(QPalette::Active, QPalette::Highlight);
        case 14:
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        case 15:
            return palette.color(QPalette::Active, QPalette::Button); // button face
        case 16:
            return palette.color(QPalette::Active, QPalette::Mid); // button shadow
        case 17:
            return palette.color(QPalette::Disabled, QPalette::Text); // grey text
        case 18:
            return palette.color(QPalette::Active, QPalette::ButtonText);
        case 20:
            return palette.color(QPalette::Active, QPalette::Light); // button highlight
        case 21:
            return palette.color(QPalette::Active, QPalette::Shadow); // 3D dark shadow
        case 22:
            return palette.color(QPalette::Active, QPalette::Midlight); // 3D light
        case 23:
            return palette.color(QPalette::Active, QPalette::ToolTipText);
        case 24:
            return palette.color(QPalette::Active, QPalette::ToolTipBase);
        default:
            return palette.color(QPalette::Active, QPalette::Button);
        }
    }
    // The top byte is ignored here. For example, 0x00336699 gives red 0x99, green 0x66 and blue
    // 0x33.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}
