// WAV files: an ID3v2 chunk and the RIFF INFO list. AIFF and AIFF-C files:
// an ID3v2 chunk ("ID3 "), the tag iTunes and ffmpeg write there.

#include "audio/AudioFormats.h"
#include "audio/EncoderProfile.h"
#include "audio/GenreTable.h"

#include <taglib/aifffile.h>
#include <taglib/infotag.h>
#include <taglib/wavfile.h>

namespace AudioFormats {

using namespace TagText;

namespace {

// Reads INFO fields by their four-letter ids. The year goes through TagLib's year() and YearText,
// so a missing year gives an empty text.
TFields FromInfo(const TagLib::RIFF::Info::Tag &tag)
{
    TFields f;
    f.Title = ToQString(tag.fieldText("INAM"));
    f.Artist = ToQString(tag.fieldText("IART"));
    f.Album = ToQString(tag.fieldText("IPRD"));
    f.Year = YearText(tag.year());
    f.Genre = GenreFromText(ToQString(tag.fieldText("IGNR")));
    f.Comment = ToQString(tag.fieldText("ICMT"));
    f.Track = TrackText(ToQString(tag.fieldText("ITRK")));
    // ITRK wins. IPRT is read only when ITRK is missing or holds no number before its slash, such
    // as "/12".
    if (f.Track.isEmpty())
        f.Track = TrackText(ToQString(tag.fieldText("IPRT"))); // "part", as ffmpeg writes it
    return f;
}

// Writes one field under its INFO id. A blank value removes the field instead of storing an empty
// one.
void SetInfoField(TagLib::RIFF::Info::Tag &tag, TField field, const QString &value)
{
    const char *id = nullptr;
    switch (field) {
    case TField::Title:
        id = "INAM";
        break;
    case TField::Artist:
        id = "IART";
        break;
    case TField::Album:
        id = "IPRD";
        break;
    case TField::Year:
        id = "ICRD";
        break;
    case TField::Genre:
        id = "IGNR";
        break;
    case TField::Comment:
        id = "ICMT";
        break;
    case TField::Track:
        id = "ITRK";
        break;
    }
    // IPRT is removed on every track write because FromInfo falls back to it when ITRK is empty,
    // so a cleared track would otherwise come back from the old IPRT.
    if (field == TField::Track)
        tag.removeField("IPRT"); // the track number as ffmpeg writes it
    if (value.trimmed().isEmpty())
        tag.removeField(id);
    else
        tag.setFieldText(id, ToTagString(value.trimmed()));
}

} // namespace

void ParseWave(TagLib::IOStream &stream, TTrackInfo &info)
{
    TagLib::RIFF::WAV::File file(&stream, StreamFacts(), Style);
    if (!file.isValid())
        return;
    // Fill keeps the first non-empty value, so ID3v2 fields win over INFO and INFO only fills the
    // gaps.
    TFields fields;
    if (file.hasID3v2Tag())
        fields.Fill(FromId3v2(*file.ID3v2Tag()));
    if (file.hasInfoTag())
        fields.Fill(FromInfo(*file.InfoTag()));
    SetFields(info, fields);
    info.HasID3v2 = file.hasID3v2Tag();
    if (const auto *p = file.audioProperties()) {
        SetStream(info, p);
        info.Profil = EncoderProfile::Wave(p->format(), p->bitsPerSample());
    }
}

bool WriteWave(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    TagLib::RIFF::WAV::File file(&stream, true, Style);
    if (!HasAudioStream(file))
        return false;
    // Taken before the writes so Id3v2VersionFor sees whether the file came with an ID3v2 tag.
    const bool hadId3v2 = file.hasID3v2Tag();
    // Each field goes to both tags, so ID3v2 and INFO agree whichever one a reader prefers.
    for (const auto &[field, value] : fields) {
        SetId3v2Field(*file.ID3v2Tag(), field, value);
        SetInfoField(*file.InfoTag(), field, value);
    }
    return file.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripNone,
                     Id3v2VersionFor(file.ID3v2Tag(), hadId3v2));
}

void ParseAiff(TagLib::IOStream &stream, TTrackInfo &info)
{
    TagLib::RIFF::AIFF::File file(&stream, StreamFacts(), Style);
    if (!file.isValid())
        return;
    // Only the ID3v2 chunk is read here; file.tag() is that tag.
    if (file.hasID3v2Tag())
        SetFields(info, FromId3v2(*file.tag()));
    info.HasID3v2 = file.hasID3v2Tag();
    if (const auto *p = file.audioProperties()) {
        SetStream(info, p);
        // The compression type is handed over as raw bytes with its explicit size, not as
        // NUL-ended text.
        const TagLib::ByteVector type = p->compressionType();
        info.Profil = EncoderProfile::Aiff(QByteArray(type.data(), static_cast<qsizetype>(type.size())),
                                           ToQString(p->compressionName()), p->bitsPerSample());
    }
}

bool WriteAiff(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    TagLib::RIFF::AIFF::File file(&stream, true, Style);
    // A file without a tag object to write into is refused before any field is set.
    if (!HasAudioStream(file) || !file.tag())
        return false;
    const bool hadId3v2 = file.hasID3v2Tag();
    for (const auto &[field, value] : fields)
        SetId3v2Field(*file.tag(), field, value);
    return file.save(Id3v2VersionFor(file.tag(), hadId3v2));
}

} // namespace AudioFormats
