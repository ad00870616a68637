#include "platform/ProfileFile.h"

#include "platform/AtomicWrite.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/FileStamp.h"
#include "platform/TextChars.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

// How a file is held in memory
// ----------------------------
// A file is a list of sections; lines before the first header form a nameless
// section without a header. Each section keeps its lines (key=value, a key
// without '=', or a ';' comment) in file order. Blank lines are not kept, so a
// rewrite drops them. Names and values are stored exactly as a fresh read of
// the file would produce them (trimmed, cut at a NUL), so what the cache
// holds after our own write is what a re-parse of that file gives.
//
// Where the profile functions leave a choice, this layer decides:
// - a value is written trimmed and cut at a NUL, which reads back the same as
//   the text given; text after a header's last ']' is dropped by a rewrite;
// - ReadSectionLines gives name=value as read (trimmed, quotes kept), and a
//   key line without '=' as its name alone;
// - lines for the nameless section "" are written at the top of the file, the
//   only place a read finds them;
// - a Windows-1250 file whose first bytes would spell a byte-order mark
//   (EF BB BF or FF FE, e.g. a nameless key beginning with "ď»ż") gets one
//   blank before them, so it is never read back as UTF-8 or UTF-16;
// - a key that would not read back as written (it holds '=', or its line
//   would read as a header or a comment) is written as given, and the parsed
//   copy is dropped so the next call sees what a read of the file gives;
// - listings are not limited in length.
//
// The cache
// ---------
// Parsed files are kept per absolute path (at most kCacheLimit files; past
// that the quarter unused longest is dropped). Every call stats the file and compares device,
// inode, size, modification time and status-change time to the parsed copy.
// A change made within the same clock tick as the copy was taken could leave
// all of these equal, so a copy taken less than a tick after the file's last
// change stays "unsettled": its bytes are kept and compared with the file on
// each call until the clock has moved safely past that change.

namespace {

using CodePage::TextEncoding;

constexpr size_t kCacheLimit = 256;

// ---------------------------------------------------------------- text rules

bool IsBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x1A;
}

QStringView Trimmed(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

QStringView CutAtNul(QStringView s)
{
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.first(nul);
}

// A name or value as a read of the file gives it back.
QString Clean(QStringView s)
{
    return Trimmed(CutAtNul(s)).toString();
}

QString Fold(const QString &name)
{
    return name.toCaseFolded();
}

bool HasLineBreak(const QString &s)
{
    return s.contains(QChar(u'\n')) || s.contains(QChar(u'\r'));
}

QString StripQuotes(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// Whole numbers as the album description file's rules read them: the whole
// text (already trimmed, quotes stripped) is an optional sign and then
// decimal digits, or "0x"/"0X" and hexadecimal digits; anything else is no
// number. Arithmetic is modulo 2^64; callers take the low 32 bits where the
// value is a 32-bit integer.
std::optional<uint64_t> ParseInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    uint64_t base = 10;
    if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    uint64_t result = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        uint64_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        result = result * base + digit;
    }
    return negative ? 0u - result : result;
}

// ---------------------------------------------------------------- the model

struct TLine {
    enum Kind : uint8_t { Pair, Bare, Comment };
    Kind kind;
    QString name;  // the key, or the whole comment line
    QString value; // Pair only, quotes kept
};

struct TSection {
    QString name;
    bool header = true;
    std::vector<TLine> lines;
    QStringList keys; // names of the key=value lines in file order
    // Folded key name -> index of its first line; built on first use.
    std::optional<QHash<QString, qsizetype>> keyIndex;

    void RebuildKeys()
    {
        keys.clear();
        keys.reserve(static_cast<qsizetype>(lines.size()));
        for (const TLine &line : lines)
            if (line.kind == TLine::Pair)
                keys.append(line.name);
        keyIndex.reset();
    }

