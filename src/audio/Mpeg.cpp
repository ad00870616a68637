// MP3 files, and the ID3v2 and ID3v1 tags other families read and write too.

#include "audio/AudioFormats.h"
#include "audio/EncoderProfile.h"
#include "audio/GenreTable.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>

namespace AudioFormats {

using namespace TagText;

namespace {

// Only the first frame with the id counts. A text identification frame gives all its fields
// through Join; any other kind of frame gives its toString. A tag without the frame gives an empty
// text.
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
    // Only the first TCON frame is read. A TCON frame that is not a text identification frame
    // gives no genre.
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
        // Example: the fields "4" and "Eurodisco" keep "4" as the number, then return
        // GenreFromText("Eurodisco"). The single field "17" ends the loop and is named through the
        // table. A non-number field returns at once, so later fields are never looked at.
        bool isNumber = false;
        value.toInt(&isNumber);
        if (!isNumber)
            return GenreFromText(value);
        if (number.isEmpty())
            number = value;
    }
    // No fields, or only empty ones, give an empty genre.
    return number.isEmpty() ? QString() : GenreFromText(number);
}

// The comment is the comment frame without a description; players' private
// comment frames ("iTunNORM", "iTunSMPB", ...) are no comment of the user's.
QString Id3v2Comment(const TagLib::ID3v2::Tag &tag)
{
    // Three tries, in this order. First, the first COMM frame without a description. Then the
    // first described COMM frame whose description does not start with "iTun". Last, a TXXX frame
    // described "COMMENT" in any letter case.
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

} // namespace

TFields FromId3v2(const TagLib::ID3v2::Tag &tag)
{
    TFields f;
    f.Title = Id3v2Text(tag, "TIT2");
    f.Artist = Id3v2Text(tag, "TPE1");
    f.Album = Id3v2Text(tag, "TALB");
    // YearText and TrackText turn TagLib's numbers and texts into the field texts, as the other
    // families do.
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
    // A genre number outside the table, such as 255 for no genre, leaves the genre empty.
    const unsigned int genre = tag.genreNumber();
    if (genre < static_cast<unsigned int>(GenreNames().size()))
        f.Genre = GenreNames().at(static_cast<int>(genre));
    f.Comment = ToQString(tag.comment());
    // Track 0 stands for no track, so it gives an empty text.
    f.Track = tag.track() > 0 ? QString::number(tag.track()) : QString();
    return f;
}

// Reads the last 128 bytes itself and puts the file position back, so TagLib's own reads go on
// where they were. The layout is "TAG" (3), then title, artist and album (30 each), then year (4).
// The comment therefore starts at 3+30+30+30+4 = 97 and runs 30 bytes. Byte 125 is the comment's
// 29th byte, and byte 126 is the track in version 1.1.
void RereadId3v1Comment(TagLib::File &file, TagLib::ID3v1::Tag &tag)
{
    const auto length = file.length();
    if (length < 128)
        return;
    const auto position = file.tell();
    file.seek(length - 128);
    const TagLib::ByteVector data = file.readBlock(128);
    file.seek(position);
    if (data.size() != 128 || !data.startsWith("TAG"))
        return;
    // Version 1.1 (a zero byte, then the track number): TagLib read the 28
    // bytes before it through the handler.
    if (data[125] == 0 && data[126] != 0)
        return;
    tag.setComment(ToTagString(DecodeSingleByte(QByteArrayView(data.data() + 97, 30))));
}

std::unique_ptr<TagLib::ID3v2::Tag> LeadingId3v2(TagLib::File &file, TagLib::IOStream &stream)
{
    // Without a tag at the very start of the stream, no tag object is made and the caller gets
    // null. Otherwise the caller owns the tag, which is read from offset 0 of the file.
    if (EncoderProfile::LeadingId3v2Size(stream) == 0)
        return {};
    return std::make_unique<TagLib::ID3v2::Tag>(&file, 0, TagLib::ID3v2::FrameFactory::instance());
}

void SetId3v2Field(TagLib::ID3v2::Tag &tag, TField field, const QString &value)
{
    const TagLib::String text = ToTagString(value);
    switch (field) {
    case TField::Title:
        tag.setTitle(text);
        break;
    case TField::Artist:
        tag.setArtist(text);
        break;
    case TField::Album:
        tag.setAlbum(text);
        break;
    case TField::Year:
        // A year that is not a plain number becomes 0, because toUInt fails.
        tag.setYear(value.trimmed().toUInt());
        break;
    case TField::Genre:
        tag.setGenre(text);
        break;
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
        // A value of only blanks removes the user's comment frame. Private comment frames stay.
        if (value.trimmed().isEmpty()) {
            if (mine)
                tag.removeFrame(mine);
        } else if (mine) {
            mine->setText(text);
        } else {
            // A new comment is Latin-1 encoded with the language "eng" and is handed to the tag.
            auto *comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::Latin1);
            comment->setLanguage("eng");
            comment->setText(text);
            tag.addFrame(comment);
        }
        break;
    }
    case TField::Track:
        // Every TRCK frame goes first, so at most one is left. It holds the trimmed text as given,
        // such as "3/12".
        tag.removeFrames("TRCK");
        if (!value.trimmed().isEmpty()) {
            auto *frame = new TagLib::ID3v2::TextIdentificationFrame("TRCK", TagLib::String::Latin1);
            frame->setText(ToTagString(value.trimmed()));
            tag.addFrame(frame);
        }
        break;
    }
}

