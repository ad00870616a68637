/*
 * Turns the build's TONARIS_VERSION bytes into the version text and the window title.
 */
#include "platform/Version.h"

QString Version::Text()
{
    return QString::fromUtf8(TONARIS_VERSION);
}

QString Version::Title()
{
    return QStringLiteral("Tonaris wersja ") + Text();
}
