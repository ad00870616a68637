#include "platform/HiveRegistry.h"

#include "platform/AtomicWrite.h"
#include "platform/Error.h"
#include "platform/FileStamp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>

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

// A UTF-16 code unit that is half of a surrogate pair without its other half.
bool IsLoneSurrogate(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

QString Escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default:
            // UTF-8 cannot hold a lone surrogate and a NUL ends a line's
            // text for many readers: both are written as code units.
            if (c.unicode() == 0 || IsLoneSurrogate(text, i))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

// A key path goes into the file unescaped, between brackets on a line of its own.
bool CanBeKeyPath(const QString &key)
{
    for (qsizetype i = 0; i < key.size(); ++i)
        if (key[i].unicode() < 0x20 || IsLoneSurrogate(key, i))
            return false;
    return true;
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing
// quote. \\ \" \n \r and \u with four hex digits are escapes; any other
// backslash is kept as it stands. False when the quote is not closed.
bool ReadQuoted(const QString &text, qsizetype &pos, QString &out)
{
    if (pos >= text.size() || text[pos] != QLatin1Char('"'))
        return false;
    ++pos;
    while (pos < text.size()) {
        QChar c = text[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        if (c == QLatin1Char('\\')) {
            if (pos + 1 >= text.size())
                return false;
            QChar next = text[pos + 1];
            switch (next.unicode()) {
            case '\\': out += QLatin1Char('\\'); break;
            case '"': out += QLatin1Char('"'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 'u': {
                char16_t unit = 0;
                bool hex = pos + 5 < text.size();
                for (qsizetype k = 2; hex && k < 6; ++k) {
                    const int digit = HexValue(text[pos + k]);
                    hex = digit >= 0;
                    unit = char16_t(unit * 16 + digit);
                }
                if (hex) {
                    out += QChar(unit);
                    pos += 6;
                    continue;
                }
                out += c;
                out += next;
                break;
            }
            default: out += c; out += next;
            }
            pos += 2;
            continue;
        }
        out += c;
        ++pos;
    }
    return false;
}

bool IsHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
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

int IndexOfKey(const QList<THiveRegistry::TKey> &keys, const QString &folded)
{
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].Folded == folded)
            return i;
    return -1;
}

int IndexOfValue(const QList<THiveRegistry::TValue> &values, const QString &folded)
{
    for (int i = 0; i < values.size(); ++i)
        if (values[i].Folded == folded)
            return i;
    return -1;
}

// Puts a value in place: replaces data and type of a value of that name
// (keeping its stored name), or adds it (the default value first).
void PutValue(QList<THiveRegistry::TValue> &values, THiveRegistry::TValue value)
{
    int index = IndexOfValue(values, value.Folded);
    if (index >= 0) {
        value.Name = values[index].Name;
        values[index] = std::move(value);
    } else if (value.Name.isEmpty()) {
        values.prepend(std::move(value));
    } else {
        values.append(std::move(value));
    }
}

} // namespace

struct THiveRegistry::THiveFile {
    QString Path;
    bool Loaded = false;
    std::optional<TFileStamp> Stamp; // as last read; nothing: the file was missing
    bool ReadFailed = false; // the file exists but could not be read
    bool Damaged = false;    // lines were skipped; Raw holds the bytes read
    bool Pending = false;    // Keys hold changes an update has not stored yet
    QByteArray Raw;
    QList<TKey> Keys;

    void Clear()
    {
        ReadFailed = false;
        Damaged = false;
        Raw.clear();
        Keys.clear();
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
        QFile file(Path);
        if (!file.open(QIODevice::ReadOnly)) {
            ReadFailed = true;
            Stamp = now;
            Loaded = true;
            return;
        }
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            ReadFailed = true;
            Stamp = now;
            Loaded = true;
            return;
        }
        const std::optional<TFileStamp> opened = TFileStamp::OfDescriptor(file.handle());
        Stamp = opened ? opened : now;
        TParsed parsed = Parse(bytes);
        Keys = std::move(parsed.Keys);
        Damaged = parsed.BadLines > 0;
        if (Damaged)
            Raw = bytes;
        Loaded = true;
    }
};

