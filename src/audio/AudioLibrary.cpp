#include "audio/AudioLibrary.h"

#include "platform/CodePage.h"
#include "audio/AdtsReader.h"
#include "audio/EncoderProfile.h"
#include "audio/GenreTable.h"
#include "audio/OptimFrogReader.h"
#include "audio/VqfReader.h"

#include <taglib/apefile.h>
#include <taglib/commentsframe.h>
#include <taglib/apefooter.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/asftag.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <memory>
#include <vector>

QString FormatKey(const QString &fileName)
{
    const QString key = fileName.right(3).toLower();
    return key == u"lac" ? QStringLiteral("flac") : key;
}

namespace {

// ---------------------------------------------------------------------------
// Text conversion

QString ToQString(const TagLib::String &text)
{
    return QString::fromWCharArray(text.toCWString(), static_cast<qsizetype>(text.size())).trimmed();
}

TagLib::String ToTagString(const QString &text)
{
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

// Single-byte tag texts (ID3v1, RIFF INFO) are text of the Windows code page
// the files were tagged under; UTF-8, as newer taggers write it, is taken as
// UTF-8 when the bytes are valid UTF-8. Written texts are Windows-1250 when
// it holds them, otherwise (INFO only; ID3v1 has no room for it) UTF-8.
QString DecodeSingleByte(const TagLib::ByteVector &data)
{
    qsizetype size = data.size();
    const char *bytes = data.data();
    for (qsizetype i = 0; i < size; ++i) {
        if (bytes[i] == '\0') {
            size = i;
            break;
        }
    }
    const QByteArrayView view(bytes, size);
    bool ascii = true;
    for (char c : view) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(view).trimmed();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text.trimmed();
    return CodePage::DecodeWindows1250(view).trimmed();
}

class TId3v1Text : public TagLib::ID3v1::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override
    {
        return ToTagString(DecodeSingleByte(data));
    }
    TagLib::ByteVector render(const TagLib::String &text) const override
    {
        const QByteArray bytes = CodePage::EncodeWindows1250(ToQString(text));
        return TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size()));
    }
};

class TInfoText : public TagLib::RIFF::Info::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector &data) const override
    {
        return ToTagString(DecodeSingleByte(data));
    }
    TagLib::ByteVector render(const TagLib::String &text) const override
    {
        const QString value = ToQString(text);
        const QByteArray bytes = CodePage::CanEncodeWindows1250(value) ? CodePage::EncodeWindows1250(value)
                                                                        : value.toUtf8();
        return TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size()));
    }
};

// TagLib's notes on what it finds odd in a file go nowhere: a broken file
// gives empty facts, not lines on the terminal.
class TQuietDebug : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String &) override {}
};

void InstallTagLibHandlers()
{
    static const TId3v1Text id3v1;
    static const TInfoText info;
    static TQuietDebug quiet;
    static const bool installed = [] {
        TagLib::ID3v1::Tag::setStringHandler(&id3v1);
        TagLib::RIFF::Info::Tag::setStringHandler(&info);
        TagLib::setDebugListener(&quiet);
        return true;
    }();
    (void)installed;
}

// A file seen only through its stream, for TagLib's tag classes where no
// TagLib file class fits (raw AAC: TagLib's MPEG class would look through the
// whole file for MPEG frames it will not find).
class TRawFile : public TagLib::File {
public:
    explicit TRawFile(TagLib::IOStream *stream) : TagLib::File(stream) {}
    TagLib::Tag *tag() const override { return nullptr; }
    TagLib::AudioProperties *audioProperties() const override { return nullptr; }
    bool save() override { return false; }
};

QString Join(const TagLib::StringList &values)
{
    QStringList parts;
    for (const TagLib::String &value : values) {
        const QString text = ToQString(value);
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QStringLiteral(" / "));
}

// "3/12" and "03 of 12" give the number part as stored.
QString TrackText(const QString &stored)
{
    QString text = stored.trimmed();
    const qsizetype slash = text.indexOf(u'/');
    if (slash >= 0)
        text.truncate(slash);
    const qsizetype of = text.indexOf(QLatin1String(" of "), 0, Qt::CaseInsensitive);
    if (of >= 0)
        text.truncate(of);
    return text.trimmed();
}

QString YearText(unsigned int year)
{
    return year == 0 ? QString() : QString::number(year);
}

// ---------------------------------------------------------------------------
// Reading the fields of each kind of tag

struct TFields {
    QString Title, Artist, Album, Year, Genre, Comment, Track;

    // Fills every empty field from the next tag in order of precedence.
    void Fill(const TFields &next)
    {
        auto take = [](QString &mine, const QString &other) {
            if (mine.isEmpty())
                mine = other;
        };
        take(Title, next.Title);
        take(Artist, next.Artist);
        take(Album, next.Album);
        take(Year, next.Year);
        take(Genre, next.Genre);
        take(Comment, next.Comment);
        take(Track, next.Track);
    }
};

QString Id3v2Text(const TagLib::ID3v2::Tag &tag, const char *id)
{
    const TagLib::ID3v2::FrameList &frames = tag.frameListMap()[id];
    if (frames.isEmpty())
        return {};
    if (const auto *text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frames.front()))
        return Join(text->fieldList());
    return ToQString(frames.front()->toString());
}

