/*
 * Measures a raw AAC stream lying between two byte offsets of a TagLib stream. An ADIF stream is
 * read from its single header; an ADTS stream is found by its first pair of agreeing frame headers
 * and then walked frame by frame in blocks. The walk sums frame bytes and samples, extrapolates by
 * bytes when the scan limit is reached, and from those gives length in milliseconds and bitrate in
 * kbit/s. ReadAacStream is the only entry point; the helpers in the unnamed namespace serve it
 * alone.
 */
#include "audio/AdtsReader.h"

#include <taglib/tbytevector.h>
#include <taglib/tiostream.h>

#include <algorithm>

namespace {

// Indexed by the 4-bit sampling-frequency index of ADTS and ADIF headers; both readers reject
// indexes 13 to 15 before any lookup.
constexpr int SampleRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                 22050, 16000, 12000, 11025, 8000,  7350};

QString ObjectTypeName(int profileBits)
{
    // The 2-bit profile field; value 3 falls to the default.
    switch (profileBits) {
    case 0:
        return QStringLiteral("Main");
    case 1:
        return QStringLiteral("LC");
    case 2:
        return QStringLiteral("SSR");
    default:
        return QStringLiteral("LTP");
    }
}

struct TAdtsHeader {
    int Profile = 0;
    int RateIndex = 0;
    int Channels = 0;
    int FrameLength = 0;
    int Blocks = 0;
};

// A 7-byte ADTS header at p; false when the bytes are no such header.
bool ParseAdts(const unsigned char *p, TAdtsHeader &header)
{
    // Mask 0xF6 keeps the low sync bits and the two layer bits but drops the version bit and the
    // protection bit, so any version is accepted as long as the layer is 00.
    if (p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) // sync word, layer 00
        return false;
    // A cleared protection-absent bit means a 2-byte CRC follows the 7-byte header, so such a
    // frame needs at least 9 bytes.
    const bool crc = (p[1] & 0x01) == 0;
    header.Profile = (p[2] >> 6) & 0x03;
    header.RateIndex = (p[2] >> 2) & 0x0F;
    header.Channels = ((p[2] & 0x01) << 2) | (p[3] >> 6);
    // The 13-bit frame length, header included: the low two bits of byte 3, all of byte 4, the top
    // three of byte 5.
    header.FrameLength = ((p[3] & 0x03) << 11) | (p[4] << 3) | (p[5] >> 5);
    // The field stores raw data blocks minus one, so 0 means one block.
    header.Blocks = (p[6] & 0x03) + 1;
    if (header.RateIndex >= 13)
        return false;
    // A length shorter than the header is rejected; a zero length would leave the walk's offset
    // where it is forever.
    return header.FrameLength >= (crc ? 9 : 7);
}

// Reads up to size bytes at offset; fewer at the end of the stream.
TagLib::ByteVector ReadAt(TagLib::IOStream &stream, long long offset, long long size)
{
    if (size <= 0)
        return {};
    stream.seek(static_cast<long>(offset));
    return stream.readBlock(static_cast<unsigned long>(size));
}

class TBitReader {
public:
    TBitReader(const TagLib::ByteVector &data) : data_(data) {}
    // Returns the next count bits (count <= 32), or -1 past the end.
    long long Read(int count)
    {
        long long value = 0;
        for (int i = 0; i < count; ++i) {
            const long long byte = bit_ / 8;
            if (byte >= static_cast<long long>(data_.size()))
                return -1;
            // Bits are taken most significant first, as ADIF packs its fields.
            const int bit = (static_cast<unsigned char>(data_[static_cast<unsigned int>(byte)]) >> (7 - bit_ % 8)) & 1;
            value = (value << 1) | bit;
            ++bit_;
        }
        // Once a bit is missing, this read and every later one give -1.
        return value;
    }

private:
    const TagLib::ByteVector &data_;
    long long bit_ = 0;
};

TAacStreamInfo ReadAdif(TagLib::IOStream &stream, long long begin, long long end)
{
    TAacStreamInfo info;
    // Only the first 256 bytes are read; a checked field that runs past them reads -1, and the
    // checks below then return an invalid result.
    const TagLib::ByteVector head = ReadAt(stream, begin, std::min<long long>(256, end - begin));
    TBitReader bits(head);
    bits.Read(32); // "ADIF"
    if (bits.Read(1) == 1)
        bits.Read(72); // copyright id
    bits.Read(2);      // original/copy, home
    const long long bitstreamType = bits.Read(1);
    const long long bitrate = bits.Read(23);
    const long long elements = bits.Read(4);
    // A zero bitrate is rejected because the length below divides by it.
    if (bitstreamType < 0 || bitrate <= 0 || elements < 0)
        return info;
    // Only bitstream type 0 carries the 20-bit buffer fullness.
    if (bitstreamType == 0)
        bits.Read(20); // buffer fullness
    // The first program configuration element.
    bits.Read(4);
    const long long objectType = bits.Read(2);
    const long long rateIndex = bits.Read(4);
    const long long front = bits.Read(4);
    const long long side = bits.Read(4);
    const long long back = bits.Read(4);
    const long long lfe = bits.Read(2);
    bits.Read(3 + 4); // associated data, coupling channels
    if (bits.Read(1) == 1)
        bits.Read(4);
    if (bits.Read(1) == 1)
        bits.Read(4);
    if (bits.Read(1) == 1)
        bits.Read(3);
    if (objectType < 0 || rateIndex < 0 || rateIndex >= 13 || lfe < 0)
        return info;
    int channels = 0;
    // Each front, side and back element has an is-pair bit and a 4-bit tag; e.g. one front pair
    // and one side single give 3 channels, plus lfe.
    for (long long i = 0; i < front + side + back; ++i) {
        const long long isPair = bits.Read(1);
        if (isPair < 0 || bits.Read(4) < 0)
            return info;
        channels += isPair ? 2 : 1;
    }
    channels += static_cast<int>(lfe);
    info.Valid = true;
    info.Adif = true;
    info.SampleRate = SampleRates[rateIndex];
    info.Channels = channels;
    info.Profile = ObjectTypeName(static_cast<int>(objectType));
    info.Bitrate = static_cast<int>(bitrate / 1000);
    // Length from the declared bitrate over the byte span: 1,000,000 bytes at 128000 bit/s give
    // 8,000,000,000 / 128000 = 62500 ms.
    info.LengthMs = (end - begin) * 8 * 1000 / bitrate;
    return info;
}

} // namespace

