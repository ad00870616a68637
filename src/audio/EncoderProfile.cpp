/*
 * Turns the headers of several audio formats into the short encoder profile texts of the track
 * list. Most functions only format values a caller has already parsed. Mpeg, Musepack and
 * MonkeysAudio read raw bytes through a TagLib::IOStream with ReadAt, and the last two first skip
 * a leading ID3v2 tag with LeadingId3v2Size. Any layout that does not match gives an empty text.
 * No state is kept between calls, but every read moves the stream's position, so a caller that
 * goes on reading must seek again.
 */
#include "audio/EncoderProfile.h"

#include <taglib/tbytevector.h>
#include <taglib/tiostream.h>

#include <QtEndian>

#include <cmath>

namespace EncoderProfile {

namespace {

// Seeks to an absolute offset and reads up to size bytes; the result may be shorter near the end
// of the stream, so every caller checks its size. A negative offset gives an empty vector without
// touching the stream.
TagLib::ByteVector ReadAt(TagLib::IOStream &stream, long long offset, unsigned long size)
{
    if (offset < 0)
        return {};
    stream.seek(static_cast<long>(offset));
    return stream.readBlock(size);
}

const unsigned char *Bytes(const TagLib::ByteVector &data)
{
    return reinterpret_cast<const unsigned char *>(data.data());
}

// Printable ASCII of a header text field, cut at the first byte that is not.
QString HeaderText(const unsigned char *p, int size)
{
    QString text;
    // Stops at the first byte outside 0x20..0x7E, so a zero-padded or binary field yields only its
    // leading text, e.g. "LAME3.100" followed by a zero byte gives "LAME3.100".
    for (int i = 0; i < size && p[i] >= 0x20 && p[i] < 0x7F; ++i)
        text += QLatin1Char(static_cast<char>(p[i]));
    return text.trimmed();
}

QString LamePresetName(int preset)
{
    // Codes outside this switch give an empty text, which Mpeg treats as "not a named preset" and
    // falls back to the quality field.
    switch (preset) {
    case 1000:
        return QStringLiteral("r3mix");
    case 1001:
        return QStringLiteral("standard");
    case 1002:
        return QStringLiteral("extreme");
    case 1003:
        return QStringLiteral("insane");
    case 1004:
        return QStringLiteral("fast standard");
    case 1005:
        return QStringLiteral("fast extreme");
    case 1006:
        return QStringLiteral("medium");
    case 1007:
        return QStringLiteral("fast medium");
    default:
        return {};
    }
}

// 44100 as "44.1", 8000 as "8", 22050 as "22.05".
QString Kilohertz(int sampleRate)
{
    // Four significant digits in 'g' form drop the trailing zeros.
    return QString::number(sampleRate / 1000.0, 'g', 4);
}

} // namespace

long long LeadingId3v2Size(TagLib::IOStream &stream)
{
    // The ID3v2 header is 10 bytes: "ID3", version, flags at byte 5, then a four-byte size at
    // bytes 6..9.
    const TagLib::ByteVector head = ReadAt(stream, 0, 10);
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    const unsigned char *p = Bytes(head);
    // Each size byte carries only 7 bits, so a set high bit means the header is not valid and no
    // tag is assumed.
    if ((p[6] | p[7] | p[8] | p[9]) & 0x80)
        return 0;
    // Example: size bytes 00 00 02 01 give (2 << 7) | 1 = 257 body bytes, so the tag spans 267
    // bytes, or 277 with a footer.
    const long long body = (p[6] << 21) | (p[7] << 14) | (p[8] << 7) | p[9];
    const bool footer = (p[5] & 0x10) != 0;
    const long long size = 10 + body + (footer ? 10 : 0);
    // A size that runs past the stream's end counts as no tag, so callers never seek beyond the
    // data.
    return size <= stream.length() ? size : 0;
}

QString Mpeg(TagLib::IOStream &stream, long long firstFrame)
{
    if (firstFrame < 0)
        return {};
    // 192 bytes cover the frame header, the largest side info and a Xing header with all four
    // optional fields, plus the 36 bytes of a LAME extension read by this function.
    const TagLib::ByteVector frame = ReadAt(stream, firstFrame, 4 + 32 + 120 + 36);
    if (frame.size() < 4)
        return {};
    const unsigned char *p = Bytes(frame);
    const int size = static_cast<int>(frame.size());
    // Eleven set sync bits (0xFF and the top three bits of the next byte) mark a frame header;
    // anything else at firstFrame gives empty.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return {};
    const int version = (p[1] >> 3) & 0x03; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const bool mono = ((p[3] >> 6) & 0x03) == 3;
    // The Xing/Info header follows the side info, whose size depends on version and channel mode:
    // 32 bytes for MPEG-1 stereo, 17 for MPEG-1 mono or MPEG-2/2.5 stereo, 9 for MPEG-2/2.5 mono.
    // Version values other than 3 take the MPEG-2 sizes.
    const int sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);

