// Windows Media Audio files: the ASF header's content description and
// extended attributes.

#include "audio/AudioFormats.h"
#include "audio/GenreTable.h"

#include <taglib/asffile.h>
#include <taglib/asftag.h>

#include <QStringList>

namespace AudioFormats {

using namespace TagText;

namespace {

// Every attribute stored under the name is collected and joined with " / ". Unicode values are
// taken as text, while WORD, DWORD and QWORD values become decimal numbers. Other types and empty
// texts are dropped, so two Unicode values "Rock" and "Pop" give "Rock / Pop", and a missing name
// gives an empty string.
QString AsfText(const TagLib::ASF::Tag &tag, const char *name)
{
    const TagLib::ASF::AttributeListMap &attributes = tag.attributeListMap();
    const auto it = attributes.find(name);
    if (it == attributes.end())
        return {};
    QStringList parts;
    for (const TagLib::ASF::Attribute &attribute : it->second) {
        QString text;
        switch (attribute.type()) {
        case TagLib::ASF::Attribute::UnicodeType:
            text = ToQString(attribute.toString());
            break;
        case TagLib::ASF::Attribute::DWordType:
            text = QString::number(attribute.toUInt());
            break;
        case TagLib::ASF::Attribute::QWordType:
            text = QString::number(attribute.toULongLong());
            break;
        case TagLib::ASF::Attribute::WordType:
            text = QString::number(attribute.toUShort());
            break;
        default:
            break;
        }
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QStringLiteral(" / "));
}

TFields FromAsf(const TagLib::ASF::Tag &tag)
{
    TFields f;
    // Title, artist and comment come from the content description object; album, genre and track
    // come from extended attributes.
    f.Title = ToQString(tag.title());
    f.Artist = ToQString(tag.artist());
    f.Album = AsfText(tag, "WM/AlbumTitle");
    f.Year = YearText(tag.year());
    f.Genre = GenreFromText(AsfText(tag, "WM/Genre"));
    f.Comment = ToQString(tag.comment());
    if (f.Comment.isEmpty())
        f.Comment = AsfText(tag, "Description"); // as an attribute (ffmpeg)
    f.Track = TrackText(AsfText(tag, "WM/TrackNumber"));
    // WM/Track is read only when WM/TrackNumber gives nothing, and text that is not a number
    // leaves the track empty; a stored "4" becomes track 5.
    if (f.Track.isEmpty()) {
        // The old attribute counts from 0.
        bool number = false;
        const int zeroBased = TrackText(AsfText(tag, "WM/Track")).toInt(&number);
        if (number)
            f.Track = QString::number(zeroBased + 1);
    }
    return f;
}

void SetAsfField(TagLib::ASF::Tag &tag, TField field, const QString &value)
{
    const TagLib::String text = ToTagString(value);
    switch (field) {
    case TField::Title:
        tag.setTitle(text);
        break;
    case TField::Artist:
        tag.setArtist(text);
        break;
    case TField::Comment:
        tag.setComment(text);
        // Without this removal, an emptied comment would read back from the old Description
        // attribute.
        tag.removeItem("Description"); // a comment kept as an attribute (ffmpeg)
        break;
    case TField::Album:
    case TField::Year:
    case TField::Genre:
    case TField::Track: {
        const char *name = field == TField::Album   ? "WM/AlbumTitle"
                           : field == TField::Year  ? "WM/Year"
                           : field == TField::Genre ? "WM/Genre"
                                                    : "WM/TrackNumber";
        // Blank values remove the attribute; any other value is stored as a Unicode string of the
        // trimmed text, and the year is written as text as well.
        if (value.trimmed().isEmpty())
            tag.removeItem(name);
        else
            tag.setAttribute(name, TagLib::ASF::Attribute(ToTagString(value.trimmed())));
        // Removing WM/Track keeps an emptied track number from reading back through the zero-based
        // fallback.
        if (field == TField::Track)
            tag.removeItem("WM/Track");
        break;
    }
    }
}

} // namespace

void ParseAsf(TagLib::IOStream &stream, TTrackInfo &info)
{
    TagLib::ASF::File file(&stream, StreamFacts(), Style);
    // An ASF file TagLib cannot parse leaves info exactly as it came in.
    if (!file.isValid())
        return;
    if (file.tag())
        SetFields(info, FromAsf(*file.tag()));
    if (const auto *properties = file.audioProperties()) {
        SetStream(info, properties);
        // The codec description is preferred for the profile, with the codec name used only when
        // that is empty.
        info.Profil = ToQString(properties->codecDescription());
        if (info.Profil.isEmpty())
            info.Profil = ToQString(properties->codecName());
    }
}

bool WriteAsf(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    TagLib::ASF::File file(&stream, true, Style);
    // A write needs only a valid file with a tag; unlike the APE-tagged families, there is no
    // check of the audio stream here.
    if (!file.isValid() || !file.tag())
        return false;
    // All fields are applied to the tag first, and a single save then writes them together.
    for (const auto &[field, value] : fields)
        SetAsfField(*file.tag(), field, value);
    return file.save();
}

} // namespace AudioFormats