THiveRegistry::THiveRegistry(QString userHivePath, QString systemHivePath)
    : user_(std::make_unique<THiveFile>()), system_(std::make_unique<THiveFile>())
{
    user_->Path = std::move(userHivePath);
    system_->Path = std::move(systemHivePath);
}

THiveRegistry::~THiveRegistry() = default;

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

const QString &THiveRegistry::UserHivePath() const { return user_->Path; }
const QString &THiveRegistry::SystemHivePath() const { return system_->Path; }

bool THiveRegistry::UserHiveDamaged() const
{
    user_->Refresh();
    return user_->Damaged;
}

THiveRegistry::TParsed THiveRegistry::Parse(const QByteArray &bytes)
{
    TParsed parsed;

    // Lines; std::nullopt marks a line that is not text.
    QList<std::optional<QString>> lines;
    if (bytes.startsWith("\xFF\xFE")) {
        // The registry editor's own exports are UTF-16LE.
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        const QString text = decoder(QByteArrayView(bytes).sliced(2));
        if (decoder.hasError())
            ++parsed.BadLines;
        for (const QString &line : text.split(QLatin1Char('\n')))
            lines.append(line.contains(QChar(0)) ? std::nullopt : std::optional<QString>(line));
    } else {
        QByteArrayView view(bytes);
        if (view.startsWith("\xEF\xBB\xBF"))
            view = view.sliced(3);
        qsizetype start = 0;
        while (start <= view.size()) {
            qsizetype end = view.indexOf('\n', start);
            if (end < 0)
                end = view.size();
            const QByteArrayView lineBytes = view.sliced(start, end - start);
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString line = decoder(lineBytes);
            if (decoder.hasError() || line.contains(QChar(0)))
                lines.append(std::nullopt);
            else
                lines.append(line);
            start = end + 1;
        }
    }

    bool headerSeen = false;
    int current = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i]) {
            ++parsed.BadLines;
            continue;
        }
        const QString line = lines[i]->trimmed();
        if (line.isEmpty())
            continue;
        if (!headerSeen) {
            headerSeen = true;
            if (line == HeaderLine || line == OldHeaderLine)
                continue;
            ++parsed.BadLines; // no header: not a file of ours, read what can be read
        }

        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString inner = line.mid(1, line.size() - 2);
            const QStringList parts = inner.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
            if (inner.startsWith(QLatin1Char('-')) || parts.isEmpty()
                || !parts.first().startsWith(QLatin1String("HKEY_"), Qt::CaseInsensitive)) {
                ++parsed.BadLines;
                current = -1;
                continue;
            }
            const QString path = parts.join(QLatin1Char('\\'));
            const QString folded = path.toCaseFolded();
            current = IndexOfKey(parsed.Keys, folded);
            if (current < 0) {
                parsed.Keys.append(TKey{path, folded, {}});
                current = int(parsed.Keys.size() - 1);
            }
            continue;
        }

        if (current < 0 || !(line.startsWith(QLatin1Char('"')) || line.startsWith(QLatin1Char('@')))) {
            ++parsed.BadLines;
            continue;
        }

        TValue value;
        qsizetype pos = 0;
        if (line[0] == QLatin1Char('@')) {
            pos = 1;
        } else if (!ReadQuoted(line, pos, value.Name) || value.Name.isEmpty()) {
            ++parsed.BadLines;
            continue;
        }
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos >= line.size() || line[pos] != QLatin1Char('=')) {
            ++parsed.BadLines;
            continue;
        }
        ++pos;
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        const QString data = line.mid(pos);
        bool good = false;
        if (data.startsWith(QLatin1Char('"'))) {
            qsizetype p = 0;
            value.Type = TRegistryValueType::String;
            good = ReadQuoted(data, p, value.Text) && p == data.size();
        } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            const QString digits = data.mid(6);
            good = digits.size() == 8 && std::all_of(digits.begin(), digits.end(), IsHexDigit);
            value.Type = TRegistryValueType::DWord;
            value.DWord = digits.toUInt(nullptr, 16);
        } else if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            const qsizetype colon = data.indexOf(QLatin1Char(':'));
            QString prefix = colon < 0 ? QString() : data.left(colon + 1).toLower();
            bool prefixGood = prefix == QLatin1String("hex:");
            if (!prefixGood && prefix.startsWith(QLatin1String("hex(")) && prefix.endsWith(QLatin1String("):"))) {
                const QString kind = prefix.mid(4, prefix.size() - 6);
                prefixGood = !kind.isEmpty() && kind.size() <= 8 && std::all_of(kind.begin(), kind.end(), IsHexDigit);
            }
            if (prefixGood) {
                QString list = data.mid(colon + 1).remove(QLatin1Char(' '));
                good = true;
                while (list.endsWith(QLatin1Char('\\'))) {
                    list.chop(1);
                    ++i;
                    if (i >= lines.size() || !lines[i]) {
                        good = false;
                        break;
                    }
                    list += lines[i]->trimmed().remove(QLatin1Char(' '));
                }
                good = good && IsHexList(list);
                if (list.endsWith(QLatin1Char(',')))
                    list.chop(1);
                value.Type = TRegistryValueType::Other;
                value.Text = prefix + list;
            }
        }
        if (!good) {
            ++parsed.BadLines;
            continue;
        }
        value.Folded = value.Name.toCaseFolded();
        PutValue(parsed.Keys[current].Values, std::move(value));
    }
    return parsed;
}

