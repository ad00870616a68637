/*
 * Converts between text and the Windows-1250 code page. Bytes below 0x80 stand for themselves, and
 * each byte 0x80..0xFF stands for the kHighHalf entry at its offset from 0x80. Encoding goes
 * through a reverse table built once from that same array. DecodeText and EncodeText handle whole
 * files: they pick the encoding by byte-order mark when reading, and fall back to UTF-8 with a
 * mark when the code page cannot hold the text.
 */
#include "platform/CodePage.h"

namespace CodePage {
namespace {

// Unicode code points of the bytes 0x80..0xFF.
constexpr char16_t kHighHalf[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The byte of each UTF-16 code unit, 0 where the code page has none (only
// U+0000 really maps to byte 0). A flat table: encoding a 1 MB file looks up
// every character.
struct TReverseTable {
    // Indexed by the UTF-16 code unit itself, so encoding a character is one array access with no
    // search.
    unsigned char bytes[0x10000] = {};
    TReverseTable()
    {
        // The ASCII half is filled first, then the upper half from kHighHalf; any entry left 0
        // marks a unit with no byte.
        for (int i = 0; i < 0x80; ++i)
            bytes[i] = static_cast<unsigned char>(i);
        for (int i = 0; i < 128; ++i)
            bytes[kHighHalf[i]] = static_cast<unsigned char>(0x80 + i);
    }
};

const TReverseTable &ReverseTable()
{
    // A function-local static: built on the first call only, with initialisation the language
    // makes thread-safe.
    static const TReverseTable table;
    return table;
}

} // namespace

QChar DecodeByte(unsigned char byte)
{
    return byte < 0x80 ? QChar(byte) : QChar(kHighHalf[byte - 0x80]);
}

QString DecodeWindows1250(QByteArrayView bytes)
{
    // One byte always gives exactly one UTF-16 unit, so the result has the input's length and is
    // filled in place.
    QString result(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char byte = in[i];
        out[i] = byte < 0x80 ? char16_t(byte) : kHighHalf[byte - 0x80];
    }
    return result;
}

bool CanEncodeWindows1250(QStringView text)
{
    const unsigned char *table = ReverseTable().bytes;
    const char16_t *in = text.utf16();
    // U+0000 is the one character whose byte really is 0, so a 0 entry means "no byte" only for
    // other units.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (table[in[i]] == 0 && in[i] != 0)
            return false;
    return true;
}

QByteArray EncodeWindows1250(QStringView text, bool *lossless)
{
    const unsigned char *table = ReverseTable().bytes;
    QByteArray result(text.size(), Qt::Uninitialized);
    char *out = result.data();
    const char16_t *in = text.utf16();
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            out[i] = static_cast<char>(c);
            continue;
        }
        unsigned char byte = table[c];
        // This is the same zero test as CanEncodeWindows1250; each unmappable unit becomes one
        // '?', so the output keeps the input's length.
        if (byte == 0 && c != 0) {
            byte = '?';
            all = false;
        }
        out[i] = static_cast<char>(byte);
    }
    if (lossless)
        *lossless = all;
    return result;
}

QString DecodeText(QByteArrayView bytes, TextEncoding *detected)
{
    TextEncoding encoding = TextEncoding::Windows1250;
    QString text;
    // The marks are tested in this order; a file with neither is taken as Windows-1250, so any
    // bytes decode without error.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8Bom;
        text = QString::fromUtf8(bytes.sliced(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = TextEncoding::Utf16LeBom;
        const QByteArrayView body = bytes.sliced(2);
        // Two bytes per unit, low byte first; an odd last byte is rounded away by size()/2 and not
        // read.
        text.resize(body.size() / 2);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(
                char16_t(static_cast<unsigned char>(body[2 * i]) | (static_cast<unsigned char>(body[2 * i + 1]) << 8)));
    } else {
        text = DecodeWindows1250(bytes);
    }
    if (detected)
        *detected = encoding;
    return text;
}

QByteArray EncodeText(QStringView text, TextEncoding wanted, TextEncoding *used)
{
    TextEncoding encoding = wanted;
    QByteArray result;
    // When any character would become '?', the encoding switches, and the UTF-8 branch below
    // overwrites result.
    if (encoding == TextEncoding::Windows1250) {
        bool lossless = false;
        result = EncodeWindows1250(text, &lossless);
        if (!lossless)
            encoding = TextEncoding::Utf8Bom;
    }
    if (encoding == TextEncoding::Utf8Bom) {
        result = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    } else if (encoding == TextEncoding::Utf16LeBom) {
        result = QByteArray("\xFF\xFE");
        result.reserve(2 + text.size() * 2);
        // Each QChar is one UTF-16 unit, so surrogate pairs go out unit by unit, two little-endian
        // bytes each.
        for (QChar c : text) {
            result.append(static_cast<char>(c.unicode() & 0xFF));
            result.append(static_cast<char>(c.unicode() >> 8));
        }
    }
    if (used)
        *used = encoding;
    return result;
}

} // namespace CodePage
