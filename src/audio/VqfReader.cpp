#include "audio/VqfReader.h"

#include "audio/TagText.h"
#include "platform/FileStamp.h"

#include <taglib/tbytevector.h>
#include <taglib/tiostream.h>

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// The header: at most 1 MB, never past the file's end, of at most 1000
// chunks.
constexpr long long MaxHeaderSize = 1024 * 1024;
constexpr int MaxChunks = 1000;

QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The size the first 16 bytes give the header, -1 when they are no TwinVQ
// start or the header cannot be in a file of fileSize bytes.
long long HeaderSize(QByteArrayView start, long long fileSize)
{
    if (start.size() < 16 || !start.startsWith("TWIN"))
        return -1;
    const long long size = qFromBigEndian<quint32>(start.data() + 12);
    if (size < 8 || size > MaxHeaderSize || 16 + size > fileSize)
        return -1;
    return size;
}

struct TChunk {
    QByteArray Id;
    QByteArray Body;
};

// The chunks of a header as they are read, in order: the walk ends at the
// header's end, at a "DATA" chunk, at a chunk running past the header (or
// too short for its id and size) and after MaxChunks chunks. End is where it
// ended; what lies from there to the header's end is never read.
struct TWalk {
    std::vector<TChunk> Chunks;
    long long End = 0;
};

TWalk WalkChunks(QByteArrayView header)
{
    TWalk walk;
    const long long size = header.size();
    while (walk.End + 8 <= size && static_cast<int>(walk.Chunks.size()) < MaxChunks) {
        const QByteArray id = header.sliced(walk.End, 4).toByteArray();
        const long long length = qFromBigEndian<quint32>(header.data() + walk.End + 4);
        const long long body = walk.End + 8;
        if (length > size - body || id == "DATA")
            break;
        walk.Chunks.push_back({id, header.sliced(body, length).toByteArray()});
        walk.End = body + length;
    }
    return walk;
}

// The facts of the chunks (a text chunk given twice: the later counts);
// false when they hold no usable "COMM" chunk. dataSize is "DSIZ", -1
// without one.
bool ReadChunks(const std::vector<TChunk> &chunks, TVqfInfo &info, long long &dataSize)
{
    bool haveComm = false;
    dataSize = -1;
    for (const TChunk &chunk : chunks) {
        const QByteArray &id = chunk.Id;
        const char *data = chunk.Body.constData();
        if (id == "COMM" && chunk.Body.size() >= 12) {
            info.Channels = static_cast<int>(qFromBigEndian<quint32>(data)) + 1;
            info.Bitrate = static_cast<int>(qFromBigEndian<quint32>(data + 4));
            const quint32 rate = qFromBigEndian<quint32>(data + 8);
            switch (rate) {
            case 11:
                info.SampleRate = 11025;
                break;
            case 22:
                info.SampleRate = 22050;
                break;
            case 44:
                info.SampleRate = 44100;
                break;
            default:
                info.SampleRate = rate < 1000 ? static_cast<int>(rate * 1000) : 0;
            }
            haveComm = info.Channels >= 1 && info.Channels <= 2 && info.Bitrate > 0 && info.Bitrate < 10000;
        } else if (id == "DSIZ" && chunk.Body.size() >= 4) {
            dataSize = qFromBigEndian<quint32>(data);
        } else if (id == "NAME") {
            info.Title = TagText::DecodeSingleByte(chunk.Body);
        } else if (id == "AUTH") {
            info.Artist = TagText::DecodeSingleByte(chunk.Body);
        } else if (id == "COMT") {
            info.Comment = TagText::DecodeSingleByte(chunk.Body);
        } else if (id == "ALBM") {
            info.Album = TagText::DecodeSingleByte(chunk.Body);
        } else if (id == "DATE" || id == "YEAR") {
            info.Year = TagText::DecodeSingleByte(chunk.Body);
        } else if (id == "GENR") {
            info.Genre = TagText::DecodeSingleByte(chunk.Body);
        } else if (id == "TRCK") {
            info.Track = TagText::DecodeSingleByte(chunk.Body);
        }
    }
    return haveComm;
}

// Whether a chunk holds the field of key: the year is "DATE" or "YEAR".
bool SameField(const QByteArray &id, const QByteArray &key)
{
    if (key == "DATE")
        return id == "DATE" || id == "YEAR";
    return id == key;
}

} // namespace

