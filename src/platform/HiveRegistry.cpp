#include "platform/HiveRegistry.h"

#include "platform/AtomicWrite.h"
#include "platform/Error.h"
#include "platform/FileStamp.h"
#include "platform/TextChars.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString HeaderLine = QStringLiteral("Windows Registry Editor Version 5.00");
const QString OldHeaderLine = QStringLiteral("REGEDIT4");

QString RootName(TRegistryRoot root)
{
    return root == TRegistryRoot::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                              : QStringLiteral("HKEY_LOCAL_MACHINE");
}

// Root name and key path joined, without empty names.
QString FullPath(TRegistryRoot root, const QString &key)
{
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    parts.prepend(RootName(root));
    return parts.join(QLatin1Char('\\'));
}

bool IsRootOnly(const QString &key)
{
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts).isEmpty();
}

// Appends the text with the escapes of the file: runs that need none are
// copied whole.
void AppendEscaped(QString &out, QStringView text)
{
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        // Everything above the backslash but surrogates goes as it stands.
        if (c > u'\\' && (c < 0xD800 || c > 0xDFFF))
            continue;
        const char *escape = nullptr;
        switch (c) {
        case u'\\':
            escape = "\\\\";
            break;
        case u'"':
            escape = "\\\"";
            break;
        case u'\n':
            escape = "\\n";
            break;
        case u'\r':
            escape = "\\r";
            break;
        default:
            // UTF-8 cannot hold a lone surrogate and a NUL ends a line's
            // text for many readers: both are written as code units.
            if (c != 0 && !TextChars::IsLoneSurrogate(text, i))
                continue;
        }
        out.append(text.sliced(run, i - run));
        if (escape) {
            out += QLatin1String(escape);
        } else {
            static const char digits[] = "0123456789abcdef";
            out += QLatin1String("\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QLatin1Char(digits[(c >> shift) & 0xF]);
        }
        run = i + 1;
    }
    out.append(text.sliced(run));
}

// A key path goes into the file unescaped, between brackets on a line of its own.
bool CanBeKeyPath(const QString &key)
{
    for (qsizetype i = 0; i < key.size(); ++i)
        if (key[i].unicode() < 0x20 || TextChars::IsLoneSurrogate(key, i))
            return false;
    return true;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing
// quote. \\ \" \n \r and \u with four hex digits are escapes; any other
// backslash is kept as it stands. False when the quote is not closed.
bool ReadQuoted(QStringView text, qsizetype &pos, QString &out)
{
    if (pos >= text.size() || text[pos] != QLatin1Char('"'))
        return false;
    ++pos;
    qsizetype run = pos;
    out.reserve(text.size() - pos);
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c != u'"' && c != u'\\') {
            ++pos;
            continue;
        }
        out.append(text.sliced(run, pos - run));
        if (c == u'"') {
            ++pos;
            return true;
        }
        if (pos + 1 >= text.size())
            return false;
        const QChar next = text[pos + 1];
        switch (next.unicode()) {
        case '\\':
            out += QLatin1Char('\\');
            break;
        case '"':
            out += QLatin1Char('"');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 'u': {
            char16_t unit = 0;
            bool hex = pos + 5 < text.size();
            for (qsizetype k = 2; hex && k < 6; ++k) {
                const int digit = TextChars::HexDigitValue(text[pos + k]);
                hex = digit >= 0;
                unit = char16_t(unit * 16 + digit);
            }
            if (hex) {
                out += QChar(unit);
                pos += 6;
                run = pos;
                continue;
            }
            out += c;
            out += next;
            break;
        }
        default:
            out += c;
            out += next;
        }
        pos += 2;
        run = pos;
    }
    return false;
}

bool IsHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// "00,1f,a0" (possibly empty, a trailing comma allowed).
bool IsHexList(const QString &text)
{
    if (text.isEmpty())
        return true;
    const QStringList bytes = text.split(QLatin1Char(','));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QString &b = bytes[i];
        if (b.isEmpty() && i == bytes.size() - 1 && i > 0)
            continue;
        if (b.size() != 2 || !IsHexDigit(b[0]) || !IsHexDigit(b[1]))
            return false;
    }
    return true;
}