    // A VBRI header sits at a fixed 32 bytes after the frame header, whatever the side info size.
    if (size >= 4 + 32 + 4 && frame.mid(4 + 32, 4) == TagLib::ByteVector("VBRI", 4))
        return QStringLiteral("VBR");

    const int xing = 4 + sideInfo;
    if (size < xing + 8)
        return QStringLiteral("CBR");
    const TagLib::ByteVector id = frame.mid(static_cast<unsigned int>(xing), 4);
    const bool isXing = id == TagLib::ByteVector("Xing", 4);
    if (!isXing && id != TagLib::ByteVector("Info", 4))
        return QStringLiteral("CBR");
    const QString headerMode = isXing ? QStringLiteral("VBR") : QStringLiteral("CBR");

    // The flags word says which optional fields follow; each present field is skipped to find the
    // LAME extension. Example, MPEG-1 stereo with flags 0xF: Xing at 36, fields from 44, quality
    // at 152, LAME data from 156.
    const quint32 flags = qFromBigEndian<quint32>(p + xing + 4);
    int at = xing + 8;
    at += (flags & 0x1) ? 4 : 0;   // frames
    at += (flags & 0x2) ? 4 : 0;   // bytes
    at += (flags & 0x4) ? 100 : 0; // table of contents
    int quality = -1;
    if (flags & 0x8) {
        // The quality is only read when its four bytes were actually read, but the offset still
        // advances so the LAME data is looked for in the right place.
        if (at + 4 <= size)
            quality = static_cast<int>(qFromBigEndian<quint32>(p + at));
        at += 4;
    }
    // The LAME extension needs 28 bytes (through the preset at offset 26..27); a shorter remainder
    // gives just the header's own mode.
    if (at + 28 > size)
        return headerMode;
    const unsigned char *lame = p + at;
    const QString encoder = HeaderText(lame, 9);
    if (encoder.size() < 4)
        return headerMode;
    QString name = encoder;
    // Inserts a space after "LAME" when a digit follows, so "LAME3.100" becomes "LAME 3.100".
    if (encoder.startsWith(u"LAME") && encoder.size() > 4 && encoder.at(4).isDigit())
        name = QStringLiteral("LAME ") + encoder.mid(4);

    // Byte 9 holds the tag revision in its high nibble and the encoding method in its low nibble.
    const int revision = lame[9] >> 4;
    const int method = lame[9] & 0x0F;
    const int bitrate = lame[20];
    // The preset is the low 11 bits of the big-endian word at offset 26.
    const int preset = qFromBigEndian<quint16>(lame + 26) & 0x07FF;
    if (revision > 1 || method == 0)
        return name + u' ' + headerMode; // an old encoder without the extended fields

    QString mode;
    switch (method) {
    case 1:
    case 8:
        mode = QStringLiteral("CBR");
        break;
    case 2:
    case 9:
        mode = bitrate > 0 ? QStringLiteral("ABR %1").arg(bitrate) : QStringLiteral("ABR");
        break;
    default:
        // LAME's VBR presets are stored as 500 minus ten times the -V level, e.g. 480 gives -V2
        // and 410 gives -V9.
        if (preset >= 410 && preset <= 500 && preset % 10 == 0)
            mode = QStringLiteral("-V%1").arg((500 - preset) / 10);
        else if (!LamePresetName(preset).isEmpty())
            mode = LamePresetName(preset);
        else if (quality >= 0 && quality <= 100)
            mode = QStringLiteral("-V%1").arg((100 - quality) / 10);
        else
            mode = QStringLiteral("VBR");
    }
    return name + u' ' + mode;
}