QString Id3v2Genre(const TagLib::ID3v2::Tag &tag)
{
    const TagLib::ID3v2::FrameList &frames = tag.frameListMap()["TCON"];
    if (frames.isEmpty())
        return {};
    const auto *text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frames.front());
    if (!text)
        return {};
    // Version 2.3 references such as "(17)" or "(4)Eurodisco" arrive split
    // into a number field and a refinement field: the refinement is the name
    // when there is one, otherwise the first number names it.
    QString number;
    for (const TagLib::String &field : text->fieldList()) {
        const QString value = ToQString(field);
        if (value.isEmpty())
            continue;
        bool isNumber = false;
        value.toInt(&isNumber);
        if (!isNumber)
            return GenreFromText(value);
        if (number.isEmpty())
            number = value;
    }
    return number.isEmpty() ? QString() : GenreFromText(number);
}

// The comment is the comment frame without a description; players' private
// comment frames ("iTunNORM", "iTunSMPB", ...) are no comment of the user's.
QString Id3v2Comment(const TagLib::ID3v2::Tag &tag)
{
    const TagLib::ID3v2::FrameList &frames = tag.frameListMap()["COMM"];
    const TagLib::ID3v2::CommentsFrame *fallback = nullptr;
    for (const TagLib::ID3v2::Frame *frame : frames) {
        const auto *comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame *>(frame);
        if (!comment)
            continue;
        if (comment->description().isEmpty())
            return ToQString(comment->text());
        if (!fallback && !comment->description().startsWith("iTun"))
            fallback = comment;
    }
    if (fallback)
        return ToQString(fallback->text());
    // Some taggers (ffmpeg) write the comment as a user text frame.
    for (const TagLib::ID3v2::Frame *frame : tag.frameListMap()["TXXX"]) {
        const auto *user = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame *>(frame);
        if (user && user->description().upper() == "COMMENT" && user->fieldList().size() > 1)
            return ToQString(user->fieldList()[1]);
    }
    return {};
}

TFields FromId3v2(const TagLib::ID3v2::Tag &tag)
{
    TFields f;
    f.Title = Id3v2Text(tag, "TIT2");
    f.Artist = Id3v2Text(tag, "TPE1");
    f.Album = Id3v2Text(tag, "TALB");
    f.Year = YearText(tag.year());
    f.Genre = Id3v2Genre(tag);
    f.Comment = Id3v2Comment(tag);
    f.Track = TrackText(Id3v2Text(tag, "TRCK"));
    return f;
}

TFields FromId3v1(const TagLib::ID3v1::Tag &tag)
{
    TFields f;
    f.Title = ToQString(tag.title());
    f.Artist = ToQString(tag.artist());
    f.Album = ToQString(tag.album());
    f.Year = YearText(tag.year());
    const unsigned int genre = tag.genreNumber();
    if (genre < static_cast<unsigned int>(GenreNames().size()))
        f.Genre = GenreNames().at(static_cast<int>(genre));
    f.Comment = ToQString(tag.comment());
    f.Track = tag.track() > 0 ? QString::number(tag.track()) : QString();
    return f;
}

QString ApeText(const TagLib::APE::Tag &tag, const char *key)
{
    const TagLib::APE::ItemListMap &items = tag.itemListMap();
    const auto it = items.find(key);
    if (it == items.end() || it->second.type() != TagLib::APE::Item::Text)
        return {};
    return Join(it->second.values());
}

TFields FromApe(const TagLib::APE::Tag &tag)
{
    TFields f;
    f.Title = ApeText(tag, "TITLE");
    f.Artist = ApeText(tag, "ARTIST");
    f.Album = ApeText(tag, "ALBUM");
    f.Year = YearText(tag.year());
    f.Genre = GenreFromText(ApeText(tag, "GENRE"));
    f.Comment = ApeText(tag, "COMMENT");
    f.Track = TrackText(ApeText(tag, "TRACK"));
    return f;
}

QString XiphText(const TagLib::Ogg::XiphComment &tag, const char *key)
{
    const TagLib::Ogg::FieldListMap &fields = tag.fieldListMap();
    const auto it = fields.find(key);
    return it == fields.end() ? QString() : Join(it->second);
}

TFields FromXiph(const TagLib::Ogg::XiphComment &tag)
{
    TFields f;
    f.Title = XiphText(tag, "TITLE");
    f.Artist = XiphText(tag, "ARTIST");
    f.Album = XiphText(tag, "ALBUM");
    f.Year = YearText(tag.year());
    f.Genre = GenreFromText(XiphText(tag, "GENRE"));
    f.Comment = ToQString(tag.comment());
    f.Track = TrackText(XiphText(tag, "TRACKNUMBER"));
    return f;
}

QString AsfText(const TagLib::ASF::Tag &tag, const char *name)
{
    const TagLib::ASF::AttributeListMap &attributes = tag.attributeListMap();
    const auto it = attributes.find(name);
    if (it == attributes.end())
        return {};
    QStringList parts;
    for (const TagLib::ASF::Attribute &attribute : it->second) {
        QString text;
        switch (attribute.type()) {
        case TagLib::ASF::Attribute::UnicodeType: text = ToQString(attribute.toString()); break;
        case TagLib::ASF::Attribute::DWordType: text = QString::number(attribute.toUInt()); break;
        case TagLib::ASF::Attribute::QWordType: text = QString::number(attribute.toULongLong()); break;
        case TagLib::ASF::Attribute::WordType: text = QString::number(attribute.toUShort()); break;
        default: break;
        }
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QStringLiteral(" / "));
}

