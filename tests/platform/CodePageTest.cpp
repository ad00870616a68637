/*
 * Checks the Windows-1250 conversions in CodePage against the C library's iconv, used as an
 * independent table. It also checks the text-level reading and writing that chooses an encoding
 * from byte-order marks. Each of the 256 bytes must decode to a distinct character and encode back
 * without loss. Characters with no byte become one '?' each. Writing falls back to UTF-8 with a
 * mark when Windows-1250 cannot hold the text, and reading treats text without a mark as
 * Windows-1250.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iconv.h>
#include <set>

using namespace CodePage;

namespace {

// For these bytes, DecodeByte is expected to return the code point equal to the byte itself,
// instead of being compared with iconv.
const unsigned char kUndefined[] = {0x81, 0x83, 0x88, 0x90, 0x98};

bool IsUndefined(int byte)
{
    return std::find(std::begin(kUndefined), std::end(kUndefined), byte) != std::end(kUndefined);
}

// The C library's own Windows-1250 table, as an independent reference:
// the code point of one byte, or -1 when the library has no character for it.
int ReferenceDecode(iconv_t cd, unsigned char byte)
{
    char in[1] = {char(byte)};
    char32_t out[2] = {};
    char *inPtr = in;
    size_t inLeft = 1;
    char *outPtr = reinterpret_cast<char *>(out);
    size_t outLeft = sizeof(out);
    // Resets the converter's state, so nothing left from the previous byte can affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Both a failed conversion and a byte left unconsumed count as "no character".
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
        return -1;
    return int(out[0]);
}

TEST(CodePageTest, EveryByteDecodesAsTheReferenceTableAndEncodesBack)
{
    // GTEST_SKIP returns from the test at once, so a converter that failed to open is never passed
    // to iconv_close.
    const iconv_t cd = iconv_open("UTF-32LE", "CP1250");
    if (cd == iconv_t(-1))
        GTEST_SKIP() << "the C library has no CP1250 converter";
    // Collects every decoded character. Together with the round trip below, this makes the
    // 256-byte mapping one-to-one in both directions.
    std::set<char16_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const QChar c = DecodeByte(static_cast<unsigned char>(byte));
        const int expected = ReferenceDecode(cd, static_cast<unsigned char>(byte));
        if (IsUndefined(byte))
            EXPECT_EQ(c.unicode(), byte); // the C1 control of the same value
        else
            EXPECT_EQ(int(c.unicode()), expected);
        EXPECT_TRUE(seen.insert(c.unicode()).second) << "two bytes decode to one character";
        bool lossless = false;
        // Each single character must encode back to exactly its byte, with the lossless flag set.
        EXPECT_EQ(EncodeWindows1250(QString(c), &lossless), QByteArray(1, char(byte)));
        EXPECT_TRUE(lossless);
    }
    iconv_close(cd);
}

TEST(CodePageTest, AllBytesRoundTripAsOneText)
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const QString text = DecodeWindows1250(all);
    // 256 characters for 256 bytes shows that no byte was dropped or merged, including the 0x00 at
    // the start.
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(CanEncodeWindows1250(text));
    EXPECT_EQ(EncodeWindows1250(text), all);
    TextEncoding detected;
    // These bytes begin 0x00 0x01, which is no mark, so DecodeText must report Windows-1250.
    EXPECT_EQ(DecodeText(all, &detected), text);
    EXPECT_EQ(detected, TextEncoding::Windows1250);
    TextEncoding used;
    EXPECT_EQ(EncodeText(text, TextEncoding::Windows1250, &used), all);
    EXPECT_EQ(used, TextEncoding::Windows1250);
}

TEST(CodePageTest, KnownCharacters)
{
    const struct {
        char16_t character;
        unsigned char byte;
    } cases[] = {
        {u'ą', 0xB9}, {u'ć', 0xE6},      {u'ę', 0xEA}, {u'ł', 0xB3}, {u'ń', 0xF1},  {u'ó', 0xF3}, {u'ś', 0x9C},
        {u'ź', 0x9F}, {u'ż', 0xBF},      {u'Ą', 0xA5}, {u'Ć', 0xC6}, {u'Ę', 0xCA},  {u'Ł', 0xA3}, {u'Ń', 0xD1},
        {u'Ó', 0xD3}, {u'Ś', 0x8C},      {u'Ź', 0x8F}, {u'Ż', 0xAF}, {u'€', 0x80},  {u'„', 0x84}, {u'”', 0x94},
        {u'–', 0x96}, {u'\u00A0', 0xA0}, {u'˙', 0xFF}, {u'A', 0x41}, {u'\0', 0x00},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.byte));
        // Each pair is checked both ways: the byte decodes to the character, and the character
        // encodes to the byte.
        EXPECT_EQ(DecodeByte(c.byte).unicode(), c.character);
        EXPECT_EQ(EncodeWindows1250(QString(QChar(c.character))), QByteArray(1, char(c.byte)));
    }
}

TEST(CodePageTest, CharactersWithoutAByteBecomeQuestionMarks)
{
    for (const QString &text : {QStringLiteral("日本"), QStringLiteral("ä ß ö ü"), QStringLiteral("a😀b")}) {
        SCOPED_TRACE(text.toStdString());
        bool lossless = true;
        const QByteArray bytes = EncodeWindows1250(text, &lossless);
        // ä ö ü ß exist in Windows-1250; the others do not.
        EXPECT_EQ(lossless, text.startsWith(u'ä'));
        EXPECT_EQ(CanEncodeWindows1250(text), lossless);
        // One byte per UTF-16 unit. In "a😀b" the emoji is a surrogate pair, so the text has 4
        // units and gives 4 bytes, with a '?' for each half of the pair.
        EXPECT_EQ(bytes.size(), text.size());
    }
    EXPECT_EQ(EncodeWindows1250(QStringLiteral("a日b")), "a?b");
}

TEST(CodePageTest, TextWindows1250CannotHoldIsWrittenAsUtf8WithAMark)
{
    const struct {
        const char *name;
        QString text;
        TextEncoding wanted;
        QByteArray bytes;
        TextEncoding used;
    } cases[] = {
        {"Polish text stays single-byte", QStringLiteral("Żółw\r\n"), TextEncoding::Windows1250, "\xAF\xF3\xB3w\r\n",
         TextEncoding::Windows1250},
        {"one foreign character makes the whole text UTF-8", QStringLiteral("Żółw 日"), TextEncoding::Windows1250,
         "\xEF\xBB\xBF\xC5\xBB\xC3\xB3\xC5\x82w \xE6\x97\xA5", TextEncoding::Utf8Bom},
        {"UTF-8 asked for", QStringLiteral("ab"), TextEncoding::Utf8Bom,
         "\xEF\xBB\xBF"
         "ab",
         TextEncoding::Utf8Bom},
        {"UTF-16LE asked for", QStringLiteral("ał"), TextEncoding::Utf16LeBom,
         QByteArray("\xFF\xFE"
                    "a\0\x42\x01",
                    6),
         TextEncoding::Utf16LeBom},
        {"empty text", QString(), TextEncoding::Windows1250, QByteArray(), TextEncoding::Windows1250},
    };
    // Each case is encoded, then decoded back to the same text, with the reported encoding
    // matching the one actually written. For example, "ał" as UTF-16LE takes 6 bytes: 2 for the
    // mark and 2 for each of its two units. Empty text stays Windows-1250, with no mark and no
    // bytes.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextEncoding used;
        EXPECT_EQ(EncodeText(c.text, c.wanted, &used), c.bytes);
        EXPECT_EQ(used, c.used);
        TextEncoding detected;
        EXPECT_EQ(DecodeText(c.bytes, &detected), c.text);
        EXPECT_EQ(detected, c.used);
    }
}

TEST(CodePageTest, ReadersRecogniseTheMarks)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
        TextEncoding detected;
    } cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF\xC5\x81zy", QStringLiteral("Łzy"), TextEncoding::Utf8Bom},
        {"UTF-16LE mark with a pair",
         QByteArray("\xFF\xFE"
                    "=\0\x3D\xD8\x00\xDE",
                    8),
         QStringLiteral("=😀"), TextEncoding::Utf16LeBom},
        {"UTF-8 without a mark is read as Windows-1250", "\xC5\x81zy", QStringLiteral("Ĺ\u0081zy"),
         TextEncoding::Windows1250},
        {"a mark alone", "\xEF\xBB\xBF", QString(), TextEncoding::Utf8Bom},
    };
    // A mark alone decodes to empty text but still reports UTF-8. UTF-8 bytes without a mark are
    // read one character per byte as Windows-1250.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TextEncoding detected;
        EXPECT_EQ(DecodeText(c.bytes, &detected), c.text);
        EXPECT_EQ(detected, c.detected);
    }
}

} // namespace