QString MusepackProfileName(double profile)
{
    // The negated test also rejects NaN, which fails both comparisons.
    if (!(profile >= 0.0 && profile < 16.0))
        return {};
    const double whole = std::floor(profile);
    // Fractional values exist only on the SV8 scale, which starts at 5; e.g. 10.5 gives "--quality
    // 5.5".
    if (profile != whole) {
        if (profile < 5.0)
            return {};
        return QStringLiteral("--quality %1").arg(profile - 5.0, 0, 'g', 3);
    }
    switch (static_cast<int>(whole)) {
    case 1:
        return QStringLiteral("Experimental");
    case 5:
        return QStringLiteral("--quality 0");
    case 6:
        return QStringLiteral("--quality 1");
    case 7:
        return QStringLiteral("Telephone");
    case 8:
        return QStringLiteral("Thumb");
    case 9:
        return QStringLiteral("Radio");
    case 10:
        return QStringLiteral("Standard");
    case 11:
        return QStringLiteral("Xtreme");
    case 12:
        return QStringLiteral("Insane");
    case 13:
        return QStringLiteral("BrainDead");
    case 14:
        return QStringLiteral("--quality 9");
    case 15:
        return QStringLiteral("--quality 10");
    default:
        return {};
    }
}

QString Musepack(TagLib::IOStream &stream, int streamVersion)
{
    // The stream header is looked for right after a leading ID3v2 tag, or at 0 without one.
    const long long start = LeadingId3v2Size(stream);
    const TagLib::ByteVector head = ReadAt(stream, start, 16);
    if (head.size() < 12)
        return {};
    const unsigned char *p = Bytes(head);
    if (head.startsWith("MP+")) {
        // SV7 keeps its stream version in the low nibble of byte 3; other values fall through to
        // empty.
        if ((p[3] & 0x0F) != 7)
            return {};
        // The profile is bits 20..23 of the little-endian word at offset 8, giving 0..15 on the
        // SV7 scale.
        return MusepackProfileName((qFromLittleEndian<quint32>(p + 8) >> 20) & 0x0F);
    }
    if (head.startsWith("MPCK")) {
        // Packets: a two-letter key, a size (7 bits a byte, high bit set on
        // all bytes but the last) that counts key and size bytes, the payload.
        // The encoder information packet "EI" stands before the audio.
        const long long length = stream.length();
        long long at = start + 4;
        for (int packets = 0; packets < 64 && at + 3 <= length; ++packets) {
            const TagLib::ByteVector packet = ReadAt(stream, at, 16);
            if (packet.size() < 3)
                return {};
            const unsigned char *q = Bytes(packet);
            if (q[0] < 'A' || q[0] > 'Z' || q[1] < 'A' || q[1] > 'Z')
                return {};
            long long size = 0;
            int sizeBytes = 0;
            // Reads the variable-length size: e.g. 0x81 0x05 give (1 << 7) | 5 = 133. At most
            // eight bytes are used, and never more than the 16 bytes read.
            while (sizeBytes < 8 && 2 + sizeBytes < static_cast<int>(packet.size())) {
                const unsigned char b = q[2 + sizeBytes++];
                size = (size << 7) | (b & 0x7F);
                if (!(b & 0x80))
                    break;
            }
            const int headerSize = 2 + sizeBytes;
            // A size smaller than its own key and size bytes, or one running past the stream, ends
            // the walk so a broken packet cannot loop or jump outside the file.
            if (size < headerSize || at + size > length)
                return {};
            if (q[0] == 'E' && q[1] == 'I') {
                if (size < headerSize + 1 || headerSize >= static_cast<int>(packet.size()))
                    return {};
                // The first payload byte holds the profile in its upper 7 bits in eighths: 0x50
                // gives 40 / 8.0 = 5.0, "--quality 0".
                return MusepackProfileName((q[headerSize] >> 1) / 8.0);
            }
            // Audio ("AP") or stream end ("SE") means no encoder information preceded the audio,
            // so the walk stops.
            if ((q[0] == 'A' && q[1] == 'P') || (q[0] == 'S' && q[1] == 'E'))
                return {};
            at += size;
        }
        return {};
    }
    // Neither signature matched; the caller's stream version alone names the old streams.
    if (streamVersion >= 4 && streamVersion <= 6)
        return QStringLiteral("SV%1").arg(streamVersion);
    return {};
}

