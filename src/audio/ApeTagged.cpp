// Musepack, Monkey's Audio and WavPack files, and the APE tag other families
// read and write too.

#include "audio/AudioFormats.h"
#include "audio/EncoderProfile.h"
#include "audio/GenreTable.h"

#include <taglib/apefooter.h>
#include <taglib/apetag.h>
#include <taglib/wavpackfile.h>

namespace AudioFormats {

using namespace TagText;

namespace {

// Finds the item by its upper-case key and joins its values with Join; an absent key or an item
// that is not text (binary or locator) gives an empty string.
QString ApeText(const TagLib::APE::Tag &tag, const char *key)
{
    const TagLib::APE::ItemListMap &items = tag.itemListMap();
    const auto it = items.find(key);
    if (it == items.end() || it->second.type() != TagLib::APE::Item::Text)
        return {};
    return Join(it->second.values());
}

// Every field goes into the APE tag, which APETag(true) creates when the file has none. The ID3v1
// tag is updated only when the file already has one, since Id3v1Of gives null otherwise, so no
// ID3v1 tag is ever added. One save then writes both tags.
template <class TFile>
bool WriteTrailer(TFile &file, const TFieldWrites &fields)
{
    for (const auto &[field, value] : fields)
        SetApeField(*file.APETag(true), field, value);
    if (TagLib::ID3v1::Tag *id3v1 = Id3v1Of(file)) {
        for (const auto &[field, value] : fields)
            SetId3v1Field(*id3v1, field, value);
    }
    return file.save();
}

// An APE tag and an ID3v1 tag at the end, an ID3v2 tag in front read as the
// last resort; the profile comes from the stream's own header.
template <class TFile, class TProfile>
void ParseApeTagged(TagLib::IOStream &stream, TTrackInfo &info, TProfile profile)
{
    // StreamFacts() is the read-properties argument: inside a TTagsOnly scope it is false,
    // audioProperties() stays null, and both the stream facts and the profile are skipped.
    TFile file(&stream, StreamFacts(), Style);
    TFields fields;
    // The tags are filled in order of precedence, APE first and the leading ID3v2 last.
    if (file.hasAPETag())
        fields.Fill(FromApe(*file.APETag()));
    if (const TagLib::ID3v1::Tag *id3v1 = Id3v1Of(file))
        fields.Fill(FromId3v1(*id3v1));
    const auto id3v2 = LeadingId3v2(file, stream);
    if (id3v2)
        fields.Fill(FromId3v2(*id3v2));
    SetFields(info, fields);
    // These flags record which tags exist even when one of them gave no field.
    info.HasID3v1 = file.hasID3v1Tag();
    info.HasID3v2 = id3v2 != nullptr;
    info.HasAPE = file.hasAPETag();
    if (file.isValid() && file.audioProperties()) {
        SetStream(info, file.audioProperties());
        info.Profil = profile(*file.audioProperties());
    }
}

template <class TFile>
bool WriteApeTagged(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    // The audio properties are read even for a write (true), because HasAudioStream needs the
    // sample rate.
    TFile file(&stream, true, Style);
    if (!HasAudioStream(file))
        return false;
    // Reached only when the stream was understood; otherwise the file is left untouched and the
    // write fails.
    return WriteTrailer(file, fields);
}

} // namespace

TFields FromApe(const TagLib::APE::Tag &tag)
{
    TFields f;
    f.Title = ApeText(tag, "TITLE");
    f.Artist = ApeText(tag, "ARTIST");
    f.Album = ApeText(tag, "ALBUM");
    // The year comes from TagLib's own reading of the year item, not from the raw text.
    f.Year = YearText(tag.year());
    f.Genre = GenreFromText(ApeText(tag, "GENRE"));
    f.Comment = ApeText(tag, "COMMENT");
    f.Track = TrackText(ApeText(tag, "TRACK"));
    return f;
}

// Writes use mixed-case keys while ApeText reads upper-case ones.
void SetApeField(TagLib::APE::Tag &tag, TField field, const QString &value)
{
    const char *key = nullptr;
    switch (field) {
    case TField::Title:
        key = "Title";
        break;
    case TField::Artist:
        key = "Artist";
        break;
    case TField::Album:
        key = "Album";
        break;
    case TField::Year:
        key = "Year";
        break;
    case TField::Genre:
        key = "Genre";
        break;
    case TField::Comment:
        key = "Comment";
        break;
    case TField::Track:
        key = "Track";
        break;
    }
    // A blank or whitespace-only value removes the item; otherwise addValue with replace true
    // swaps every old value for the single new one.
    if (value.trimmed().isEmpty())
        tag.removeItem(key);
    else
        tag.addValue(key, ToTagString(value), true);
}

// ID3v1 is a fixed 128 bytes, and completeTagSize counts the APE header and footer too: an ID3v1
// tag plus a 2000-byte APE tag give 2128.
long long TrailingTagBytes(bool id3v1, const TagLib::APE::Tag *ape)
{
    long long bytes = id3v1 ? 128 : 0;
    if (ape && ape->footer())
        bytes += ape->footer()->completeTagSize();
    return bytes;
}

// These non-template overloads expose the local WriteTrailer for TagLib's two file classes.
bool WriteApeTrailer(TagLib::APE::File &file, const TFieldWrites &fields)
{
    return WriteTrailer(file, fields);
}

bool WriteApeTrailer(TagLib::MPC::File &file, const TFieldWrites &fields)
{
    return WriteTrailer(file, fields);
}

void ParseMusepack(TagLib::IOStream &stream, TTrackInfo &info)
{
    // The Musepack profile is read from the stream, guided by the stream version TagLib found.
    ParseApeTagged<TagLib::MPC::File>(stream, info, [&stream](const TagLib::MPC::Properties &properties) {
        return EncoderProfile::Musepack(stream, properties.mpcVersion());
    });
}

bool WriteMusepack(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    return WriteApeTagged<TagLib::MPC::File>(stream, fields);
}

void ParseMonkeysAudio(TagLib::IOStream &stream, TTrackInfo &info)
{
    // Only the stream is used for the Monkey's Audio profile; the TagLib properties are ignored.
    ParseApeTagged<TagLib::APE::File>(
        stream, info, [&stream](const TagLib::APE::Properties &) { return EncoderProfile::MonkeysAudio(stream); });
}

bool WriteMonkeysAudio(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    return WriteApeTagged<TagLib::APE::File>(stream, fields);
}

void ParseWavPack(TagLib::IOStream &stream, TTrackInfo &info)
{
    // A WavPack profile is built from the lossless flag, the bit depth and the sample rate.
    ParseApeTagged<TagLib::WavPack::File>(stream, info, [](const TagLib::WavPack::Properties &properties) {
        return EncoderProfile::WavPack(properties.isLossless(), properties.bitsPerSample(), properties.sampleRate());
    });
}

bool WriteWavPack(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    return WriteApeTagged<TagLib::WavPack::File>(stream, fields);
}

} // namespace AudioFormats
