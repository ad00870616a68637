// TwinVQ files: the header chunks, read and rewritten by the TwinVQ reader.

#include "audio/AudioFormats.h"
#include "audio/GenreTable.h"
#include "audio/VqfReader.h"

namespace AudioFormats {

using namespace TagText;

// Copies the header facts and texts of a valid TwinVQ file. An invalid one leaves info untouched.
void ParseVqf(TagLib::IOStream &stream, TTrackInfo &info)
{
    const TVqfInfo vqf = ReadVqf(stream);
    if (!vqf.Valid)
        return;
    info.Title = vqf.Title;
    info.Artist = vqf.Artist;
    info.Album = vqf.Album;
    info.Year = vqf.Year;
    info.Genre = GenreFromText(vqf.Genre);
    info.Comment = vqf.Comment;
    info.Track = TrackText(vqf.Track);
    info.Time = static_cast<int>(vqf.LengthMs / 1000);
    info.Bitrate = vqf.Bitrate;
    info.SampleRate = vqf.SampleRate;
    info.Channels = vqf.Channels;
    // The profile is the rate in whole kHz, with mono for one channel and stereo for any other
    // count: 22050 Hz in two channels gives "22 kHz stereo".
    if (vqf.SampleRate > 0)
        info.Profil = QStringLiteral("%1 kHz %2")
                          .arg(vqf.SampleRate / 1000)
                          .arg(vqf.Channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));
}

namespace {

const char *ChunkId(TField field)
{
    switch (field) {
    case TField::Title:
        return "NAME";
    case TField::Artist:
        return "AUTH";
    case TField::Album:
        return "ALBM";
    case TField::Year:
        return "DATE";
    case TField::Genre:
        return "GENR";
    case TField::Comment:
        return "COMT";
    case TField::Track:
        // Track breaks out of the switch to the "TRCK" return below.
        break;
    }
    return "TRCK";
}

} // namespace

bool WriteVqf(const QString &path, const TFieldWrites &fields)
{
    // All fields are gathered into one list, so the header is rewritten once for the whole set.
    QList<TVqfText> texts;
    for (const auto &[field, value] : fields)
        texts.append({ChunkId(field), value});
    return WriteVqfText(path, texts);
}

} // namespace AudioFormats
