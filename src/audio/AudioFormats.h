#pragma once

// The format families of the audio binding as its dispatcher and the
// families themselves see them: each family parses a file from a read
// stream and writes fields of its tags (all of them, in the order given, in
// one save), and the helpers of the tag kinds
// several families share (ID3v2 and ID3v1 in Mpeg.cpp, APE in
// ApeTagged.cpp).

#include "audio/AudioLibrary.h"
#include "audio/TagText.h"

#include <taglib/apefile.h>
#include <taglib/audioproperties.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/tiostream.h>

#include <QString>

#include <memory>

namespace AudioFormats {

using TField = TAudioLibrary::TField;
using TFieldWrites = TAudioLibrary::TFieldWrites;
using TagText::TFields;

// Stream facts are read as averages over the whole stream.
constexpr auto Style = TagLib::AudioProperties::Average;

// Whether a parse reads the stream's facts (length, bitrate, rate,
// channels, profile) besides the tags: on this thread, not within a
// TTagsOnly scope (TAudioLibrary::ReadTags).
bool StreamFacts();
class TTagsOnly {
public:
    TTagsOnly();
    ~TTagsOnly();
    TTagsOnly(const TTagsOnly &) = delete;
    TTagsOnly &operator=(const TTagsOnly &) = delete;

private:
    bool was_;
};

// A file is written only when its audio stream was read: a file TagLib does
// not understand is left as it is.
template <class TFile>
bool HasAudioStream(TFile &file)
{
    return file.isValid() && file.audioProperties() && file.audioProperties()->sampleRate() > 0;
}

// --- ID3v2 and ID3v1 (Mpeg.cpp) ---------------------------------------------

TFields FromId3v2(const TagLib::ID3v2::Tag &tag);
TFields FromId3v1(const TagLib::ID3v1::Tag &tag);
// An ID3v2 tag at the start of a file whose TagLib class skips it (Monkey's
// Audio, Musepack, OptimFROG): read as the last resort.
std::unique_ptr<TagLib::ID3v2::Tag> LeadingId3v2(TagLib::File &file, TagLib::IOStream &stream);
void SetId3v2Field(TagLib::ID3v2::Tag &tag, TField field, const QString &value);
void SetId3v1Field(TagLib::ID3v1::Tag &tag, TField field, const QString &value);
// TagLib reads the comment of an ID3v1 tag without a track number (all 30
// bytes of the field) as Latin-1, past the string handler, so a Polish
// comment would read wrong and be written back as question marks: it is read
// again, through the handler's rules, from the tag at the end of the file.
void RereadId3v1Comment(TagLib::File &file, TagLib::ID3v1::Tag &tag);
// The file's ID3v1 tag with its comment read right, or null.
template <class TFile>
TagLib::ID3v1::Tag *Id3v1Of(TFile &file)
{
    if (!file.hasID3v1Tag())
        return nullptr;
    TagLib::ID3v1::Tag *tag = file.ID3v1Tag();
    RereadId3v1Comment(file, *tag);
    return tag;
}
// A tag keeps its version; a new tag is version 2.3, the one every player
// reads.
TagLib::ID3v2::Version Id3v2VersionFor(const TagLib::ID3v2::Tag *tag, bool had);
// ID3v2 (made when missing), and ID3v1 and APE when present.
bool WriteMpegTags(TagLib::MPEG::File &file, const TFieldWrites &fields);

// --- APE (ApeTagged.cpp) ----------------------------------------------------

TFields FromApe(const TagLib::APE::Tag &tag);
void SetApeField(TagLib::APE::Tag &tag, TField field, const QString &value);
// Bytes of the tags at the end of a file (APE tag and ID3v1).
long long TrailingTagBytes(bool id3v1, const TagLib::APE::Tag *ape);
// An APE tag (made when missing) and an ID3v1 tag kept when present: the
// tags at the end of a Musepack, Monkey's Audio or OptimFROG file.
bool WriteApeTrailer(TagLib::APE::File &file, const TFieldWrites &fields);
bool WriteApeTrailer(TagLib::MPC::File &file, const TFieldWrites &fields);

// --- The families -------------------------------------------------------------

void ParseMpeg(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteMpeg(TagLib::IOStream &stream, const TFieldWrites &fields);

void ParseMusepack(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteMusepack(TagLib::IOStream &stream, const TFieldWrites &fields);
void ParseMonkeysAudio(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteMonkeysAudio(TagLib::IOStream &stream, const TFieldWrites &fields);

void ParseAsf(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteAsf(TagLib::IOStream &stream, const TFieldWrites &fields);

void ParseVorbis(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteVorbis(TagLib::IOStream &stream, const TFieldWrites &fields);
void ParseFlac(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteFlac(TagLib::IOStream &stream, const TFieldWrites &fields);

void ParseWave(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteWave(TagLib::IOStream &stream, const TFieldWrites &fields);
void ParseAiff(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteAiff(TagLib::IOStream &stream, const TFieldWrites &fields);

void ParseOpus(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteOpus(TagLib::IOStream &stream, const TFieldWrites &fields);

void ParseWavPack(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteWavPack(TagLib::IOStream &stream, const TFieldWrites &fields);

void ParseMp4(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteMp4(TagLib::IOStream &stream, const TFieldWrites &fields);

void ParseAac(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteAac(TagLib::IOStream &stream, const TFieldWrites &fields);

void ParseOptimFrog(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteOptimFrog(TagLib::IOStream &stream, const TFieldWrites &fields);

// TwinVQ files are rewritten as a whole, so their writer takes the path.
void ParseVqf(TagLib::IOStream &stream, TTrackInfo &info);
bool WriteVqf(const QString &path, const TFieldWrites &fields);

} // namespace AudioFormats