QString MonkeysAudioLevelName(int level)
{
    switch (level) {
    case 1000:
        return QStringLiteral("Fast");
    case 2000:
        return QStringLiteral("Normal");
    case 3000:
        return QStringLiteral("High");
    case 4000:
        return QStringLiteral("Extra High");
    case 5000:
        return QStringLiteral("Insane");
    default:
        return {};
    }
}

QString MonkeysAudio(TagLib::IOStream &stream)
{
    const long long start = LeadingId3v2Size(stream);
    const TagLib::ByteVector head = ReadAt(stream, start, 64);
    if (head.size() < 8 || !head.startsWith("MAC "))
        return {};
    const unsigned char *p = Bytes(head);
    const int version = qFromLittleEndian<quint16>(p + 4);
    // From version 3980 the header follows a descriptor whose length is at offset 8; accepted
    // lengths of 12..1024 keep the second read near the start.
    if (version >= 3980) {
        // A descriptor (its size at 8) and then the header, which opens with
        // the compression level.
        if (head.size() < 12)
            return {};
        const quint32 descriptor = qFromLittleEndian<quint32>(p + 8);
        if (descriptor < 12 || descriptor > 1024)
            return {};
        const TagLib::ByteVector level = ReadAt(stream, start + descriptor, 2);
        if (level.size() < 2)
            return {};
        return MonkeysAudioLevelName(qFromLittleEndian<quint16>(Bytes(level)));
    }
    // Older headers keep the compression level directly at offset 6.
    return MonkeysAudioLevelName(qFromLittleEndian<quint16>(p + 6));
}

QString Vorbis(int nominal, int minimum, int maximum, int channels, int sampleRate)
{
    if (nominal <= 0)
        return {};
    // Rounds to the nearest kbit/s: 127600 gives 128.
    const int kbps = (nominal + 500) / 1000;
    // Equal nonzero minimum, maximum and nominal rates mark a managed constant-bitrate stream.
    if (minimum > 0 && minimum == maximum && maximum == nominal)
        return QStringLiteral("CBR %1").arg(kbps);
    // libvorbis' nominal bitrates of the quality levels -1..10 at 44.1 and
    // 48 kHz.
    static constexpr int Stereo[] = {45, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 500};
    static constexpr int Mono[] = {32, 48, 60, 70, 80, 86, 96, 110, 120, 140, 160, 240};
    // The tables only hold for these two rates and for one or two channels; anything else falls to
    // the approximate text.
    if (sampleRate == 44100 || sampleRate == 48000) {
        const int *table = channels == 1 ? Mono : channels == 2 ? Stereo : nullptr;
        for (int i = 0; table && i < 12; ++i) {
            // Index 0 is level -1, so a stereo 160 kbit/s stream (index 6) gives "q5".
            if (table[i] == kbps)
                return QStringLiteral("q%1").arg(i - 1);
        }
    }
    return QStringLiteral("~%1 kb/s").arg(kbps);
}

QString Flac(int bitsPerSample, int sampleRate)
{
    // Nonpositive values mean the header gave nothing, so empty is returned rather than "0 bit".
    if (bitsPerSample <= 0 || sampleRate <= 0)
        return {};
    return QStringLiteral("%1 bit / %2 kHz").arg(bitsPerSample).arg(Kilohertz(sampleRate));
}

