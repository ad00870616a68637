// OptimFROG files: the stream facts from the "OFR " header, the tags at the
// end laid out as in a Monkey's Audio file.

#include "audio/AudioFormats.h"
#include "audio/OptimFrogReader.h"

#include <algorithm>
#include <limits>

namespace AudioFormats {

using namespace TagText;

void ParseOptimFrog(TagLib::IOStream &stream, TTrackInfo &info)
{
    const TOptimFrogInfo ofr = ReadOptimFrog(stream);
    if (!ofr.Valid)
        return;
    TagLib::APE::File file(&stream, false);
    TFields fields;
    if (file.hasAPETag())
        fields.Fill(FromApe(*file.APETag()));
    if (const TagLib::ID3v1::Tag *id3v1 = Id3v1Of(file))
        fields.Fill(FromId3v1(*id3v1));
    SetFields(info, fields);
    info.HasID3v1 = file.hasID3v1Tag();
    info.HasAPE = file.hasAPETag();
    // A header may claim more samples than whole seconds an int holds.
    info.Time = static_cast<int>(std::clamp<long long>(ofr.LengthMs / 1000, 0, std::numeric_limits<int>::max()));
    info.SampleRate = ofr.SampleRate;
    info.Channels = ofr.Channels;
    const long long audio =
        stream.length() - TrailingTagBytes(file.hasID3v1Tag(), file.hasAPETag() ? file.APETag() : nullptr);
    if (ofr.LengthMs > 0 && audio > 0)
        info.Bitrate = static_cast<int>(audio * 8 / ofr.LengthMs);
    if (!ofr.EncoderVersion.isEmpty())
        info.Profil = QStringLiteral("OptimFROG ") + ofr.EncoderVersion;
}

bool WriteOptimFrog(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    if (!ReadOptimFrog(stream).Valid)
        return false;
    TagLib::APE::File file(&stream, false);
    if (!file.isValid())
        return false;
    return WriteApeTrailer(file, fields);
}

} // namespace AudioFormats
