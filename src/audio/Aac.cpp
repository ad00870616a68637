// Raw AAC files (ADTS or ADIF): tags as in an MP3 file, the stream read by
// the ADTS reader.

#include "audio/AdtsReader.h"
#include "audio/AudioFormats.h"
#include "audio/EncoderProfile.h"

#include <taglib/apefooter.h>
#include <taglib/apetag.h>
#include <taglib/id3v2framefactory.h>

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

void ParseAac(TagLib::IOStream &stream, TTrackInfo &info)
{
    // ID3v2 in front, APE and ID3v1 at the end, as in an MP3 file.
    TRawFile file(&stream);
    const long long length = stream.length();
    const long long id3v2Size = EncoderProfile::LeadingId3v2Size(stream);
    std::unique_ptr<TagLib::ID3v2::Tag> id3v2;
    if (id3v2Size > 0)
        id3v2 = std::make_unique<TagLib::ID3v2::Tag>(&file, 0, TagLib::ID3v2::FrameFactory::instance());
    std::unique_ptr<TagLib::ID3v1::Tag> id3v1;
    long long end = length;
    if (length - 128 >= id3v2Size) {
        stream.seek(length - 128);
        if (stream.readBlock(3) == TagLib::ByteVector("TAG", 3)) {
            id3v1 = std::make_unique<TagLib::ID3v1::Tag>(&file, length - 128);
            end -= 128;
        }
    }
    std::unique_ptr<TagLib::APE::Tag> ape;
    if (end - 32 >= id3v2Size) {
        stream.seek(end - 32);
        if (stream.readBlock(8) == TagLib::ByteVector("APETAGEX", 8)) {
            ape = std::make_unique<TagLib::APE::Tag>(&file, end - 32);
            if (ape->footer())
                end -= ape->footer()->completeTagSize();
        }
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
    const TAacStreamInfo aac = ReadAacStream(stream, id3v2Size, end);
    if (aac.Valid) {
        info.Time = static_cast<int>(aac.LengthMs / 1000);
        info.Bitrate = aac.Bitrate;
        info.Profil = aac.Profile;
    }
}

bool WriteAac(TagLib::IOStream &stream, TField field, const QString &value)
{
    {
        TagLib::MPEG::File probe(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        const long long begin = EncoderProfile::LeadingId3v2Size(stream);
        const long long end = stream.length()
                              - TrailingTagBytes(probe.hasID3v1Tag(), probe.hasAPETag() ? probe.APETag() : nullptr);
        const TAacStreamInfo aac = ReadAacStream(stream, begin, end);
        if (!aac.Valid || aac.Adif) // an ID3v2 tag in front of ADIF is nothing players expect
            return false;
    }
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!file.isValid())
        return false;
    return WriteMpegTags(file, field, value);
}

} // namespace AudioFormats