    // The index of the first line of that folded name, or -1; the section's
    // key index must have been built (FindKey builds it).
    qsizetype FindIndexed(const QString &folded) const { return keyIndex->value(folded, -1); }

    qsizetype FindKey(const QString &folded)
    {
        if (!keyIndex) {
            keyIndex.emplace();
            keyIndex->reserve(static_cast<qsizetype>(lines.size()));
            for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()); ++i) {
                if (lines[i].kind == TLine::Comment)
                    continue;
                const QString key = Fold(lines[i].name);
                if (!keyIndex->contains(key))
                    keyIndex->insert(key, i);
            }
        }
        return keyIndex->value(folded, -1);
    }
};

struct TDocument {
    TextEncoding encoding = TextEncoding::Windows1250;
    std::vector<TSection> sections;
    QHash<QString, qsizetype> sectionIndex; // folded name -> first section
    QStringList sectionNames;               // every named section, in order
    qsizetype byteSize = 0;

    void Reindex()
    {
        sectionIndex.clear();
        sectionIndex.reserve(static_cast<qsizetype>(sections.size()));
        sectionNames.clear();
        sectionNames.reserve(static_cast<qsizetype>(sections.size()));
        for (qsizetype i = 0; i < static_cast<qsizetype>(sections.size()); ++i) {
            const QString &name = sections[i].name;
            const QString folded = Fold(name);
            if (!sectionIndex.contains(folded))
                sectionIndex.insert(folded, i);
            if (!name.isEmpty())
                sectionNames.append(name);
        }
    }

    TSection *FindSection(const QString &folded)
    {
        const qsizetype i = sectionIndex.value(folded, -1);
        return i < 0 ? nullptr : &sections[i];
    }
};

TDocument Parse(QByteArrayView bytes)
{
    TDocument doc;
    doc.byteSize = bytes.size();
    const QString text = CodePage::DecodeText(bytes, &doc.encoding);
    const QChar *data = text.constData();
    const qsizetype size = text.size();

    TSection *current = nullptr;
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && data[end] != u'\r' && data[end] != u'\n')
            ++end;
        const QStringView line = Trimmed(QStringView(data + pos, end - pos));
        if (end + 1 < size && data[end] == u'\r' && data[end + 1] == u'\n')
            pos = end + 2;
        else
            pos = end < size ? end + 1 : end;
        if (line.isEmpty())
            continue;

        if (line.front() == u'[') {
            const qsizetype close = line.lastIndexOf(u']');
            if (close > 0) {
                TSection section;
                section.name = Clean(line.sliced(1, close - 1));
                doc.sections.push_back(std::move(section));
                current = &doc.sections.back();
                continue;
            }
        }
        if (!current) {
            TSection nameless;
            nameless.header = false;
            doc.sections.push_back(std::move(nameless));
            current = &doc.sections.back();
        }
        TLine entry;
        if (line.front() == u';') {
            entry.kind = TLine::Comment;
            entry.name = line.toString();
        } else {
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0) {
                entry.kind = TLine::Bare;
                entry.name = Clean(line);
            } else {
                entry.kind = TLine::Pair;
                entry.name = Clean(line.first(eq));
                entry.value = Clean(line.sliced(eq + 1));
                current->keys.append(entry.name);
            }
        }
        current->lines.push_back(std::move(entry));
    }
    doc.Reindex();
    return doc;
}

// Windows-1250 byte of each UTF-16 code unit, 0 where there is none (U+0000
// aside), made from the code page's own table.
const unsigned char *Windows1250Bytes()
{
    static const auto table = [] {
        auto bytes = std::make_unique<unsigned char[]>(0x10000);
        std::fill_n(bytes.get(), 0x10000, 0);
        for (int byte = 0; byte < 256; ++byte)
            bytes[CodePage::DecodeByte(static_cast<unsigned char>(byte)).unicode()] = static_cast<unsigned char>(byte);
        return bytes;
    }();
    return table.get();
}

