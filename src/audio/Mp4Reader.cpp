#include "audio/Mp4Reader.h"

#include <taglib/tbytevector.h>
#include <taglib/tiostream.h>

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace {

struct TBox {
    long long Start = 0; // the box's first byte
    long long Body = 0;  // its first byte after the header
    long long End = 0;   // one past its last byte
    char Type[4] = {};

    bool Is(const char *type) const { return std::memcmp(Type, type, 4) == 0; }
};

class TBoxWalk {
public:
    explicit TBoxWalk(TagLib::IOStream &stream) : stream_(stream), length_(stream.length()) {}

    // The first child of [from, end) of the type.
    bool Find(long long from, long long end, const char *type, TBox &found)
    {
        TBox box;
        for (long long at = from; Header(at, end, box); at = box.End) {
            if (box.Is(type)) {
                found = box;
                return true;
            }
        }
        return false;
    }

    // The box at offset, inside [offset, end).
    bool Header(long long offset, long long end, TBox &box)
    {
        if (++read_ > Mp4Reader::MaxBoxes || offset < 0 || end > length_ || end - offset < 8)
            return false;
        const TagLib::ByteVector head = Read(offset, 16);
        if (head.size() < 8)
            return false;
        const auto *p = reinterpret_cast<const unsigned char *>(head.data());
        unsigned long long size = qFromBigEndian<quint32>(p);
        long long header = 8;
        if (size == 1) {
            // A 64-bit size follows the type.
            if (head.size() < 16)
                return false;
            size = qFromBigEndian<quint64>(p + 8);
            header = 16;
        } else if (size == 0) {
            // The box runs to the end of its parent.
            size = static_cast<unsigned long long>(end - offset);
        }
        if (size < static_cast<unsigned long long>(header) || size > static_cast<unsigned long long>(end - offset))
            return false;
        box.Start = offset;
        box.Body = offset + header;
        box.End = offset + static_cast<long long>(size);
        std::memcpy(box.Type, p + 4, 4);
        return true;
    }

    // A new allowance of MaxBoxes headers.
    void Renew() { read_ = 0; }

    TagLib::ByteVector Read(long long offset, unsigned long size)
    {
        stream_.seek(static_cast<long>(offset));
        return stream_.readBlock(size);
    }

private:
    TagLib::IOStream &stream_;
    long long length_;
    int read_ = 0;
};

// A descriptor's length: one to four bytes of seven bits each.
bool DescriptorLength(const TagLib::ByteVector &data, unsigned int &pos, unsigned int &length)
{
    length = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= data.size())
            return false;
        const auto byte = static_cast<unsigned char>(data[pos++]);
        length = (length << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    return true;
}

// The bits of the AudioSpecificConfig, most significant first.
class TBits {
public:
    TBits(const TagLib::ByteVector &data, unsigned int from, unsigned int size)
        : data_(data), bit_(static_cast<unsigned long long>(from) * 8),
          end_(std::min<unsigned long long>(static_cast<unsigned long long>(from) + size, data.size()) * 8)
    {}

    bool Read(int count, unsigned int &value)
    {
        if (bit_ + static_cast<unsigned long long>(count) > end_)
            return false;
        value = 0;
        for (int i = 0; i < count; ++i, ++bit_) {
            const auto byte = static_cast<unsigned char>(data_[static_cast<unsigned int>(bit_ / 8)]);
            value = (value << 1) | ((byte >> (7 - bit_ % 8)) & 1);
        }
        return true;
    }

private:
    const TagLib::ByteVector &data_;
    unsigned long long bit_;
    unsigned long long end_;
};

constexpr int SampleRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                 22050, 16000, 12000, 11025, 8000,  7350};

bool ObjectType(TBits &bits, unsigned int &type)
{
    if (!bits.Read(5, type))
        return false;
    if (type == 31) {
        unsigned int escape = 0;
        if (!bits.Read(6, escape))
            return false;
        type = 32 + escape;
    }
    return true;
}

