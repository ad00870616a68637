#include "audio/AudioLibrary.h"

#include "platform/AtomicWrite.h"
#include "platform/FileStamp.h"

#include "audio/AudioFormats.h"
#include "audio/GenreTable.h"
#include "audio/ReadStream.h"
#include "audio/TagText.h"

#include <taglib/tdebuglistener.h>
#include <taglib/tfilestream.h>

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

QString FormatKey(const QString &fileName)
{
    // Extensions the three characters would cut or mistake: the whole
    // extension is the key.
    for (const QStringView extension : {u".opus", u".aiff", u".wv"}) {
        if (fileName.endsWith(extension, Qt::CaseInsensitive))
            return extension.mid(1).toString();
    }
    const QString key = fileName.right(3).toLower();
    return key == u"lac" ? QStringLiteral("flac") : key;
}

namespace AudioFormats {

namespace {
thread_local bool streamFacts = true;
} // namespace

bool StreamFacts()
{
    return streamFacts;
}

TTagsOnly::TTagsOnly() : was_(streamFacts)
{
    streamFacts = false;
}

TTagsOnly::~TTagsOnly()
{
    streamFacts = was_;
}

} // namespace AudioFormats

namespace {

using TField = TAudioLibrary::TField;
using TFieldWrites = TAudioLibrary::TFieldWrites;

// The format families by format key.
struct TFormat {
    const char16_t *Key;
    void (*Parse)(TagLib::IOStream &stream, TTrackInfo &info);
    // A family writes through a read-write stream, or (TwinVQ) by path.
    bool (*WriteStream)(TagLib::IOStream &stream, const TFieldWrites &fields);
    bool (*WritePath)(const QString &path, const TFieldWrites &fields);
};

const TFormat Formats[] = {
    {u"mp3", AudioFormats::ParseMpeg, AudioFormats::WriteMpeg, nullptr},
    {u"aac", AudioFormats::ParseAac, AudioFormats::WriteAac, nullptr},
    {u"wma", AudioFormats::ParseAsf, AudioFormats::WriteAsf, nullptr},
    {u"ogg", AudioFormats::ParseVorbis, AudioFormats::WriteVorbis, nullptr},
    {u"mpc", AudioFormats::ParseMusepack, AudioFormats::WriteMusepack, nullptr},
    {u"mpp", AudioFormats::ParseMusepack, AudioFormats::WriteMusepack, nullptr},
    {u"mp+", AudioFormats::ParseMusepack, AudioFormats::WriteMusepack, nullptr},
    {u"ape", AudioFormats::ParseMonkeysAudio, AudioFormats::WriteMonkeysAudio, nullptr},
    {u"wav", AudioFormats::ParseWave, AudioFormats::WriteWave, nullptr},
    {u"flac", AudioFormats::ParseFlac, AudioFormats::WriteFlac, nullptr},
    {u"vqf", AudioFormats::ParseVqf, nullptr, AudioFormats::WriteVqf},
    {u"ofr", AudioFormats::ParseOptimFrog, AudioFormats::WriteOptimFrog, nullptr},
    {u"m4a", AudioFormats::ParseMp4, AudioFormats::WriteMp4, nullptr},
    {u"opus", AudioFormats::ParseOpus, AudioFormats::WriteOpus, nullptr},
    {u"wv", AudioFormats::ParseWavPack, AudioFormats::WriteWavPack, nullptr},
    {u"aif", AudioFormats::ParseAiff, AudioFormats::WriteAiff, nullptr},
    {u"aiff", AudioFormats::ParseAiff, AudioFormats::WriteAiff, nullptr},
};

const TFormat *FindFormat(const QString &key)
{
    for (const TFormat &format : Formats) {
        if (key == QStringView(format.Key))
            return &format;
    }
    return nullptr;
}

// TagLib's notes on what it finds odd in a file go nowhere: a broken file
// gives empty facts, not lines on the terminal.
class TQuietDebug : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String &) override {}
};

void InstallTagLibHandlers()
{
    static TQuietDebug quiet;
    static const bool installed = [] {
        TagText::InstallTagLibHandlers();
        TagLib::setDebugListener(&quiet);
        return true;
    }();
    (void)installed;
}

