/*
 * Six grid columns in this order; only column 1 gets a header.
 */
#include "settings/PrintLayout.h"

std::vector<TPrintColumn> PrintColumns(const QString &artist, const QString &album)
{
    return {{0, {}}, {1, artist + QStringLiteral(" - ") + album}, {2, {}}, {5, {}}, {6, {}}, {7, {}}};
}