TFields FromAsf(const TagLib::ASF::Tag &tag)
{
    TFields f;
    f.Title = ToQString(tag.title());
    f.Artist = ToQString(tag.artist());
    f.Album = AsfText(tag, "WM/AlbumTitle");
    f.Year = YearText(tag.year());
    f.Genre = GenreFromText(AsfText(tag, "WM/Genre"));
    f.Comment = ToQString(tag.comment());
    if (f.Comment.isEmpty())
        f.Comment = AsfText(tag, "Description"); // as an attribute (ffmpeg)
    f.Track = TrackText(AsfText(tag, "WM/TrackNumber"));
    if (f.Track.isEmpty()) {
        // The old attribute counts from 0.
        bool number = false;
        const int zeroBased = TrackText(AsfText(tag, "WM/Track")).toInt(&number);
        if (number)
            f.Track = QString::number(zeroBased + 1);
    }
    return f;
}

TFields FromInfo(const TagLib::RIFF::Info::Tag &tag)
{
    TFields f;
    f.Title = ToQString(tag.fieldText("INAM"));
    f.Artist = ToQString(tag.fieldText("IART"));
    f.Album = ToQString(tag.fieldText("IPRD"));
    f.Year = YearText(tag.year());
    f.Genre = GenreFromText(ToQString(tag.fieldText("IGNR")));
    f.Comment = ToQString(tag.fieldText("ICMT"));
    f.Track = TrackText(ToQString(tag.fieldText("ITRK")));
    if (f.Track.isEmpty())
        f.Track = TrackText(ToQString(tag.fieldText("IPRT"))); // "part", as ffmpeg writes it
    return f;
}

void SetFields(TTrackInfo &info, const TFields &f)
{
    info.Title = f.Title;
    info.Artist = f.Artist;
    info.Album = f.Album;
    info.Year = f.Year;
    info.Genre = f.Genre;
    info.Comment = f.Comment;
    info.Track = f.Track;
}

void SetStream(TTrackInfo &info, const TagLib::AudioProperties *properties)
{
    if (!properties)
        return;
    info.Time = std::max(0, properties->lengthInMilliseconds() / 1000);
    info.Bitrate = std::max(0, properties->bitrate());
}

// An ID3v2 tag at the start of a file whose TagLib class skips it (Monkey's
// Audio, Musepack, OptimFROG): read as the last resort.
std::unique_ptr<TagLib::ID3v2::Tag> LeadingId3v2(TagLib::File &file, TagLib::IOStream &stream)
{
    if (EncoderProfile::LeadingId3v2Size(stream) == 0)
        return {};
    return std::make_unique<TagLib::ID3v2::Tag>(&file, 0, TagLib::ID3v2::FrameFactory::instance());
}

// Bytes of the tags at the end of a file (APE tag and ID3v1).
long long TrailingTagBytes(bool id3v1, const TagLib::APE::Tag *ape)
{
    long long bytes = id3v1 ? 128 : 0;
    if (ape && ape->footer())
        bytes += ape->footer()->completeTagSize();
    return bytes;
}

// ---------------------------------------------------------------------------
// Reading a file for a parse