const QString &FieldText(const TTrackInfo &info, TField field)
{
    switch (field) {
    case TField::Title:
        return info.Title;
    case TField::Artist:
        return info.Artist;
    case TField::Album:
        return info.Album;
    case TField::Year:
        return info.Year;
    case TField::Genre:
        return info.Genre;
    case TField::Track:
        return info.Track;
    case TField::Comment:
        break;
    }
    return info.Comment;
}

// What the track list shows for a text stored in a field: a year is the
// number the text starts with, a track the number part (a number without
// its leading zeros, nothing for 0: an MP4 file keeps "09" as the number 9),
// a genre a name, every text trimmed.
QString ShownText(TField field, const QString &stored)
{
    const QString text = stored.trimmed();
    switch (field) {
    case TField::Year: {
        qsizetype digits = 0;
        while (digits < text.size() && text.at(digits) >= u'0' && text.at(digits) <= u'9')
            ++digits;
        bool number = false;
        const unsigned int year = text.left(digits).toUInt(&number);
        return TagText::YearText(number ? year : 0);
    }
    case TField::Genre:
        return GenreFromText(text);
    case TField::Track: {
        QString track = TagText::TrackText(text);
        if (!std::all_of(track.cbegin(), track.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return track;
        while (track.startsWith(u'0'))
            track.remove(0, 1);
        return track;
    }
    default:
        return text;
    }
}

TTrackInfo Parse(const QString &path, const QString &format, long long size)
{
    TTrackInfo info;
    info.Size = static_cast<double>(size) / 1048576.0;
    const TFormat *family = FindFormat(format);
    if (!family)
        return info;
    try {
        TReadStream stream(QFile::encodeName(path));
        if (stream.isOpen())
            family->Parse(stream, info);
    } catch (...) {
        TTrackInfo broken;
        broken.Size = info.Size;
        return broken;
    }
    return info;
}

// Why a file could not be written, as the message about it says.
QString ProblemText(AtomicWrite::TFileCopy::TProblem problem)
{
    using TProblem = AtomicWrite::TFileCopy::TProblem;
    switch (problem) {
    case TProblem::None:
        break;
    case TProblem::NotWritable:
        return QStringLiteral("plik lub jego folder nie pozwala na zapis");
    case TProblem::NoRoom:
        return QStringLiteral("brak miejsca na dysku");
    case TProblem::Changed:
        return QStringLiteral("plik został w tym czasie zmieniony przez inny program");
    case TProblem::Failed:
        return QStringLiteral("błąd zapisu na dysk");
    }
    return {};
}

bool WriteFile(const QString &path, const QString &format, const TFieldWrites &fields)
{
    const TFormat *family = FindFormat(format);
    if (!family)
        return false;
    if (family->WritePath)
        return family->WritePath(path, fields);
    const int fd = OpenRegularFileForWriting(QFile::encodeName(path));
    if (fd < 0)
        return false;
    // The stream owns the descriptor once it has opened it.
    TagLib::FileStream stream(fd, false);
    if (!stream.isOpen()) {
        ::close(fd);
        return false;
    }
    if (stream.readOnly())
        return false;
    return family->WriteStream(stream, fields);
}

} // namespace

// ---------------------------------------------------------------------------

struct TAudioLibrary::TPendingWrite {
    QString Path;
    std::unique_ptr<AtomicWrite::TFileCopy> Copy;
};

TAudioLibrary::TAudioLibrary(int capacity) : capacity_(std::max(1, capacity))
{
    InstallTagLibHandlers();
}

TAudioLibrary::~TAudioLibrary()
{
    // Writes that were checked are not lost with the object.
    CommitGroup();
}

void TAudioLibrary::BeginWriteGroup()
{
    grouping_ = true;
}

QList<TAudioLibrary::TFailedWrite> TAudioLibrary::EndWriteGroup()
{
    CommitGroup();
    grouping_ = false;
    return std::exchange(groupFailures_, {});
}

bool TAudioLibrary::InGroup(const QString &path) const
{
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const TPendingWrite &write) { return write.Path == path; });
}

