/*
 * Covers the album cover files. It finds a cover by its fixed names, names and copies a picture
 * the user adds, and formats the size, resolution and depth labels. It also picks the filter and
 * extension used when saving a copy, and turns "description|mask" filter strings into entries for
 * the Qt file dialogs.
 */
#include "library/CoverArt.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace CoverArt {

const QStringList &CoverNames()
{
    static const QStringList names = {QStringLiteral("folder.jpg"), QStringLiteral("folder.jpeg"),
                                      QStringLiteral("folder.bmp")};
    return names;
}

QString CoverFileName(const QString &folder)
{
    QString found;
    // An empty folder returns empty without probing, since the bare names would otherwise be
    // looked up relative to the working folder.
    if (folder.isEmpty())
        return found;
    for (const QString &name : CoverNames()) {
        if (QFileInfo(folder + name).isFile())
            found = name;
    }
    return found;
}

QString AddedCoverName(const QString &chosenFile)
{
    // For example, "Photo.JPEG" gives "PEG", which lowers to "peg" and becomes "folder.jpg", while
    // "scan.bmp" gives "folder.bmp".
    QString extension = QFileInfo(chosenFile).fileName().right(3).toLower();
    if (extension == QLatin1String("peg"))
        extension = QStringLiteral("jpg");
    return QStringLiteral("folder.") + extension;
}

bool AddCover(const QString &folder, const QString &chosenFile)
{
    const QString target = folder + AddedCoverName(chosenFile);
    // If a file already has the target name, false is returned and nothing is copied.
    if (QFileInfo::exists(target))
        return false;
    return QFile::copy(chosenFile, target);
}

QString SizeText(int64_t bytes)
{
    // llround rounds halves away from zero. For example, 512 bytes gives 1 KB, 500 bytes gives 0
    // and so no digits, and 1536000 bytes gives 1500.
    const auto kilobytes = static_cast<int64_t>(std::llround(static_cast<double>(bytes) / 1024.0));
    QString digits;
    if (kilobytes != 0) {
        const QString plain = QString::number(kilobytes);
        for (qsizetype i = 0; i < plain.size(); ++i) {
            // A separator goes before a digit whenever the number of digits left is a multiple of
            // three. For example, "1234567" gets one at i=1 (6 left) and one at i=4 (3 left),
            // giving "1 234 567".
            if (i > 0 && (plain.size() - i) % 3 == 0)
                digits += QChar(0x00A0);
            digits += plain[i];
        }
    }
    return QLatin1Char(' ') + digits + QStringLiteral(" KB");
}

QString ResolutionText(int width, int height)
{
    return QString::number(width) + QStringLiteral(" x ") + QString::number(height);
}

QString DepthText(int bits)
{
    return QString::number(bits) + QStringLiteral(" bitowa");
}

TSaveRule SaveRule(const QString &coverFileName)
{
    // Matching ignores letter case. Any other name, including an empty one, falls back to the
    // ".jpg" rule.
    const QString name = coverFileName.toLower();
    if (name == QLatin1String("folder.jpeg"))
        return {QStringLiteral("JPEG Image File (*.jpeg)|*.jpeg"), QStringLiteral(".jpeg")};
    if (name == QLatin1String("folder.bmp"))
        return {QStringLiteral("Bitmaps (*.bmp)|*.bmp"), QStringLiteral(".bmp")};
    return {QStringLiteral("JPEG Image File (*.jpg)|*.jpg"), QStringLiteral(".jpg")};
}

bool IsJpegName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

QString AddFilter()
{
    return QStringLiteral("Wszystkie (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|Pliki formatu JPG (*.jpg)|*.jpg|"
                          "Pliki formatu JPEG (*.jpeg)|*.jpeg|Mapy bitowe (*.bmp)|*.bmp");
}

QStringList DialogFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read in pairs, so an odd trailing part is ignored. For example, "JPG
    // (*.jpg)|*.jpg" becomes "JPG (*.jpg)", with the description cut at its last "(" and the masks
    // taken from the mask part.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open >= 0)
            description.truncate(open);
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description.trimmed() + QStringLiteral(" (") + masks + QLatin1Char(')');
    }
    return filters;
}

} // namespace CoverArt