TVqfInfo ReadVqf(TagLib::IOStream &stream)
{
    TVqfInfo info;
    const long long fileSize = stream.length();
    if (fileSize < 16)
        return info;
    stream.seek(0);
    const TagLib::ByteVector start = stream.readBlock(16);
    const long long headerSize = HeaderSize(QByteArrayView(start.data(), start.size()), fileSize);
    if (headerSize < 0)
        return info;
    const TagLib::ByteVector header = stream.readBlock(static_cast<unsigned long>(headerSize));
    if (static_cast<long long>(header.size()) < headerSize)
        return info;
    info.Version = QString::fromLatin1(start.mid(4, 8).data(), 8);

    long long dataSize = -1;
    if (!ReadChunks(WalkChunks(QByteArrayView(header.data(), header.size())).Chunks, info, dataSize))
        return info;
    info.Valid = true;
    // The audio data follows the header; its size is "DSIZ" when given,
    // otherwise what the file holds after the header. A DSIZ larger than
    // the file is cut to the file.
    const long long available = fileSize - 16 - headerSize;
    if (dataSize < 0 || dataSize > available)
        dataSize = available;
    info.LengthMs = dataSize * 8 / info.Bitrate;
    return info;
}

bool WriteVqfText(const QString &path, const QList<TVqfText> &texts)
{
    // The reader ends a text at its first NUL, so a text holding one would
    // not read back.
    for (const TVqfText &text : texts) {
        if (text.Value.contains(QChar(0)))
            return false;
    }
    // Writable in place, not merely replaceable through its folder.
    const int fd = OpenRegularFileForWriting(QFile::encodeName(path));
    if (fd < 0)
        return false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QByteArray start = file.read(16);
    const long long headerSize = HeaderSize(start, file.size());
    if (headerSize < 0)
        return false;
    const QByteArray header = file.read(headerSize);
    if (header.size() < headerSize)
        return false;

    // A file the reader takes, whose chunks are rebuilt as the reader walks
    // them; whatever of the header the walk does not reach (a "DATA" chunk
    // inside it and what follows, a chunk running past its end) stays as it
    // is after them, where the reader still does not reach it.
    TWalk walk = WalkChunks(header);
    TVqfInfo facts;
    long long dataSize = -1;
    if (!ReadChunks(walk.Chunks, facts, dataSize))
        return false;

    // The new chunk takes the place of the first chunk of its field (every
    // other one goes, so none read later hides it), else stands before the
    // data size, else after the last chunk.
    // Several texts are placed one after the other, as one write each would.
    std::vector<TChunk> updated = std::move(walk.Chunks);
    for (const TVqfText &text : texts) {
        const QByteArray key(text.Id, 4);
        const QByteArray bytes = TagText::EncodeSingleByte(text.Value.trimmed());
        std::vector<TChunk> chunks = std::move(updated);
        updated.clear();
        bool placed = false;
        for (TChunk &chunk : chunks) {
            if (SameField(chunk.Id, key)) {
                if (!placed && !bytes.isEmpty())
                    updated.push_back({key, bytes});
                placed = true;
                continue;
            }
            if (chunk.Id == "DSIZ" && !placed && !bytes.isEmpty()) {
                updated.push_back({key, bytes});
                placed = true;
            }
            updated.push_back(std::move(chunk));
        }
        if (!placed && !bytes.isEmpty())
            updated.push_back({key, bytes});
        if (static_cast<int>(updated.size()) > MaxChunks)
            return false;
    }

    QByteArray rebuilt;
    for (const TChunk &chunk : updated)
        rebuilt += chunk.Id + BigEndian32(static_cast<quint32>(chunk.Body.size())) + chunk.Body;
    rebuilt += header.mid(walk.End);
    if (rebuilt.size() > MaxHeaderSize)
        return false;

    // The new file is written unbuffered, so a full disk fails the write
    // that meets it rather than the close inside commit(), which QSaveFile
    // does not count as a failed write; it is synced and given the old
    // file's permissions before it replaces the old file. Any failure
    // leaves the old file as it was and removes the new one.
    const QFile::Permissions permissions = file.permissions();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    auto put = [&out](const QByteArray &block) { return out.write(block) == block.size(); };
    bool written = put(start.left(12)) && put(BigEndian32(static_cast<quint32>(rebuilt.size()))) && put(rebuilt) &&
                   file.seek(16 + headerSize);
    // The rest of the file (the "DATA" mark and the audio) as it is.
    while (written && !file.atEnd()) {
        const QByteArray block = file.read(1024 * 1024);
        written = !block.isEmpty() && put(block);
    }
    file.close();
    written = written && out.setPermissions(permissions) && (::fsync(out.handle()) == 0 || errno == EINVAL);
    if (!written) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}