void SetId3v1Field(TagLib::ID3v1::Tag &tag, TField field, const QString &value)
{
    const TagLib::String text = ToTagString(value);
    switch (field) {
    case TField::Title:
        tag.setTitle(text);
        break;
    case TField::Artist:
        tag.setArtist(text);
        break;
    case TField::Album:
        tag.setAlbum(text);
        break;
    case TField::Year:
        tag.setYear(value.trimmed().toUInt());
        break;
    case TField::Genre: {
        // The genre name is looked up with letter case ignored, so "rock" gives 17. A name not in
        // the table writes 255.
        const int index = GenreIndex(value);
        tag.setGenreNumber(index >= 0 ? static_cast<unsigned int>(index) : 255);
        break;
    }
    case TField::Comment:
        tag.setComment(text);
        break;
    case TField::Track:
        // Only a plain number is taken: "3/12" fails toUInt and writes 0. Numbers above 255 are
        // clamped to the byte's range.
        tag.setTrack(std::min(255u, value.trimmed().toUInt()));
        break;
    }
}

TagLib::ID3v2::Version Id3v2VersionFor(const TagLib::ID3v2::Tag *tag, bool had)
{
    // Version 2.4 is kept only for a tag that was there before the write. A new tag, or an older
    // one, is saved as 2.3.
    if (had && tag && tag->header()->majorVersion() == 4)
        return TagLib::ID3v2::v4;
    return TagLib::ID3v2::v3;
}

bool WriteMpegTags(TagLib::MPEG::File &file, const TFieldWrites &fields)
{
    // This is read before ID3v2Tag(true) creates a missing tag. Read afterwards, every write would
    // look like a rewrite of an existing tag.
    const bool hadId3v2 = file.hasID3v2Tag();
    int tags = TagLib::MPEG::File::ID3v2;
    // An ID3v2 tag is always written; ID3v1 and APE tags are written only when the file has them.
    for (const auto &[field, value] : fields)
        SetId3v2Field(*file.ID3v2Tag(true), field, value);
    if (TagLib::ID3v1::Tag *id3v1 = Id3v1Of(file)) {
        for (const auto &[field, value] : fields)
            SetId3v1Field(*id3v1, field, value);
        tags |= TagLib::MPEG::File::ID3v1;
    }
    if (file.hasAPETag()) {
        for (const auto &[field, value] : fields)
            SetApeField(*file.APETag(), field, value);
        tags |= TagLib::MPEG::File::APE;
    }
    // StripNone keeps the tags left out of the mask in the file.
    return file.save(tags, TagLib::File::StripNone, Id3v2VersionFor(file.ID3v2Tag(), hadId3v2),
                     TagLib::File::DoNotDuplicate);
}

void ParseMpeg(TagLib::IOStream &stream, TTrackInfo &info)
{
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), StreamFacts(), Style);
    // The fields are filled from ID3v2, then APE, then ID3v1.
    TFields fields;
    if (file.hasID3v2Tag())
        fields.Fill(FromId3v2(*file.ID3v2Tag()));
    if (file.hasAPETag())
        fields.Fill(FromApe(*file.APETag()));
    if (const TagLib::ID3v1::Tag *id3v1 = Id3v1Of(file))
        fields.Fill(FromId3v1(*id3v1));
    SetFields(info, fields);
    // The tag flags are set even when no audio stream was found; the stream facts and profile need
    // a valid file with audio properties.
    info.HasID3v1 = file.hasID3v1Tag();
    info.HasID3v2 = file.hasID3v2Tag();
    info.HasAPE = file.hasAPETag();
    if (file.isValid() && file.audioProperties()) {
        SetStream(info, file.audioProperties());
        info.Profil = EncoderProfile::Mpeg(stream, file.firstFrameOffset());
    }
}

bool WriteMpeg(TagLib::IOStream &stream, const TFieldWrites &fields)
{
    // Only an MPEG stream takes tags: one whose first frame is found. The
    // stream's other properties (the scan for its last frame above all) are
    // not needed for a write.
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    // A negative offset means no MPEG frame was found, so nothing is written.
    if (!file.isValid() || file.firstFrameOffset() < 0)
        return false;
    return WriteMpegTags(file, fields);
}

} // namespace AudioFormats