// Appends the Windows-1250 bytes of text; false when a character has none.
bool AppendWindows1250(QByteArray &out, QStringView text)
{
    const unsigned char *table = Windows1250Bytes();
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *to = out.data() + start;
    const char16_t *from = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = from[i];
        if (c < 0x80) {
            to[i] = static_cast<char>(c);
            continue;
        }
        const unsigned char byte = table[c];
        if (byte == 0)
            return false;
        to[i] = static_cast<char>(byte);
    }
    return true;
}

bool HasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].isSurrogate() && TextChars::IsLoneSurrogate(text, i))
            return true;
    return false;
}

// Windows-1250 bytes that a reader would take for a byte-order mark
// ("ď»ż" or "˙ţ" at the start of the first line, e.g. a key of the nameless
// section) get one blank before them: reads trim it, and the file keeps
// reading as Windows-1250.
void GuardAgainstMark(QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE"))
        bytes.prepend(' ');
}

// The file as the profile functions write it: headers, name=value lines and
// comments, CR LF after every line. Windows-1250 unless the file already has
// a byte-order mark or holds text Windows-1250 cannot hold (then UTF-8 with a
// mark). Nothing when the text cannot be written in the file's encoding
// without change (a lone surrogate, which UTF-8 cannot hold).
std::optional<QByteArray> Serialize(TDocument &doc)
{
    // A rewrite drops blank lines, and with them a line that held only a NUL
    // (read as a key without a name): what stays in memory is what a read of
    // the new file gives.
    for (TSection &section : doc.sections) {
        if (std::erase_if(section.lines,
                          [](const TLine &line) { return line.kind == TLine::Bare && line.name.isEmpty(); }))
            section.keyIndex.reset();
    }
    if (doc.encoding == TextEncoding::Windows1250) {
        // Straight to bytes: the common case, and a large file's rewrite cost.
        QByteArray bytes;
        bytes.reserve(doc.byteSize + 256);
        bool ok = true;
        for (const TSection &section : doc.sections) {
            if (section.header) {
                bytes += '[';
                ok = ok && AppendWindows1250(bytes, section.name);
                bytes += "]\r\n";
            }
            for (const TLine &line : section.lines) {
                ok = ok && AppendWindows1250(bytes, line.name);
                if (line.kind == TLine::Pair) {
                    bytes += '=';
                    ok = ok && AppendWindows1250(bytes, line.value);
                }
                bytes += "\r\n";
            }
            if (!ok)
                break;
        }
        if (ok) {
            GuardAgainstMark(bytes);
            doc.byteSize = bytes.size();
            return bytes;
        }
    }

    static const QString kLineEnd = QStringLiteral("\r\n");
    QString text;
    text.reserve(doc.byteSize + 256);
    for (const TSection &section : doc.sections) {
        if (section.header) {
            text += u'[';
            text += section.name;
            text += u']';
            text += kLineEnd;
        }
        for (const TLine &line : section.lines) {
            text += line.name;
            if (line.kind == TLine::Pair) {
                text += u'=';
                text += line.value;
            }
            text += kLineEnd;
        }
    }
    if (doc.encoding != TextEncoding::Utf16LeBom && HasLoneSurrogate(text))
        return std::nullopt;
    TextEncoding used;
    QByteArray bytes = CodePage::EncodeText(text, doc.encoding, &used);
    if (used == TextEncoding::Windows1250)
        GuardAgainstMark(bytes);
    doc.encoding = used;
    doc.byteSize = bytes.size();
    return bytes;
}

// A key line that a read of the file would not give back as the same key and
// value (the key holds '=', or the line would read as a header or a comment).
bool ReadsBackAsWritten(const QString &key, const QString &value)
{
    if (key.contains(u'='))
        return false;
    if (key.startsWith(u';'))
        return false;
    if (key.startsWith(u'[') && (key.contains(u']') || value.contains(u']')))
        return false;
    return true;
}