QByteArray THiveRegistry::Serialize(const QList<TKey> &keys)
{
    QList<const TKey *> order;
    order.reserve(keys.size());
    for (const TKey &key : keys)
        order.append(&key);
    std::stable_sort(order.begin(), order.end(), [](const TKey *a, const TKey *b) {
        const QStringList pa = a->Folded.split(QLatin1Char('\\'));
        const QStringList pb = b->Folded.split(QLatin1Char('\\'));
        return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end());
    });

    QString text = HeaderLine + QStringLiteral("\n\n");
    for (const TKey *key : order) {
        text += QLatin1Char('[') + key->Path + QStringLiteral("]\n");
        for (int pass = 0; pass < 2; ++pass) {
            for (const TValue &value : key->Values) {
                // The default value first, as the registry editor writes it.
                if (value.Name.isEmpty() != (pass == 0))
                    continue;
                text += value.Name.isEmpty() ? QStringLiteral("@")
                                             : QLatin1Char('"') + Escape(value.Name) + QLatin1Char('"');
                text += QLatin1Char('=');
                switch (value.Type) {
                case TRegistryValueType::DWord:
                    text += QStringLiteral("dword:%1").arg(value.DWord, 8, 16, QLatin1Char('0'));
                    break;
                case TRegistryValueType::String:
                    text += QLatin1Char('"') + Escape(value.Text) + QLatin1Char('"');
                    break;
                default:
                    text += value.Text;
                }
                text += QLatin1Char('\n');
            }
        }
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

THiveRegistry::THiveFile &THiveRegistry::FileFor(TRegistryRoot root) const
{
    THiveFile &file = root == TRegistryRoot::CurrentUser ? *user_ : *system_;
    file.Refresh();
    return file;
}

const THiveRegistry::TKey *THiveRegistry::FindKey(TRegistryRoot root, const QString &key) const
{
    const THiveFile &file = FileFor(root);
    const int index = IndexOfKey(file.Keys, FullPath(root, key).toCaseFolded());
    return index < 0 ? nullptr : &file.Keys[index];
}

const THiveRegistry::TValue *THiveRegistry::FindValue(TRegistryRoot root, const QString &key,
                                                      const QString &name) const
{
    const TKey *found = FindKey(root, key);
    if (!found)
        return nullptr;
    const int index = IndexOfValue(found->Values, name.toCaseFolded());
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

void THiveRegistry::Store(THiveFile &file, QList<TKey> keys)
{
    file.Keys = std::move(keys);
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

    const QByteArray bytes = Serialize(file.Keys);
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
    QList<TKey> keys = file.Keys;
    keys.append(TKey{path, path.toCaseFolded(), {}});
    Store(file, std::move(keys));
}

bool THiveRegistry::KeyExists(TRegistryRoot root, const QString &key) const
{
    if (IsRootOnly(key))
        return true;
    const THiveFile &file = FileFor(root);
    const QString folded = FullPath(root, key).toCaseFolded();
    const QString below = folded + QLatin1Char('\\');
    return std::any_of(file.Keys.begin(), file.Keys.end(),
                       [&](const TKey &k) { return k.Folded == folded || k.Folded.startsWith(below); });
}

bool THiveRegistry::DeleteKey(TRegistryRoot root, const QString &key)
{
    THiveFile &file = Writable(root, key);
    if (IsRootOnly(key))
        return false;
    const QString folded = FullPath(root, key).toCaseFolded();
    const QString below = folded + QLatin1Char('\\');
    QList<TKey> keys = file.Keys;
    const qsizetype removed =
        keys.removeIf([&](const TKey &k) { return k.Folded == folded || k.Folded.startsWith(below); });
    if (removed == 0)
        return false;
    Store(file, std::move(keys));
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

int32_t THiveRegistry::ReadInteger(TRegistryRoot root, const QString &key, const QString &name,
                                   bool *exists) const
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

QString THiveRegistry::ReadString(TRegistryRoot root, const QString &key, const QString &name,
                                  bool *exists) const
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
    value.Folded = value.Name.toCaseFolded();
    const QString path = FullPath(root, key);
    const QString folded = path.toCaseFolded();
    const int keyIndex = IndexOfKey(file.Keys, folded);
    if (keyIndex >= 0) {
        const int valueIndex = IndexOfValue(file.Keys[keyIndex].Values, value.Folded);
        if (valueIndex >= 0 && SameData(file.Keys[keyIndex].Values[valueIndex], value))
            return;
    }
    QList<TKey> keys = file.Keys;
    if (keyIndex >= 0) {
        PutValue(keys[keyIndex].Values, std::move(value));
    } else {
        keys.append(TKey{path, folded, {}});
        PutValue(keys.last().Values, std::move(value));
    }
    Store(file, std::move(keys));
}

void THiveRegistry::WriteInteger(TRegistryRoot root, const QString &key, const QString &name, int32_t value)
{
    TValue v;
    v.Name = name;
    v.Type = TRegistryValueType::DWord;
    v.DWord = uint32_t(value);
    WriteValue(root, key, std::move(v));
}

void THiveRegistry::WriteString(TRegistryRoot root, const QString &key, const QString &name,
                                const QString &value)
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
    const int keyIndex = IndexOfKey(file.Keys, FullPath(root, key).toCaseFolded());
    if (keyIndex < 0)
        return false;
    const int valueIndex = IndexOfValue(file.Keys[keyIndex].Values, name.toCaseFolded());
    if (valueIndex < 0)
        return false;
    QList<TKey> keys = file.Keys;
    keys[keyIndex].Values.removeAt(valueIndex);
    Store(file, std::move(keys));
    return true;
}

bool THiveRegistry::RenameValue(TRegistryRoot root, const QString &key, const QString &oldName,
                                const QString &newName)
{
    THiveFile &file = Writable(root, key);
    const int keyIndex = IndexOfKey(file.Keys, FullPath(root, key).toCaseFolded());
    if (keyIndex < 0)
        return false;
    const QList<TValue> &values = file.Keys[keyIndex].Values;
    const int oldIndex = IndexOfValue(values, oldName.toCaseFolded());
    if (oldIndex < 0)
        return false;
    const QString newFolded = newName.toCaseFolded();
    if (newFolded != values[oldIndex].Folded && IndexOfValue(values, newFolded) >= 0)
        return false;
    if (values[oldIndex].Name == newName)
        return true;
    QList<TKey> keys = file.Keys;
    TValue &renamed = keys[keyIndex].Values[oldIndex];
    renamed.Name = newName;
    renamed.Folded = newFolded;
    if (newName.isEmpty()) // the default value stands first
        keys[keyIndex].Values.move(oldIndex, 0);
    Store(file, std::move(keys));
    return true;
}