// Optional blanks, optional sign, decimal digits, optional blanks; within the
// signed 32-bit range.
std::optional<int32_t> ParseDecimal(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    if (pos < t.size() && (t[pos] == QLatin1Char('+') || t[pos] == QLatin1Char('-'))) {
        negative = t[pos] == QLatin1Char('-');
        ++pos;
    }
    if (pos >= t.size())
        return std::nullopt;
    int64_t value = 0;
    for (; pos < t.size(); ++pos) {
        QChar c = t[pos];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        if (value > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int32_t(value);
}

bool SameData(const THiveRegistry::TValue &a, const THiveRegistry::TValue &b)
{
    if (a.Type != b.Type)
        return false;
    if (a.Type == TRegistryValueType::DWord)
        return a.DWord == b.DWord;
    return a.Text == b.Text;
}

using TKeyIndex = QHash<QString, qsizetype>; // folded key path -> index into a list of keys

// The case-folded name: ASCII text (nearly every key path and value name)
// by a quick pass, anything else by Qt's folding.
QString Folded(const QString &name)
{
    const char16_t *data = reinterpret_cast<const char16_t *>(name.utf16());
    const qsizetype size = name.size();
    qsizetype firstUpper = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c >= 0x80)
            return name.toCaseFolded();
        if (firstUpper < 0 && c >= u'A' && c <= u'Z')
            firstUpper = i;
    }
    if (firstUpper < 0)
        return name; // shares the text
    QString folded(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        out[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return folded;
}

// A key's values are looked up by a scan while they are few, through an
// index of their folded names from kIndexedValues on.
constexpr qsizetype kIndexedValues = 16;

int IndexOfValue(const THiveRegistry::TKey &key, const QString &folded)
{
    if (!key.ValueIndex.isEmpty())
        return int(key.ValueIndex.value(folded, -1));
    for (qsizetype i = 0; i < key.Values.size(); ++i)
        if (key.Values[i].Folded == folded)
            return int(i);
    return -1;
}

void IndexValues(THiveRegistry::TKey &key)
{
    key.ValueIndex.clear();
    if (key.Values.size() < kIndexedValues)
        return;
    key.ValueIndex.reserve(key.Values.size());
    for (qsizetype i = 0; i < key.Values.size(); ++i)
        key.ValueIndex.insert(key.Values[i].Folded, i);
}

// Puts a value in place: replaces data and type of a value of that name
// (keeping its stored name), or adds it (the default value first).
void PutValue(THiveRegistry::TKey &key, THiveRegistry::TValue value)
{
    const int index = IndexOfValue(key, value.Folded);
    if (index >= 0) {
        value.Name = key.Values[index].Name;
        key.Values[index] = std::move(value);
    } else if (value.Name.isEmpty()) {
        key.Values.prepend(std::move(value));
        IndexValues(key);
    } else {
        key.Values.append(std::move(value));
        if (!key.ValueIndex.isEmpty())
            key.ValueIndex.insert(key.Values.last().Folded, key.Values.size() - 1);
        else if (key.Values.size() >= kIndexedValues)
            IndexValues(key);
    }
}

// A key's folded path as it is compared: UTF-16 text, or ASCII bytes
// folded as they are read.
struct TFolded {
    const char *Ascii = nullptr;
    const char16_t *Utf16 = nullptr;
    qsizetype Size = 0;

    char16_t At(qsizetype i) const
    {
        if (!Ascii)
            return Utf16[i];
        const char c = Ascii[i];
        return char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
};

TFolded FoldedOf(QStringView text)
{
    return {nullptr, text.utf16(), text.size()};
}

TFolded FoldedOf(const THiveRegistry::TKey &key)
{
    if (key.Ascii())
        return {static_cast<const char *>(key.Name), nullptr, key.NameSize};
    return {nullptr, static_cast<const char16_t *>(key.Name) + key.NameSize, key.FoldedSize};
}

// The folded path as text.
QString FoldedText(const THiveRegistry::TKey &key)
{
    const TFolded folded = FoldedOf(key);
    if (!folded.Ascii)
        return QStringView(folded.Utf16, folded.Size).toString();
    QString text(folded.Size, Qt::Uninitialized);
    for (qsizetype i = 0; i < folded.Size; ++i)
        text[i] = QChar(folded.At(i));
    return text;
}

bool SameFolded(const TFolded &a, const TFolded &b)
{
    if (a.Size != b.Size)
        return false;
    if (!a.Ascii && !b.Ascii)
        return QStringView(a.Utf16, a.Size) == QStringView(b.Utf16, b.Size);
    for (qsizetype i = 0; i < a.Size; ++i) {
        if (a.At(i) != b.At(i))
            return false;
    }
    return true;
}

bool FoldedStartsWith(const TFolded &a, QStringView prefix)
{
    return a.Size >= prefix.size() && SameFolded({a.Ascii, a.Utf16, prefix.size()}, FoldedOf(prefix));
}

bool KeyPathLess(QStringView a, QStringView b);

// The same for folded paths of either kind.
bool KeyPathLess(const TFolded &a, const TFolded &b)
{
    if (!a.Ascii && !b.Ascii)
        return KeyPathLess(QStringView(a.Utf16, a.Size), QStringView(b.Utf16, b.Size));
    const qsizetype size = std::min(a.Size, b.Size);
    qsizetype i = 0;
    if (a.Ascii && b.Ascii) {
        // Equal bytes fold alike: paths share long beginnings.
        for (uint64_t x, y; i + 8 <= size; i += 8) {
            std::memcpy(&x, a.Ascii + i, sizeof x);
            std::memcpy(&y, b.Ascii + i, sizeof y);
            if (x != y)
                break;
        }
    }
    while (i < size && a.At(i) == b.At(i))
        ++i;
    if (i == size)
        return a.Size < b.Size; // a prefix of the other, or equal
    const char16_t ca = a.At(i) == u'\\' ? 0 : a.At(i);
    const char16_t cb = b.At(i) == u'\\' ? 0 : b.At(i);
    return ca < cb;
}

// Compares two folded key paths part by part, as the registry editor sorts
// its keys: a backslash ends a part and sorts before every character.
bool KeyPathLess(QStringView a, QStringView b)
{
    // Paths share long beginnings: those are passed four characters at a time.
    const char16_t *pa = a.utf16();
    const char16_t *pb = b.utf16();
    const qsizetype size = std::min(a.size(), b.size());
    qsizetype i = 0;
    for (uint64_t x, y; i + 4 <= size; i += 4) {
        std::memcpy(&x, pa + i, sizeof x);
        std::memcpy(&y, pb + i, sizeof y);
        if (x != y)
            break;
    }
    while (i < size && pa[i] == pb[i])
        ++i;
    if (i == size)
        return a.size() < b.size(); // a prefix of the other, or equal
    const char16_t ca = pa[i] == u'\\' ? 0 : pa[i];
    const char16_t cb = pb[i] == u'\\' ? 0 : pb[i];
    return ca < cb;
}

// Text of key paths in chunks, shared by the keys whose paths they hold and
// kept in the parse's (or the registry's) list of chunks.
class TNameText {
public:
    // Chunks of at least `chunk` characters.
    explicit TNameText(THiveRegistry::TNameChunks &chunks, qsizetype chunk = 32 * 1024) : chunks_(chunks), chunk_(chunk)
    {}

    // Gives the key its path and folded path, kept here.
    void Add(THiveRegistry::TKey &key, QStringView path, QStringView folded)
    {
        char16_t *at = Take(path.size() + folded.size(), key, path.size());
        std::copy(path.utf16(), path.utf16() + path.size(), at);
        std::copy(folded.utf16(), folded.utf16() + folded.size(), at + path.size());
    }

    // A path in plain ASCII that stays where it is (in the parsed text).
    static void AddAscii(THiveRegistry::TKey &key, QByteArrayView path)
    {
        key.Name = path.data();
        key.NameSize = int32_t(path.size());
        key.FoldedSize = -1;
    }

private:
    // Room for both texts; the key's name set.
    char16_t *Take(qsizetype size, THiveRegistry::TKey &key, qsizetype pathSize)
    {
        if (size > room_) {
            const qsizetype capacity = std::max(size, chunk_);
            chunks_.emplace_back(new char16_t[size_t(std::max<qsizetype>(capacity, 1))]);
            next_ = chunks_.back().get();
            room_ = capacity;
        }
        char16_t *at = next_;
        next_ += size;
        room_ -= size;
        key.Name = at;
        key.NameSize = int32_t(pathSize);
        key.FoldedSize = int32_t(size - pathSize);
        return at;
    }

    THiveRegistry::TNameChunks &chunks_;
    qsizetype chunk_;
    char16_t *next_ = nullptr;
    qsizetype room_ = 0;
};

// A list of keys is looked up by a binary search over its first
// `sorted` keys, which are in written order (each after the one before),
// and through a hash of the folded paths of the others.
struct TKeyLookup {
    qsizetype Sorted = 0;
    TKeyIndex Index; // folded path -> index, of the keys from Sorted on

    qsizetype Find(const QList<THiveRegistry::TKey> &keys, QStringView folded) const
    {
        const auto end = keys.begin() + Sorted;
        const auto it = std::lower_bound(keys.begin(), end, folded, [](const THiveRegistry::TKey &key, QStringView f) {
            return KeyPathLess(FoldedOf(key), FoldedOf(f));
        });
        if (it != end && SameFolded(FoldedOf(*it), FoldedOf(folded)))
            return it - keys.begin();
        return Index.isEmpty() ? -1 : Index.value(folded.toString(), -1);
    }

    // Takes keys[i], just added at the end of the list.
    void Added(const QList<THiveRegistry::TKey> &keys, qsizetype i)
    {
        if (Sorted == i && (i == 0 || KeyPathLess(FoldedOf(keys[i - 1]), FoldedOf(keys[i]))))
            ++Sorted;
        else
            Index.insert(FoldedText(keys[i]), i);
    }

    void Rebuild(const QList<THiveRegistry::TKey> &keys)
    {
        Sorted = 0;
        Index.clear();
        for (qsizetype i = 0; i < keys.size(); ++i)
            if (Find(keys, FoldedText(keys[i])) < 0)
                Added(keys, i);
    }
};

} // namespace

struct THiveRegistry::THiveFile {
    QString Path;
    bool Loaded = false;
    std::optional<TFileStamp> Stamp; // as last read; nothing: the file was missing
    bool ReadFailed = false;         // the file exists but could not be read
    bool Damaged = false;            // lines were skipped; Raw holds the bytes read
    bool Pending = false;            // Keys hold changes an update has not stored yet
    QByteArray Raw;
    QList<TKey> Keys;
    TKeyLookup Lookup;
    QByteArray Text; // the bytes read, which unread value lines and ASCII key paths point into
    TNameChunks Names;

    void Clear()
    {
        ReadFailed = false;
        Damaged = false;
        Raw.clear();
        Keys.clear();
        Lookup = {};
        Text.clear();
        Names.clear();
    }

    TKey *Find(const QString &folded)
    {
        const qsizetype i = Lookup.Find(Keys, folded);
        return i < 0 ? nullptr : &Keys[i];
    }

    // The key with its values read.
    TKey *FindRead(const QString &folded)
    {
        TKey *key = Find(folded);
        if (key && !key->Raw.isEmpty())
            ReadRawValues(*key, 0);
        return key;
    }

    TKey &FindOrAdd(const QString &path, const QString &folded)
    {
        if (TKey *key = FindRead(folded))
            return *key;
        TNameText(Names, 0).Add(Keys.emplace_back(), path, folded);
        Lookup.Added(Keys, Keys.size() - 1);
        return Keys.last();
    }

    // Brings Keys in step with the file on disk.
    void Refresh()
    {
        if (Pending)
            return; // the update in progress owns the hive until it ends
        if (Path.isEmpty()) {
            Loaded = true;
            return;
        }
        const QByteArray native = QFile::encodeName(Path);
        const std::optional<TFileStamp> now = TFileStamp::OfNativePath(native);
        if (!now) {
            const int error = errno;
            if (Loaded && !Stamp && !ReadFailed)
                return;
            Clear();
            // A file that is not there is an empty hive; one that cannot be
            // looked at is treated as unreadable, so it is never replaced.
            ReadFailed = error != ENOENT && error != ENOTDIR;
            Stamp.reset();
            Loaded = true;
            return;
        }
        if (Loaded && Stamp == now)
            return;
        Clear();
        Loaded = true;
        Stamp = now;
        // Only a regular file is read; anything else at the path (a folder,
        // a named pipe, a device) is an unreadable hive.
        QByteArray bytes;
        TFileStamp opened;
        if (!now->RegularFile || ReadRegularFile(native, &bytes, &opened) != TFileRead::Read) {
            ReadFailed = true;
            return;
        }
        Stamp = opened;
        TParsed parsed = Parse(bytes);
        Keys = std::move(parsed.Keys);
        Lookup.Sorted = parsed.SortedKeys;
        Lookup.Index = std::move(parsed.KeyIndex);
        Text = std::move(parsed.Text);
        Names = std::move(parsed.Names);
        Damaged = parsed.BadLines > 0;
        if (Damaged)
            Raw = bytes;
    }
};

THiveRegistry::THiveRegistry(QString userHivePath, QString systemHivePath)
    : user_(std::make_unique<THiveFile>()), system_(std::make_unique<THiveFile>())
{
    user_->Path = std::move(userHivePath);
    system_->Path = std::move(systemHivePath);
    // The hive's folder is the program's own: what a killed write left
    // there goes at start.
    if (!user_->Path.isEmpty())
        AtomicWrite::RemoveLeftovers(QFile::encodeName(user_->Path));
}

THiveRegistry::~THiveRegistry() = default;

QString THiveRegistry::TKey::FoldedText() const
{
    return ::FoldedText(*this);
}

QString THiveRegistry::TKey::PathText() const
{
    if (Ascii())
        return QString::fromLatin1(static_cast<const char *>(Name), NameSize);
    return QStringView(static_cast<const char16_t *>(Name), NameSize).toString();
}

QString THiveRegistry::DefaultHivePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/quillforge/Tonaris.reg");
}

QString THiveRegistry::DefaultSystemHivePath()
{
    QString base = QStringLiteral("/etc/xdg");
    const QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &dir : dirs) {
        if (!QDir::isRelativePath(dir)) {
            base = dir;
            break;
        }
    }
    return base + QStringLiteral("/quillforge/Tonaris.reg");
}