// ---------------------------------------------------------------- the cache

timespec Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// The step of the clock that stamps files: the kernel stamps them from its
// coarse clock, which moves once per tick.
int64_t StampTick()
{
    static const int64_t tick = [] {
        timespec res{};
        if (clock_getres(CLOCK_REALTIME_COARSE, &res) != 0)
            return int64_t(10'000'000);
        return std::max<int64_t>(int64_t(res.tv_sec) * 1'000'000'000LL + res.tv_nsec, 1'000'000);
    }();
    return tick;
}

// True when a copy taken at `takenAt` of a file last changed at stamp.ChangedNs
// cannot miss a later change: the clock had moved two ticks past the file's
// status-change time, so any later change gets a later time. File systems
// with whole-second times (their times have no fraction) get two seconds.
bool Settled(const TFileStamp &stamp, const timespec &takenAt)
{
    const int64_t margin = stamp.ChangedNs % 1'000'000'000LL == 0 ? 2'100'000'000LL : 2 * StampTick();
    const int64_t changed = stamp.ChangedNs;
    const int64_t taken = int64_t(takenAt.tv_sec) * 1'000'000'000LL + takenAt.tv_nsec;
    return taken > changed + margin;
}

struct TCacheEntry {
    TFileStamp stamp;
    TDocument doc;
    bool settled = false;
    QByteArray bytes; // the file's bytes while not settled
    uint64_t lastUse = 0;
};

struct TCache {
    std::mutex mutex;
    std::unordered_map<QString, std::unique_ptr<TCacheEntry>> entries;
    uint64_t clock = 0;

    void Put(const QString &path, std::unique_ptr<TCacheEntry> entry)
    {
        entry->lastUse = ++clock;
        entries[path] = std::move(entry);
        if (entries.size() <= kCacheLimit)
            return;
        // The quarter used longest ago goes in one pass, so a run of new
        // files (an import writes one per album) costs no walk of the cache
        // per file.
        std::vector<uint64_t> uses;
        uses.reserve(entries.size());
        for (const auto &[name, cached] : entries)
            uses.push_back(cached->lastUse);
        const auto cut = uses.begin() + qsizetype(kCacheLimit / 4);
        std::nth_element(uses.begin(), cut, uses.end());
        const uint64_t keepFrom = *cut;
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second->lastUse < keepFrom)
                it = entries.erase(it);
            else
                ++it;
        }
    }
};

TCache &Cache()
{
    static TCache cache;
    return cache;
}

// What a missing path gives; any other failure to look at or read a file
// makes it unreadable.
TProfileFileState StateAfterFailure(int error)
{
    return error == ENOENT || error == ENOTDIR ? TProfileFileState::Missing : TProfileFileState::Unreadable;
}

// Reads the whole file with the stamp of the open file and the time taken
// just before opening it.
TProfileFileState ReadWholeFile(const QByteArray &nativePath, QByteArray *bytes, TFileStamp *stamp, timespec *takenAt)
{
    *takenAt = Now();
    switch (ReadRegularFile(nativePath, bytes, stamp)) {
    case TFileRead::Read:
        return TProfileFileState::Readable;
    case TFileRead::Missing:
        return TProfileFileState::Missing;
    case TFileRead::Unreadable:
        break;
    }
    return TProfileFileState::Unreadable;
}

std::unique_ptr<TCacheEntry> MakeEntry(QByteArray bytes, const TFileStamp &stamp, const timespec &takenAt)
{
    auto entry = std::make_unique<TCacheEntry>();
    entry->stamp = stamp;
    entry->doc = Parse(bytes);
    entry->settled = Settled(stamp, takenAt);
    if (!entry->settled)
        entry->bytes = std::move(bytes);
    return entry;
}