// A read-only stream over a file for TagLib's parsers. TagLib moves about a
// file in many small seeks and reads (headers at the start, tags at the
// end); here a seek only moves the position and reads are served from a few
// cached blocks filled by pread, so a parse costs a handful of system calls.
class TReadStream : public TagLib::IOStream {
public:
    explicit TReadStream(const QByteArray &path) : name_(path)
    {
        fd_ = ::open(name_.constData(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0)
            length_ = st.st_size;
    }
    ~TReadStream() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TReadStream(const TReadStream &) = delete;
    TReadStream &operator=(const TReadStream &) = delete;

    TagLib::FileName name() const override { return name_.constData(); }
    bool readOnly() const override { return true; }
    bool isOpen() const override { return fd_ >= 0; }
    long tell() const override { return static_cast<long>(position_); }
    long length() override { return static_cast<long>(length_); }
    void writeBlock(const TagLib::ByteVector &) override {}
    void insert(const TagLib::ByteVector &, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    void truncate(long) override {}

    void seek(long offset, Position from) override
    {
        long long target = offset;
        if (from == Current)
            target += position_;
        else if (from == End)
            target += length_;
        position_ = std::max<long long>(0, target);
    }

    TagLib::ByteVector readBlock(unsigned long size) override
    {
        if (fd_ < 0 || position_ >= length_ || size == 0)
            return {};
        // No tag or header of an audio file is near 256 MB: a larger request
        // comes from a corrupt length field and gets what fits that bound.
        constexpr long long MaxRead = 256LL * 1024 * 1024;
        const long long wanted = std::min({static_cast<long long>(size), length_ - position_, MaxRead});
        TagLib::ByteVector out(static_cast<unsigned int>(wanted), '\0');
        long long done = 0;
        if (wanted > 2 * BlockSize) {
            // A large read (a picture, a tag of many KB) goes straight to
            // the file.
            while (done < wanted) {
                const ssize_t got = ::pread(fd_, out.data() + done, static_cast<size_t>(wanted - done), position_ + done);
                if (got <= 0)
                    break;
                done += got;
            }
        } else {
            while (done < wanted) {
                const long long at = position_ + done;
                const TBlock *block = Block(at - at % BlockSize);
                if (!block)
                    break;
                const long long from = at - block->Offset;
                const long long count = std::min<long long>(wanted - done, block->Size - from);
                if (count <= 0)
                    break;
                std::memcpy(out.data() + done, block->Data.data() + from, static_cast<size_t>(count));
                done += count;
            }
        }
        out.resize(static_cast<unsigned int>(done));
        position_ += done;
        return out;
    }

private:
    static constexpr long long BlockSize = 16 * 1024;
    static constexpr int BlockCount = 4;

    struct TBlock {
        long long Offset = -1;
        long long Size = 0;
        std::vector<char> Data;
    };

    const TBlock *Block(long long offset)
    {
        for (const TBlock &block : blocks_) {
            if (block.Offset == offset)
                return &block;
        }
        TBlock &block = blocks_[next_];
        next_ = (next_ + 1) % BlockCount;
        block.Data.resize(BlockSize);
        block.Offset = offset;
        block.Size = 0;
        while (block.Size < BlockSize) {
            const ssize_t got = ::pread(fd_, block.Data.data() + block.Size, static_cast<size_t>(BlockSize - block.Size),
                                        offset + block.Size);
            if (got <= 0)
                break;
            block.Size += got;
        }
        if (block.Size == 0) {
            block.Offset = -1;
            return nullptr;
        }
        return &block;
    }

    QByteArray name_;
    int fd_ = -1;
    long long length_ = 0;
    long long position_ = 0;
    TBlock blocks_[BlockCount];
    int next_ = 0;
};

// ---------------------------------------------------------------------------
// Parsing one file by its format

constexpr auto Style = TagLib::AudioProperties::Average;

void ParseMpeg(TagLib::IOStream &stream, TTrackInfo &info)
{
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true, Style);
    TFields fields;
    if (file.hasID3v2Tag())
        fields.Fill(FromId3v2(*file.ID3v2Tag()));
    if (file.hasAPETag())
        fields.Fill(FromApe(*file.APETag()));
    if (file.hasID3v1Tag())
        fields.Fill(FromId3v1(*file.ID3v1Tag()));
    SetFields(info, fields);
    info.HasID3v1 = file.hasID3v1Tag();
    info.HasID3v2 = file.hasID3v2Tag();
    info.HasAPE = file.hasAPETag();
    if (file.isValid() && file.audioProperties()) {
        SetStream(info, file.audioProperties());
        info.Profil = EncoderProfile::Mpeg(stream, file.firstFrameOffset());
    }
}

void ParseAac(TagLib::IOStream &stream, TTrackInfo &info)
{
    // ID3v2 in front, APE and ID3v1 at the end, as in an MP3 file.
    TRawFile file(&stream);
    const long long length = stream.length();
    const long long id3v2Size = EncoderProfile::LeadingId3v2Size(stream);
    std::unique_ptr<TagLib::ID3v2::Tag> id3v2;
    if (id3v2Size > 0)
        id3v2 = std::make_unique<TagLib::ID3v2::Tag>(&file, 0, TagLib::ID3v2::FrameFactory::instance());
    std::unique_ptr<TagLib::ID3v1::Tag> id3v1;
    long long end = length;
    if (length - 128 >= id3v2Size) {
        stream.seek(length - 128);
        if (stream.readBlock(3) == TagLib::ByteVector("TAG", 3)) {
            id3v1 = std::make_unique<TagLib::ID3v1::Tag>(&file, length - 128);
            end -= 128;
        }
    }
    std::unique_ptr<TagLib::APE::Tag> ape;
    if (end - 32 >= id3v2Size) {
        stream.seek(end - 32);
        if (stream.readBlock(8) == TagLib::ByteVector("APETAGEX", 8)) {
            ape = std::make_unique<TagLib::APE::Tag>(&file, end - 32);
            if (ape->footer())
                end -= ape->footer()->completeTagSize();
        }
    }
    TFields fields;
    if (id3v2)
        fields.Fill(FromId3v2(*id3v2));
    if (ape)
        fields.Fill(FromApe(*ape));
    if (id3v1)
        fields.Fill(FromId3v1(*id3v1));
    SetFields(info, fields);
    info.HasID3v1 = id3v1 != nullptr;
    info.HasID3v2 = id3v2 != nullptr;
    info.HasAPE = ape != nullptr;
    const TAacStreamInfo aac = ReadAacStream(stream, id3v2Size, end);
    if (aac.Valid) {
        info.Time = static_cast<int>(aac.LengthMs / 1000);
        info.Bitrate = aac.Bitrate;
        info.Profil = aac.Profile;
    }
}

void ParseAsf(TagLib::IOStream &stream, TTrackInfo &info)
{
    TagLib::ASF::File file(&stream, true, Style);
    if (!file.isValid())
        return;
    if (file.tag())
        SetFields(info, FromAsf(*file.tag()));
    if (const auto *properties = file.audioProperties()) {
        SetStream(info, properties);
        info.Profil = ToQString(properties->codecDescription());
        if (info.Profil.isEmpty())
            info.Profil = ToQString(properties->codecName());
    }
}

void ParseVorbis(TagLib::IOStream &stream, TTrackInfo &info)
{
    TagLib::Ogg::Vorbis::File file(&stream, true, Style);
    if (!file.isValid())
        return;
    if (file.tag())
        SetFields(info, FromXiph(*file.tag()));
    if (const auto *p = file.audioProperties()) {
        SetStream(info, p);
        info.Profil = EncoderProfile::Vorbis(p->bitrateNominal(), p->bitrateMinimum(), p->bitrateMaximum(),
                                             p->channels(), p->sampleRate());
    }
}

// Musepack and Monkey's Audio: an APE tag and an ID3v1 tag at the end, an
// ID3v2 tag in front read as the last resort; the profile comes from the
// stream's own header.
template <class TFile, class TProfile>
void ParseApeTagged(TagLib::IOStream &stream, TTrackInfo &info, TProfile profile)
{
    TFile file(&stream, true, Style);
    TFields fields;
    if (file.hasAPETag())
        fields.Fill(FromApe(*file.APETag()));
    if (file.hasID3v1Tag())
        fields.Fill(FromId3v1(*file.ID3v1Tag()));
    const auto id3v2 = LeadingId3v2(file, stream);
    if (id3v2)
        fields.Fill(FromId3v2(*id3v2));
    SetFields(info, fields);
    info.HasID3v1 = file.hasID3v1Tag();
    info.HasID3v2 = id3v2 != nullptr;
    info.HasAPE = file.hasAPETag();
    if (file.isValid() && file.audioProperties()) {
        SetStream(info, file.audioProperties());
        info.Profil = profile(*file.audioProperties());
    }
}

void ParseMusepack(TagLib::IOStream &stream, TTrackInfo &info)
{
    ParseApeTagged<TagLib::MPC::File>(stream, info, [&stream](const TagLib::MPC::Properties &properties) {
        return EncoderProfile::Musepack(stream, properties.mpcVersion());
    });
}

void ParseMonkeysAudio(TagLib::IOStream &stream, TTrackInfo &info)
{
    ParseApeTagged<TagLib::APE::File>(stream, info, [&stream](const TagLib::APE::Properties &) {
        return EncoderProfile::MonkeysAudio(stream);
    });
}

void ParseWave(TagLib::IOStream &stream, TTrackInfo &info)
{
    TagLib::RIFF::WAV::File file(&stream, true, Style);
    if (!file.isValid())
        return;
    TFields fields;
    if (file.hasID3v2Tag())
        fields.Fill(FromId3v2(*file.ID3v2Tag()));
    if (file.hasInfoTag())
        fields.Fill(FromInfo(*file.InfoTag()));
    SetFields(info, fields);
    info.HasID3v2 = file.hasID3v2Tag();
    if (const auto *p = file.audioProperties()) {
        SetStream(info, p);
        info.Profil = EncoderProfile::Wave(p->format(), p->bitsPerSample());
    }
}

void ParseFlac(TagLib::IOStream &stream, TTrackInfo &info)
{
    TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true, Style);
    if (!file.isValid())
        return;
    TFields fields;
    if (file.hasXiphComment())
        fields.Fill(FromXiph(*file.xiphComment()));
    if (file.hasID3v2Tag())
        fields.Fill(FromId3v2(*file.ID3v2Tag()));
    if (file.hasID3v1Tag())
        fields.Fill(FromId3v1(*file.ID3v1Tag()));
    SetFields(info, fields);
    info.HasID3v1 = file.hasID3v1Tag();
    info.HasID3v2 = file.hasID3v2Tag();
    if (const auto *p = file.audioProperties()) {
        SetStream(info, p);
        info.Profil = EncoderProfile::Flac(p->bitsPerSample(), p->sampleRate());
    }
}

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
    if (vqf.SampleRate > 0)
        info.Profil = QStringLiteral("%1 kHz %2").arg(vqf.SampleRate / 1000)
                          .arg(vqf.Channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));
}

