#include "audio/VqfReader.h"

#include "audio/TagText.h"
#include "platform/CodePage.h"

#include <taglib/tbytevector.h>
#include <taglib/tiostream.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

QString ChunkText(const char *data, long long size)
{
    return TagText::DecodeSingleByte(QByteArrayView(data, static_cast<qsizetype>(size)));
}

QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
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
    if (start.size() < 16 || !start.startsWith("TWIN"))
        return info;
    const auto *s = reinterpret_cast<const unsigned char *>(start.data());
    const long long headerSize = qFromBigEndian<quint32>(s + 12);
    // The chunks of the header: at most 1 MB and never past the file's end.
    if (headerSize < 8 || headerSize > 1024 * 1024 || 16 + headerSize > fileSize)
        return info;
    const TagLib::ByteVector header = stream.readBlock(static_cast<unsigned long>(headerSize));
    if (static_cast<long long>(header.size()) < headerSize)
        return info;
    info.Version = QString::fromLatin1(start.mid(4, 8).data(), 8);

    const auto *h = reinterpret_cast<const unsigned char *>(header.data());
    long long at = 0;
    bool haveComm = false;
    long long dataSize = -1;
    for (int chunks = 0; at + 8 <= headerSize && chunks < 1000; ++chunks) {
        const QByteArray id(header.data() + at, 4);
        const long long size = qFromBigEndian<quint32>(h + at + 4);
        const long long body = at + 8;
        if (size > headerSize - body)
            break; // a chunk running past the header
        const char *data = header.data() + body;
        if (id == "COMM" && size >= 12) {
            info.Channels = static_cast<int>(qFromBigEndian<quint32>(h + body)) + 1;
            info.Bitrate = static_cast<int>(qFromBigEndian<quint32>(h + body + 4));
            const quint32 rate = qFromBigEndian<quint32>(h + body + 8);
            switch (rate) {
            case 11: info.SampleRate = 11025; break;
            case 22: info.SampleRate = 22050; break;
            case 44: info.SampleRate = 44100; break;
            default: info.SampleRate = rate < 1000 ? static_cast<int>(rate * 1000) : 0;
            }
            haveComm = info.Channels >= 1 && info.Channels <= 2 && info.Bitrate > 0 && info.Bitrate < 10000;
        } else if (id == "DSIZ" && size >= 4) {
            dataSize = qFromBigEndian<quint32>(h + body);
        } else if (id == "NAME") {
            info.Title = ChunkText(data, size);
        } else if (id == "AUTH") {
            info.Artist = ChunkText(data, size);
        } else if (id == "COMT") {
            info.Comment = ChunkText(data, size);
        } else if (id == "ALBM") {
            info.Album = ChunkText(data, size);
        } else if (id == "DATE" || id == "YEAR") {
            info.Year = ChunkText(data, size);
        } else if (id == "GENR") {
            info.Genre = ChunkText(data, size);
        } else if (id == "TRCK") {
            info.Track = ChunkText(data, size);
        } else if (id == "DATA") {
            break;
        }
        at = body + size;
    }
    if (!haveComm)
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

bool WriteVqfText(const QString &path, const char *id, const QString &value)
{
    QFile file(path);
    // Writable in place, not merely replaceable through its folder.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray start = file.read(16);
    if (start.size() < 16 || !start.startsWith("TWIN"))
        return false;
    const auto *s = reinterpret_cast<const unsigned char *>(start.constData());
    const long long headerSize = qFromBigEndian<quint32>(s + 12);
    if (headerSize < 8 || headerSize > 1024 * 1024 || 16 + headerSize > file.size())
        return false;
    const QByteArray header = file.read(headerSize);
    if (header.size() < headerSize)
        return false;

    // The chunks, which must fill the header exactly.
    struct TChunk {
        QByteArray Id;
        QByteArray Body;
    };
    std::vector<TChunk> chunks;
    const auto *h = reinterpret_cast<const unsigned char *>(header.constData());
    long long at = 0;
    bool haveComm = false;
    while (at < headerSize) {
        if (at + 8 > headerSize || chunks.size() >= 1000)
            return false;
        const long long size = qFromBigEndian<quint32>(h + at + 4);
        if (size > headerSize - at - 8)
            return false;
        TChunk chunk{header.mid(at, 4), header.mid(at + 8, size)};
        haveComm = haveComm || (chunk.Id == "COMM" && size >= 12);
        chunks.push_back(std::move(chunk));
        at += 8 + size;
    }
    if (!haveComm)
        return false;

    const QByteArray key(id, 4);
    const QString text = value.trimmed();
    const QByteArray bytes = CodePage::CanEncodeWindows1250(text) ? CodePage::EncodeWindows1250(text) : text.toUtf8();
    std::vector<TChunk> updated;
    bool placed = false;
    for (TChunk &chunk : chunks) {
        if (chunk.Id == key) {
            if (!placed && !bytes.isEmpty())
                updated.push_back({key, bytes});
            placed = true;
            continue;
        }
        if (chunk.Id == "DSIZ" && !placed && !bytes.isEmpty()) {
            updated.push_back({key, bytes}); // text chunks stand before the data size
            placed = true;
        }
        updated.push_back(std::move(chunk));
    }
    if (!placed && !bytes.isEmpty())
        updated.push_back({key, bytes});

    QByteArray rebuilt;
    for (const TChunk &chunk : updated) {
        rebuilt += chunk.Id + BigEndian32(static_cast<quint32>(chunk.Body.size())) + chunk.Body;
    }

    // The new file is written unbuffered, so a full disk fails the write
    // that meets it rather than the close inside commit(), which QSaveFile
    // does not count as a failed write; it is synced and given the old
    // file's permissions before it replaces the old file. Any failure
    // leaves the old file as it was and removes the new one.
    const QFile::Permissions permissions = file.permissions();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    auto put = [&out](const QByteArray &bytes) { return out.write(bytes) == bytes.size(); };
    bool written = put(start.left(12)) && put(BigEndian32(static_cast<quint32>(rebuilt.size()))) && put(rebuilt)
                   && file.seek(16 + headerSize);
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