// The current parse of the file, or nullptr when the file is missing or
// cannot be read (*state, when given, tells which). The cache's mutex must
// be held.
TDocument *Current(TCache &cache, const QString &path, const QByteArray &nativePath, TProfileFileState *state = nullptr)
{
    TProfileFileState ignored;
    TProfileFileState &result = state ? *state : ignored;
    result = TProfileFileState::Missing;
    if (path.isEmpty())
        return nullptr;
    const std::optional<TFileStamp> stamp = TFileStamp::OfNativePath(nativePath);
    if (!stamp || !stamp->RegularFile) {
        result = stamp ? TProfileFileState::Unreadable : StateAfterFailure(errno);
        cache.entries.erase(path);
        return nullptr;
    }
    auto it = cache.entries.find(path);
    if (it != cache.entries.end() && it->second->stamp == *stamp) {
        TCacheEntry &entry = *it->second;
        entry.lastUse = ++cache.clock;
        result = TProfileFileState::Readable;
        if (entry.settled)
            return &entry.doc;
        QByteArray bytes;
        TFileStamp now;
        timespec takenAt;
        result = ReadWholeFile(nativePath, &bytes, &now, &takenAt);
        if (result != TProfileFileState::Readable) {
            cache.entries.erase(it);
            return nullptr;
        }
        if (now == entry.stamp && bytes == entry.bytes) {
            if (Settled(now, takenAt)) {
                entry.settled = true;
                entry.bytes.clear();
            }
            return &entry.doc;
        }
        it->second = MakeEntry(std::move(bytes), now, takenAt);
        it->second->lastUse = ++cache.clock;
        return &it->second->doc;
    }

    QByteArray bytes;
    TFileStamp now;
    timespec takenAt;
    result = ReadWholeFile(nativePath, &bytes, &now, &takenAt);
    if (result != TProfileFileState::Readable) {
        cache.entries.erase(path);
        return nullptr;
    }
    cache.Put(path, MakeEntry(std::move(bytes), now, takenAt));
    return &cache.entries[path]->doc;
}

// ---------------------------------------------------------------- writing

// Replaces the file's content with `bytes` (temporary file + rename, see
// AtomicWrite). Readers see the old or the new content, never a mix, and a
// crash or a full disk cannot leave a half-written file. The data is not
// forced to the platter on every call: an import writes thousands of small
// changes, and a flush per change (10-30 ms each here) would make it crawl;
// the file system's replace-by-rename ordering keeps the old or the new file
// after a power loss.

enum class TFailure { Throw, Ignore };

// Runs one change on the file's current content. `change` returns false when
// it changed nothing; then the file is not touched. `change` receives nullptr
// for the section when a missing file is to be changed and returns the new
// content through the document it is given.
template <typename Change>
void Modify(const QString &path, const QString &absolutePath, const QByteArray &nativePath, bool createsFile,
            TFailure failure, Change change)
{
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    TProfileFileState state;
    TDocument *current = Current(cache, absolutePath, nativePath, &state);
    TDocument fresh;
    if (!current) {
        // Nothing to delete or erase in a file that is missing or cannot be
        // read; a file that cannot be read is never replaced by one that
        // lacks its content.
        if (!createsFile)
            return;
        if (state == TProfileFileState::Unreadable) {
            if (failure == TFailure::Throw)
                throw TError(QStringLiteral("Unable to write to ") + path);
            return;
        }
        current = &fresh;
    }
    bool readsBack = true;
    if (!change(*current, &readsBack))
        return;

    const timespec takenAt = Now();
    const std::optional<QByteArray> bytes = Serialize(*current);
    std::optional<TFileStamp> stamp;
    if (absolutePath.isEmpty() || !bytes ||
        !AtomicWrite::ReplaceFile(nativePath, *bytes, false, &stamp, state == TProfileFileState::Missing)) {
        // The parse in memory no longer matches the file.
        cache.entries.erase(absolutePath);
        if (failure == TFailure::Throw)
            throw TError(QStringLiteral("Unable to write to ") + path);
        return;
    }
    if (!readsBack || !stamp) {
        cache.entries.erase(absolutePath);
        return;
    }
    auto entry = std::make_unique<TCacheEntry>();
    entry->stamp = *stamp;
    entry->doc = current == &fresh ? std::move(fresh) : std::move(*current);
    entry->settled = Settled(*stamp, takenAt);
    if (!entry->settled)
        entry->bytes = *bytes;
    cache.Put(absolutePath, std::move(entry));
}

} // namespace