bool SampleRate(TBits &bits, int &rate)
{
    unsigned int index = 0;
    if (!bits.Read(4, index))
        return false;
    if (index == 15) {
        unsigned int explicitRate = 0;
        if (!bits.Read(24, explicitRate))
            return false;
        rate = static_cast<int>(explicitRate);
    } else {
        rate = index < 13 ? SampleRates[index] : 0;
    }
    return true;
}

// The AudioSpecificConfig: object type, sample rate, channel configuration,
// and for explicitly signalled SBR (HE-AAC) the rate of its output.
void ReadAudioSpecificConfig(const TagLib::ByteVector &data, unsigned int from, unsigned int size, TMp4AudioInfo &info)
{
    TBits bits(data, from, size);
    unsigned int type = 0;
    if (!ObjectType(bits, type))
        return;
    info.AudioObjectType = static_cast<int>(type);
    int rate = 0;
    unsigned int channels = 0;
    if (!SampleRate(bits, rate) || !bits.Read(4, channels))
        return;
    info.SampleRate = rate;
    // Configurations 1 to 6 are that many channels, 7 is 7.1; 0 leaves the
    // layout to the stream.
    info.Channels = channels >= 1 && channels <= 6 ? static_cast<int>(channels) : channels == 7 ? 8 : 0;
    if (type == 5 || type == 29) {
        int extensionRate = 0;
        if (SampleRate(bits, extensionRate) && extensionRate > 0)
            info.SampleRate = extensionRate;
        // Parametric stereo makes two channels of one.
        if (type == 29 && info.Channels == 1)
            info.Channels = 2;
    }
}

// The "esds" box's body: ES_Descriptor (3), in it DecoderConfigDescriptor
// (4) with the object type indication, in that DecoderSpecificInfo (5), the
// AudioSpecificConfig.
void ReadEsds(const TagLib::ByteVector &data, TMp4AudioInfo &info)
{
    unsigned int pos = 4; // version and flags
    unsigned int length = 0;
    auto at = [&data](unsigned int i) { return static_cast<unsigned char>(data[i]); };
    if (pos >= data.size() || at(pos++) != 0x03 || !DescriptorLength(data, pos, length))
        return;
    if (pos + 3 > data.size())
        return;
    pos += 2; // ES_ID
    const unsigned char flags = at(pos++);
    if (flags & 0x80)
        pos += 2; // the stream it depends on
    if (flags & 0x40) {
        if (pos >= data.size())
            return;
        pos += 1 + at(pos); // a URL
    }
    if (flags & 0x20)
        pos += 2; // OCR stream
    if (pos >= data.size() || at(pos++) != 0x04 || !DescriptorLength(data, pos, length) || pos + 13 > data.size())
        return;
    info.ObjectTypeIndication = at(pos);
    pos += 13; // object type, stream type, buffer size, maximum and average bitrate
    if (pos >= data.size() || at(pos++) != 0x05 || !DescriptorLength(data, pos, length))
        return;
    if (info.ObjectTypeIndication == 0x40)
        ReadAudioSpecificConfig(data, pos, length, info);
}

} // namespace