void TAudioLibrary::CommitGroup()
{
    if (pending_.empty())
        return;
    std::vector<TPendingWrite> writes = std::exchange(pending_, {});
    pendingBytes_ = 0;
    std::vector<AtomicWrite::TFileCopy *> copies;
    for (const TPendingWrite &write : writes)
        copies.push_back(write.Copy.get());
    const std::vector<bool> took = AtomicWrite::TFileCopy::CommitTogether(copies);
    for (size_t i = 0; i < writes.size(); ++i) {
        Forget(writes[i].Path);
        if (!took[i])
            groupFailures_.append({writes[i].Path, ProblemText(writes[i].Copy->Problem())});
    }
}
const TTrackInfo &TAudioLibrary::Read(const QString &path, const QString &format)
{
    if (!pending_.empty() && InGroup(path))
        CommitGroup();
    const std::optional<TFileStamp> stamp = path.isEmpty() ? std::nullopt : TFileStamp::OfPath(path);
    if (!stamp || !stamp->RegularFile) {
        Forget(path);
        empty_ = TTrackInfo();
        return empty_;
    }
    const auto found = index_.constFind(path);
    if (found != index_.constEnd()) {
        const auto it = found.value();
        if (it->Stamp == *stamp && it->Format == format) {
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
    entry.Stamp = *stamp;
    entry.Info = Parse(path, format, stamp->Size);
    ++parseCount_;
    entries_.push_front(std::move(entry));
    index_.insert(path, entries_.begin());
    while (static_cast<int>(entries_.size()) > capacity_) {
        index_.remove(entries_.back().Path);
        entries_.pop_back();
    }
    return entries_.front().Info;
}

TTrackInfo TAudioLibrary::ReadTags(const QString &path, const QString &format, std::optional<TFileStamp> *stamp)
{
    std::optional<TFileStamp> now = path.isEmpty() ? std::nullopt : TFileStamp::OfPath(path);
    if (now && !now->RegularFile)
        now.reset();
    if (stamp)
        *stamp = now;
    if (!now)
        return {};
    const AudioFormats::TTagsOnly tagsOnly;
    return Parse(path, format, now->Size);
}

QString TAudioLibrary::DllReadTitle(const QString &path, const QString &format)
{
    return Read(path, format).Title;
}
QString TAudioLibrary::DllReadArtist(const QString &path, const QString &format)
{
    return Read(path, format).Artist;
}
QString TAudioLibrary::DllReadAlbum(const QString &path, const QString &format)
{
    return Read(path, format).Album;
}
QString TAudioLibrary::DllReadYear(const QString &path, const QString &format)
{
    return Read(path, format).Year;
}
QString TAudioLibrary::DllReadGenre(const QString &path, const QString &format)
{
    return Read(path, format).Genre;
}
QString TAudioLibrary::DllReadComment(const QString &path, const QString &format)
{
    return Read(path, format).Comment;
}
QString TAudioLibrary::DllReadTrack(const QString &path, const QString &format)
{
    return Read(path, format).Track;
}
QString TAudioLibrary::DllReadProfil(const QString &path, const QString &format)
{
    return Read(path, format).Profil;
}
int TAudioLibrary::DllReadTime(const QString &path, const QString &format)
{
    return Read(path, format).Time;
}
int TAudioLibrary::DllReadBitrate(const QString &path, const QString &format)
{
    return Read(path, format).Bitrate;
}
double TAudioLibrary::DllReadSize(const QString &path, const QString &format)
{
    return Read(path, format).Size;
}

bool TAudioLibrary::DllExistsTag(int kind, const QString &path)
{
    const TTrackInfo &info = Read(path, FormatKey(path));
    switch (kind) {
    case 0:
        return info.HasID3v1;
    case 1:
        return info.HasID3v2;
    case 2:
        return info.HasAPE;
    default:
        return false;
    }
}

bool TAudioLibrary::Write(TField field, const QString &value, const QString &path, const QString &format)
{
    bool refused = false;
    return WriteTogether({{field, value}}, path, format, &refused);
}

QList<bool> TAudioLibrary::WriteFields(const TFieldWrites &fields, const QString &path, const QString &format)
{
    QList<bool> took(fields.size(), false);
    if (fields.isEmpty())
        return took;
    bool refused = false;
    if (WriteTogether(fields, path, format, &refused)) {
        took.fill(true);
        return took;
    }
    if (refused || fields.size() == 1)
        return took;
    // Some field did not take: each on its own, so that the others still
    // reach the file. The reason given is the first one known.
    QString problem;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        took[i] = WriteTogether({fields[i]}, path, format, &refused);
        if (!took[i] && problem.isEmpty())
            problem = lastWriteProblem_;
    }
    lastWriteProblem_ = problem;
    return took;
}

bool TAudioLibrary::WriteTogether(const TFieldWrites &fields, const QString &path, const QString &format, bool *refused)
{
    lastWriteProblem_.clear();
    *refused = true;
    // A file of the group is written on from what the group put in it.
    if (InGroup(path))
        CommitGroup();
    // Only a regular file is written: a named pipe would block the open or
    // the first read, a device take the bytes elsewhere.
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (path.isEmpty() || !FindFormat(format) || ::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Forget(path);
        return false;
    }
    // Tags end their texts at a NUL: such a text would not read back (the
    // other fields of the write may still).
    *refused = false;
    for (const TFieldWrite &write : fields) {
        if (write.Value.contains(QChar(0)))
            return false;
    }
    // The length of the stream as it is now (the parse kept for the file,
    // when its stamp is still the file's).
    const int time = Read(path, format).Time;

    // The tags are written into a copy beside the file, which replaces the
    // file only when it reads back right: until then the file is not
    // touched, so a full disk, a kill or a write TagLib refuses leave every
    // byte of it as it was.
    auto owned = std::make_unique<AtomicWrite::TFileCopy>();
    AtomicWrite::TFileCopy &copy = *owned;
    if (!copy.Make(native)) {
        lastWriteProblem_ = ProblemText(copy.Problem());
        *refused = true;
        return false;
    }
    const QString copyPath = QFile::decodeName(copy.CopyPath());
    bool written = false;
    try {
        written = WriteFile(copyPath, format, fields);
    } catch (...) {
        written = false;
    }
    if (!written)
        return false;
    // Read back: a write that did not take (a frame TagLib keeps as it was,
    // a tag the field is read from first that the write could not reach) is
    // no write, and neither is one after which the audio stream does not
    // read as before.
    const std::optional<TFileStamp> made = TFileStamp::OfNativePath(copy.CopyPath());
    if (!made)
        return false;
    const TTrackInfo after = Parse(copyPath, format, made->Size);
    if (after.Time != time)
        return false;
    for (const auto &[field, value] : fields) {
        if (ShownText(field, FieldText(after, field)) != ShownText(field, value))
            return false;
    }
    if (grouping_) {
        // The copy's bytes went for the disk when it was made; what TagLib
        // changed goes with the group's commit.
        pendingBytes_ += made->Size;
        pending_.push_back({path, std::move(owned)});
        if (int(pending_.size()) >= MaxGroupFiles || pendingBytes_ >= MaxGroupBytes)
            CommitGroup();
        return true;
    }
    const bool replaced = copy.Commit();
    if (!replaced) {
        lastWriteProblem_ = ProblemText(copy.Problem());
        *refused = true;
    }
    Forget(path);
    return replaced;
}

bool TAudioLibrary::DllWriteTitle(const QString &value, const QString &path, const QString &format)
{
    return Write(TField::Title, value, path, format);
}
bool TAudioLibrary::DllWriteArtist(const QString &value, const QString &path, const QString &format)
{
    return Write(TField::Artist, value, path, format);
}
bool TAudioLibrary::DllWriteAlbum(const QString &value, const QString &path, const QString &format)
{
    return Write(TField::Album, value, path, format);
}
bool TAudioLibrary::DllWriteYear(const QString &value, const QString &path, const QString &format)
{
    return Write(TField::Year, value, path, format);
}
bool TAudioLibrary::DllWriteGenre(const QString &value, const QString &path, const QString &format)
{
    return Write(TField::Genre, value, path, format);
}
bool TAudioLibrary::DllWriteTrack(const QString &value, const QString &path, const QString &format)
{
    return Write(TField::Track, value, path, format);
}
bool TAudioLibrary::DllWriteComment(const QString &value, const QString &path, const QString &format)
{
    return Write(TField::Comment, value, path, format);
}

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