// ---------------------------------------------------------------- TProfileFile

TProfileFile::TProfileFile(QString path) : path_(std::move(path))
{
    if (!path_.isEmpty()) {
        absolutePath_ = QFileInfo(path_).absoluteFilePath();
        nativePath_ = QFile::encodeName(absolutePath_);
    }
}

QStringList TProfileFile::ReadSections() const
{
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    const TDocument *doc = Current(cache, absolutePath_, nativePath_);
    return doc ? doc->sectionNames : QStringList();
}

bool TProfileFile::SectionExists(const QString &section) const
{
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    TDocument *doc = Current(cache, absolutePath_, nativePath_);
    return doc && doc->FindSection(Fold(Clean(section)));
}

QStringList TProfileFile::ReadSectionKeys(const QString &section) const
{
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    TDocument *doc = Current(cache, absolutePath_, nativePath_);
    const TSection *found = doc ? doc->FindSection(Fold(Clean(section))) : nullptr;
    return found ? found->keys : QStringList();
}

QStringList TProfileFile::ReadSectionLines(const QString &section) const
{
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    TDocument *doc = Current(cache, absolutePath_, nativePath_);
    const TSection *found = doc ? doc->FindSection(Fold(Clean(section))) : nullptr;
    QStringList lines;
    if (!found)
        return lines;
    lines.reserve(found->keys.size());
    for (const TLine &line : found->lines) {
        if (line.kind == TLine::Pair)
            lines.append(line.name + u'=' + line.value);
        else if (line.kind == TLine::Bare)
            lines.append(line.name);
    }
    return lines;
}

namespace {

// The value of a key line, or nullptr when there is none (missing file,
// section or key, or a key line without '=').
const QString *FindValue(TDocument *doc, const QString &section, const QString &key)
{
    TSection *found = doc ? doc->FindSection(Fold(Clean(section))) : nullptr;
    if (!found)
        return nullptr;
    const qsizetype i = found->FindKey(Fold(Clean(key)));
    if (i < 0 || found->lines[i].kind != TLine::Pair)
        return nullptr;
    return &found->lines[i].value;
}

// A value as ReadInteger64 reads it: a whole number or the default.
int64_t IntegerOf(const QString *value, int64_t defaultValue)
{
    if (!value)
        return defaultValue;
    const std::optional<uint64_t> number = ParseInteger(StripQuotes(*value));
    return number ? static_cast<int64_t>(*number) : defaultValue;
}

} // namespace

struct TProfileSection::TData {
    TSection Section; // its key index built

    const TLine *Find(const QString &key) const
    {
        const qsizetype i = Section.FindIndexed(Fold(Clean(key)));
        return i < 0 ? nullptr : &Section.lines[i];
    }
};

TProfileSection::TProfileSection() = default;
TProfileSection::~TProfileSection() = default;
TProfileSection::TProfileSection(const TProfileSection &) = default;
TProfileSection &TProfileSection::operator=(const TProfileSection &) = default;

QStringList TProfileSection::Keys() const
{
    return data_ ? data_->Section.keys : QStringList();
}

bool TProfileSection::KeyExists(const QString &key) const
{
    return data_ && data_->Find(key);
}

QString TProfileSection::StoredKeyName(const QString &key) const
{
    const auto *line = data_ ? data_->Find(key) : nullptr;
    return line ? line->name : QString();
}