const QString &THiveRegistry::UserHivePath() const
{
    return user_->Path;
}
const QString &THiveRegistry::SystemHivePath() const
{
    return system_->Path;
}

bool THiveRegistry::UserHiveDamaged() const
{
    user_->Refresh();
    return user_->Damaged;
}

namespace {

// UTF-8 bytes as text; a byte-order mark is kept as a character.
QString DecodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

// Appends the text as UTF-8.
void AppendUtf8(QByteArray &out, QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype size = out.size();
    out.resize(size + encoder.requiredSpace(text.size()));
    const char *end = encoder.appendToBuffer(out.data() + size, text);
    out.resize(end - out.constData());
}

// One line of a hive file: UTF-8 bytes in place, or text decoded before.
struct TLine {
    QByteArrayView Bytes;
    QStringView Text;
    bool Decoded = false;
    bool Ended = false; // a line feed follows (lines in place only)
    bool Bad = false;   // not text: undecodable bytes or a NUL
};

// Splits the decoded text at line feeds.
std::vector<TLine> SplitLines(QStringView text)
{
    std::vector<TLine> lines;
    lines.reserve(size_t(text.count(u'\n')) + 1);
    qsizetype start = 0;
    for (;;) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.sliced(start, end - start);
        lines.push_back({{}, line, true, false, line.contains(QChar(0))});
        if (end == text.size())
            break;
        start = end + 1;
    }
    return lines;
}

// The lines of a file one after the other: split at line feeds, the text
// after the last one a line too.
class TLineReader {
public:
    void SetUtf8(QByteArrayView text)
    {
        utf8_ = text;
        nul_ = text.contains('\0');
        inPlace_ = true;
        next_ = 0;
    }
    void SetDecoded(std::vector<TLine> lines)
    {
        decoded_ = std::move(lines);
        inPlace_ = false;
        next_ = 0;
    }

    bool Next(TLine &line)
    {
        if (!inPlace_) {
            if (next_ >= qsizetype(decoded_.size()))
                return false;
            line = decoded_[size_t(next_++)];
            return true;
        }
        if (next_ > utf8_.size())
            return false;
        qsizetype end = utf8_.indexOf('\n', next_);
        if (end < 0)
            end = utf8_.size();
        line.Bytes = utf8_.sliced(next_, end - next_);
        line.Ended = end < utf8_.size();
        line.Bad = nul_ && line.Bytes.contains('\0');
        next_ = end + 1;
        return true;
    }

private:
    QByteArrayView utf8_;
    bool nul_ = false;
    std::vector<TLine> decoded_;
    bool inPlace_ = false;
    qsizetype next_ = 0;
};