QString Wave(int formatTag, int bitsPerSample)
{
    QString name;
    switch (formatTag) {
    case 0x0001:
        name = QStringLiteral("PCM");
        break;
    case 0x0002:
        name = QStringLiteral("MS ADPCM");
        break;
    case 0x0003:
        name = QStringLiteral("Float");
        break;
    case 0x0006:
        name = QStringLiteral("A-law");
        break;
    case 0x0007:
        name = QStringLiteral("\u00B5-law");
        break;
    case 0x0011:
        name = QStringLiteral("IMA ADPCM");
        break;
    case 0x0050:
        name = QStringLiteral("MPEG");
        break;
    case 0x0055:
        name = QStringLiteral("MP3");
        break;
    default:
        return {};
    }
    // The width is left off for the MPEG and MP3 tags.
    if (bitsPerSample > 0 && formatTag != 0x0055 && formatTag != 0x0050)
        name += QStringLiteral(" %1 bit").arg(bitsPerSample);
    return name;
}

QString Mp4Audio(int objectTypeIndication, int audioObjectType)
{
    switch (objectTypeIndication) {
    case 0x66:
        return QStringLiteral("AAC Main");
    case 0x67:
        return QStringLiteral("AAC LC");
    case 0x68:
        return QStringLiteral("AAC SSR");
    case 0x69:
    case 0x6B:
        return QStringLiteral("MP3");
    default:
        break;
    }
    // Only reached when the object type indication is not one of the cases above; an unknown audio
    // object type still gives "AAC".
    switch (audioObjectType) {
    case 1:
        return QStringLiteral("AAC Main");
    case 2:
        return QStringLiteral("AAC LC");
    case 3:
        return QStringLiteral("AAC SSR");
    case 4:
        return QStringLiteral("AAC LTP");
    case 5:
        return QStringLiteral("HE-AAC");
    case 23:
        return QStringLiteral("AAC LD");
    case 29:
        return QStringLiteral("HE-AACv2");
    case 39:
        return QStringLiteral("AAC ELD");
    default:
        return QStringLiteral("AAC");
    }
}

QString Alac(int bitsPerSample, int sampleRate)
{
    const QString format = Flac(bitsPerSample, sampleRate);
    // Without width and rate the codec name stands alone.
    return format.isEmpty() ? QStringLiteral("ALAC") : QStringLiteral("ALAC ") + format;
}

QString Opus(int inputSampleRate)
{
    if (inputSampleRate <= 0)
        return QStringLiteral("Opus");
    return QStringLiteral("Opus %1 kHz").arg(Kilohertz(inputSampleRate));
}

QString WavPack(bool lossless, int bitsPerSample, int sampleRate)
{
    const QString format = Flac(bitsPerSample, sampleRate);
    // An empty format is returned as is, so a hybrid file without width or rate gives empty rather
    // than "Hybrid ".
    if (lossless || format.isEmpty())
        return format;
    return QStringLiteral("Hybrid ") + format;
}

QString Aiff(const QByteArray &compressionType, const QString &compressionName, int bitsPerSample)
{
    // Compared in lower case, so "NONE" and "none" match alike; the four-character "raw " keeps
    // its trailing space.
    const QByteArray type = compressionType.toLower();
    const QString width = bitsPerSample > 0 ? QStringLiteral(" %1 bit").arg(bitsPerSample) : QString();
    if (type.isEmpty() || type == "none" || type == "twos" || type == "sowt" || type == "raw ")
        return QStringLiteral("PCM") + width;
    // Float types give their width from the type itself, not from bitsPerSample.
    if (type == "fl32" || type == "fl64")
        return QStringLiteral("Float %1 bit").arg(type == "fl32" ? 32 : 64);
    if (type == "alaw")
        return QStringLiteral("A-law");
    if (type == "ulaw")
        return QStringLiteral("\u00B5-law");
    // The file's own compression name is preferred to the raw type code.
    if (!compressionName.trimmed().isEmpty())
        return compressionName.trimmed();
    QString text;
    // As a last resort the printable type characters are shown; spaces are dropped, since 0x20 is
    // excluded.
    for (const char c : compressionType)
        if (c > 0x20 && c < 0x7F)
            text += QLatin1Char(c);
    return text;
}

} // namespace EncoderProfile
