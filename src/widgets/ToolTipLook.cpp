#include "widgets/ToolTipLook.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QToolTip>

// Sets the tooltip colours and font for the whole application through QToolTip's static palette
// and font.
void ApplyToolTipLook(const QFont &windowFont)
{
    // The ground is 0xD5FFFF as 0x00BBGGRR.
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xD5));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
    QFont tipFont = windowFont;
    // The family is set on a copy of windowFont, so the tips keep the window font's size.
    tipFont.setFamily(QStringLiteral("Tahoma"));
    QToolTip::setFont(tipFont);
}
