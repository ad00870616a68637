// TwinVQ files: the header chunks, read and rewritten by the TwinVQ reader.

#include "audio/AudioFormats.h"
#include "audio/GenreTable.h"
#include "audio/VqfReader.h"

namespace AudioFormats {

using namespace TagText;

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
    if (vqf.SampleRate > 0)
        info.Profil = QStringLiteral("%1 kHz %2")
                          .arg(vqf.SampleRate / 1000)
                          .arg(vqf.Channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));
}

bool WriteVqf(const QString &path, TField field, const QString &value)
{
    const char *id = nullptr;
    switch (field) {
    case TField::Title:
        id = "NAME";
        break;
    case TField::Artist:
        id = "AUTH";
        break;
    case TField::Album:
        id = "ALBM";
        break;
    case TField::Year:
        id = "DATE";
        break;
    case TField::Genre:
        id = "GENR";
        break;
    case TField::Comment:
        id = "COMT";
        break;
    case TField::Track:
        id = "TRCK";
        break;
    }
    return WriteVqfText(path, id, value);
}

} // namespace AudioFormats
