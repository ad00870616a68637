#include "widgets/ProgramIcon.h"

#include <QImageReader>

// Collects the program icon from the resources: the SVG only when an SVG reader is available, plus
// fixed PNG sizes.
QIcon BuiltInProgramIcon()
{
    QIcon icon;
    if (QImageReader::supportedImageFormats().contains("svg"))
        icon.addFile(QStringLiteral(":/icons/tonaris.svg"));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon ProgramIcon()
{
    // A theme icon named "tonaris" takes precedence; the built-in icon is the fallback.
    return QIcon::fromTheme(QStringLiteral("tonaris"), BuiltInProgramIcon());
}