// "HKEY_CURRENT_USER\\Software\\" and the like: the parts between
// backslashes, empty ones left out; nothing when it is no key of a root.
std::optional<QString> KeyPathOf(QStringView inner)
{
    if (inner.startsWith(u'-'))
        return std::nullopt;
    bool emptyPart = inner.isEmpty() || inner.front() == u'\\' || inner.back() == u'\\';
    for (qsizetype i = 1; !emptyPart && i < inner.size(); ++i)
        emptyPart = inner[i] == u'\\' && inner[i - 1] == u'\\';
    QString path;
    if (!emptyPart) {
        path = inner.toString();
    } else {
        for (QStringView part : inner.tokenize(u'\\', Qt::SkipEmptyParts)) {
            if (!path.isEmpty())
                path += u'\\';
            path += part;
        }
    }
    if (!path.startsWith(QLatin1String("HKEY_"), Qt::CaseInsensitive))
        return std::nullopt;
    return path;
}

// Gives the key the path and folded path of a key line's inner text
// (UTF-8) written as Serialize writes it, which KeyPathOf would take as it
// stands: a root name first, no empty part. False for any other text.
bool PlainKeyPath(QByteArrayView inner, TNameText &names, THiveRegistry::TKey &key)
{
    static const char root[] = "HKEY_";
    const char *data = inner.data();
    const qsizetype size = inner.size();
    if (size <= 5 || data[size - 1] == '\\')
        return false;
    for (int i = 0; i < 5; ++i) {
        const char c = data[i];
        if ((c >= 'a' && c <= 'z' ? char(c - 32) : c) != root[i])
            return false;
    }
    // ASCII (nearly every path) is checked eight bytes at a time and stays
    // where it is, folded when compared. Of bytes below 0x80, one is a
    // backslash when its 0x80 bit stays clear after adding 0x7F to it XOR a
    // backslash.
    uint64_t high = 0;
    bool emptyPart = false;
    if (size <= 256) {
        constexpr uint64_t bit7 = 0x8080808080808080ULL;
        qsizetype i = 0;
        uint64_t backslashBefore = 0; // the last byte of the eight before
        for (uint64_t x; i + 8 <= size; i += 8) {
            x = qFromLittleEndian<uint64_t>(data + i);
            high |= x;
            const uint64_t backslashes = ~((x ^ 0x5C5C5C5C5C5C5C5CULL) + 0x7F7F7F7F7F7F7F7FULL) & bit7;
            emptyPart |= ((backslashes << 8 | backslashBefore) & backslashes) != 0;
            backslashBefore = backslashes >> 56;
        }
        for (; i < size; ++i) {
            const char c = data[i];
            high |= uchar(c);
            emptyPart |= c == '\\' && i > 0 && data[i - 1] == '\\';
        }
        if ((high & bit7) == 0) {
            if (emptyPart)
                return false;
            TNameText::AddAscii(key, inner);
            return true;
        }
    }
    if (inner.contains("\\\\") || !QUtf8StringView(inner).isValidUtf8())
        return false;
    const QString path = QString::fromUtf8(inner);
    names.Add(key, path, Folded(path));
    return true;
}

// The index of the key of the path just given to the last key of the
// list: that key when the path is new, or else the one of that path, the
// last key removed again.
qsizetype KeyOf(QList<THiveRegistry::TKey> &keys, TKeyLookup &lookup, bool &added)
{
    const qsizetype last = keys.size() - 1;
    // A key after the one before, with all keys in order so far, is new.
    if (lookup.Sorted == last && (last == 0 || KeyPathLess(FoldedOf(keys[last - 1]), FoldedOf(keys[last])))) {
        ++lookup.Sorted;
        added = true;
        return last;
    }
    const QString folded = FoldedText(keys[last]);
    const qsizetype found = lookup.Find(keys, folded);
    added = found < 0;
    if (!added) {
        keys.removeLast();
        return found;
    }
    lookup.Index.insert(folded, last);
    return last;
}

// How many lines start with a bracket (a key line, mostly).
qsizetype CountKeyLines(QByteArrayView text)
{
    qsizetype count = text.startsWith('[') ? 1 : 0;
    const char *end = text.data() + text.size();
    for (const char *p = text.data(); (p = static_cast<const char *>(std::memchr(p, '[', end - p))); ++p)
        count += p > text.data() && p[-1] == '\n';
    return count;
}

// Reads the value of one trimmed value line ("name"=data or @=data) into
// `value`; a hex list continued on the next lines takes them through
// `nextLine`. False for a line that is no value.
template <typename NextLine>
bool ParseValueLine(QStringView line, THiveRegistry::TValue &value, NextLine nextLine)
{
    qsizetype pos = 0;
    if (line[0] == u'@') {
        pos = 1;
    } else if (!ReadQuoted(line, pos, value.Name) || value.Name.isEmpty()) {
        return false;
    }
    while (pos < line.size() && line[pos].isSpace())
        ++pos;
    if (pos >= line.size() || line[pos] != u'=')
        return false;
    ++pos;
    while (pos < line.size() && line[pos].isSpace())
        ++pos;
    const QStringView data = line.sliced(pos);
    bool good = false;
    if (data.startsWith(u'"')) {
        qsizetype p = 0;
        value.Type = TRegistryValueType::String;
        good = ReadQuoted(data, p, value.Text) && p == data.size();
    } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QStringView digits = data.sliced(6);
        good = digits.size() == 8 && std::all_of(digits.begin(), digits.end(), IsHexDigit);
        value.Type = TRegistryValueType::DWord;
        for (const QChar c : digits)
            value.DWord = value.DWord * 16 + uint32_t(std::max(TextChars::HexDigitValue(c), 0));
    } else if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        const qsizetype colon = data.indexOf(u':');
        QString prefix = colon < 0 ? QString() : data.first(colon + 1).toString().toLower();
        bool prefixGood = prefix == QLatin1String("hex:");
        if (!prefixGood && prefix.startsWith(QLatin1String("hex(")) && prefix.endsWith(QLatin1String("):"))) {
            const QString kind = prefix.mid(4, prefix.size() - 6);
            prefixGood = !kind.isEmpty() && kind.size() <= 8 && std::all_of(kind.begin(), kind.end(), IsHexDigit);
        }
        if (prefixGood) {
            QString list = data.sliced(colon + 1).toString().remove(u' ');
            good = true;
            while (list.endsWith(u'\\')) {
                list.chop(1);
                const std::optional<QStringView> next = nextLine();
                if (!next) {
                    good = false;
                    break;
                }
                list += next->trimmed().toString().remove(u' ');
            }
            good = good && IsHexList(list);
            if (list.endsWith(u','))
                list.chop(1);
            value.Type = TRegistryValueType::Other;
            value.Text = prefix + list;
        }
    }
    if (!good)
        return false;
    value.Folded = Folded(value.Name);
    return true;
}