QString TProfileSection::ReadString(const QString &key, const QString &defaultValue) const
{
    const auto *line = data_ ? data_->Find(key) : nullptr;
    return line && line->kind == TLine::Pair ? StripQuotes(line->value) : defaultValue;
}

int32_t TProfileSection::ReadInteger(const QString &key, int32_t defaultValue) const
{
    return static_cast<int32_t>(static_cast<uint32_t>(ReadInteger64(key, defaultValue)));
}

int64_t TProfileSection::ReadInteger64(const QString &key, int64_t defaultValue) const
{
    const auto *line = data_ ? data_->Find(key) : nullptr;
    return IntegerOf(line && line->kind == TLine::Pair ? &line->value : nullptr, defaultValue);
}

TProfileSection TProfileFile::ReadSection(const QString &section) const
{
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    TDocument *doc = Current(cache, absolutePath_, nativePath_);
    TSection *found = doc ? doc->FindSection(Fold(Clean(section))) : nullptr;
    TProfileSection result;
    if (found) {
        found->FindKey(QString()); // builds the key index the copy shares
        result.data_ = std::make_shared<const TProfileSection::TData>(TProfileSection::TData{*found});
    }
    return result;
}

QString TProfileFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    const QString *value = FindValue(Current(cache, absolutePath_, nativePath_), section, key);
    return value ? StripQuotes(*value) : defaultValue;
}

int32_t TProfileFile::ReadInteger(const QString &section, const QString &key, int32_t defaultValue) const
{
    return static_cast<int32_t>(static_cast<uint32_t>(ReadInteger64(section, key, defaultValue)));
}

int64_t TProfileFile::ReadInteger64(const QString &section, const QString &key, int64_t defaultValue) const
{
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    return IntegerOf(FindValue(Current(cache, absolutePath_, nativePath_), section, key), defaultValue);
}

bool TProfileFile::KeyExists(const QString &section, const QString &key) const
{
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    TDocument *doc = Current(cache, absolutePath_, nativePath_);
    TSection *found = doc ? doc->FindSection(Fold(Clean(section))) : nullptr;
    return found && found->FindKey(Fold(Clean(key))) >= 0;
}

namespace {

// Sets one key of one section in the parsed file; false when the file
// already holds exactly that value.
bool SetKey(TDocument &doc, const QString &sectionName, const QString &keyName, const QString &newValue)
{
    const QString folded = Fold(sectionName);
    TSection *target = doc.FindSection(folded);
    if (!target) {
        TSection created;
        created.name = sectionName;
        created.header = !sectionName.isEmpty();
        if (created.header) {
            doc.sections.push_back(std::move(created));
            doc.sectionIndex.insert(folded, qsizetype(doc.sections.size()) - 1);
            doc.sectionNames.append(sectionName);
            target = &doc.sections.back();
        } else {
            // Lines without a header are reached only at the top of the file.
            doc.sections.insert(doc.sections.begin(), std::move(created));
            doc.Reindex();
            target = &doc.sections.front();
        }
    }
    const qsizetype i = target->FindKey(Fold(keyName));
    if (i >= 0) {
        TLine &line = target->lines[i];
        if (line.kind == TLine::Pair && line.value == newValue)
            return false;
        const bool wasBare = line.kind == TLine::Bare;
        line.kind = TLine::Pair;
        line.value = newValue;
        if (wasBare)
            target->RebuildKeys(); // the line now counts as a key, in its place
        return true;
    }
    target->lines.push_back(TLine{TLine::Pair, keyName, newValue});
    target->keys.append(keyName);
    const QString foldedKey = Fold(keyName);
    if (target->keyIndex && !target->keyIndex->contains(foldedKey))
        target->keyIndex->insert(foldedKey, qsizetype(target->lines.size()) - 1);
    return true;
}

} // namespace

void TProfileFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    WriteStrings(section, {{key, value}});
}

