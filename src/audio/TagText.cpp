/*
 * Converts text between TagLib and Qt, decodes and encodes single-byte tag text, and plugs both
 * into TagLib's ID3v1 and RIFF INFO parsers through string handlers. On read, the handlers call
 * DecodeSingleByte. On write, INFO goes through EncodeSingleByte and ID3v1 through plain
 * Windows-1250, so InstallTagLibHandlers must run before TagLib parses such tags. TFields gathers
 * one tag's fields; Fill merges later tags under earlier ones, and SetFields copies the result
 * into a TTrackInfo.
 */
#include "audio/TagText.h"

#include "platform/CodePage.h"

#include <taglib/audioproperties.h>
#include <taglib/id3v1tag.h>
#include <taglib/infotag.h>
#include <taglib/tstring.h>
#include <taglib/tstringlist.h>

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace TagText {

QString ToQString(const TagLib::String &text)
{
    // Takes size() characters and trims them, so whitespace-only text becomes empty.
    return QString::fromWCharArray(text.toCWString(), static_cast<qsizetype>(text.size())).trimmed();
}

TagLib::String ToTagString(const QString &text)
{
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

QString DecodeSingleByte(QByteArrayView bytes)
{
    // Bytes from the first NUL on are dropped, so "AB\0xyz" reads as "AB".
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return QString::fromLatin1(bytes).trimmed();
    // Stateless decoding of the whole view sets hasError() on any invalid sequence, which sends
    // the bytes to Windows-1250 instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.trimmed();
    return CodePage::DecodeWindows1250(bytes).trimmed();
}

QByteArray EncodeSingleByte(const QString &text)
{
    if (CodePage::CanEncodeWindows1250(text)) {
        const QByteArray windows1250 = CodePage::EncodeWindows1250(text);
        // DecodeSingleByte trims, so text with leading or trailing spaces never compares equal and
        // is written as UTF-8.
        if (DecodeSingleByte(windows1250) == text)
            return windows1250;
    }
    return text.toUtf8();
}

namespace {

QByteArrayView View(const TagLib::ByteVector &data)
{
    return QByteArrayView(data.data(), static_cast<qsizetype>(data.size()));
}

TagLib::ByteVector Vector(const QByteArray &bytes)
{
    return TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

// ID3v1 text is Windows-1250: a fixed-width field has no room for UTF-8.
class TId3v1Text : public TagLib::ID3v1::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override
    {
        return ToTagString(DecodeSingleByte(View(data)));
    }
    TagLib::ByteVector render(const TagLib::String &text) const override
    {
        // ID3v1 rendering has no round-trip check and always yields Windows-1250 bytes.
        return Vector(CodePage::EncodeWindows1250(ToQString(text)));
    }
};

// RIFF INFO text is Windows-1250 when that reads back, otherwise UTF-8.
class TInfoText : public TagLib::RIFF::Info::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override
    {
        return ToTagString(DecodeSingleByte(View(data)));
    }
    TagLib::ByteVector render(const TagLib::String &text) const override
    {
        return Vector(EncodeSingleByte(ToQString(text)));
    }
};

} // namespace

void InstallTagLibHandlers()
{
    // As function-local statics, the handlers live for the whole program while TagLib holds their
    // addresses, and the lambda runs once however often this is called.
    static const TId3v1Text id3v1;
    static const TInfoText info;
    static const bool installed = [] {
        TagLib::ID3v1::Tag::setStringHandler(&id3v1);
        TagLib::RIFF::Info::Tag::setStringHandler(&info);
        return true;
    }();
    (void)installed;
}

QString Join(const TagLib::StringList &values)
{
    QStringList parts;
    for (const TagLib::String &value : values) {
        const QString text = ToQString(value);
        // Values that trim to nothing are dropped, so "A", " " and "B" join as "A / B".
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QStringLiteral(" / "));
}

QString TrackText(const QString &stored)
{
    QString text = stored.trimmed();
    const qsizetype slash = text.indexOf(u'/');
    if (slash >= 0)
        text.truncate(slash);
    // After the slash cut, " of " is matched in any case: "7 OF 10" gives "7", while "/12" gives
    // an empty text.
    const qsizetype of = text.indexOf(QLatin1String(" of "), 0, Qt::CaseInsensitive);
    if (of >= 0)
        text.truncate(of);
    return text.trimmed();
}

QString YearText(unsigned int year)
{
    return year == 0 ? QString() : QString::number(year);
}

void TFields::Fill(const TFields &next)
{
    // A field is taken only while still empty. If a first tag gives Title "A" and a second gives
    // "B", Title stays "A".
    auto take = [](QString &mine, const QString &other) {
        if (mine.isEmpty())
            mine = other;
    };
    take(Title, next.Title);
    take(Artist, next.Artist);
    take(Album, next.Album);
    take(Year, next.Year);
    take(Genre, next.Genre);
    take(Comment, next.Comment);
    take(Track, next.Track);
}

void SetFields(TTrackInfo &info, const TFields &fields)
{
    info.Title = fields.Title;
    info.Artist = fields.Artist;
    info.Album = fields.Album;
    info.Year = fields.Year;
    info.Genre = fields.Genre;
    info.Comment = fields.Comment;
    info.Track = fields.Track;
}

void SetStream(TTrackInfo &info, const TagLib::AudioProperties *properties)
{
    if (!properties)
        return;
    // Negative values from TagLib become 0. A length of 59,999 ms gives 59 s, cut rather than
    // rounded.
    info.Time = std::max(0, properties->lengthInMilliseconds() / 1000);
    info.Bitrate = std::max(0, properties->bitrate());
    info.SampleRate = std::max(0, properties->sampleRate());
    info.Channels = std::max(0, properties->channels());
}

} // namespace TagText