// A value line that continues on no other line.
bool ParseOneValueLine(QStringView line, THiveRegistry::TValue &value)
{
    return ParseValueLine(line, value, [] { return std::optional<QStringView>(); });
}

// Appends the value's line (without its line feed) as Serialize writes it.
void AppendValueLine(QString &out, const THiveRegistry::TValue &value)
{
    static const char digits[] = "0123456789abcdef";
    if (value.Name.isEmpty()) {
        out += u'@';
    } else {
        out += u'"';
        AppendEscaped(out, value.Name);
        out += u'"';
    }
    out += u'=';
    switch (value.Type) {
    case TRegistryValueType::DWord:
        out += QLatin1String("dword:");
        for (int shift = 28; shift >= 0; shift -= 4)
            out += QLatin1Char(digits[(value.DWord >> shift) & 0xF]);
        break;
    case TRegistryValueType::String:
        out += u'"';
        AppendEscaped(out, value.Text);
        out += u'"';
        break;
    default:
        out += value.Text;
    }
}

// The length of the UTF-8 sequence of the character above ASCII the bytes
// start with, or 0 when they start with none: no overlong forms, no
// surrogates, nothing above U+10FFFF.
qsizetype Utf8Length(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    const auto trail = [&](qsizetype i) { return (byte(i) & 0xC0) == 0x80; };
    const uchar first = byte(0);
    const uchar second = byte(1);
    if (first >= 0xC2 && first <= 0xDF)
        return trail(1) ? 2 : 0;
    if (first >= 0xE0 && first <= 0xEF) {
        if ((first == 0xE0 && second < 0xA0) || (first == 0xED && second >= 0xA0))
            return 0;
        return trail(1) && trail(2) ? 3 : 0;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        if ((first == 0xF0 && second < 0x90) || (first == 0xF4 && second >= 0x90))
            return 0;
        return trail(1) && trail(2) && trail(3) ? 4 : 0;
    }
    return 0;
}

// A quoted text (UTF-8) from pos exactly as AppendEscaped writes it; pos
// ends after the closing quote. Characters that are not UTF-8 make it none.
bool IsCanonicalQuoted(QByteArrayView line, qsizetype &pos)
{
    const char *data = line.data();
    const qsizetype size = line.size();
    if (pos >= size || data[pos] != '"')
        return false;
    // The bytes that end a run of plain ASCII text.
    static constexpr auto stops = [] {
        std::array<bool, 256> table{};
        table['"'] = table['\\'] = table['\r'] = true;
        for (int c = 0x80; c < 0x100; ++c)
            table[c] = true;
        return table;
    }();
    for (++pos; pos < size; ++pos) {
        while (pos < size && !stops[uchar(data[pos])])
            ++pos;
        if (pos >= size)
            return false;
        const char c = data[pos];
        if (uchar(c) >= 0x80) {
            // Two bytes, as most letters beyond ASCII take, checked here.
            if (uchar(c) >= 0xC2 && uchar(c) <= 0xDF && pos + 1 < size && (uchar(data[pos + 1]) & 0xC0) == 0x80) {
                ++pos;
                continue;
            }
            const qsizetype length = Utf8Length(line.sliced(pos));
            if (length == 0)
                return false; // not UTF-8
            pos += length - 1;
            continue;
        }
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\r')
            return false; // written as \r
        if (c != '\\')
            continue;
        if (pos + 1 >= size)
            return false;
        const char next = data[pos + 1];
        if (next == 'u' && line.sliced(pos + 2).startsWith("0000")) {
            pos += 5;
            continue;
        }
        if (next != '\\' && next != '"' && next != 'n' && next != 'r')
            return false;
        ++pos;
    }
    return false;
}