void ParseOptimFrog(TagLib::IOStream &stream, TTrackInfo &info)
{
    const TOptimFrogInfo ofr = ReadOptimFrog(stream);
    if (!ofr.Valid)
        return;
    // The tags of an OptimFROG file are an APE tag and an ID3v1 tag at its
    // end, laid out as in a Monkey's Audio file.
    TagLib::APE::File file(&stream, false);
    TFields fields;
    if (file.hasAPETag())
        fields.Fill(FromApe(*file.APETag()));
    if (file.hasID3v1Tag())
        fields.Fill(FromId3v1(*file.ID3v1Tag()));
    SetFields(info, fields);
    info.HasID3v1 = file.hasID3v1Tag();
    info.HasAPE = file.hasAPETag();
    info.Time = static_cast<int>(ofr.LengthMs / 1000);
    const long long audio = stream.length() - TrailingTagBytes(file.hasID3v1Tag(), file.hasAPETag() ? file.APETag() : nullptr);
    if (ofr.LengthMs > 0 && audio > 0)
        info.Bitrate = static_cast<int>(audio * 8 / ofr.LengthMs);
    if (!ofr.EncoderVersion.isEmpty())
        info.Profil = QStringLiteral("OptimFROG ") + ofr.EncoderVersion;
}

TTrackInfo Parse(const QString &path, const QString &format, long long size)
{
    TTrackInfo info;
    info.Size = static_cast<double>(size) / 1048576.0;
    const QByteArray name = QFile::encodeName(path);
    try {
        TReadStream stream(name);
        if (!stream.isOpen())
            return info;
        if (format == u"mp3")
            ParseMpeg(stream, info);
        else if (format == u"aac")
            ParseAac(stream, info);
        else if (format == u"wma")
            ParseAsf(stream, info);
        else if (format == u"ogg")
            ParseVorbis(stream, info);
        else if (format == u"mpc" || format == u"mpp" || format == u"mp+")
            ParseMusepack(stream, info);
        else if (format == u"ape")
            ParseMonkeysAudio(stream, info);
        else if (format == u"wav")
            ParseWave(stream, info);
        else if (format == u"flac")
            ParseFlac(stream, info);
        else if (format == u"vqf")
            ParseVqf(stream, info);
        else if (format == u"ofr")
            ParseOptimFrog(stream, info);
    } catch (...) {
        TTrackInfo broken;
        broken.Size = info.Size;
        return broken;
    }
    return info;
}

