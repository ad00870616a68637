/*
 * Checks whether file-name bytes survive a round trip through Qt's file-name codec, and shows any
 * bytes as text with undecodable ones escaped. It also formats capped lists of paths for messages.
 */
#include "platform/FileName.h"

#include <QFile>

namespace FileName {

bool Decode(const QByteArray &bytes, QString &name)
{
    name = QFile::decodeName(bytes);
    // A name is addressable only when re-encoding the decoded text gives back exactly the original
    // bytes.
    return QFile::encodeName(name) == bytes;
}

QString Shown(const QByteArray &bytes)
{
    QString shown;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // For example, "Caf\xE9" ends with 0xE9: that is a three-byte lead with only itself left,
        // so it is shown as \xE9.
        if (length > 0 && i + length <= bytes.size()) {
            // A sequence is valid when it decodes and encodes back the same
            // (no overlong form, no surrogate, nothing above U+10FFFF).
            QString text;
            if (Decode(bytes.mid(i, length), text)) {
                shown += text;
                i += length;
                continue;
            }
        }
        shown += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        ++i;
    }
    return shown;
}

QString ListText(const QString &heading, const QStringList &shownPaths)
{
    QString text = heading;
    for (const QString &path : shownPaths.mid(0, MaxShown))
        text += QLatin1Char('\n') + path;
    if (shownPaths.size() > MaxShown)
        text += QStringLiteral("\n… i jeszcze ") + QString::number(shownPaths.size() - MaxShown);
    return text;
}

} // namespace FileName