TMp4AudioInfo ReadMp4Audio(TagLib::IOStream &stream)
{
    TMp4AudioInfo info;
    TBoxWalk walk(stream);
    const long long length = stream.length();
    // The top-level boxes: "moov" and the media data.
    TBox moov;
    bool haveMoov = false;
    TBox box;
    for (long long at = 0; walk.Header(at, length, box); at = box.End) {
        if (box.Is("mdat"))
            info.MediaBytes += box.End - box.Body;
        else if (box.Is("moov") && !haveMoov) {
            moov = box;
            haveMoov = true;
        }
    }
    if (!haveMoov)
        return info;
    walk.Renew();
    TBox trak;
    for (long long at = moov.Body; walk.Header(at, moov.End, trak); at = trak.End) {
        if (!trak.Is("trak"))
            continue;
        TBox mdia, hdlr, minf, stbl, stsd;
        if (!walk.Find(trak.Body, trak.End, "mdia", mdia) || !walk.Find(mdia.Body, mdia.End, "hdlr", hdlr))
            continue;
        // Version and flags, a predefined word, then the handler type.
        if (hdlr.End - hdlr.Body < 12 || walk.Read(hdlr.Body + 8, 4) != TagLib::ByteVector("soun", 4))
            continue;
        if (!walk.Find(mdia.Body, mdia.End, "minf", minf) || !walk.Find(minf.Body, minf.End, "stbl", stbl) ||
            !walk.Find(stbl.Body, stbl.End, "stsd", stsd))
            return info;
        // Version and flags, the entry count, then the first sample entry.
        TBox entry;
        if (!walk.Header(stsd.Body + 8, stsd.End, entry))
            return info;
        info.Valid = true;
        info.Codec = QByteArray(entry.Type, 4);
        if (!entry.Is("mp4a"))
            return info;
        // The sound sample entry: 28 bytes, 16 more in QuickTime's version
        // 1 and 36 more in version 2; its boxes follow.
        const TagLib::ByteVector head = walk.Read(entry.Body, 10);
        if (head.size() < 10)
            return info;
        const int version = qFromBigEndian<quint16>(head.data() + 8);
        const long long boxes = entry.Body + 28 + (version == 1 ? 16 : version == 2 ? 36 : 0);
        TBox esds;
        if (!walk.Find(boxes, entry.End, "esds", esds))
            return info;
        // A decoder configuration is a few dozen bytes; more is not read.
        ReadEsds(walk.Read(esds.Body, static_cast<unsigned long>(std::min<long long>(esds.End - esds.Body, 1024))),
                 info);
        return info;
    }
    return info;
}

bool Mp4NestingWithinBounds(TagLib::IOStream &stream)
{
    static const char *const Containers[] = {"moov", "udta", "mdia", "meta", "ilst", "stbl",
                                             "minf", "moof", "traf", "trak", "stsd"};
    static const char *const MetaChildren[] = {"hdlr", "ilst", "mhdr", "ctry", "lang"};
    const long long length = stream.length();
    // The ends of the containers whose children are being read.
    std::vector<long long> open;
    long long pos = 0;
    auto read = [&stream](long long offset, unsigned long size) {
        stream.seek(static_cast<long>(offset));
        return stream.readBlock(size);
    };
    for (;;) {
        if (open.empty() ? pos + 8 > length : pos >= open.back()) {
            if (open.empty())
                return true;
            open.pop_back();
            continue;
        }
        const TagLib::ByteVector header = read(pos, 8);
        if (header.size() != 8)
            return true; // the parse ends here
        long long size = qFromBigEndian<quint32>(header.data());
        long long body = pos + 8;
        if (size == 0) {
            size = length - pos;
        } else if (size == 1) {
            const TagLib::ByteVector large = read(pos + 8, 8);
            if (large.size() != 8)
                return true;
            const quint64 value = qFromBigEndian<quint64>(large.data());
            if (value > static_cast<quint64>(std::numeric_limits<long>::max()))
                return true;
            size = static_cast<long long>(value);
            body = pos + 16;
        }
        if (size < 8)
            return true;
        // A box past the end of the file ends where the file does: there the
        // next header cannot be read and the parse ends, as TagLib's does.
        const long long end = size > length - pos ? length : pos + size;
        const QByteArray type(header.data() + 4, 4);
        const bool container =
            std::any_of(std::begin(Containers), std::end(Containers), [&type](const char *c) { return type == c; });
        if (!container) {
            pos = end;
            continue;
        }
        if (type == "meta") {
            const TagLib::ByteVector next = read(body, 8);
            const QByteArray nextType = next.size() >= 8 ? QByteArray(next.data() + 4, 4) : QByteArray();
            const bool full = std::none_of(std::begin(MetaChildren), std::end(MetaChildren),
                                           [&nextType](const char *c) { return nextType == c; });
            body += full ? 4 : 0;
        } else if (type == "stsd") {
            body += 8;
        }
        open.push_back(end);
        if (static_cast<int>(open.size()) > Mp4Reader::MaxDepth)
            return false;
        pos = body;
    }
}