// ---------------------------------------------------------------------------
// Writing

using TField = TAudioLibrary::TField;

void WriteId3v2(TagLib::ID3v2::Tag &tag, TField field, const QString &value)
{
    const TagLib::String text = ToTagString(value);
    switch (field) {
    case TField::Title: tag.setTitle(text); break;
    case TField::Artist: tag.setArtist(text); break;
    case TField::Album: tag.setAlbum(text); break;
    case TField::Year: tag.setYear(value.trimmed().toUInt()); break;
    case TField::Genre: tag.setGenre(text); break;
    case TField::Comment: {
        // Only the comment without a description is the user's; the others
        // (players' private comments) stay as they are.
        TagLib::ID3v2::CommentsFrame *mine = nullptr;
        for (TagLib::ID3v2::Frame *frame : tag.frameListMap()["COMM"]) {
            auto *comment = dynamic_cast<TagLib::ID3v2::CommentsFrame *>(frame);
            if (comment && comment->description().isEmpty()) {
                mine = comment;
                break;
            }
        }
        // A comment kept as a user text frame (ffmpeg) gives way to it.
        const TagLib::ID3v2::FrameList users = tag.frameListMap()["TXXX"];
        for (TagLib::ID3v2::Frame *frame : users) {
            auto *user = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame *>(frame);
            if (user && user->description().upper() == "COMMENT")
                tag.removeFrame(user);
        }
        if (value.trimmed().isEmpty()) {
            if (mine)
                tag.removeFrame(mine);
        } else if (mine) {
            mine->setText(text);
        } else {
            auto *comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::Latin1);
            comment->setLanguage("eng");
            comment->setText(text);
            tag.addFrame(comment);
        }
        break;
    }
    case TField::Track:
        tag.removeFrames("TRCK");
        if (!value.trimmed().isEmpty()) {
            auto *frame = new TagLib::ID3v2::TextIdentificationFrame("TRCK", TagLib::String::Latin1);
            frame->setText(ToTagString(value.trimmed()));
            tag.addFrame(frame);
        }
        break;
    }
}

void WriteId3v1(TagLib::ID3v1::Tag &tag, TField field, const QString &value)
{
    const TagLib::String text = ToTagString(value);
    switch (field) {
    case TField::Title: tag.setTitle(text); break;
    case TField::Artist: tag.setArtist(text); break;
    case TField::Album: tag.setAlbum(text); break;
    case TField::Year: tag.setYear(value.trimmed().toUInt()); break;
    case TField::Genre: {
        const int index = GenreIndex(value);
        tag.setGenreNumber(index >= 0 ? static_cast<unsigned int>(index) : 255);
        break;
    }
    case TField::Comment: tag.setComment(text); break;
    case TField::Track: tag.setTrack(std::min(255u, value.trimmed().toUInt())); break;
    }
}

void WriteApe(TagLib::APE::Tag &tag, TField field, const QString &value)
{
    const char *key = nullptr;
    switch (field) {
    case TField::Title: key = "Title"; break;
    case TField::Artist: key = "Artist"; break;
    case TField::Album: key = "Album"; break;
    case TField::Year: key = "Year"; break;
    case TField::Genre: key = "Genre"; break;
    case TField::Comment: key = "Comment"; break;
    case TField::Track: key = "Track"; break;
    }
    if (value.trimmed().isEmpty())
        tag.removeItem(key);
    else
        tag.addValue(key, ToTagString(value), true);
}

void WriteXiph(TagLib::Ogg::XiphComment &tag, TField field, const QString &value)
{
    const char *key = nullptr;
    switch (field) {
    case TField::Title: key = "TITLE"; break;
    case TField::Artist: key = "ARTIST"; break;
    case TField::Album: key = "ALBUM"; break;
    case TField::Year: key = "DATE"; break;
    case TField::Genre: key = "GENRE"; break;
    case TField::Comment:
        tag.setComment(ToTagString(value)); // also drops a DESCRIPTION field
        return;
    case TField::Track: key = "TRACKNUMBER"; break;
    }
    if (value.trimmed().isEmpty())
        tag.removeFields(key);
    else
        tag.addField(key, ToTagString(value), true);
}

void WriteAsf(TagLib::ASF::Tag &tag, TField field, const QString &value)
{
    const TagLib::String text = ToTagString(value);
    switch (field) {
    case TField::Title: tag.setTitle(text); break;
    case TField::Artist: tag.setArtist(text); break;
    case TField::Comment:
        tag.setComment(text);
        tag.removeItem("Description"); // a comment kept as an attribute (ffmpeg)
        break;
    case TField::Album:
    case TField::Year:
    case TField::Genre:
    case TField::Track: {
        const char *name = field == TField::Album ? "WM/AlbumTitle"
                           : field == TField::Year ? "WM/Year"
                           : field == TField::Genre ? "WM/Genre"
                                                    : "WM/TrackNumber";
        if (value.trimmed().isEmpty())
            tag.removeItem(name);
        else
            tag.setAttribute(name, TagLib::ASF::Attribute(ToTagString(value.trimmed())));
        if (field == TField::Track)
            tag.removeItem("WM/Track");
        break;
    }
    }
}