void TProfileFile::WriteStrings(const QString &section, const QList<QPair<QString, QString>> &keysAndValues)
{
    if (HasLineBreak(section))
        throw TError(QStringLiteral("Unable to write to ") + path_);
    for (const auto &[key, value] : keysAndValues)
        if (HasLineBreak(key) || HasLineBreak(value))
            throw TError(QStringLiteral("Unable to write to ") + path_);
    const QString sectionName = Clean(section);
    Modify(path_, absolutePath_, nativePath_, true, TFailure::Throw, [&](TDocument &doc, bool *readsBack) {
        bool changed = false;
        for (const auto &[key, value] : keysAndValues) {
            const QString keyName = Clean(key);
            const QString newValue = Clean(value);
            *readsBack = *readsBack && ReadsBackAsWritten(keyName, newValue);
            changed = SetKey(doc, sectionName, keyName, newValue) || changed;
        }
        return changed;
    });
}

void TProfileFile::WriteSections(const TSectionWrites &sections)
{
    for (const auto &[section, keysAndValues] : sections) {
        if (HasLineBreak(section))
            throw TError(QStringLiteral("Unable to write to ") + path_);
        for (const auto &[key, value] : keysAndValues)
            if (HasLineBreak(key) || HasLineBreak(value))
                throw TError(QStringLiteral("Unable to write to ") + path_);
    }
    Modify(path_, absolutePath_, nativePath_, true, TFailure::Throw, [&](TDocument &doc, bool *readsBack) {
        bool changed = false;
        for (const auto &[section, keysAndValues] : sections) {
            const QString sectionName = Clean(section);
            for (const auto &[key, value] : keysAndValues) {
                const QString keyName = Clean(key);
                const QString newValue = Clean(value);
                *readsBack = *readsBack && ReadsBackAsWritten(keyName, newValue);
                changed = SetKey(doc, sectionName, keyName, newValue) || changed;
            }
        }
        return changed;
    });
}

void TProfileFile::WriteInteger(const QString &section, const QString &key, int32_t value)
{
    WriteString(section, key, QString::number(value));
}

void TProfileFile::DeleteKey(const QString &section, const QString &key)
{
    const QString sectionName = Clean(section);
    const QString keyName = Clean(key);
    Modify(path_, absolutePath_, nativePath_, false, TFailure::Ignore, [&](TDocument &doc, bool *) {
        TSection *target = doc.FindSection(Fold(sectionName));
        if (!target)
            return false;
        const qsizetype i = target->FindKey(Fold(keyName));
        if (i < 0)
            return false;
        target->lines.erase(target->lines.begin() + i);
        target->RebuildKeys();
        return true;
    });
}

void TProfileFile::EraseSection(const QString &section)
{
    if (HasLineBreak(section))
        throw TError(QStringLiteral("Unable to write to ") + path_);
    const QString sectionName = Clean(section);
    Modify(path_, absolutePath_, nativePath_, false, TFailure::Throw, [&](TDocument &doc, bool *) {
        const qsizetype i = doc.sectionIndex.value(Fold(sectionName), -1);
        if (i < 0)
            return false;
        doc.sections.erase(doc.sections.begin() + i);
        doc.Reindex();
        return true;
    });
}

TProfileFileState TProfileFile::State() const
{
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    TProfileFileState state;
    Current(cache, absolutePath_, nativePath_, &state);
    return state;
}

void TProfileFile::RemoveLeftovers() const
{
    if (!nativePath_.isEmpty())
        AtomicWrite::RemoveLeftovers(nativePath_);
}

bool TProfileFile::DeleteFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    const QByteArray nativePath = QFile::encodeName(absolutePath);
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.entries.erase(absolutePath);
    if (::unlink(nativePath.constData()) == 0)
        return true;
    struct stat st;
    return ::lstat(nativePath.constData(), &st) != 0 && errno == ENOENT;
}

void TProfileFile::DropCache()
{
    TCache &cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}
