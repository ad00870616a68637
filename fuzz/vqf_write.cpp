// The TwinVQ text writer: any file, any chunk, any text. A write that is
// refused leaves the file as it was; a write that is done reads back: the
// field holds the text written (trimmed), every other fact is as before,
// and the bytes after the header are untouched.
//
// Input: one byte choosing the chunk, the text (Fuzz::TInput::Text), then
// the file.

#include "FuzzSupport.h"

#include "audio/VqfReader.h"

#include <taglib/tfilestream.h>

namespace {

struct TChunkField {
    const char *Id;
    QString TVqfInfo::*Field;
};

const TChunkField Chunks[] = {
    {"NAME", &TVqfInfo::Title}, {"AUTH", &TVqfInfo::Artist}, {"COMT", &TVqfInfo::Comment}, {"ALBM", &TVqfInfo::Album},
    {"DATE", &TVqfInfo::Year},  {"GENR", &TVqfInfo::Genre},  {"TRCK", &TVqfInfo::Track},
};

TVqfInfo Read(const QString &path)
{
    TagLib::FileStream stream(QFile::encodeName(path).constData(), true);
    return stream.isOpen() ? ReadVqf(stream) : TVqfInfo();
}

// The bytes after the header (the "DATA" mark and the audio).
QByteArray AfterHeader(const QByteArray &file)
{
    if (file.size() < 16)
        return {};
    const auto *s = reinterpret_cast<const unsigned char *>(file.constData());
    const qint64 header = (qint64(s[12]) << 24) | (qint64(s[13]) << 16) | (qint64(s[14]) << 8) | s[15];
    return file.mid(16 + header);
}

QString Describe(const TVqfInfo &info)
{
    return QStringList{Fuzz::Shown(info.Title),          Fuzz::Shown(info.Artist),       Fuzz::Shown(info.Comment),
                       Fuzz::Shown(info.Album),          Fuzz::Shown(info.Year),         Fuzz::Shown(info.Genre),
                       Fuzz::Shown(info.Track),          QString::number(info.Channels), QString::number(info.Bitrate),
                       QString::number(info.SampleRate), QString::number(info.LengthMs), info.Version}
        .join(u' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::TInput input(data, size);
    const TChunkField &chunk = Chunks[input.Byte() % std::size(Chunks)];
    const QString value = input.Text();
    const QByteArray before = input.Rest();

    const QString path = Fuzz::ScratchFolder() + QStringLiteral("f.vqf");
    Fuzz::WriteFile(path, before);
    const TVqfInfo old = Read(path);

    const bool written = WriteVqfText(path, {{chunk.Id, value}});
    const QByteArray after = Fuzz::ReadFile(path);
    if (!written) {
        FUZZ_CHECK(after == before, QStringLiteral("a refused write changed the file"));
        return 0;
    }

    TVqfInfo expected = old;
    expected.*chunk.Field = value.trimmed();
    const TVqfInfo now = Read(path);
    FUZZ_CHECK(Describe(now) == Describe(expected),
               QStringLiteral("%1 := %2\n  read   %3\n  wanted %4")
                   .arg(QLatin1String(chunk.Id), Fuzz::Shown(value), Describe(now), Describe(expected)));
    FUZZ_CHECK(AfterHeader(after) == AfterHeader(before), QStringLiteral("the audio data changed"));
    return 0;
}
