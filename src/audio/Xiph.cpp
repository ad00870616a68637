// Ogg Vorbis, Ogg Opus and FLAC files: Vorbis comments (and, in FLAC, ID3
// tags some taggers add).

#include "audio/AudioFormats.h"
#include "audio/EncoderProfile.h"
#include "audio/GenreTable.h"

#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace AudioFormats {

using namespace TagText;

namespace {

// Gives every value stored under the key, passed through Join. A key the comment lacks gives a
// null QString, so a missing field reads as empty.
QString XiphText(const TagLib::Ogg::XiphComment &tag, const char *key)
{
    const TagLib::Ogg::FieldListMap &fields = tag.fieldListMap();
    const auto it = fields.find(key);
    return it == fields.end() ? QString() : Join(it->second);
}

// Title, artist, album, genre and track come from their named fields. The year and the comment
// come from TagLib's year() and comment() accessors, which read DATE and the DESCRIPTION or
// COMMENT field.
TFields FromXiph(const TagLib::Ogg::XiphComment &tag)
{
    TFields f;
    f.Title = XiphText(tag, "TITLE");
    f.Artist = XiphText(tag, "ARTIST");
    f.Album = XiphText(tag, "ALBUM");
    f.Year = YearText(tag.year());
    f.Genre = GenreFromText(XiphText(tag, "GENRE"));
    f.Comment = ToQString(tag.comment());
    f.Track = TrackText(XiphText(tag, "TRACKNUMBER"));
    return f;
}

// The year is written as DATE, which is the field year() reads back in FromXiph. The comment goes
// through setComment and returns before any key is used.
void SetXiphField(TagLib::Ogg::XiphComment &tag, TField field, const QString &value)
{
    const char *key = nullptr;
    switch (field) {
    case TField::Title:
        key = "TITLE";
        break;
    case TField::Artist:
        key = "ARTIST";
        break;
    case TField::Album:
        key = "ALBUM";
        break;
    case TField::Year:
        key = "DATE";
        break;
    case TField::Genre:
        key = "GENRE";
        break;
    case TField::Comment:
        tag.setComment(ToTagString(value)); // also drops a DESCRIPTION field
        return;
    case TField::Track:
        key = "TRACKNUMBER";
        break;
    }
    // A value of only blanks removes every value of the key. Otherwise addField with replace set
    // drops the old values, so the field ends with exactly one.
    if (value.trimmed().isEmpty())
        tag.removeFields(key);
    else
        tag.addField(key, ToTagString(value), true);
}

} // namespace

void ParseVorbis(TagLib::IOStream &stream, TTrackInfo &info)
{
    // An unreadable stream leaves info as it came in. Tags and audio properties are each applied
    // only when TagLib gives them.
    TagLib::Ogg::Vorbis::File file(&stream, StreamFacts(), Style);
    if (!file.isValid())
        return;
    if (file.tag())
        SetFields(info, FromXiph(*file.tag()));
    if (const auto *p = file.audioProperties()) {
        SetStream(info, p);
        // The profile is judged from the nominal, minimum and maximum bitrates together with the
        // channels and sample rate.
        info.Profil = EncoderProfile::Vorbis(p->bitrateNominal(), p->bitrateMinimum(), p->bitrateMaximum(),
                                             p->channels(), p->sampleRate());
    }
}

bool WriteVorbis(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    TagLib::Ogg::Vorbis::File file(&stream, true, Style);
    if (!file.isValid() || !file.tag())
        return false;
    // Writes are applied in list order, so a later write of the same field overrides an earlier
    // one. Nothing reaches the stream until save.
    for (const auto &[field, value] : fields)
        SetXiphField(*file.tag(), field, value);
    return file.save();
}

void ParseOpus(TagLib::IOStream &stream, TTrackInfo &info)
{
    TagLib::Ogg::Opus::File file(&stream, StreamFacts(), Style);
    if (!file.isValid())
        return;
    if (file.tag())
        SetFields(info, FromXiph(*file.tag()));
    if (const auto *p = file.audioProperties()) {
        SetStream(info, p);
        // Opus always decodes at 48 kHz, so the profile gets the input rate recorded in the stream
        // header.
        info.Profil = EncoderProfile::Opus(p->inputSampleRate());
    }
}

bool WriteOpus(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    TagLib::Ogg::Opus::File file(&stream, true, Style);
    if (!HasAudioStream(file) || !file.tag())
        return false;
    for (const auto &[field, value] : fields)
        SetXiphField(*file.tag(), field, value);
    return file.save();
}

void ParseFlac(TagLib::IOStream &stream, TTrackInfo &info)
{
    TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), StreamFacts(), Style);
    if (!file.isValid())
        return;
    // The three tags are merged through Fill in the order Vorbis comment, ID3v2, ID3v1. The Has
    // flags report the ID3 tags whether or not they contributed fields.
    TFields fields;
    if (file.hasXiphComment())
        fields.Fill(FromXiph(*file.xiphComment()));
    if (file.hasID3v2Tag())
        fields.Fill(FromId3v2(*file.ID3v2Tag()));
    if (const TagLib::ID3v1::Tag *id3v1 = Id3v1Of(file))
        fields.Fill(FromId3v1(*id3v1));
    SetFields(info, fields);
    info.HasID3v1 = file.hasID3v1Tag();
    info.HasID3v2 = file.hasID3v2Tag();
    if (const auto *p = file.audioProperties()) {
        SetStream(info, p);
        info.Profil = EncoderProfile::Flac(p->bitsPerSample(), p->sampleRate());
    }
}

bool WriteFlac(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true, Style);
    if (!HasAudioStream(file))
        return false;
    // Each field goes into the Vorbis comment, which is created when missing. It goes into the
    // ID3v2 and ID3v1 tags only where the file already has them, so a write never adds an ID3 tag.
    TagLib::ID3v1::Tag *id3v1 = Id3v1Of(file);
    for (const auto &[field, value] : fields) {
        SetXiphField(*file.xiphComment(true), field, value);
        if (file.hasID3v2Tag())
            SetId3v2Field(*file.ID3v2Tag(), field, value);
        if (id3v1)
            SetId3v1Field(*id3v1, field, value);
    }
    return file.save();
}

} // namespace AudioFormats
