// Raw AAC files (ADTS or ADIF): tags as in an MP3 file, the stream read by
// the ADTS reader.

#include "audio/AdtsReader.h"
#include "audio/AudioFormats.h"
#include "audio/EncoderProfile.h"

#include <taglib/apefooter.h>
#include <taglib/apetag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>

namespace AudioFormats {

using namespace TagText;

namespace {

// A file seen only through its stream, for TagLib's tag classes where no
// TagLib file class fits (TagLib's MPEG class would look through the whole
// file for MPEG frames it will not find).
class TRawFile : public TagLib::File {
public:
    explicit TRawFile(TagLib::IOStream *stream) : TagLib::File(stream) {}
    TagLib::Tag *tag() const override { return nullptr; }
    TagLib::AudioProperties *audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

} // namespace

namespace {

// Where the tags of a raw AAC file lie, as the reader finds them: an ID3v2
// tag at the start, an ID3v1 tag in the last 128 bytes, an APE tag before it
// (or at the end); the audio in between.
struct TAacLayout {
    long long Id3v2Size = 0;
    long long Id3v1At = -1;
    long long ApeFooterAt = -1;
    long long AudioEnd = 0;
};

TAacLayout FindTags(TagLib::IOStream &stream)
{
    TAacLayout layout;
    const long long length = stream.length();
    layout.Id3v2Size = EncoderProfile::LeadingId3v2Size(stream);
    layout.AudioEnd = length;
    if (length - 128 >= layout.Id3v2Size) {
        stream.seek(length - 128);
        if (stream.readBlock(3) == TagLib::ByteVector("TAG", 3)) {
            layout.Id3v1At = length - 128;
            layout.AudioEnd -= 128;
        }
    }
    if (layout.AudioEnd - 32 >= layout.Id3v2Size) {
        stream.seek(layout.AudioEnd - 32);
        if (stream.readBlock(8) == TagLib::ByteVector("APETAGEX", 8))
            layout.ApeFooterAt = layout.AudioEnd - 32;
    }
    return layout;
}

long long ApeTagSize(const TagLib::APE::Tag &tag)
{
    return tag.footer() ? tag.footer()->completeTagSize() : 0;
}

} // namespace

void ParseAac(TagLib::IOStream &stream, TTrackInfo &info)
{
    TRawFile file(&stream);
    TAacLayout layout = FindTags(stream);
    std::unique_ptr<TagLib::ID3v2::Tag> id3v2;
    if (layout.Id3v2Size > 0)
        id3v2 = std::make_unique<TagLib::ID3v2::Tag>(&file, 0, TagLib::ID3v2::FrameFactory::instance());
    std::unique_ptr<TagLib::ID3v1::Tag> id3v1;
    if (layout.Id3v1At >= 0)
        id3v1 = std::make_unique<TagLib::ID3v1::Tag>(&file, layout.Id3v1At);
    std::unique_ptr<TagLib::APE::Tag> ape;
    if (layout.ApeFooterAt >= 0) {
        ape = std::make_unique<TagLib::APE::Tag>(&file, layout.ApeFooterAt);
        layout.AudioEnd -= ApeTagSize(*ape);
    }
    TFields fields;
    if (id3v2)
        fields.Fill(FromId3v2(*id3v2));
    if (ape)
        fields.Fill(FromApe(*ape));
    if (id3v1)
        fields.Fill(FromId3v1(*id3v1));
    SetFields(info, fields);
    info.HasID3v1 = id3v1 != nullptr;
    info.HasID3v2 = id3v2 != nullptr;
    info.HasAPE = ape != nullptr;
    const TAacStreamInfo aac = ReadAacStream(stream, layout.Id3v2Size, layout.AudioEnd);
    if (aac.Valid) {
        info.Time = static_cast<int>(aac.LengthMs / 1000);
        info.Bitrate = aac.Bitrate;
        info.Profil = aac.Profile;
        info.SampleRate = aac.SampleRate;
        info.Channels = aac.Channels;
    }
}

// The tags are written where the reader finds them and nowhere else: the
// ID3v2 tag at the start (made when missing), and the APE and ID3v1 tags at
// the end when present. Bytes inside the stream that look like a tag (an
// "ID3" in the audio) are audio, and TagLib's MPEG class, which would take
// them for a tag, is not used.
bool WriteAac(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    TRawFile file(&stream);
    TAacLayout layout = FindTags(stream);
    std::unique_ptr<TagLib::APE::Tag> ape;
    long long apeSize = 0;
    if (layout.ApeFooterAt >= 0) {
        ape = std::make_unique<TagLib::APE::Tag>(&file, layout.ApeFooterAt);
        apeSize = ApeTagSize(*ape);
        layout.AudioEnd -= apeSize;
    }
    // Only a stream of ADTS frames between the tags is written: an ID3v2 tag
    // in front of ADIF is nothing players expect.
    const TAacStreamInfo aac = ReadAacStream(stream, layout.Id3v2Size, layout.AudioEnd);
    if (!aac.Valid || aac.Adif)
        return false;

    const bool hadId3v2 = layout.Id3v2Size > 0;
    auto id3v2 = hadId3v2 ? std::make_unique<TagLib::ID3v2::Tag>(&file, 0, TagLib::ID3v2::FrameFactory::instance())
                          : std::make_unique<TagLib::ID3v2::Tag>();
    for (const auto &[field, value] : fields)
        SetId3v2Field(*id3v2, field, value);
    // A tag left without frames goes; one with frames of other kinds (a
    // picture) stays.
    const TagLib::ByteVector id3v2Bytes =
        id3v2->frameList().isEmpty() ? TagLib::ByteVector() : id3v2->render(Id3v2VersionFor(id3v2.get(), hadId3v2));
    TagLib::ByteVector id3v1Bytes;
    if (layout.Id3v1At >= 0) {
        TagLib::ID3v1::Tag id3v1(&file, layout.Id3v1At);
        for (const auto &[field, value] : fields)
            SetId3v1Field(id3v1, field, value);
        id3v1Bytes = id3v1.render();
    }
    TagLib::ByteVector apeBytes;
    if (ape) {
        for (const auto &[field, value] : fields)
            SetApeField(*ape, field, value);
        if (!ape->itemListMap().isEmpty())
            apeBytes = ape->render();
    }

    // From the end to the start, so the places found stay where they are.
    if (layout.Id3v1At >= 0) {
        stream.seek(layout.Id3v1At);
        stream.writeBlock(id3v1Bytes);
    }
    if (ape)
        stream.insert(apeBytes, static_cast<unsigned long>(layout.AudioEnd), static_cast<unsigned long>(apeSize));
    stream.insert(id3v2Bytes, 0, static_cast<unsigned long>(layout.Id3v2Size));
    return true;
}

} // namespace AudioFormats
