// MP4 files (.m4a): AAC or Apple Lossless in the MPEG-4 container, the
// iTunes items of "moov/udta/meta/ilst" as tags.

#include "audio/AudioFormats.h"
#include "audio/EncoderProfile.h"
#include "audio/GenreTable.h"
#include "audio/Mp4Reader.h"

#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include <algorithm>

namespace AudioFormats {

using namespace TagText;

namespace {

// The items of the fields: "\251nam" and the others are "©nam" and so on.
const char *ItemKey(TField field)
{
    switch (field) {
    case TField::Title:
        return "\251nam";
    case TField::Artist:
        return "\251ART";
    case TField::Album:
        return "\251alb";
    case TField::Year:
        return "\251day";
    case TField::Genre:
        return "\251gen";
    case TField::Comment:
        return "\251cmt";
    case TField::Track:
        break;
    }
    return "trkn";
}

QString ItemText(const TagLib::MP4::Tag &tag, TField field)
{
    const char *key = ItemKey(field);
    return tag.contains(key) ? Join(tag.item(key).toStringList()) : QString();
}

TFields FromMp4(const TagLib::MP4::Tag &tag)
{
    TFields f;
    f.Title = ItemText(tag, TField::Title);
    f.Artist = ItemText(tag, TField::Artist);
    f.Album = ItemText(tag, TField::Album);
    f.Year = YearText(tag.year());
    // TagLib gives a numeric "gnre" item as "©gen" with the genre's name.
    f.Genre = GenreFromText(ItemText(tag, TField::Genre));
    f.Comment = ItemText(tag, TField::Comment);
    if (tag.contains("trkn")) {
        const int track = tag.item("trkn").toIntPair().first;
        if (track > 0)
            f.Track = QString::number(track);
    }
    return f;
}

// The leading digits of a text as a number; -1 without any.
int LeadingNumber(const QString &text)
{
    qsizetype digits = 0;
    while (digits < text.size() && digits < 9 && text.at(digits).isDigit() && text.at(digits).unicode() < 0x80)
        ++digits;
    return digits == 0 ? -1 : text.left(digits).toInt();
}

// The track is a pair of numbers (track, total): "3/12" sets both, "3"
// keeps the total there was. A text that does not start with a number has
// no place in it: false, nothing changed.
bool SetMp4Field(TagLib::MP4::Tag &tag, TField field, const QString &value)
{
    const QString text = value.trimmed();
    if (field != TField::Track) {
        if (text.isEmpty())
            tag.removeItem(ItemKey(field));
        else
            tag.setItem(ItemKey(field), TagLib::StringList(ToTagString(value)));
        if (field == TField::Genre)
            tag.removeItem("gnre");
        return true;
    }
    if (text.isEmpty()) {
        tag.removeItem("trkn");
        return true;
    }
    const int track = LeadingNumber(text);
    if (track < 0)
        return false;
    int total = tag.contains("trkn") ? tag.item("trkn").toIntPair().second : 0;
    const qsizetype slash = text.indexOf(u'/');
    if (slash >= 0)
        total = std::max(0, LeadingNumber(text.mid(slash + 1).trimmed()));
    if (track == 0 && total == 0)
        tag.removeItem("trkn");
    else
        tag.setItem("trkn", TagLib::MP4::Item(track, total));
    return true;
}

QString Mp4Profile(const TMp4AudioInfo &mp4, const TagLib::MP4::Properties *properties)
{
    if (mp4.Codec == "alac")
        return EncoderProfile::Alac(properties ? properties->bitsPerSample() : 0,
                                    properties ? properties->sampleRate() : 0);
    if (mp4.Codec == "mp4a")
        return EncoderProfile::Mp4Audio(mp4.ObjectTypeIndication, mp4.AudioObjectType);
    // Another codec: its sample entry's type ("ac-3", "Opus").
    QString type;
    for (const char c : mp4.Codec)
        if (c > 0x20 && c < 0x7F)
            type += QLatin1Char(c);
    return type;
}

} // namespace

void ParseMp4(TagLib::IOStream &stream, TTrackInfo &info)
{
    if (!Mp4NestingWithinBounds(stream))
        return;
    TagLib::MP4::File file(&stream, StreamFacts(), Style);
    if (!file.isValid())
        return;
    if (const TagLib::MP4::Tag *tag = file.tag())
        SetFields(info, FromMp4(*tag));
    if (!StreamFacts())
        return;
    const TMp4AudioInfo mp4 = ReadMp4Audio(stream);
    if (!mp4.Valid)
        return;
    const TagLib::MP4::Properties *properties = file.audioProperties();
    SetStream(info, properties);
    info.Profil = Mp4Profile(mp4, properties);
    // The decoder's channels and rate where the AAC configuration gives
    // them (the sample entry says 2 channels for every AAC stream ffmpeg
    // writes).
    if (mp4.Channels > 0)
        info.Channels = mp4.Channels;
    if (mp4.SampleRate > 0)
        info.SampleRate = mp4.SampleRate;
    // The bitrate of Apple Lossless is the bytes of the media over the
    // length (its header gives the rate of the uncompressed samples); so is
    // that of an AAC stream whose header gives none.
    const long long lengthMs = properties ? properties->lengthInMilliseconds() : 0;
    if ((mp4.Codec == "alac" || info.Bitrate == 0) && mp4.MediaBytes > 0 && lengthMs > 0)
        info.Bitrate = static_cast<int>(std::min<long long>((mp4.MediaBytes * 8 + lengthMs / 2) / lengthMs, 1 << 30));
}

// Written only into a file with a sound track whose sample entry was read.
bool WriteMp4(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    if (!Mp4NestingWithinBounds(stream))
        return false;
    TagLib::MP4::File file(&stream, true, Style);
    if (!file.isValid() || !file.tag() || !ReadMp4Audio(stream).Valid)
        return false;
    for (const auto &[field, value] : fields) {
        if (!SetMp4Field(*file.tag(), field, value))
            return false;
    }
    return file.save();
}

} // namespace AudioFormats