// True for a value line (UTF-8, untrimmed, without its line feed) exactly
// as Serialize writes it, so the line can be written again as it stands: a
// string or a dword, no blanks, escapes as AppendEscaped makes them, the
// default value only as the key's first line.
bool IsCanonicalValueLine(QByteArrayView line, bool first)
{
    qsizetype pos = 0;
    if (line.startsWith('@')) {
        if (!first)
            return false;
        pos = 1;
    } else if (!IsCanonicalQuoted(line, pos) || pos == 2) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    if (line.sliced(pos).startsWith('"'))
        return IsCanonicalQuoted(line, pos) && pos == line.size();
    if (!line.sliced(pos).startsWith("dword:") || line.size() - pos != 14)
        return false;
    for (qsizetype i = pos + 6; i < line.size(); ++i) {
        const char c = line[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

void THiveRegistry::ReadRawValues(TKey &key, qsizetype from)
{
    // The unread lines from `from` on (the start of a line) go before the
    // values read or added so far; the lines before it stay unread.
    if (from >= key.Raw.size())
        return;
    key.Block = {};
    const QString tail = DecodeUtf8(key.Raw.sliced(from));
    key.Raw = from > 0 ? key.Raw.first(from - 1) : QByteArrayView();
    if (key.Raw.isEmpty())
        key.RawText.clear();
    const QList<TValue> later = std::move(key.Values);
    key.Values.clear();
    key.ValueIndex.clear();
    for (QStringView line : QStringView(tail).tokenize(u'\n')) {
        TValue value;
        if (ParseOneValueLine(line, value))
            PutValue(key, std::move(value));
    }
    for (const TValue &value : later)
        PutValue(key, value);
}

namespace {

enum class TNameMatch { No, Maybe, Yes };

// Whether an unread value line holds the value of this (non-empty) name;
// maybe for a name written with escapes.
TNameMatch LineHasName(QByteArrayView line, const QString &name)
{
    if (!line.startsWith('"'))
        return TNameMatch::No; // the default value
    qsizetype close = 1;
    while (close < line.size() && line[close] != '"' && line[close] != '\\')
        ++close;
    if (close >= line.size() || line[close] == '\\')
        return TNameMatch::Maybe;
    const QByteArrayView stored = line.sliced(1, close - 1);
    // Names differ mostly at their end: ASCII characters compared from the
    // end settle nearly every line without decoding it.
    for (qsizetype i = stored.size(), j = name.size(); i > 0 && j > 0; --i, --j) {
        const char16_t a = uchar(stored[i - 1]);
        const char16_t b = name[j - 1].unicode();
        if (a >= 0x80 || b >= 0x80)
            break;
        if ((a >= 'A' && a <= 'Z' ? a + 32 : a) != (b >= 'A' && b <= 'Z' ? b + 32 : b))
            return TNameMatch::No;
    }
    return DecodeUtf8(stored).compare(name, Qt::CaseInsensitive) == 0 ? TNameMatch::Yes : TNameMatch::No;
}

// The unread value lines that may hold the value of a (non-empty) name.
struct TRawMatch {
    qsizetype First = -1; // where the first of them starts; -1: none
    bool Only = false;    // the first is the only one and holds that name for certain
};

TRawMatch FindNameInRaw(QByteArrayView raw, const QString &name)
{
    TRawMatch match;
    for (qsizetype start = 0; start < raw.size();) {
        qsizetype end = raw.indexOf('\n', start);
        if (end < 0)
            end = raw.size();
        const TNameMatch found = LineHasName(raw.sliced(start, end - start), name);
        if (found != TNameMatch::No) {
            if (match.First >= 0) {
                match.Only = false;
                break;
            }
            match.First = start;
            match.Only = found == TNameMatch::Yes;
        }
        start = end + 1;
    }
    return match;
}

enum class TRewrite { Unchanged, Rewritten, NotDone };

// Gives the unread line at `start`, the only one holding the value's name,
// the value's data in place: the key's other lines stay unread, in their
// order. The line keeps its stored name.
TRewrite RewriteRawLine(THiveRegistry::TKey &key, qsizetype start, const THiveRegistry::TValue &value)
{
    qsizetype end = key.Raw.indexOf('\n', start);
    if (end < 0)
        end = key.Raw.size();
    THiveRegistry::TValue stored;
    if (!ParseOneValueLine(DecodeUtf8(key.Raw.sliced(start, end - start)), stored) || stored.Folded != value.Folded)
        return TRewrite::NotDone;
    if (SameData(stored, value))
        return TRewrite::Unchanged;
    THiveRegistry::TValue changed = value;
    changed.Name = stored.Name;
    QString line;
    AppendValueLine(line, changed);
    QByteArray raw;
    raw.reserve(key.Raw.size() + line.size() * 3);
    raw.append(key.Raw.first(start));
    AppendUtf8(raw, line);
    raw.append(key.Raw.sliced(end));
    key.RawText = raw;
    key.Raw = key.RawText;
    key.Block = {};
    return TRewrite::Rewritten;
}

} // namespace

namespace {

// Reads the lines into `parsed`. Lines in place (UTF-8) are checked for
// being UTF-8 as they are read; false as soon as one is not, with `parsed`
// half filled.
bool ReadLines(TLineReader &reader, bool rawAllowed, THiveRegistry::TParsed &parsed)
{
    using TKey = THiveRegistry::TKey;
    using TValue = THiveRegistry::TValue;
    bool headerSeen = false;
    qsizetype current = -1;
    // The key's raw lines may still grow: the lines so far were the block's
    // first ones, each as Serialize writes it, one after the other.
    bool rawOpen = false;
    // Where the current key's block starts while it is as Serialize writes
    // it: the key line, then raw lines only.
    const char *blockStart = nullptr;
    TKeyLookup lookup;
    TNameText names(parsed.Names);
    TLine line;
    QString decoded;
    QString continued;
    bool notUtf8 = false;
    const auto nextLine = [&]() -> std::optional<QStringView> {
        TLine next;
        if (!reader.Next(next))
            return std::nullopt;
        if (!next.Decoded && !QUtf8StringView(next.Bytes).isValidUtf8()) {
            notUtf8 = true;
            return std::nullopt;
        }
        if (next.Bad)
            return std::nullopt;
        if (next.Decoded)
            return next.Text;
        continued = DecodeUtf8(next.Bytes);
        return QStringView(continued);
    };
    while (reader.Next(line)) {
        if (!line.Decoded && !line.Bytes.isEmpty()) {
            // The lines of the registry's own form, read in place; each
            // read line is checked to be UTF-8 on the way.
            const QByteArrayView bytes = line.Bytes;
            if (line.Bad || !headerSeen) {
                // Read below.
            } else if (bytes.front() == '[' && bytes.back() == ']') {
                if (PlainKeyPath(bytes.sliced(1, bytes.size() - 2), names, parsed.Keys.emplace_back())) {
                    bool added = false;
                    current = KeyOf(parsed.Keys, lookup, added);
                    rawOpen = added;
                    blockStart = added ? bytes.data() : nullptr;
                    continue;
                }
                parsed.Keys.removeLast();
            } else if (rawOpen) {
                TKey &key = parsed.Keys[current];
                if (IsCanonicalValueLine(bytes, key.Raw.isEmpty())) {
                    // Checked now, read when the key is first used.
                    const char *begin = key.Raw.isEmpty() ? bytes.data() : key.Raw.data();
                    key.Raw = QByteArrayView(begin, bytes.data() + bytes.size());
                    continue;
                }
            }
            if (!QUtf8StringView(bytes).isValidUtf8())
                return false;
        } else if (!line.Decoded && headerSeen) {
            if (blockStart && line.Ended)
                parsed.Keys[current].Block = QByteArrayView(blockStart, line.Bytes.data() + 1);
            blockStart = nullptr;
            rawOpen = false;
            continue;
        }
        blockStart = nullptr;
        if (line.Bad) {
            ++parsed.BadLines;
            rawOpen = false;
            // A key line that is not text still ends the key before it: the
            // values after it are not that key's.
            const bool keyLine =
                line.Decoded ? line.Text.trimmed().startsWith(u'[') : line.Bytes.trimmed().startsWith('[');
            if (keyLine)
                current = -1;
            continue;
        }
        QStringView text = line.Text;
        if (!line.Decoded) {
            decoded = DecodeUtf8(line.Bytes);
            text = decoded;
        }
        text = text.trimmed();
        if (text.isEmpty()) {
            rawOpen = false;
            continue;
        }
        if (!headerSeen) {
            headerSeen = true;
            if (text == HeaderLine || text == OldHeaderLine)
                continue;
            ++parsed.BadLines; // no header: not a file of ours, read what can be read
        }

        if (text.startsWith(u'[') && text.endsWith(u']')) {
            const std::optional<QString> path = KeyPathOf(text.sliced(1, text.size() - 2));
            rawOpen = false;
            if (!path) {
                ++parsed.BadLines;
                current = -1;
                continue;
            }
            names.Add(parsed.Keys.emplace_back(), *path, Folded(*path));
            bool added = false;
            current = KeyOf(parsed.Keys, lookup, added);
            rawOpen = added && rawAllowed;
            continue;
        }

        rawOpen = false;
        if (current < 0 || !(text.startsWith(u'"') || text.startsWith(u'@'))) {
            ++parsed.BadLines;
            continue;
        }
        TKey &key = parsed.Keys[current];
        if (!key.Raw.isEmpty())
            THiveRegistry::ReadRawValues(key, 0);
        TValue value;
        const bool good = ParseValueLine(text, value, nextLine);
        if (notUtf8)
            return false;
        if (!good) {
            ++parsed.BadLines;
            continue;
        }
        key.Block = {};
        PutValue(key, std::move(value));
    }
    parsed.SortedKeys = lookup.Sorted;
    parsed.KeyIndex = std::move(lookup.Index);
    return true;
}

} // namespace

THiveRegistry::TParsed THiveRegistry::Parse(const QByteArray &bytes)
{
    // Text in UTF-8 throughout, as the registry writes it, is read in place
    // and decoded a line at a time, only where a line is not in the
    // registry's own form. Other text is decoded first: UTF-16 as a whole,
    // bytes that are not all UTF-8 line by line, to tell the lines that are
    // not text.
    TParsed parsed;
    TLineReader reader;
    if (bytes.startsWith("\xFF\xFE")) {
        // The registry editor's own exports are UTF-16LE.
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        const QString text = decoder(QByteArrayView(bytes).sliced(2));
        if (decoder.hasError())
            ++parsed.BadLines;
        reader.SetDecoded(SplitLines(text));
        ReadLines(reader, false, parsed);
        return parsed;
    }

    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    {
        // Value lines as Serialize writes them stay unread in the text
        // until their key is used (TKey::Raw).
        parsed.Text = bytes;
        parsed.Keys.reserve(CountKeyLines(bytes) + 1);
        // A second byte-order mark goes too, as when UTF-8 text is decoded
        // as a whole.
        reader.SetUtf8(view.startsWith("\xEF\xBB\xBF") ? view.sliced(3) : view);
        if (ReadLines(reader, true, parsed))
            return parsed;
    }

    parsed = TParsed();
    QStringList decodedLines;
    std::vector<bool> bad;
    qsizetype start = 0;
    for (;;) {
        qsizetype end = view.indexOf('\n', start);
        if (end < 0)
            end = view.size();
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        decodedLines.append(decoder(view.sliced(start, end - start)));
        bad.push_back(decoder.hasError());
        if (end == view.size())
            break;
        start = end + 1;
    }
    std::vector<TLine> lines;
    lines.reserve(size_t(decodedLines.size()));
    for (qsizetype i = 0; i < decodedLines.size(); ++i)
        lines.push_back({{}, decodedLines[i], true, false, bad[size_t(i)] || decodedLines[i].contains(QChar(0))});
    reader.SetDecoded(std::move(lines));
    ReadLines(reader, false, parsed);
    return parsed;
}

QByteArray THiveRegistry::Serialize(const QList<TKey> &keys, qsizetype sortedKeys)
{
    // Keys sorted by their folded path part by part. A hive read from our
    // own file is in order already; only new keys need a sort.
    std::vector<const TKey *> order;
    order.reserve(size_t(keys.size()));
    qsizetype size = HeaderLine.size() + 2;
    for (const TKey &key : keys) {
        order.push_back(&key);
        if (!key.Block.isEmpty() && key.Values.isEmpty()) {
            size += key.Block.size();
            continue;
        }
        size += 3 * key.NameSize + 4 + key.Raw.size() + 2;
        for (const TValue &value : key.Values)
            size += 3 * (value.Name.size() + value.Text.size()) + 24;
    }
    const auto less = [](const TKey *a, const TKey *b) { return KeyPathLess(FoldedOf(*a), FoldedOf(*b)); };
    const qsizetype known = std::clamp<qsizetype>(sortedKeys - 1, 0, qsizetype(order.size()));
    const auto sortedEnd = std::is_sorted_until(order.begin() + known, order.end(), less);
    if (order.end() - sortedEnd <= 64) {
        // A few keys added to a sorted hive: each goes to its place.
        for (auto it = sortedEnd; it != order.end(); ++it)
            std::rotate(std::upper_bound(order.begin(), it, *it, less), it, it + 1);
    } else {
        std::sort(order.begin(), order.end(), less);
    }

    QByteArray out;
    out.reserve(size);
    AppendUtf8(out, HeaderLine);
    out.append("\n\n");
    // Blocks as the text held them are copied, those that follow each
    // other there as one.
    QByteArrayView run;
    QString text;
    for (const TKey *key : order) {
        if (!key->Block.isEmpty() && key->Values.isEmpty()) {
            if (!run.isEmpty() && run.data() + run.size() == key->Block.data()) {
                run = QByteArrayView(run.data(), run.size() + key->Block.size());
            } else {
                out.append(run);
                run = key->Block;
            }
            continue;
        }
        out.append(run);
        run = {};
        text.resize(0);
        text += u'[';
        if (key->Ascii())
            text += QLatin1StringView(static_cast<const char *>(key->Name), key->NameSize);
        else
            text += QStringView(static_cast<const char16_t *>(key->Name), key->NameSize);
        text += QLatin1String("]\n");
        if (!key->Raw.isEmpty()) {
            // Lines never read are written as they stood (Serialize's own
            // form, the default value first); values added since follow.
            AppendUtf8(out, text);
            text.resize(0);
            out.append(key->Raw);
            out.append('\n');
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (const TValue &value : key->Values) {
                // The default value first, as the registry editor writes it.
                if (value.Name.isEmpty() != (pass == 0))
                    continue;
                AppendValueLine(text, value);
                text += u'\n';
            }
        }
        text += u'\n';
        AppendUtf8(out, text);
    }
    out.append(run);
    return out;
}

THiveRegistry::THiveFile &THiveRegistry::FileFor(TRegistryRoot root) const
{
    THiveFile &file = root == TRegistryRoot::CurrentUser ? *user_ : *system_;
    file.Refresh();
    return file;
}

const THiveRegistry::TKey *THiveRegistry::FindKey(TRegistryRoot root, const QString &key) const
{
    return FileFor(root).FindRead(FullPath(root, key).toCaseFolded());
}

const THiveRegistry::TValue *THiveRegistry::FindValue(TRegistryRoot root, const QString &key, const QString &name) const
{
    const TKey *found = FindKey(root, key);
    if (!found)
        return nullptr;
    const int index = IndexOfValue(*found, name.toCaseFolded());
    return index < 0 ? nullptr : &found->Values[index];
}

THiveRegistry::THiveFile &THiveRegistry::Writable(TRegistryRoot root, const QString &key)
{
    if (root != TRegistryRoot::CurrentUser)
        throw TError(QStringLiteral("Unable to write to ") + FullPath(root, key));
    THiveFile &file = FileFor(root);
    if (file.ReadFailed || file.Path.isEmpty() || !CanBeKeyPath(key))
        throw TError(QStringLiteral("Unable to write to ") + file.Path);
    return file;
}

void THiveRegistry::Store(THiveFile &file)
{
    file.Pending = true;
    if (updateDepth_ == 0)
        WriteFile(file);
}

void THiveRegistry::WriteFile(THiveFile &file)
{
    file.Pending = false;
    const QString failure = QStringLiteral("Unable to write to ") + file.Path;
    // Every step is checked; a step that fails leaves the hive as it was on
    // disk, drops the changes in memory (the next call reads the file again)
    // and reports the error.
    const auto fail = [&] {
        file.Loaded = false;
        throw TError(failure);
    };
    const QFileInfo info(file.Path);
    if (!QDir().mkpath(info.absolutePath()))
        fail();

    QString copyPath;
    if (file.Damaged) {
        // Keep the file as it was before the first write replaces it.
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        copyPath = file.Path + QStringLiteral(".damaged-") + stamp;
        for (int n = 2; QFileInfo::exists(copyPath); ++n)
            copyPath = file.Path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
        if (!AtomicWrite::ReplaceFile(QFile::encodeName(copyPath), file.Raw, true))
            fail();
    }

    const QByteArray bytes = Serialize(file.Keys, file.Lookup.Sorted);
    std::optional<TFileStamp> written;
    if (!AtomicWrite::ReplaceFile(QFile::encodeName(file.Path), bytes, true, &written)) {
        // The damaged file is still in place: its copy is not needed.
        if (!copyPath.isEmpty())
            QFile::remove(copyPath);
        fail();
    }

    file.Damaged = false;
    file.Raw.clear();
    file.Stamp = written;
    if (!file.Stamp)
        file.Loaded = false; // replaced by another writer meanwhile: read again next time
}

void THiveRegistry::BeginUpdate()
{
    ++updateDepth_;
}

void THiveRegistry::EndUpdate()
{
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ == 0 && user_->Pending)
        WriteFile(*user_);
}

void THiveRegistry::CreateKey(TRegistryRoot root, const QString &key)
{
    THiveFile &file = Writable(root, key);
    if (KeyExists(root, key))
        return;
    const QString path = FullPath(root, key);
    file.FindOrAdd(path, path.toCaseFolded());
    Store(file);
}

bool THiveRegistry::KeyExists(TRegistryRoot root, const QString &key) const
{
    if (IsRootOnly(key))
        return true;
    THiveFile &file = FileFor(root);
    const QString folded = FullPath(root, key).toCaseFolded();
    if (file.Find(folded))
        return true;
    // A key exists also through a key below it.
    const QString below = folded + QLatin1Char('\\');
    return std::any_of(file.Keys.begin(), file.Keys.end(),
                       [&](const TKey &k) { return FoldedStartsWith(FoldedOf(k), below); });
}

bool THiveRegistry::DeleteKey(TRegistryRoot root, const QString &key)
{
    THiveFile &file = Writable(root, key);
    if (IsRootOnly(key))
        return false;
    const QString folded = FullPath(root, key).toCaseFolded();
    const QString below = folded + QLatin1Char('\\');
    const qsizetype removed = file.Keys.removeIf([&](const TKey &k) {
        const TFolded name = FoldedOf(k);
        return SameFolded(name, FoldedOf(folded)) || FoldedStartsWith(name, below);
    });
    if (removed == 0)
        return false;
    file.Lookup.Rebuild(file.Keys);
    Store(file);
    return true;
}

QStringList THiveRegistry::ValueNames(TRegistryRoot root, const QString &key) const
{
    QStringList names;
    if (const TKey *found = FindKey(root, key))
        for (const TValue &value : found->Values)
            names.append(value.Name);
    return names;
}

TRegistryValueType THiveRegistry::ValueType(TRegistryRoot root, const QString &key, const QString &name) const
{
    const TValue *value = FindValue(root, key, name);
    return value ? value->Type : TRegistryValueType::None;
}

int32_t THiveRegistry::ReadInteger(TRegistryRoot root, const QString &key, const QString &name, bool *exists) const
{
    std::optional<int32_t> result;
    if (const TValue *value = FindValue(root, key, name)) {
        if (value->Type == TRegistryValueType::DWord)
            result = int32_t(value->DWord);
        else if (value->Type == TRegistryValueType::String)
            result = ParseDecimal(value->Text);
    }
    if (exists)
        *exists = result.has_value();
    return result.value_or(0);
}

QString THiveRegistry::ReadString(TRegistryRoot root, const QString &key, const QString &name, bool *exists) const
{
    std::optional<QString> result;
    if (const TValue *value = FindValue(root, key, name)) {
        if (value->Type == TRegistryValueType::String)
            result = value->Text;
        else if (value->Type == TRegistryValueType::DWord)
            result = QString::number(int32_t(value->DWord));
    }
    if (exists)
        *exists = result.has_value();
    return result.value_or(QString());
}

void THiveRegistry::WriteValue(TRegistryRoot root, const QString &key, TValue value)
{
    THiveFile &file = Writable(root, key);
    value.Folded = Folded(value.Name);
    const QString path = FullPath(root, key);
    const QString folded = Folded(path);
    TKey *existing = file.Find(folded);
    if (existing && !existing->Raw.isEmpty()) {
        // Of a key whose values were not read only the lines from the
        // value's own on are read (none for a new value): the lines before
        // it stay unread and are written again as they stand. A value on a
        // line of its own is changed on that line, and the key stays unread.
        if (value.Name.isEmpty()) {
            ReadRawValues(*existing, 0);
        } else {
            const TRawMatch match = FindNameInRaw(existing->Raw, value.Name);
            if (match.Only && IndexOfValue(*existing, value.Folded) < 0) {
                switch (RewriteRawLine(*existing, match.First, value)) {
                case TRewrite::Unchanged:
                    return;
                case TRewrite::Rewritten:
                    Store(file);
                    return;
                case TRewrite::NotDone:
                    break;
                }
            }
            if (match.First >= 0)
                ReadRawValues(*existing, match.First);
        }
    }
    if (existing) {
        const int valueIndex = IndexOfValue(*existing, value.Folded);
        if (valueIndex >= 0 && SameData(existing->Values[valueIndex], value))
            return;
    }
    if (existing)
        PutValue(*existing, std::move(value));
    else
        PutValue(file.FindOrAdd(path, folded), std::move(value));
    Store(file);
}

void THiveRegistry::WriteInteger(TRegistryRoot root, const QString &key, const QString &name, int32_t value)
{
    TValue v;
    v.Name = name;
    v.Type = TRegistryValueType::DWord;
    v.DWord = uint32_t(value);
    WriteValue(root, key, std::move(v));
}

void THiveRegistry::WriteString(TRegistryRoot root, const QString &key, const QString &name, const QString &value)
{
    TValue v;
    v.Name = name;
    v.Type = TRegistryValueType::String;
    v.Text = value;
    WriteValue(root, key, std::move(v));
}

bool THiveRegistry::DeleteValue(TRegistryRoot root, const QString &key, const QString &name)
{
    THiveFile &file = Writable(root, key);
    TKey *found = file.FindRead(FullPath(root, key).toCaseFolded());
    if (!found)
        return false;
    const int valueIndex = IndexOfValue(*found, name.toCaseFolded());
    if (valueIndex < 0)
        return false;
    found->Values.removeAt(valueIndex);
    IndexValues(*found);
    Store(file);
    return true;
}

bool THiveRegistry::RenameValue(TRegistryRoot root, const QString &key, const QString &oldName, const QString &newName)
{
    THiveFile &file = Writable(root, key);
    TKey *found = file.FindRead(FullPath(root, key).toCaseFolded());
    if (!found)
        return false;
    const int oldIndex = IndexOfValue(*found, oldName.toCaseFolded());
    if (oldIndex < 0)
        return false;
    const QString newFolded = newName.toCaseFolded();
    if (newFolded != found->Values[oldIndex].Folded && IndexOfValue(*found, newFolded) >= 0)
        return false;
    if (found->Values[oldIndex].Name == newName)
        return true;
    TValue &renamed = found->Values[oldIndex];
    renamed.Name = newName;
    renamed.Folded = newFolded;
    if (newName.isEmpty()) // the default value stands first
        found->Values.move(oldIndex, 0);
    IndexValues(*found);
    Store(file);
    return true;
}
