#pragma once

#include <QChar>
#include <QStringView>

// Single characters of a text as the file formats of the program see them.
namespace TextChars {

// A UTF-16 code unit that is half of a surrogate pair without its other half.
inline bool IsLoneSurrogate(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

// The value of a hexadecimal digit (either letter case), -1 for any other
// character.
inline int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// True when a name has nothing to show: it is empty or holds only white
// space (blanks, tabs, no-break spaces, ...) and control characters. The
// files trim such a name to nothing, so no edit takes it as a name.
inline bool IsBlankName(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!c.isSpace() && u >= 0x20 && !(u >= 0x7F && u <= 0x9F))
            return false;
    }
    return true;
}

} // namespace TextChars