void WriteInfo(TagLib::RIFF::Info::Tag &tag, TField field, const QString &value)
{
    const char *id = nullptr;
    switch (field) {
    case TField::Title: id = "INAM"; break;
    case TField::Artist: id = "IART"; break;
    case TField::Album: id = "IPRD"; break;
    case TField::Year: id = "ICRD"; break;
    case TField::Genre: id = "IGNR"; break;
    case TField::Comment: id = "ICMT"; break;
    case TField::Track: id = "ITRK"; break;
    }
    if (field == TField::Track)
        tag.removeField("IPRT"); // the track number as ffmpeg writes it
    if (value.trimmed().isEmpty())
        tag.removeField(id);
    else
        tag.setFieldText(id, ToTagString(value.trimmed()));
}

TagLib::ID3v2::Version Id3v2VersionFor(const TagLib::ID3v2::Tag *tag, bool had)
{
    // A tag keeps its version; a new tag is version 2.3, the one every
    // player reads.
    if (had && tag && tag->header()->majorVersion() == 4)
        return TagLib::ID3v2::v4;
    return TagLib::ID3v2::v3;
}

bool WriteMpegTags(TagLib::MPEG::File &file, TField field, const QString &value)
{
    const bool hadId3v2 = file.hasID3v2Tag();
    int tags = TagLib::MPEG::File::ID3v2;
    WriteId3v2(*file.ID3v2Tag(true), field, value);
    if (file.hasID3v1Tag()) {
        WriteId3v1(*file.ID3v1Tag(), field, value);
        tags |= TagLib::MPEG::File::ID3v1;
    }
    if (file.hasAPETag()) {
        WriteApe(*file.APETag(), field, value);
        tags |= TagLib::MPEG::File::APE;
    }
    return file.save(tags, TagLib::File::StripNone, Id3v2VersionFor(file.ID3v2Tag(), hadId3v2),
                     TagLib::File::DoNotDuplicate);
}

// An APE tag (made when missing) and an ID3v1 tag kept when present: the
// tags at the end of a Musepack, Monkey's Audio or OptimFROG file.
template <class TFile>
bool WriteApeTrailer(TFile &file, TField field, const QString &value)
{
    WriteApe(*file.APETag(true), field, value);
    if (file.hasID3v1Tag())
        WriteId3v1(*file.ID3v1Tag(), field, value);
    return file.save();
}

// A file is written only when its audio stream was read: a file TagLib does
// not understand is left as it is.
template <class TFile>
bool HasAudioStream(TFile &file)
{
    return file.isValid() && file.audioProperties() && file.audioProperties()->sampleRate() > 0;
}

bool WriteFile(const QString &path, const QString &format, TField field, const QString &value)
{
    if (format == u"vqf") { // TwinVQ: header chunks of our own
        const char *id = nullptr;
        switch (field) {
        case TField::Title: id = "NAME"; break;
        case TField::Artist: id = "AUTH"; break;
        case TField::Album: id = "ALBM"; break;
        case TField::Year: id = "DATE"; break;
        case TField::Genre: id = "GENR"; break;
        case TField::Comment: id = "COMT"; break;
        case TField::Track: id = "TRCK"; break;
        }
        return WriteVqfText(path, id, value);
    }
    const QByteArray name = QFile::encodeName(path);
    TagLib::FileStream stream(name.constData(), false);
    if (!stream.isOpen() || stream.readOnly())
        return false;
    if (format == u"mp3") {
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true, Style);
        if (!file.isValid() || !file.audioProperties() || file.firstFrameOffset() < 0)
            return false;
        return WriteMpegTags(file, field, value);
    }
    if (format == u"aac") {
        {
            TagLib::MPEG::File probe(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
            const long long begin = EncoderProfile::LeadingId3v2Size(stream);
            const long long end = stream.length()
                                  - TrailingTagBytes(probe.hasID3v1Tag(), probe.hasAPETag() ? probe.APETag() : nullptr);
            const TAacStreamInfo aac = ReadAacStream(stream, begin, end);
            if (!aac.Valid || aac.Adif) // an ID3v2 tag in front of ADIF is nothing players expect
                return false;
        }
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        if (!file.isValid())
            return false;
        return WriteMpegTags(file, field, value);
    }
    if (format == u"wma") {
        TagLib::ASF::File file(&stream, true, Style);
        if (!file.isValid() || !file.tag())
            return false;
        WriteAsf(*file.tag(), field, value);
        return file.save();
    }
    if (format == u"ogg") {
        TagLib::Ogg::Vorbis::File file(&stream, true, Style);
        if (!file.isValid() || !file.tag())
            return false;
        WriteXiph(*file.tag(), field, value);
        return file.save();
    }
    if (format == u"mpc" || format == u"mpp" || format == u"mp+") {
        TagLib::MPC::File file(&stream, true, Style);
        if (!HasAudioStream(file))
            return false;
        return WriteApeTrailer(file, field, value);
    }
    if (format == u"ape") {
        TagLib::APE::File file(&stream, true, Style);
        if (!HasAudioStream(file))
            return false;
        return WriteApeTrailer(file, field, value);
    }
    if (format == u"ofr") {
        if (!ReadOptimFrog(stream).Valid)
            return false;
        TagLib::APE::File file(&stream, false);
        if (!file.isValid())
            return false;
        return WriteApeTrailer(file, field, value);
    }
    if (format == u"wav") {
        TagLib::RIFF::WAV::File file(&stream, true, Style);
        if (!HasAudioStream(file))
            return false;
        const bool hadId3v2 = file.hasID3v2Tag();
        WriteId3v2(*file.ID3v2Tag(), field, value);
        WriteInfo(*file.InfoTag(), field, value);
        return file.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripNone,
                         Id3v2VersionFor(file.ID3v2Tag(), hadId3v2));
    }
    if (format == u"flac") {
        TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true, Style);
        if (!HasAudioStream(file))
            return false;
        WriteXiph(*file.xiphComment(true), field, value);
        if (file.hasID3v2Tag())
            WriteId3v2(*file.ID3v2Tag(), field, value);
        if (file.hasID3v1Tag())
            WriteId3v1(*file.ID3v1Tag(), field, value);
        return file.save();
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------

