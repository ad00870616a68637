#pragma once

#include <QByteArray>
#include <QString>

// Windows-1250, the single-byte code page of every text file the program
// shares with its Windows ancestry, and the byte-order-mark rule that keeps
// text this code page cannot hold.
namespace CodePage {

enum class TextEncoding { Windows1250, Utf8Bom, Utf16LeBom };

// Every byte 0x00..0xFF maps to one character; the five bytes the code page
// leaves undefined map to the C1 control of the same value, so any byte
// sequence survives Decode followed by Encode.
QChar DecodeByte(unsigned char byte);
QString DecodeWindows1250(QByteArrayView bytes);

// True when every character of the text has a Windows-1250 byte.
bool CanEncodeWindows1250(QStringView text);

// Characters without a byte become '?'; *lossless tells whether that happened.
QByteArray EncodeWindows1250(QStringView text, bool *lossless = nullptr);

// Decodes a whole text file: a UTF-8 or UTF-16LE byte-order mark selects that
// encoding (the mark itself is dropped), otherwise the bytes are Windows-1250.
QString DecodeText(QByteArrayView bytes, TextEncoding *detected = nullptr);

// Encodes a whole text file in the given encoding, with its byte-order mark.
// Windows-1250 that cannot hold the text is written as UTF-8 with a mark
// instead, so nothing is lost; *used tells which encoding was written.
QByteArray EncodeText(QStringView text, TextEncoding wanted, TextEncoding *used = nullptr);

} // namespace CodePage
