/*
 * Reads the fixed fields at the start of an OptimFROG stream. Valid turns true only after the
 * magic, header size, rate, channels and sample type pass their checks; otherwise the defaults
 * come back.
 */
#include "audio/OptimFrogReader.h"

#include <taglib/tbytevector.h>
#include <taglib/tiostream.h>

#include <QtEndian>

TOptimFrogInfo ReadOptimFrog(TagLib::IOStream &stream)
{
    TOptimFrogInfo info;
    // "OFR " | header size (LE32, 12 or more) | samples low (LE32) | samples
    // high (LE16) | sample type | channel configuration | sample rate (LE32)
    // | encoder id (LE16) | compression
    if (stream.length() < 20)
        return info;
    stream.seek(0);
    const TagLib::ByteVector head = stream.readBlock(23);
    if (head.size() < 20 || !head.startsWith("OFR "))
        return info;
    const auto *p = reinterpret_cast<const unsigned char *>(head.data());
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 4);
    if (headerSize < 12)
        return info;
    // The sample count is 48 bits, low word then high word; multiplied by 1000 it still fits a
    // long long.
    const long long samples = static_cast<long long>(qFromLittleEndian<quint32>(p + 8)) |
                              (static_cast<long long>(qFromLittleEndian<quint16>(p + 12)) << 32);
    const int sampleType = p[14];
    const int channels = p[15] + 1;
    const quint32 rate = qFromLittleEndian<quint32>(p + 16);
    // Keeping sampleType at 10 or below keeps the Bits lookup within its 11 entries.
    if (rate == 0 || rate > 1000000 || channels > 16 || sampleType > 10)
        return info;
    info.Valid = true;
    info.Channels = channels;
    info.SampleRate = static_cast<int>(rate);
    static constexpr int Bits[] = {8, 8, 16, 16, 24, 24, 32, 32, 32, 32, 32};
    info.BitsPerSample = Bits[sampleType];
    // samples counts every channel: 88,200,000 samples in stereo at 44,100 Hz give 88,200,000,000
    // / 88,200 = 1,000,000 ms.
    info.LengthMs = samples * 1000 / (static_cast<long long>(channels) * rate);
    if (headerSize >= 15 && head.size() >= 22) {
        // The encoder field needs header bytes 20 and 21. An id of 9600 gives 600 + 4500 = 5100,
        // shown as "5.100".
        const int version = (qFromLittleEndian<quint16>(p + 20) >> 4) + 4500;
        info.EncoderVersion = QStringLiteral("%1.%2").arg(version / 1000).arg(version % 1000, 3, 10, QLatin1Char('0'));
    }
    return info;
}