TAudioLibrary::TAudioLibrary(int capacity) : capacity_(std::max(1, capacity))
{
    InstallTagLibHandlers();
}

TAudioLibrary::~TAudioLibrary() = default;

const TTrackInfo &TAudioLibrary::Read(const QString &path, const QString &format)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Forget(path);
        empty_ = TTrackInfo();
        return empty_;
    }
    const long long modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    const auto found = index_.constFind(path);
    if (found != index_.constEnd()) {
        const auto it = found.value();
        if (it->Size == st.st_size && it->ModifiedNs == modified && it->Inode == st.st_ino
            && it->Device == st.st_dev && it->Format == format) {
            if (it != entries_.begin())
                entries_.splice(entries_.begin(), entries_, it);
            return it->Info;
        }
        entries_.erase(it);
        index_.erase(found);
    }

    TEntry entry;
    entry.Path = path;
    entry.Format = format;
    entry.Size = st.st_size;
    entry.ModifiedNs = modified;
    entry.Inode = st.st_ino;
    entry.Device = st.st_dev;
    entry.Info = Parse(path, format, st.st_size);
    ++parseCount_;
    entries_.push_front(std::move(entry));
    index_.insert(path, entries_.begin());
    while (static_cast<int>(entries_.size()) > capacity_) {
        index_.remove(entries_.back().Path);
        entries_.pop_back();
    }
    return entries_.front().Info;
}

QString TAudioLibrary::DllReadTitle(const QString &path, const QString &format) { return Read(path, format).Title; }
QString TAudioLibrary::DllReadArtist(const QString &path, const QString &format) { return Read(path, format).Artist; }
QString TAudioLibrary::DllReadAlbum(const QString &path, const QString &format) { return Read(path, format).Album; }
QString TAudioLibrary::DllReadYear(const QString &path, const QString &format) { return Read(path, format).Year; }
QString TAudioLibrary::DllReadGenre(const QString &path, const QString &format) { return Read(path, format).Genre; }
QString TAudioLibrary::DllReadComment(const QString &path, const QString &format) { return Read(path, format).Comment; }
QString TAudioLibrary::DllReadTrack(const QString &path, const QString &format) { return Read(path, format).Track; }
QString TAudioLibrary::DllReadProfil(const QString &path, const QString &format) { return Read(path, format).Profil; }
int TAudioLibrary::DllReadTime(const QString &path, const QString &format) { return Read(path, format).Time; }
int TAudioLibrary::DllReadBitrate(const QString &path, const QString &format) { return Read(path, format).Bitrate; }
double TAudioLibrary::DllReadSize(const QString &path, const QString &format) { return Read(path, format).Size; }

bool TAudioLibrary::DllExistsTag(int kind, const QString &path)
{
    const TTrackInfo &info = Read(path, FormatKey(path));
    switch (kind) {
    case 0: return info.HasID3v1;
    case 1: return info.HasID3v2;
    case 2: return info.HasAPE;
    default: return false;
    }
}

bool TAudioLibrary::Write(TField field, const QString &value, const QString &path, const QString &format)
{
    Forget(path);
    bool written = false;
    try {
        written = WriteFile(path, format, field, value);
    } catch (...) {
        written = false;
    }
    Forget(path);
    return written;
}

bool TAudioLibrary::DllWriteTitle(const QString &value, const QString &path, const QString &format) { return Write(TField::Title, value, path, format); }
bool TAudioLibrary::DllWriteArtist(const QString &value, const QString &path, const QString &format) { return Write(TField::Artist, value, path, format); }
bool TAudioLibrary::DllWriteAlbum(const QString &value, const QString &path, const QString &format) { return Write(TField::Album, value, path, format); }
bool TAudioLibrary::DllWriteYear(const QString &value, const QString &path, const QString &format) { return Write(TField::Year, value, path, format); }
bool TAudioLibrary::DllWriteGenre(const QString &value, const QString &path, const QString &format) { return Write(TField::Genre, value, path, format); }
bool TAudioLibrary::DllWriteTrack(const QString &value, const QString &path, const QString &format) { return Write(TField::Track, value, path, format); }
bool TAudioLibrary::DllWriteComment(const QString &value, const QString &path, const QString &format) { return Write(TField::Comment, value, path, format); }

void TAudioLibrary::Forget(const QString &path)
{
    const auto found = index_.find(path);
    if (found == index_.end())
        return;
    entries_.erase(found.value());
    index_.erase(found);
}

void TAudioLibrary::Clear()
{
    index_.clear();
    entries_.clear();
}