TAacStreamInfo ReadAacStream(TagLib::IOStream &stream, long long begin, long long end)
{
    TAacStreamInfo info;
    const long long streamLength = stream.length();
    // The span is clamped to the stream; fewer than 7 bytes cannot hold even one header.
    begin = std::max<long long>(begin, 0);
    end = std::min(end, streamLength);
    if (end - begin < 7)
        return info;

    const TagLib::ByteVector magic = ReadAt(stream, begin, 4);
    // ADIF has one header at the start and no frames to walk, so it gets its own reader.
    if (magic == TagLib::ByteVector("ADIF", 4))
        return ReadAdif(stream, begin, end);

    // Find the first frame: a header whose successor (when the stream goes
    // on) is a header of the same stream. Junk before it is skipped, but only
    // within the first 64 KB.
    constexpr long long SearchWindow = 64 * 1024;
    // The 8192 bytes past the search window let a candidate near the window's end still have its
    // successor checked.
    const TagLib::ByteVector window = ReadAt(stream, begin, std::min(SearchWindow + 8192, end - begin));
    const auto *w = reinterpret_cast<const unsigned char *>(window.data());
    const long long windowSize = window.size();
    long long first = -1;
    TAdtsHeader firstHeader;
    for (long long i = 0; i + 7 <= windowSize && i < SearchWindow; ++i) {
        TAdtsHeader h;
        if (!ParseAdts(w + i, h))
            continue;
        const long long next = i + h.FrameLength;
        if (begin + next > end)
            continue;
        // A successor is demanded only when a whole header fits before end, so a lone last frame
        // is accepted.
        if (begin + next + 7 <= end) {
            TAdtsHeader n;
            // A successor beyond the buffered bytes, or one with another sample rate, rejects the
            // candidate, and the search moves on by one byte.
            if (next + 7 > windowSize || !ParseAdts(w + next, n) || n.RateIndex != h.RateIndex)
                continue;
        }
        first = begin + i;
        firstHeader = h;
        break;
    }
    if (first < 0)
        return info;

    // Walk the frames block by block.
    constexpr long long BlockSize = 64 * 1024;
    long long pos = first;
    long long frameBytes = 0;
    long long samples = 0;
    bool cut = false;
    while (pos + 7 <= end) {
        // Past the scan limit the walk stops, and the count is extrapolated below.
        if (pos - first >= AacReader::ScanLimit) {
            cut = true;
            break;
        }
        // Only headers are read, so a frame body may run past the block; a header cut off by the
        // block's end is left for the next block, which starts at it.
        const TagLib::ByteVector block = ReadAt(stream, pos, std::min(BlockSize, end - pos));
        const auto *b = reinterpret_cast<const unsigned char *>(block.data());
        const long long blockSize = block.size();
        long long at = 0;
        bool stop = false;
        while (at + 7 <= blockSize) {
            TAdtsHeader h;
            // A non-header or a change of sample rate ends the walk, so trailing junk is not
            // counted.
            if (!ParseAdts(b + at, h) || h.RateIndex != firstHeader.RateIndex) {
                stop = true;
                break;
            }
            // A frame running past end is not counted.
            if (pos + at + h.FrameLength > end) { // a cut-off last frame
                stop = true;
                break;
            }
            frameBytes += h.FrameLength;
            samples += 1024LL * h.Blocks;
            at += h.FrameLength;
        }
        // at == 0 means the block held no whole header; stopping here keeps the walk from
        // rereading the same position.
        if (stop || at == 0)
            break;
        pos += at;
    }
    if (samples == 0)
        return info;
    if (cut && frameBytes > 0) {
        // Extrapolate over the rest of the stream by its bytes.
        const long long total = end - first;
        // Samples are scaled by total bytes over walked bytes, e.g. 5,000,000 samples in 4,000,000
        // frame bytes with 40,000,000 bytes from the first frame give 50,000,000.
        samples = static_cast<long long>(static_cast<double>(samples) * total / frameBytes);
        frameBytes = total;
    }

    info.Valid = true;
    info.SampleRate = SampleRates[firstHeader.RateIndex];
    info.Channels = firstHeader.Channels;
    info.Profile = ObjectTypeName(firstHeader.Profile);
    // E.g. 441,000 samples at 44100 Hz give 10,000 ms.
    info.LengthMs = samples * 1000 / info.SampleRate;
    // Bytes times 8 over the duration, rounded to whole kbit/s: 160,000 bytes over 441,000 samples
    // at 44100 Hz give 1,280,000 bits / 10 s = 128.
    if (samples > 0)
        info.Bitrate =
            static_cast<int>(static_cast<double>(frameBytes) * 8.0 * info.SampleRate / samples / 1000.0 + 0.5);
    return info;
}
