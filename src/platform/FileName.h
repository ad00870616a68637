#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Names from the file system that are not text.
//
// The program reaches every file by a path it builds from text, and the
// text becomes bytes through QFile::encodeName. A name whose bytes do not
// come back the same from QFile::decodeName/encodeName (a name copied over
// in another code page, "Caf\xE9.mp3" in ISO-8859-1 on a UTF-8 system)
// cannot be reached that way: its text holds replacement characters, and a
// path built from it names no file (or another one). Such a name is never
// handed on as text; it is shown to the user by its bytes instead.
namespace FileName {

// The name as text, and whether that text leads back to the same bytes.
// When it does not, name holds the text as far as it decodes (good enough
// for a name's extension, never for a path).
bool Decode(const QByteArray &bytes, QString &name);
inline bool IsAddressable(const QByteArray &bytes)
{
    QString name;
    return Decode(bytes, name);
}

// A name (or path) as text for a message: its UTF-8 as it is, each byte
// that is not part of valid UTF-8 as "\xNN".
QString Shown(const QByteArray &bytes);

// A message naming paths: the heading, then one path a line, at most
// MaxShown of them, then how many more.
constexpr int MaxShown = 20;
QString ListText(const QString &heading, const QStringList &shownPaths);

} // namespace FileName
